"""Serves the web page's static site on this machine only (make web-serve).

usage: python3 scripts/serve_site.py SITE_DIR PORT

A port that cannot be had (in use, or not allowed) ends it with one line
that says so and how to pick another, and status 1; Ctrl-C stops it.
"""
import functools
import http.server
import os
import sys


def main():
    if len(sys.argv) != 3 or not sys.argv[2].isdigit():
        sys.exit("usage: python3 scripts/serve_site.py SITE_DIR PORT")
    site, port = sys.argv[1], int(sys.argv[2])
    if not os.path.isfile(os.path.join(site, "velmoran.js")):
        sys.exit(f"web-serve: no site in {site}/ to serve (make web)")
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=site)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        sys.exit(f"web-serve: cannot serve on 127.0.0.1:{port}: {error.strerror}; "
                 f"make web-serve WEB_PORT=8080 picks another port")
    print(f"The page: http://127.0.0.1:{port}/ (Ctrl-C stops the server)", flush=True)
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()

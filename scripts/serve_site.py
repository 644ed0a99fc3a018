"""Serves the web page's static site on this machine only (make web-serve).

usage: python3 scripts/serve_site.py SITE_DIR PORT

A port that cannot be had (in use, or not allowed) ends it with one line
that says so and names a port that is free, and status 1; Ctrl-C stops it.
"""
import functools
import http.server
import os
import socket
import sys


def free_port(taken):
    """The first of the next ports after taken that can be had now, or None."""
    for port in range(taken + 1, min(taken + 100, 65536)):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
            try:
                probe.bind(("127.0.0.1", port))
            except OSError:
                continue
            return port
    return None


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
        free = free_port(port)
        other = f"WEB_PORT={free} is free now" if free else "another WEB_PORT picks another port"
        sys.exit(f"web-serve: cannot serve on 127.0.0.1:{port}: {error.strerror}; "
                 f"make web-serve {other}")
    print(f"The page: http://127.0.0.1:{port}/ (Ctrl-C stops the server)", flush=True)
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()

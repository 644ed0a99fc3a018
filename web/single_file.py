"""Writes the page as one self-contained HTML file, which works opened
from disk (file://) as well as served: the style with the font inside it,
the program's script, the WebAssembly (handed to the module as bytes, so
that nothing is fetched) and the page's script, all in the one file, and
the font's licence as a link to its own text.

usage: python3 web/single_file.py SITE_DIR OUTPUT
"""
import base64
import os
import re
import sys


def read(site, name, mode="r"):
    with open(os.path.join(site, name), mode, **({} if "b" in mode else {"encoding": "utf-8"})) as f:
        return f.read()


def data_url(kind, data):
    return f"data:{kind};base64,{base64.b64encode(data).decode('ascii')}"


def inline_script(text, name):
    # Inside <script>, only "</script" would end it early.
    if re.search(r"</script", text, re.IGNORECASE):
        sys.exit(f"single_file: {name} holds '</script', which cannot be put inside the page")
    return f"<script>\n{text}\n</script>"


def replace_once(page, old, new):
    if page.count(old) != 1:
        sys.exit(f"single_file: index.html does not hold {old!r} once")
    return page.replace(old, new)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: python3 web/single_file.py SITE_DIR OUTPUT")
    site, output = sys.argv[1], sys.argv[2]
    page = read(site, "index.html")
    style = read(site, "style.css")
    font = data_url("font/woff2", read(site, "DotGothic16.woff2", "rb"))
    style = replace_once(style, 'url("DotGothic16.woff2")', f'url("{font}")')
    licence = data_url("text/plain;charset=utf-8", read(site, "DotGothic16-LICENSE.txt", "rb"))
    wasm = base64.b64encode(read(site, "velmoran.wasm", "rb")).decode("ascii")
    program = (f'window.velmoranWasm = Uint8Array.from(atob("{wasm}"), (c) => c.charCodeAt(0));\n'
               + read(site, "velmoran.js"))
    # The grammar studio opens the shipped source and the starter from the
    # site, which a file opened from disk cannot fetch: the one file leaves
    # it out.
    for studio in ('<link rel="stylesheet" href="studio/studio.css">\n',
                   '<a class="button" href="#studio" id="studio-open">Grammar studio</a>\n',
                   '<script src="studio/studio.js"></script>\n'):
        page = replace_once(page, studio, "")
    page = replace_once(page, '<link rel="stylesheet" href="style.css">', f"<style>\n{style}\n</style>")
    page = replace_once(page, 'href="DotGothic16-LICENSE.txt"', f'href="{licence}"')
    page = replace_once(page, '<script src="velmoran.js"></script>', inline_script(program, "velmoran.js"))
    page = replace_once(page, '<script src="page.js"></script>', inline_script(read(site, "page.js"), "page.js"))
    with open(output, "w", encoding="utf-8") as out:
        out.write(page)


if __name__ == "__main__":
    main()

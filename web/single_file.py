"""Writes the page as one self-contained HTML file, which works opened
from disk (file://) as well as served: the style with the font inside it,
the program's script, the WebAssembly (handed to the module as bytes, so
that nothing is fetched) and the page's script, all in the one file, and
the font's licence as a link to its own text, and the grammar studio
with its worker and its sources. With --grammar, the page
carries that grammar file (a Shift-JIS data file or a UTF-8 source, its
bytes as they are) as its shipped grammar, in a JSON element that the
page reads (web/page/built_in.js) and the studio's Save as a page writes
the same way.

usage: python3 web/single_file.py SITE_DIR OUTPUT [--grammar FILE]
"""
import base64
import json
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


def grammar_element(name, data):
    # Compact JSON, characters as they are, and "<" escaped so that nothing
    # in a name can end the element: the studio's JSON.stringify writes the
    # same bytes.
    text = json.dumps({"name": name, "bytes": base64.b64encode(data).decode("ascii")},
                      ensure_ascii=False, separators=(",", ":")).replace("<", "\\u003c")
    return f'<script type="application/json" id="velmoran-grammar">{text}</script>\n'


def script_string(value):
    # JSON is JavaScript; "</" written "<\\/" so that nothing in it ends
    # the script early.
    return json.dumps(value, ensure_ascii=False, separators=(",", ":")).replace("</", "<\\/")


def replace_once(page, old, new):
    if page.count(old) != 1:
        sys.exit(f"single_file: index.html does not hold {old!r} once")
    return page.replace(old, new)


def main():
    args = sys.argv[1:]
    grammar = None
    if len(args) == 4 and args[2] == "--grammar":
        grammar = args[3]
    elif len(args) != 2:
        sys.exit("usage: python3 web/single_file.py SITE_DIR OUTPUT [--grammar FILE]")
    site, output = args[0], args[1]
    page = read(site, "index.html")
    style = read(site, "style.css")
    font = data_url("font/woff2", read(site, "DotGothic16.woff2", "rb"))
    style = replace_once(style, 'url("DotGothic16.woff2")', f'url("{font}")')
    licence = data_url("text/plain;charset=utf-8", read(site, "DotGothic16-LICENSE.txt", "rb"))
    wasm = base64.b64encode(read(site, "velmoran.wasm", "rb")).decode("ascii")
    program = (f'window.velmoranWasm = Uint8Array.from(atob("{wasm}"), (c) => c.charCodeAt(0));\n'
               + read(site, "velmoran.js"))
    # The grammar studio, whole: its style, its script, its worker's text
    # (run from a Blob, which a file opened from disk allows, after the
    # program's own text, so that it fetches nothing), and the sources it
    # opens, which a file opened from disk cannot fetch.
    page = replace_once(page, '<link rel="stylesheet" href="studio/studio.css">',
                        f"<style>\n{read(site, 'studio/studio.css')}\n</style>")
    worker = read(site, "velmoran.js") + "\n" + read(site, "studio/worker.js")
    files = {name: read(site, f"studio/{name}") for name in ("natterix.txt", "starter.txt")}
    studio = (f"window.velmoranWorkerSource = {script_string(worker)};\n"
              f"window.velmoranStudioFiles = {script_string(files)};\n"
              + read(site, "studio/studio.js"))
    page = replace_once(page, '<script src="studio/studio.js"></script>', inline_script(studio, "studio.js"))
    page = replace_once(page, '<link rel="stylesheet" href="style.css">', f"<style>\n{style}\n</style>")
    page = replace_once(page, 'href="DotGothic16-LICENSE.txt"', f'href="{licence}"')
    own = ""
    if grammar is not None:
        try:
            with open(grammar, "rb") as f:
                own = grammar_element(os.path.basename(grammar), f.read())
        except OSError as e:
            sys.exit(f"single_file: {grammar}: {e.strerror}")
    page = replace_once(page, '<script src="velmoran.js"></script>', own + inline_script(program, "velmoran.js"))
    page = replace_once(page, '<script src="page.js"></script>', inline_script(read(site, "page.js"), "page.js"))
    with open(output, "w", encoding="utf-8") as out:
        out.write(page)


if __name__ == "__main__":
    main()

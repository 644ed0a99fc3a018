"""Writes the page as one self-contained HTML file, which works opened
from disk (file://) as well as served: the style with the font inside it,
the program's script, the WebAssembly (handed to the module as bytes, so
that nothing is fetched), the page's script, the grammar studio (its
script, its worker's, its style, the shipped source and the starter it
opens), all in the one file, and the font's licence as a link to its own
text. With --grammar, the page carries that grammar file (a Shift-JIS data
file or a UTF-8 source, its bytes as they are) as its shipped grammar.

The file can make itself again with another grammar (the studio's Save as
a page, web/studio/one_page.js): each large part is the text of an element
of its own (id velmoran-NAME), and the file's outline, with
@@velmoran:NAME@@ where each part goes, is in the file too (the element
velmoran-outline), so that filling the outline with the elements' texts
gives the file back byte for byte.

usage: python3 web/single_file.py SITE_DIR OUTPUT [--grammar FILE]
"""
import base64
import json
import os
import re
import sys

PART = re.compile(r"@@velmoran:([a-z]+)@@")


def read(site, name, mode="r"):
    with open(os.path.join(site, name), mode, **({} if "b" in mode else {"encoding": "utf-8"})) as f:
        return f.read()


def data_url(kind, data):
    return f"data:{kind};base64,{base64.b64encode(data).decode('ascii')}"


def as_json(value):
    # Compact JSON, characters as they are, and "<" escaped so that nothing
    # in it can end its element: JSON.stringify, so escaped, writes the same
    # bytes (web/studio/one_page.js).
    return json.dumps(value, ensure_ascii=False, separators=(",", ":")).replace("<", "\\u003c")


def grammar_element(name, data):
    return ('<script type="application/json" id="velmoran-grammar">'
            + as_json({"name": name, "bytes": base64.b64encode(data).decode("ascii")}) + "</script>\n")


def element_text(text, name):
    # Inside <script> and <style>, "</script" or "</style" would end the
    # element early and "<!--" could keep it from ending; a carriage return
    # would come back as a line feed, and the page not make itself again.
    if re.search(r"</(script|style)|<!--", text, re.IGNORECASE) or "\r" in text:
        sys.exit(f"single_file: {name} holds '</script', '</style', '<!--' or a carriage return,"
                 " which cannot be put inside the page")
    return text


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

    font = data_url("font/woff2", read(site, "DotGothic16.woff2", "rb"))
    style = replace_once(read(site, "style.css"), 'url("DotGothic16.woff2")', f'url("{font}")')
    parts = {
        "style": style,
        "studiostyle": read(site, "studio/studio.css"),
        "wasm": base64.b64encode(read(site, "velmoran.wasm", "rb")).decode("ascii"),
        "program": read(site, "velmoran.js"),
        "page": read(site, "page.js"),
        "studio": read(site, "studio/studio.js"),
        "worker": read(site, "studio/worker.js"),
        "sources": as_json({name: read(site, f"studio/{name}") for name in ("natterix.txt", "starter.txt")}),
        "grammar": "",
    }
    for name in parts:
        element_text(parts[name], name)
    if grammar is not None:
        try:
            with open(grammar, "rb") as f:
                parts["grammar"] = grammar_element(os.path.basename(grammar), f.read())
        except OSError as e:
            sys.exit(f"single_file: {grammar}: {e.strerror}")

    page = read(site, "index.html")
    licence = data_url("text/plain;charset=utf-8", read(site, "DotGothic16-LICENSE.txt", "rb"))
    page = replace_once(page, 'href="DotGothic16-LICENSE.txt"', f'href="{licence}"')
    page = replace_once(page, '<link rel="stylesheet" href="style.css">',
                        '<style id="velmoran-style">@@velmoran:style@@</style>')
    page = replace_once(page, '<link rel="stylesheet" href="studio/studio.css">',
                        '<style id="velmoran-studiostyle">@@velmoran:studiostyle@@</style>')
    # The program, and what the page and the studio's worker take from
    # the file in place of fetching it: the WebAssembly's bytes, and the
    # worker's script as the program's followed by the worker's own.
    page = replace_once(page, '<script src="velmoran.js"></script>', "".join([
        '<script type="text/plain" id="velmoran-wasm">@@velmoran:wasm@@</script>\n',
        '<script type="text/plain" id="velmoran-worker">@@velmoran:worker@@</script>\n',
        '<script type="application/json" id="velmoran-sources">@@velmoran:sources@@</script>\n',
        '<script type="application/json" id="velmoran-outline">@@velmoran:outline@@</script>\n',
        "@@velmoran:grammar@@",
        '<script id="velmoran-program">@@velmoran:program@@</script>\n',
        "<script>\n"
        "const carried = (id) => document.getElementById(id).textContent;\n"
        "window.velmoranWasm = Uint8Array.from(atob(carried('velmoran-wasm')), (c) => c.charCodeAt(0));\n"
        "window.velmoranWorkerSource = carried('velmoran-program') + '\\n' + carried('velmoran-worker');\n"
        "window.velmoranStudioFiles = JSON.parse(carried('velmoran-sources'));\n"
        "</script>",
    ]))
    page = replace_once(page, '<script src="page.js"></script>', '<script id="velmoran-page">@@velmoran:page@@</script>')
    page = replace_once(page, '<script src="studio/studio.js"></script>',
                        '<script id="velmoran-studio">@@velmoran:studio@@</script>')
    parts["outline"] = as_json(page)
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.write(PART.sub(lambda m: parts[m.group(1)], page))


if __name__ == "__main__":
    main()

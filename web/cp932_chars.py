"""Writes every character the screen can show, one "U+XXXX" a line, for
the font subset (web/CMakeLists.txt): each code point of the CP932 table
that the native build generated (generated/cp932/decode_table.inc), less
the control characters, plus U+FFFD, which the screen decoder shows for a
byte that is no character.

usage: python3 web/cp932_chars.py DECODE_TABLE OUTPUT
"""
import re
import sys

# The table's mark for a sequence CP932 does not define (cp932/tables.h).
UNDEFINED = 0xFFFF
REPLACEMENT = 0xFFFD


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: python3 web/cp932_chars.py DECODE_TABLE OUTPUT")
    with open(sys.argv[1], encoding="ascii") as table:
        text = table.read()
    # The values are the hexadecimal numbers inside the tables' braces.
    body = text[text.index("{"):]
    points = {int(value, 16) for value in re.findall(r"\b0x([0-9A-Fa-f]{4})\b", body)}
    shown = sorted(p for p in points if p != UNDEFINED and p >= 0x20 and p != 0x7F)
    if len(shown) < 7000:
        sys.exit(f"cp932_chars: only {len(shown)} characters in {sys.argv[1]}: not the CP932 table")
    with open(sys.argv[2], "w", encoding="ascii") as out:
        out.writelines(f"U+{p:04X}\n" for p in shown + [REPLACEMENT])


if __name__ == "__main__":
    main()

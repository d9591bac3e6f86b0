#!/usr/bin/env python3
"""Writes ansi_case_tables.h: the upper and lower case of every
Windows-1250 byte, for the POSIX form of the ANSI case functions.

A byte's partner is the Unicode upper (lower) case of its character, from
Python's cp1250 codec (generated from the Unicode Consortium's published
table, see ../make_codepage_tables.py) and Python's own Unicode case data.
The byte keeps its value when the partner is not one character that
Windows-1250 has (only ß, whose upper case is "SS", and µ, whose upper case
is Greek), and so does every byte that the code page leaves undefined.

Run it from this folder: python3 make_ansi_case_tables.py > ansi_case_tables.h
"""

import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from make_codepage_tables import UNDEFINED, c_array, code_points  # noqa: E402

CP1250 = code_points("cp1250")

HEADER = """\
// Upper and lower case of every Windows-1250 byte: the Unicode case of the
// character, where its partner is itself a Windows-1250 character.
// Generated from the Windows-1250 mapping by make_ansi_case_tables.py.
#pragma once

namespace velkor::platform {
"""

FOOTER = """
}  // namespace velkor::platform"""


def partner(byte, change_case):
    if CP1250[byte] == UNDEFINED:
        return byte
    try:
        encoded = change_case(chr(CP1250[byte])).encode("cp1250")
    except UnicodeEncodeError:
        return byte
    return encoded[0] if len(encoded) == 1 else byte


def table(name, change_case):
    return c_array("unsigned char", name, [partner(byte, change_case) for byte in range(256)], 16, 2)


def main():
    print(HEADER)
    print(table("ansi_upper_table", str.upper))
    print()
    print(table("ansi_lower_table", str.lower))
    print(FOOTER)


if __name__ == "__main__":
    main()

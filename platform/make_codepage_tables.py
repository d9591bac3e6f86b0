#!/usr/bin/env python3
"""Writes codepage_tables.h: the Unicode code point of every byte of
Windows-1250, of DOS code page 852 and of ISO-8859-2.

The mappings are Python's cp1250, cp852 and iso8859_2 codecs, which Python
generates from the Unicode Consortium's published tables (MAPPINGS/VENDORS/
MICSFT/WINDOWS/CP1250.TXT, MAPPINGS/VENDORS/MICSFT/PC/CP852.TXT and
MAPPINGS/ISO8859/8859-2.TXT). A byte that a code page leaves undefined (five
in Windows-1250, none in the others) gets 0xFFFD.

Run it from this folder: python3 make_codepage_tables.py > codepage_tables.h
"""

UNDEFINED = 0xFFFD

HEADER = """\
// Internal to the platform (installed because w1250.h reads them): code
// page tables, generated from the published mappings of Windows-1250,
// DOS 852 and ISO-8859-2 (one Unicode code point per byte) by
// make_codepage_tables.py.
// 0xFFFD marks the bytes that Windows-1250 leaves undefined.
#pragma once
#include <cstdint>

namespace velkor::platform::detail {
"""

FOOTER = """
}  // namespace velkor::platform::detail"""


def code_points(codec):
    points = []
    for byte in range(256):
        try:
            points.append(ord(bytes([byte]).decode(codec)))
        except UnicodeDecodeError:
            points.append(UNDEFINED)
    return points


def c_array(element_type, name, values, per_row, hex_digits):
    """The C++ definition of a 256-entry table, per_row entries a line."""
    lines = [f"inline constexpr {element_type} {name}[256] = {{"]
    for row in range(0, 256, per_row):
        lines.append("    " + " ".join(f"0x{v:0{hex_digits}X}," for v in values[row:row + per_row]))
    lines.append("};")
    return "\n".join(lines)


def main():
    print(HEADER)
    print(c_array("char16_t", "cp1250_to_unicode", code_points("cp1250"), 8, 4))
    print()
    print(c_array("char16_t", "cp852_to_unicode", code_points("cp852"), 8, 4))
    print()
    print(c_array("char16_t", "iso8859_2_to_unicode", code_points("iso8859_2"), 8, 4))
    print(FOOTER)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes number_text_cases.txt: expected results of format_fixed,
parse_decimal and round_decimals for the 80-bit extended format.

The expectations come from exact rational arithmetic (fractions), on the
exact binary value of each extended float, not from the library. Run it from
anywhere; it writes beside itself. The seed is fixed, so the file only
changes when this script does.

Lines (fields separated by "|"):
  F|bits|width|decimals|text     format_fixed(value, width, decimals)
  P|text|bits                    parse_decimal(text)
  R|bits|d|bits                  round_decimals(value, d)
bits: 20 hex digits, sign and exponent (4) then the 64-bit significand (16).
"""

import os
import random
import re
import sys
from fractions import Fraction

if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)  # the largest values have 4933 digits

BIAS = 16383
MIN_LSB = -16445  # lowest bit of the smallest subnormal
MAX_EXP = 16383   # exponent of the leading bit of the largest finite value


def bits_of(negative, exponent, mantissa):
    return "%04X%016X" % ((0x8000 if negative else 0) | exponent, mantissa)


def value_of(bits):
    se, m = int(bits[:4], 16), int(bits[4:], 16)
    negative, e = bool(se & 0x8000), se & 0x7FFF
    v = Fraction(m) * Fraction(2) ** ((e if e else 1) - BIAS - 63)
    return negative, v


def nearest_bits(negative, v):
    """The extended value nearest to the non-negative rational v, ties to even."""
    if v == 0:
        return bits_of(negative, 0, 0)
    # e: exponent of the leading bit, 2^e <= v < 2^(e+1)
    e = v.numerator.bit_length() - v.denominator.bit_length()
    if Fraction(2) ** e > v:
        e -= 1
    lsb = max(e - 63, MIN_LSB)
    scaled = v / Fraction(2) ** lsb
    q, rest = divmod(scaled.numerator, scaled.denominator)
    twice = 2 * rest
    if twice > scaled.denominator or (twice == scaled.denominator and q & 1):
        q += 1
    if q == 1 << 64:
        q >>= 1
        lsb += 1
    if q >= 1 << 63:
        exponent = lsb + 63 + BIAS
        if lsb + 63 > MAX_EXP:
            return bits_of(negative, 0x7FFF, 1 << 63)
        return bits_of(negative, exponent, q)
    return bits_of(negative, 0, q)  # subnormal


def round_half_even(v):
    q, rest = divmod(v.numerator, v.denominator)
    twice = 2 * rest
    if twice > v.denominator or (twice == v.denominator and q & 1):
        q += 1
    return q


def format_fixed(bits, width, decimals):
    negative, v = value_of(bits)
    if decimals < -1:
        decimals = -1
    width = max(width, 0)
    d = max(decimals, 0)
    n = round_half_even(v * 10 ** d)
    digits = str(n).rjust(d + 1, "0")
    body = digits[: len(digits) - d] + ("." + digits[len(digits) - d:] if d else "")
    if negative and v != 0:
        body = "-" + body
    text = body.rjust(width)
    if decimals > 0 and len(text) > width:
        text = "0." + "0" * decimals
    return text


NUMBER = re.compile(r"[ \t\n\v\f\r]*([+-]?)(\d*)(?:\.(\d*))?")
EXPONENT = re.compile(r"[eE]([+-]?\d+)")


def parse_decimal(text):
    m = NUMBER.match(text)
    sign, whole, fraction = m.group(1), m.group(2), m.group(3) or ""
    if not whole and not fraction:
        return bits_of(False, 0, 0)
    v = Fraction(int(whole + fraction or "0"), 10 ** len(fraction))
    x = EXPONENT.match(text, m.end())
    if x:
        e = int(x.group(1))
        if e > 6000:
            return bits_of(sign == "-", 0x7FFF, 1 << 63) if v else bits_of(sign == "-", 0, 0)
        if e < -6000 - len(whole):
            return bits_of(sign == "-", 0, 0)
        v *= Fraction(10) ** e
    return nearest_bits(sign == "-", v)


def round_decimals(bits, d):
    negative, v = value_of(bits)
    if v == 0:
        return bits
    if d >= 0:
        k = Fraction(round_half_even(v * 10 ** d), 10 ** d)
    else:
        unit = 10 ** -d
        k = Fraction((v / unit + Fraction(1, 2)).__floor__() * unit)
    if k == 0:
        return bits_of(False, 0, 0)
    return nearest_bits(negative, k)


def random_bits(rng, low_exp, high_exp):
    e = rng.randint(low_exp, high_exp)
    m = rng.getrandbits(64) | (1 << 63)
    return bits_of(rng.random() < 0.5, e + BIAS, m)


def main():
    rng = random.Random(20241220)
    formats, parses, rounds = [], [], []

    def fmt(bits, width, decimals):
        formats.append("F|%s|%d|%d|%s" % (bits, width, decimals, format_fixed(bits, width, decimals)))

    def decimal_bits(text):
        return parse_decimal(text)

    # Ties: odd / 2^(d+1) is exactly halfway at d decimals.
    for _ in range(400):
        d = rng.randint(0, 8)
        odd = rng.randrange(1, 10 ** rng.randint(1, 12), 2)
        negative = rng.random() < 0.3
        bits = nearest_bits(negative, Fraction(odd, 2 ** (d + 1)))
        fmt(bits, rng.randint(0, 24), d)
        rounds.append((bits, d))

    # Money-like decimals, their neighbours, and texts at the edge of the field.
    for _ in range(500):
        d = rng.randint(0, 6)
        cents = rng.randint(-10 ** 12, 10 ** 12)
        text = "%d.%02d" % (cents // 100, cents % 100) if cents >= 0 else "-%d.%02d" % (-cents // 100, -cents % 100)
        bits = decimal_bits(text)
        body = format_fixed(bits, 0, d) if d else format_fixed(bits, 0, 0)
        width = len(body) + rng.choice([-1, 0, 0, 1, 5])
        fmt(bits, width, d)
        fmt(bits, 18, 5)
        fmt(bits, 18, 4)
        rounds.append((bits, rng.randint(-6, 6)))

    # Nines that carry into a new digit, at the width limit.
    for k in range(1, 16):
        for d in range(1, 5):
            text = "9" * k + "." + "9" * (d + 1)
            bits = decimal_bits(text)
            fmt(bits, k + 1 + d, d)
            fmt(bits, k + 2 + d, d)
            fmt(decimal_bits("-" + text), k + 3 + d, d)
            rounds.append((bits, d))

    # Every magnitude of the normal range, and subnormals.
    for _ in range(300):
        bits = random_bits(rng, -80, 80)
        fmt(bits, rng.randint(-3, 30), rng.randint(-3, 25))
        rounds.append((bits, rng.randint(-12, 25)))
    for _ in range(30):
        bits = random_bits(rng, -16382, 16383)
        fmt(bits, rng.randint(0, 20), rng.randint(-1, 12))
        rounds.append((bits, rng.randint(-20, 20)))
    for _ in range(60):
        bits = random_bits(rng, 60, 200)  # beyond 64-bit integers
        fmt(bits, rng.randint(0, 70), rng.randint(0, 4))
        rounds.append((bits, rng.randint(-30, 6)))
    for _ in range(20):
        m = rng.getrandbits(rng.randint(1, 63))
        bits = bits_of(rng.random() < 0.5, 0, m)
        fmt(bits, 10, rng.randint(0, 8))
        rounds.append((bits, rng.randint(0, 5000)))
    fmt(bits_of(False, 0, 1), 4962, 4960)
    fmt(bits_of(False, 0x7FFE, (1 << 64) - 1), 0, 0)
    fmt(bits_of(True, 0x7FFE, (1 << 64) - 1), 5000, 2)
    for width, decimals in [(6, 2), (0, 0), (3, -1), (5, 3), (1, 1)]:
        fmt(bits_of(True, 0, 0), width, decimals)  # negative zero
        fmt(bits_of(False, 0, 0), width, decimals)
    for value in ["0.125", "0.375", "2.5", "3.5", "-2.5", "0.5", "1.5", "-0.5", "1e-30", "-1e-30", "123456.5", "1234567"]:
        bits = decimal_bits(value)
        for decimals in [-1, 0, 1, 2, 5]:
            fmt(bits, 6, decimals)
        rounds.append((bits, 0))

    # Texts to read: short and long, exponents, halfway points, odd forms.
    for _ in range(500):
        whole = str(rng.randint(0, 10 ** rng.randint(0, 25)))
        fraction = "".join(rng.choice("0123456789") for _ in range(rng.randint(0, 30)))
        text = whole + ("." + fraction if fraction or rng.random() < 0.2 else "")
        if rng.random() < 0.4:
            text += "%s%d" % (rng.choice(["e", "E", "e+", "e-", "E-"]), rng.randint(0, 400))
        text = rng.choice(["", "-", "+", " ", "  -", "\t"]) + text + rng.choice(["", "x", " 12", ",5", "e", "e+", ".5"])
        parses.append(text)
    for _ in range(200):
        # The midpoint between an extended value and the next one, written
        # out exactly, and a hair on either side of it.
        bits = random_bits(rng, -70, 60)  # the midpoint has a fraction, ending in 5
        negative, v = value_of(bits)
        e = v.numerator.bit_length() - v.denominator.bit_length()
        if Fraction(2) ** e > v:
            e -= 1
        half = v + Fraction(2) ** (e - 64)
        scaled = half * 10 ** 200
        assert scaled.denominator == 1
        exact = str(scaled.numerator).rjust(201, "0")
        text = exact[:-200] + "." + exact[-200:]
        text = text.rstrip("0")
        parses.append(("-" if negative else "") + text)
        parses.append(("-" if negative else "") + text + "0000000000001")
        last = text[-1]
        parses.append(("-" if negative else "") + text[:-1] + str(int(last) - 1) + "9999")
    for text in ["", "abc", ".", "-.", "+", "e5", "-0", "-0.000", "0", ".5", "5.", "0x1p3", "inf", "nan",
                 "1e4932", "1.2e4932", "1e-4951", "3e-4951", "4e-4951", "1e-4952", "-1e99999",
                 "1" + "0" * 400, "0." + "0" * 400 + "1", "\t\v\f 12.5e+1x", "1,5", "12 34"]:
        parses.append(text)

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "number_text_cases.txt"), "w", newline="\n") as out:
        out.write("# Generated by make_number_text_cases.py: format_fixed, parse_decimal, round_decimals.\n")
        for line in formats:
            out.write(line + "\n")
        for text in parses:
            assert "|" not in text and "\n" not in text and "\r" not in text
            out.write("P|%s|%s\n" % (text, parse_decimal(text)))
        for bits, d in rounds:
            out.write("R|%s|%d|%s\n" % (bits, d, round_decimals(bits, d)))


if __name__ == "__main__":
    main()

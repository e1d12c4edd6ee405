#!/usr/bin/python3
"""Checks the expected values of csscolor-reference.tsv against colormath.

Every "colormath" row's input is converted to sRGB by colormath, a colour
library the program does not use, and must give the row's expected channels to
within 0.0006 (a sixth of an 8-bit step). "css4" rows must print the same
channels as the published sample they name. A row with a sixth column, the
8-bit colour in hexadecimal, must have it as its input's exact channels (CSS's
formulas in fractions of the decimals written) rounded half-way up; these rows
are the ones whose channels lie exactly half-way between two steps. With
--print, the values colormath gives are printed instead, for new rows.
"""
import re
import sys
from fractions import Fraction

from colormath.color_conversions import convert_color
from colormath.color_objects import HSLColor, HSVColor, LabColor, LCHabColor, sRGBColor

TOLERANCE = 0.0006


def reference(source, text):
    if source == "css4":
        m = re.fullmatch(r"rgb\(([\d.]+)% ([\d.]+)% ([\d.]+)%\)", text)
        return [float(v) / 100 for v in m.groups()]
    space, *v = text.split()
    v = [float(x) for x in v]
    if space == "srgb255":
        c = sRGBColor(*v, is_upscaled=True)
    elif space == "srgb1":
        c = sRGBColor(*v)
    elif space == "hsl":
        c = HSLColor(*v)
    elif space == "hwb":
        hue, white, black = v
        if white + black >= 1:
            gray = white / (white + black)
            c = sRGBColor(gray, gray, gray)
        else:
            c = HSVColor(hue, 1 - white / (1 - black), 1 - black)
    elif space == "lab":
        c = LabColor(*v, illuminant="d50")
    elif space == "lch":
        c = LCHabColor(*v, illuminant="d50")
    else:
        raise ValueError(space)
    rgb = convert_color(c, sRGBColor, target_illuminant="d65")
    return [rgb.rgb_r, rgb.rgb_g, rgb.rgb_b]


def exact_hsl(hue, s, l):
    def f(n):
        k = (n + hue / 30) % 12
        a = s * min(l, 1 - l)
        return l - a * max(-1, min(k - 3, 9 - k, 1))
    return [f(0), f(8), f(4)]


def exact_channels(text):
    space, *v = text.split()
    v = [Fraction(x) for x in v]
    if space == "srgb255":
        return [x / 255 for x in v]
    if space == "srgb1":
        return v
    if space == "hsl":
        return exact_hsl(*v)
    if space == "hwb":
        hue, white, black = v
        if white + black >= 1:
            return [white / (white + black)] * 3
        return [c * (1 - white - black) + white for c in exact_hsl(hue, 1, Fraction(1, 2))]
    raise ValueError(space)


def half_up(channels):
    return "".join(f"{int(c * 255 + Fraction(1, 2)):02X}" for c in channels)


def main():
    printing = "--print" in sys.argv
    path = [a for a in sys.argv[1:] if a != "--print"][0]
    failures = 0
    for line in open(path, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        name, css, source, text, expected, *code = line.rstrip("\n").split("\t")
        if code and half_up(exact_channels(text)) != code[0]:
            failures += 1
            print(f"FAIL {name}: {css} expected {code[0]}, exact {half_up(exact_channels(text))}")
        got = reference(source, text)
        want = [float(x) for x in expected.split()]
        if printing:
            print(f"{name}\t{css}\t" + " ".join(f"{x:.4f}" for x in got))
            continue
        if any(abs(g - w) > TOLERANCE for g, w in zip(got, want)):
            failures += 1
            print(f"FAIL {name}: {css} expected {want}, {source} gives {got}")
    if failures:
        sys.exit(1)
    print("all rows agree")


main()

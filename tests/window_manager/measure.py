#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Contrasts measured on screenshots of the window, as the WCAG defines them
(relative luminance of sRGB colours, (L1 + 0.05) / (L2 + 0.05)).

  measure.py text SHOT X Y W H
      the contrast of the text in the rectangle against its face, the colour
      most of the rectangle has; the figure is that of the text's cores, the
      strongest tenth of the pixels that differ from the face, so that the
      faint rims of smoothed letters do not count
  measure.py frame BEFORE AFTER X Y W H BGX BGY
      the mark a control gained when it took the focus: the rectangle of the
      pixels that changed inside X Y W H; the figure is the contrast of its
      outermost changed pixels against the background at BGX BGY, the
      weakest tenth of them, and the share of that rectangle's edge they cover
  measure.py dot SHOT X1 Y1 X2 Y2 S
      a radio dot: the S x S squares at X1 Y1 (checked) and X2 Y2 (not
      checked) compared pixel by pixel; the figure is the contrast of the dot
      against what it is drawn on, the strongest tenth of the pixels that
      differ
Each prints its figure(s) on one line.
"""
import sys

from PIL import Image


def luminance(rgb):
    def channel(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (channel(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def upper_tenth(values):
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * 0.9))] if values else 1.0


def lower_tenth(values):
    values = sorted(values)
    return values[int(len(values) * 0.1)] if values else 1.0


def pixels(image, x, y, w, h):
    return [image.getpixel((i, j))[:3] for j in range(y, y + h) for i in range(x, x + w)]


def text(shot, x, y, w, h):
    image = Image.open(shot).convert("RGB")
    area = pixels(image, x, y, w, h)
    face = max(set(area), key=area.count)
    ink = [contrast(p, face) for p in area if contrast(p, face) > 1.1]
    print("%.2f face #%02x%02x%02x" % ((upper_tenth(ink),) + face))


def frame(before, after, x, y, w, h, bgx, bgy):
    a = Image.open(before).convert("RGB")
    b = Image.open(after).convert("RGB")
    background = b.getpixel((bgx, bgy))
    changed = {(i, j) for j in range(y, y + h) for i in range(x, x + w) if a.getpixel((i, j)) != b.getpixel((i, j))}
    if not changed:
        print("1.00 0.00 nothing changed")
        return
    left = min(i for i, _ in changed)
    right = max(i for i, _ in changed)
    top = min(j for _, j in changed)
    bottom = max(j for _, j in changed)
    edge = {(i, j) for i in range(left, right + 1) for j in (top, bottom)}
    edge |= {(i, j) for j in range(top, bottom + 1) for i in (left, right)}
    marked = [p for p in edge if p in changed]
    figure = lower_tenth([contrast(b.getpixel(p), background) for p in marked])
    print("%.2f %.2f at %d,%d %dx%d" % (figure, len(marked) / len(edge), left - x, top - y, right - left + 1,
                                         bottom - top + 1))


def dot(shot, x1, y1, x2, y2, s):
    image = Image.open(shot).convert("RGB")
    checked = pixels(image, x1, y1, s, s)
    plain = pixels(image, x2, y2, s, s)
    print("%.2f" % upper_tenth([contrast(p, q) for p, q in zip(checked, plain) if p != q]))


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    if command == "text":
        text(args[0], *map(int, args[1:]))
    elif command == "frame":
        frame(args[0], args[1], *map(int, args[2:]))
    elif command == "dot":
        dot(args[0], *map(int, args[1:]))
    else:
        sys.exit("unknown measure " + command)

#!/usr/bin/env python3
"""Draws the Corvelta Audio logo (a rising chevron over a bar) as an RGBA PNG."""
import struct, sys, zlib

W, H = 192, 64

def pixel(x, y):
    cx = x - W / 2
    rise = abs(cx) * 0.45 + 10
    on_chevron = abs(y - rise) < 5 and abs(cx) < 60
    on_bar = 48 <= y < 54 and abs(cx) < 70
    if on_chevron or on_bar:
        t = x / W
        return (int(255 * (1 - t) + 40 * t), int(120 + 80 * t), int(40 + 200 * t), 255)
    return (0, 0, 0, 0)

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(W)) for y in range(H))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) \
      + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)

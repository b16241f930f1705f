#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Joins PNG pictures into one Windows icon file: make-ico.py OUT.ico IN.png...

Each picture goes in as PNG, which Windows Vista and later read inside an
icon; its size comes from the PNG's own header."""
import struct
import sys


def main(out, pictures):
    images = []
    for path in pictures:
        with open(path, "rb") as f:
            data = f.read()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            sys.exit(f"make-ico: {path} is not a PNG file")
        width, height = struct.unpack(">II", data[16:24])
        images.append((width, height, data))
    images.sort(key=lambda image: image[0])
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for width, height, data in images:
        # 256 is written as 0.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + entries + blobs)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])

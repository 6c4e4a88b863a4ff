#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Packs PNG icons into one .ico file, each image stored as the PNG it is (Windows Vista and
# later read those): make-ico.py OUT.ico ICON.png...
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("not a PNG file")
    return struct.unpack(">II", data[16:24])


def main():
    out, names = sys.argv[1], sys.argv[2:]
    images = sorted((png_size(data), data) for data in (open(n, "rb").read() for n in names))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, bodies = b"", b""
    for (width, height), data in images:
        # 256 is written as 0, the format's one byte for a size.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data),
                               offset + len(bodies))
        bodies += data
    with open(out, "wb") as ico:
        ico.write(header + entries + bodies)


if __name__ == "__main__":
    main()

# SPDX-License-Identifier: MIT
"""Reads the PNG files the tests compare: 8-bit RGB, RGBA or palette images, not interlaced
(the browser's screenshots and the headless backend's shots). Pixels come back as RGB tuples,
or as palette indices with the palette beside them."""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {2: 3, 3: 1, 6: 4}  # colour type: bytes per pixel


def _paeth(left, up, up_left):
    estimate = left + up - up_left
    distances = (abs(estimate - left), abs(estimate - up), abs(estimate - up_left))
    return (left, up, up_left)[distances.index(min(distances))]


def _unfilter(data, width, height, stride):
    row_bytes = width * stride
    rows = []
    previous = bytearray(row_bytes)
    at = 0
    for _ in range(height):
        kind = data[at]
        row = bytearray(data[at + 1:at + 1 + row_bytes])
        at += 1 + row_bytes
        for i in range(row_bytes):
            left = row[i - stride] if i >= stride else 0
            up = previous[i]
            up_left = previous[i - stride] if i >= stride else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + _paeth(left, up, up_left)) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown PNG filter {kind}")
        rows.append(row)
        previous = row
    return rows


def _decode(data):
    """The header's width, height and colour type, the unfiltered rows and the palette."""
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG file")
    at = len(SIGNATURE)
    header = None
    palette = []
    compressed = bytearray()
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}")
    rows = _unfilter(zlib.decompress(bytes(compressed)), width, height, CHANNELS[colour])
    return width, height, colour, rows, palette


def read_png(data):
    """Returns (width, height, rows), each row a list of (r, g, b)."""
    width, height, colour, rows, palette = _decode(data)
    stride = CHANNELS[colour]
    if colour == 3:
        pixels = [[palette[index] for index in row] for row in rows]
    else:
        pixels = [[tuple(row[x * stride:x * stride + 3]) for x in range(width)] for row in rows]
    return width, height, pixels


def read_png_indexed(path):
    """A palette image, such as the game's shots: (width, height, rows of indices, palette)."""
    with open(path, "rb") as file:
        width, height, colour, rows, palette = _decode(file.read())
    if colour != 3:
        raise ValueError(f"{path}: not a palette image")
    return width, height, [bytes(row) for row in rows], palette


def read_png_file(path):
    with open(path, "rb") as file:
        return read_png(file.read())

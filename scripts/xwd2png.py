#!/usr/bin/env python3
"""Converts a TrueColor XWD dump (8-bit channels) on stdin into a PNG file."""
import struct
import sys
import zlib


def main(out_path: str) -> None:
    data = sys.stdin.buffer.read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = header[7], header[11], header[12], header[19]
    red_mask, green_mask, blue_mask = header[14], header[15], header[16]
    # A line may be padded beyond its pixels: the pixel size comes from bits_per_pixel.
    stride = bits_per_pixel // 8
    if bits_per_pixel not in (24, 32) or stride not in (3, 4):
        sys.exit("only TrueColor dumps with 8-bit channels are supported")
    pixels = data[header_size + ncolors * 12:]

    def shift(mask: int) -> int:
        return (mask & -mask).bit_length() - 1

    # Byte offset of each channel inside a pixel of 8-bit channels.
    offsets = [shift(mask) // 8 for mask in (red_mask, green_mask, blue_mask)]
    if byte_order != 0:
        offsets = [stride - 1 - offset for offset in offsets]
    rows = bytearray()
    for y in range(height):
        line = pixels[y * bytes_per_line: y * bytes_per_line + width * stride]
        rgb = bytearray(width * 3)
        for channel, offset in enumerate(offsets):
            rgb[channel::3] = line[offset::stride]
        rows.append(0)
        rows += rgb

    def chunk(kind: bytes, body: bytes) -> bytes:
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
    with open(out_path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1])

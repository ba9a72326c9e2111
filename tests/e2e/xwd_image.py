"""Reads a window dump written by xwd (32 bits a pixel) for the whole-program
tests: load(path) gives the width, the height and at(col, row), the pixel's
0xRRGGBB value, row 0 at the top."""
import struct


def load(path):
    data = open(path, "rb").read()
    # A header of 25 big-endian 32-bit fields, the window name, the colour
    # map (12 bytes an entry), then the pixels.
    f = struct.unpack(">25I", data[:100])
    header_size, width, height = f[0], f[4], f[5]
    byte_order, bits_per_pixel, bytes_per_line = f[7], f[11], f[12]
    ncolours = f[19]
    assert bits_per_pixel == 32, bits_per_pixel
    pixels = data[header_size + 12 * ncolours:]
    fmt = "<I" if byte_order == 0 else ">I"

    def at(col, row):
        i = row * bytes_per_line + 4 * col
        return struct.unpack(fmt, pixels[i:i + 4])[0] & 0xFFFFFF

    return width, height, at

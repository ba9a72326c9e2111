"""Lays out the whole-program tests' TIFF images byte by byte:
write_grey16(path, width, height, value) writes WIDTH x HEIGHT unsigned
16-bit grey values, little-endian, value(i, j) at column i of row j (row 0
first), in one strip at byte 8, the directory after it."""
import struct


def write_grey16(path, width, height, value):
    pixels = b''.join(struct.pack('<%dH' % width, *[value(i, j) for i in range(width)])
                      for j in range(height))
    entries = [(256, 3, width), (257, 3, height), (258, 3, 16), (259, 3, 1), (262, 3, 1),
               (273, 4, 8), (277, 3, 1), (278, 3, height), (279, 4, len(pixels))]
    ifd = struct.pack('<H', len(entries))
    for tag, kind, v in entries:
        ifd += struct.pack('<HHI', tag, kind, 1)
        ifd += struct.pack('<HH', v, 0) if kind == 3 else struct.pack('<I', v)
    with open(path, 'wb') as f:
        f.write(b'II*\x00' + struct.pack('<I', 8 + len(pixels)) + pixels + ifd + b'\0\0\0\0')

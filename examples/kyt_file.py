"""The program's own image file ("KYTRO STANDARD FORMAT", ".kyt"), written and
read here without the program, so that the example's input is made by a
script of ours and its output checked independently.

A .kyt file is a Flexible File Format file: 512-byte records holding named
items.  Each item is one header record, readable as text,

    "\\" name ":" <8 hex: number of data records> <type> <fields> ... blanks, "\\n"

followed by its data records.  Hex fields are 8 lower-case digits in
sign-and-magnitude form; a real scalar is its IEEE single bit pattern read as
a signed integer.  Text items have type "s", the text length and the text; a
real scalar "r" and its bits; a real array "ar", then 32 bits per element, 2
dimensions, NX, NY, its values in little-endian order, 128 to a record, X
fastest, the last record zero-filled.  "$BIG_ENDIAN" records the byte order.
"""

import struct

RECORD = 512


def _hex(value):
    if value < 0:
        return "%08x" % (0x80000000 | -value)
    return "%08x" % value


def _unhex(field):
    value = int(field, 16)
    return -(value & 0x7FFFFFFF) if value & 0x80000000 else value


def _real_bits(value):
    return struct.unpack("<i", struct.pack("<f", value))[0]


def _header(name, count, fields):
    text = "\\" + name + ":" + _hex(count) + fields
    assert len(text) <= RECORD - 1, name
    return (text + " " * (RECORD - 1 - len(text)) + "\n").encode("latin-1")


def write_kyt(path, title, data, x_label="X", y_label="Y", z_label="Intensity",
              pixel_size=(1.0e-4, 1.0e-4), x_axis=None, y_axis=None, variances=None):
    """Writes DATA (a list of rows, each a list of floats) as a .kyt file;
    the axes default to the pixel centres; VARIANCES (rows like DATA) are
    written only when given."""
    ny, nx = len(data), len(data[0])
    records = []

    def text(name, value):
        records.append(_header(name, 0, "s" + _hex(len(value)) + value))

    def real(name, value):
        records.append(_header(name, 0, "r" + _hex(_real_bits(value))))

    def array(name, rows):
        values = [v for row in rows for v in row]
        blob = struct.pack("<%df" % len(values), *values)
        count = (len(blob) + RECORD - 1) // RECORD
        records.append(_header(name, count, "ar" + _hex(32) + _hex(2) + _hex(len(rows[0])) +
                               _hex(len(rows))))
        blob += b"\0" * (count * RECORD - len(blob))
        records.extend(blob[i:i + RECORD] for i in range(0, len(blob), RECORD))

    text("$FFF_START", "KYTRO Data File")
    text("$BIG_ENDIAN", "FALSE")
    text("header", "KYTRO file")
    text("title", title)
    text("x_axis_label", x_label)
    text("y_axis_label", y_label)
    text("z_axis_label", z_label)
    real("x_pixel_size", pixel_size[0])
    real("y_pixel_size", pixel_size[1])
    text("overload_value", "1.7e38")
    array("data_array", data)
    array("x_axis", [x_axis or [i + 0.5 for i in range(nx)]])
    array("y_axis", [y_axis or [j + 0.5 for j in range(ny)]])
    if variances is not None:
        array("variances_array", variances)
    text("$FFF_END", "End of image data")
    with open(path, "wb") as out:
        out.write(b"".join(records))


def read_kyt(path):
    """Reads a .kyt file: a dict of its items (texts, reals, and arrays as
    (nx, ny, values) with the values X fastest)."""
    with open(path, "rb") as f:
        content = f.read()
    items = {}
    record = 0
    while record * RECORD < len(content):
        head = content[record * RECORD:(record + 1) * RECORD].decode("latin-1")
        record += 1
        if not head.startswith("\\"):
            continue
        colon = head.index(":")
        name = head[1:colon]
        count = _unhex(head[colon + 1:colon + 9])
        rest = head[colon + 9:]
        if rest.startswith("s"):
            length = _unhex(rest[1:9])
            items[name] = rest[9:9 + length]
        elif rest.startswith("r"):
            items[name] = struct.unpack("<f", struct.pack("<i", _unhex(rest[1:9])))[0]
        elif rest.startswith("ar"):
            nx, ny = _unhex(rest[18:26]), _unhex(rest[26:34])
            blob = content[record * RECORD:(record + count) * RECORD]
            values = struct.unpack("<%df" % (nx * ny), blob[:4 * nx * ny])
            items[name] = (nx, ny, list(values))
        record += count
    return items

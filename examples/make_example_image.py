"""Makes the example's input image, example.kyt: 24 x 16 pixels holding a
smooth peak on a gentle slope, in the program's own image format.

    python3 examples/make_example_image.py [output path]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kyt_file import write_kyt  # noqa: E402

NX, NY = 24, 16


def value(x, y):
    """Pixel (x, y), 1-based: a Gaussian peak of 1000 at (15, 6) on a slope."""
    peak = 1000.0 * math.exp(-((x - 15) ** 2 + (y - 6) ** 2) / (2 * 3.0 ** 2))
    return round(peak + 10.0 * x + 5.0 * y, 2)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "example.kyt")
    data = [[value(x, y) for x in range(1, NX + 1)] for y in range(1, NY + 1)]
    write_kyt(out, "Example: peak on a slope", data, "X pixels", "Y pixels", "Counts")


if __name__ == "__main__":
    main()

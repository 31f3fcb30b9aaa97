"""A tiny RGBA canvas that paints flat shapes and writes PNG files, standard library only.

Coordinates are texture coordinates: u to the right, v up (v = 0 is the bottom row), as Blender and the
models' UVs use them. Colours are sRGB tuples of 0-255 values or '#RRGGBB' strings.
"""

import math
import struct
import zlib


def rgb(colour):
    if isinstance(colour, str):
        colour = colour.lstrip('#')
        return tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
    return tuple(colour)


def mix(a, b, t):
    a, b = rgb(a), rgb(b)
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


class Canvas:
    def __init__(self, size, colour):
        self.size = size
        self.pixels = bytearray(bytes(rgb(colour) + (255,)) * size * size)

    def _blend(self, x, y, colour, alpha):
        i = ((self.size - 1 - y) * self.size + x) * 4
        for c in range(3):
            self.pixels[i + c] = round(self.pixels[i + c] + (colour[c] - self.pixels[i + c]) * alpha)

    def rect(self, u0, v0, u1, v1, colour):
        colour = rgb(colour)
        for y in range(max(0, int(v0 * self.size)), min(self.size, int(math.ceil(v1 * self.size)))):
            for x in range(max(0, int(u0 * self.size)), min(self.size, int(math.ceil(u1 * self.size)))):
                self._blend(x, y, colour, 1.0)

    def ellipse(self, cu, cv, ru, rv, colour, soft=0.0, alpha=1.0):
        """A filled ellipse with an optional soft rim (soft: rim width as a fraction of the radius)."""
        colour = rgb(colour)
        x0, x1 = int((cu - ru) * self.size) - 1, int((cu + ru) * self.size) + 2
        y0, y1 = int((cv - rv) * self.size) - 1, int((cv + rv) * self.size) + 2
        for y in range(max(0, y0), min(self.size, y1)):
            for x in range(max(0, x0), min(self.size, x1)):
                du = ((x + 0.5) / self.size - cu) / ru
                dv = ((y + 0.5) / self.size - cv) / rv
                d = math.sqrt(du * du + dv * dv)
                if d >= 1.0:
                    continue
                a = alpha if soft <= 0 or d < 1.0 - soft else alpha * (1.0 - d) / soft
                self._blend(x, y, colour, a)

    def disc(self, cu, cv, r, colour, soft=0.0, alpha=1.0):
        self.ellipse(cu, cv, r, r, colour, soft, alpha)

    def region(self, u0, v0, u1, v1, inside, colour, alpha=1.0):
        """Paints the pixels of a rectangle for which inside(u, v) holds."""
        colour = rgb(colour)
        for y in range(max(0, int(v0 * self.size)), min(self.size, int(math.ceil(v1 * self.size)))):
            for x in range(max(0, int(u0 * self.size)), min(self.size, int(math.ceil(u1 * self.size)))):
                if inside((x + 0.5) / self.size, (y + 0.5) / self.size):
                    self._blend(x, y, colour, alpha)

    def tint(self, u0, v0, u1, v1, colour, alpha):
        colour = rgb(colour)
        for y in range(max(0, int(v0 * self.size)), min(self.size, int(math.ceil(v1 * self.size)))):
            for x in range(max(0, int(u0 * self.size)), min(self.size, int(math.ceil(u1 * self.size)))):
                self._blend(x, y, colour, alpha)

    def save(self, path):
        """Writes an RGB PNG (the alpha is always opaque); the same pixels give the same bytes."""
        write_png(path, self.size, self.size, self.pixels)


def write_png(path, width, height, rgba):
    """Writes top-to-bottom RGBA bytes as an RGB PNG."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        start = y * width * 4
        for x in range(width):
            rows += rgba[start + x * 4:start + x * 4 + 3]

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(rows), 9))
                + chunk(b'IEND', b''))

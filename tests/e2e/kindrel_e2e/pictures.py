"""Pictures decoded: an RGB image type, the xwd dumps the X server gives of a
window, the PCX, BMP and TGA files the program writes, and the palettes of
its data files as the 24-bit screen shows them."""

import struct

from .checks import fail


class Image:
    """An RGB picture, indexed as img[x, y] -> (r, g, b)."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def save_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (self.width, self.height))
            f.write(bytes(c for p in self.pixels for c in p))

    def __getitem__(self, xy):
        x, y = xy
        return self.pixels[y * self.width + x]

    def colours(self, x0=0, y0=0, x1=None, y1=None):
        x1 = self.width if x1 is None else x1
        y1 = self.height if y1 is None else y1
        return {self[x, y] for y in range(y0, y1) for x in range(x0, x1)}


def parse_xwd(data):
    """An xwd dump as an Image, or None when it is not of 32-bit pixels."""
    (header_size, _version, _format, depth, width, height, _xoff, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual_class,
     red_mask, green_mask, blue_mask, _bits_rgb, _map_entries, ncolors) = \
        struct.unpack(">20I", data[:80])
    if bits_per_pixel != 32 or depth < 24:
        return None
    offset = header_size + ncolors * 12
    order = "<" if byte_order == 0 else ">"
    shifts = [(m, (m & -m).bit_length() - 1) for m in (red_mask, green_mask, blue_mask)]
    return XwdImage(width, height, data, offset, bytes_per_line, order + "I", shifts)


class XwdImage(Image):
    """An Image whose pixels are decoded when they are read: a scaled window
    is millions of them, and most looks read a few thousand."""

    def __init__(self, width, height, data, offset, bytes_per_line, word, shifts):
        self.width, self.height = width, height
        self.data, self.offset, self.bytes_per_line = data, offset, bytes_per_line
        self.word, self.shifts = word, shifts
        self._pixels = None

    def __getitem__(self, xy):
        x, y = xy
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(xy)
        (v,) = struct.unpack_from(self.word, self.data,
                                  self.offset + y * self.bytes_per_line + 4 * x)
        return tuple((v & m) >> s for m, s in self.shifts)

    @property
    def pixels(self):
        if self._pixels is None:
            self._pixels = [self[x, y] for y in range(self.height) for x in range(self.width)]
        return self._pixels


def screen_rgb(c):
    """How a palette value 0..63 shows on the 24-bit X screen."""
    return (c << 2) | (c >> 4)


def pcx_colours(path):
    """The palette of an 8-bit PCX file as the screen shows it: the file's
    8-bit values are the library's v / 4."""
    data = open(path, "rb").read()[-768:]
    return [tuple(screen_rgb(v // 4) for v in data[i:i + 3]) for i in range(0, 768, 3)]


def palette_colours(path):
    """A .pal data file's 256 colours (six-bit values) as the screen shows them."""
    data = open(path, "rb").read()[:768]
    return [tuple(screen_rgb(v) for v in data[i:i + 3]) for i in range(0, 768, 3)]


def _read_pcx(path, data):
    xmin, ymin, xmax, ymax = struct.unpack("<4H", data[4:12])
    w, h = xmax - xmin + 1, ymax - ymin + 1
    line = struct.unpack("<H", data[66:68])[0]
    if data[3] != 8 or data[65] != 1:
        fail("%s is not an 8-bit PCX" % path)
    cells, i = [], 128
    for _ in range(h):
        row = []
        while len(row) < line:
            b = data[i]
            i += 1
            if b >= 0xC0:
                row += [data[i]] * (b & 0x3F)
                i += 1
            else:
                row.append(b)
        cells += row[:w]
    base = len(data) - 768
    pal = [tuple(data[base + 3 * k:base + 3 * k + 3]) for k in range(256)]
    return w, h, cells, pal


def _read_bmp(path, data):
    offset, = struct.unpack("<I", data[10:14])
    w, h, _planes, bpp = struct.unpack("<iiHH", data[18:30])
    if bpp != 8:
        fail("%s is not an 8-bit BMP" % path)
    pal = [(data[54 + 4 * k + 2], data[54 + 4 * k + 1], data[54 + 4 * k]) for k in range(256)]
    stride = (w + 3) & ~3
    rows = [data[offset + y * stride: offset + y * stride + w] for y in range(abs(h))]
    if h > 0:
        rows.reverse()
    return w, abs(h), [c for r in rows for c in r], pal


def _read_tga(path, data):
    id_len, cmap_type, image_type = data[0], data[1], data[2]
    _cmap_first, cmap_len, cmap_bits = struct.unpack("<HHB", data[3:8])
    w, h, bpp, desc = struct.unpack("<HHBB", data[12:18])
    if cmap_type != 1 or bpp != 8 or image_type not in (1, 9) or cmap_bits != 24:
        fail("%s is not an 8-bit colour-mapped TGA" % path)
    i = 18 + id_len
    pal = [(data[i + 3 * k + 2], data[i + 3 * k + 1], data[i + 3 * k]) for k in range(cmap_len)]
    i += 3 * cmap_len
    if image_type == 1:
        cells = list(data[i:i + w * h])
    else:
        cells = []
        while len(cells) < w * h:
            b = data[i]
            i += 1
            if b & 0x80:
                cells += [data[i]] * ((b & 0x7F) + 1)
                i += 1
            else:
                cells += list(data[i:i + b + 1])
                i += b + 1
    rows = [cells[y * w:(y + 1) * w] for y in range(h)]
    if not desc & 0x20:
        rows.reverse()
    return w, h, [c for r in rows for c in r], pal


def read_picture(path):
    """(width, height, cells, palette) of an 8-bit PCX, BMP or TGA file as the
    library writes them; palette entries in 8-bit RGB."""
    data = open(path, "rb").read()
    readers = {"pcx": _read_pcx, "bmp": _read_bmp, "tga": _read_tga}
    reader = readers.get(path.lower().rsplit(".", 1)[-1])
    if not reader:
        fail("no reader for " + path)
    return reader(path, data)

"""Reads the PNG files the harness takes of the screen (8-bit RGB or RGBA, as ImageMagick's png24/png32 write them)
and answers the colour of a pixel."""

import struct
import zlib

_SIGNATURE = b"\x89PNG\r\n\x1a\n"
_CHANNELS = {2: 3, 6: 4}  # colour type -> bytes per pixel at bit depth 8


class Picture:
    def __init__(self, path):
        self.path = str(path)
        with open(path, "rb") as f:
            data = f.read()
        if not data.startswith(_SIGNATURE):
            raise ValueError(f"{self.path} is not a PNG file")
        pos = len(_SIGNATURE)
        compressed = bytearray()
        header = None
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + length]
            pos += 12 + length
            if kind == b"IHDR":
                header = struct.unpack(">IIBBBBB", body)
            elif kind == b"IDAT":
                compressed += body
            elif kind == b"IEND":
                break
        if header is None:
            raise ValueError(f"{self.path} has no IHDR chunk")
        self.width, self.height, depth, colour, _, _, interlace = header
        if depth != 8 or colour not in _CHANNELS or interlace:
            raise ValueError(f"{self.path}: only non-interlaced 8-bit RGB/RGBA is read "
                             f"(depth {depth}, colour type {colour}, interlace {interlace})")
        self._bpp = _CHANNELS[colour]
        self._raw = zlib.decompress(bytes(compressed))
        if len(self._raw) != self.height * (self.width * self._bpp + 1):
            raise ValueError(f"{self.path}: image data does not fit {self.width}x{self.height}")
        self._rows = []  # rows are unfiltered on demand: each depends on the one above

    def pixel(self, x, y):
        """(red, green, blue) at column x, row y."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"pixel {x},{y} lies outside {self.width}x{self.height} picture {self.path}")
        while len(self._rows) <= y:
            self._rows.append(self._unfilter_row(len(self._rows)))
        row = self._rows[y]
        i = x * self._bpp
        return tuple(row[i:i + 3])

    def _unfilter_row(self, y):
        bpp, stride = self._bpp, self.width * self._bpp
        pos = y * (stride + 1)
        kind = self._raw[pos]
        line = bytearray(self._raw[pos + 1:pos + 1 + stride])
        previous = self._rows[y - 1] if y else bytearray(stride)
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = previous[i]
                c = previous[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else (b if pb <= pc else c))) & 0xFF
        elif kind != 0:
            raise ValueError(f"{self.path}: unknown PNG filter type {kind} in row {y}")
        return line

#!/usr/bin/env python3
"""Draws the banner picture of the HTML log (data/Data/quorvel98.gif).

Standard library only, so the picture can be redrawn on any machine:
    python3 tools/draw_banner.py data/Data/quorvel98.gif [preview.png]
The optional PNG is the same picture in true colour, for looking at it.
"""

import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 468, 60

# 5x7 glyphs; strokes join neighbouring cells, so they read as a rounded font.
GLYPHS = {
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "l": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    " ": ["....."] * 7,
}


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0.0, 0.0, 0.0)] * width for _ in range(height)]

    def blend(self, x, y, colour, alpha):
        if alpha <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        alpha = min(alpha, 1.0)
        old = self.pixels[y][x]
        self.pixels[y][x] = tuple(o + (c - o) * alpha for o, c in zip(old, colour))

    def fill(self, shader):
        for y in range(self.height):
            for x in range(self.width):
                self.pixels[y][x] = shader(x, y)

    def paint(self, box, coverage, colour, opacity=1.0):
        """Blends `colour` where coverage(px, py) (pixel centre) is above 0."""
        x0, y0, x1, y1 = (int(math.floor(v)) for v in box)
        for y in range(max(y0, 0), min(y1 + 1, self.height)):
            for x in range(max(x0, 0), min(x1 + 1, self.width)):
                self.blend(x, y, colour, coverage(x + 0.5, y + 0.5) * opacity)

    def rgb_rows(self):
        return [[tuple(max(0, min(255, round(c))) for c in p) for p in row] for row in self.pixels]


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def stroke_coverage(segments, radius):
    def coverage(px, py):
        d = min(segment_distance(px, py, *s) for s in segments)
        return max(0.0, min(1.0, radius + 0.5 - d))

    return coverage


def glyph_segments(glyph, left, top, cell):
    on = {(r, c) for r, row in enumerate(glyph) for c, ch in enumerate(row) if ch == "#"}
    centre = lambda r, c: (left + (c + 0.5) * cell, top + (r + 0.5) * cell)
    segments = []
    for r, c in sorted(on):
        segments.append((*centre(r, c), *centre(r, c)))
        for dr, dc in ((0, 1), (1, 0)):
            if (r + dr, c + dc) in on:
                segments.append((*centre(r, c), *centre(r + dr, c + dc)))
        for dc in (1, -1):
            # A diagonal step only where no corner cell already joins the two.
            if (r + 1, c + dc) in on and (r + 1, c) not in on and (r, c + dc) not in on:
                segments.append((*centre(r, c), *centre(r + 1, c + dc)))
    return segments


def draw_text(canvas, text, left, top, cell, colours, spacing=1.0, weight=0.42, shadow=None):
    x = left
    for index, ch in enumerate(text):
        segments = glyph_segments(GLYPHS[ch], x, top, cell)
        box = (x - cell, top - cell, x + 6 * cell, top + 8 * cell)
        if segments:
            if shadow:
                offset, shade, opacity = shadow
                moved = [tuple(v + offset for v in s) for s in segments]
                shifted = (box[0] + offset, box[1] + offset, box[2] + offset, box[3] + offset)
                canvas.paint(shifted, stroke_coverage(moved, cell * weight + 0.6), shade, opacity)
            canvas.paint(box, stroke_coverage(segments, cell * weight), colours[index])
        x += (5 + spacing) * cell
    return x


def polygon_coverage(points, samples=4):
    def inside(px, py):
        hit = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit

    step = 1.0 / samples
    offsets = [(i + 0.5) * step - 0.5 for i in range(samples)]

    def coverage(px, py):
        hits = sum(inside(px + ox, py + oy) for ox in offsets for oy in offsets)
        return hits / (samples * samples)

    return coverage


def star_points(cx, cy, outer, inner):
    points = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        r = outer if i % 2 == 0 else inner
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return points


def rounded_rect_coverage(x0, y0, x1, y1, radius):
    def coverage(px, py):
        qx = max(x0 + radius - px, 0.0, px - (x1 - radius))
        qy = max(y0 + radius - py, 0.0, py - (y1 - radius))
        return max(0.0, min(1.0, radius + 0.5 - math.hypot(qx, qy)))

    return coverage


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def draw_banner():
    canvas = Canvas(WIDTH, HEIGHT)
    navy, teal = (12, 30, 74), (22, 104, 136)

    def background(x, y):
        t = 0.75 * x / (WIDTH - 1) + 0.25 * y / (HEIGHT - 1)
        colour = mix(navy, teal, t)
        # A soft light band across the top gives the banner some depth.
        return mix(colour, (255, 255, 255), 0.10 * max(0.0, 1.0 - y / 22.0))

    canvas.fill(background)
    frame = (120, 180, 220)
    for x in range(WIDTH):
        canvas.blend(x, 0, frame, 0.8)
        canvas.blend(x, HEIGHT - 1, frame, 0.8)
    for y in range(HEIGHT):
        canvas.blend(0, y, frame, 0.8)
        canvas.blend(WIDTH - 1, y, frame, 0.8)

    # The page being examined, with a magnifying glass over its lines.
    paper, ink = (250, 250, 246), (150, 170, 196)
    canvas.paint((13, 8, 43, 52), rounded_rect_coverage(13, 8, 43, 52, 2.5), (0, 0, 0), 0.35)
    canvas.paint((10, 6, 40, 50), rounded_rect_coverage(10, 6, 40, 50, 2.5), paper)
    for row in range(6):
        y = 13 + row * 6
        right = 34 if row % 3 != 2 else 26
        canvas.paint((14, y - 2, right + 2, y + 2), stroke_coverage([(16, y, right, y)], 1.0), ink)
    gold, glass = (255, 200, 61), (120, 200, 255)
    lens = stroke_coverage([(34, 33, 34, 33)], 10.0)
    canvas.paint((22, 21, 47, 46), lens, glass, 0.35)
    ring = lambda px, py: max(0.0, min(1.0, 2.2 + 0.5 - abs(math.hypot(px - 34, py - 33) - 10)))
    canvas.paint((21, 20, 48, 47), ring, gold)
    handle = stroke_coverage([(42, 41, 51, 50)], 3.0)
    canvas.paint((37, 36, 56, 56), handle, (40, 40, 48))

    white, shadow = (255, 255, 255), (0, 8, 30)
    title = "Quorvel 98"
    colours = [white] * 8 + [gold] * 2
    draw_text(canvas, title, 70, 5, 4.5, colours, weight=0.48, shadow=(1.5, shadow, 0.55))
    subtitle = "HTML PAGE OPTIMIZER"
    draw_text(canvas, subtitle, 71, 43, 1.9, [(170, 215, 240)] * len(subtitle), spacing=1.6,
              weight=0.45)

    # The five stars of the rating the log ends with.
    for i in range(5):
        cx = 366 + i * 21
        points = star_points(cx, 30, 9.5, 4.0)
        shade = [(x + 1, y + 1) for x, y in points]
        canvas.paint((cx - 11, 19, cx + 12, 42), polygon_coverage(shade), shadow, 0.5)
        canvas.paint((cx - 11, 19, cx + 12, 42), polygon_coverage(points), gold)
    return canvas.rgb_rows()


def median_cut(colours, limit):
    """Palette of at most `limit` colours for the counted `colours` {rgb: count}."""
    boxes = [list(colours.items())]
    while len(boxes) < limit:
        splittable = [b for b in boxes if len(b) > 1]
        if not splittable:
            break

        def spread(box):
            return max(max(c[0][k] for c in box) - min(c[0][k] for c in box) for k in range(3))

        box = max(splittable, key=lambda b: spread(b) * sum(n for _, n in b))
        boxes.remove(box)
        channel = max(range(3), key=lambda k: max(c[0][k] for c in box) - min(c[0][k] for c in box))
        box.sort(key=lambda c: c[0][channel])
        total, running, cut = sum(n for _, n in box), 0, 1
        for index, (_, n) in enumerate(box):
            running += n
            if running * 2 >= total:
                cut = max(1, min(len(box) - 1, index + 1))
                break
        boxes += [box[:cut], box[cut:]]
    palette = []
    for box in boxes:
        total = sum(n for _, n in box)
        palette.append(tuple(round(sum(c[k] * n for c, n in box) / total) for k in range(3)))
    return palette


def quantise(rows):
    counts = {}
    for row in rows:
        for p in row:
            counts[p] = counts.get(p, 0) + 1
    palette = median_cut(counts, 256)
    nearest = {}
    for colour in counts:
        nearest[colour] = min(range(len(palette)),
                              key=lambda i: sum((a - b) ** 2 for a, b in zip(colour, palette[i])))
    return palette, [[nearest[p] for p in row] for row in rows]


def lzw_codes(indices, min_code_size):
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    table = {bytes([i]): i for i in range(clear)}
    next_code, code_size = end + 1, min_code_size + 1
    out = [(clear, code_size)]
    current = b""
    for index in indices:
        candidate = current + bytes([index])
        if candidate in table:
            current = candidate
            continue
        out.append((table[current], code_size))
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            out.append((clear, code_size))
            table = {bytes([i]): i for i in range(clear)}
            next_code, code_size = end + 1, min_code_size + 1
        current = bytes([index])
    out.append((table[current], code_size))
    out.append((end, code_size))
    return out


def pack_codes(codes):
    data, buffer, bits = bytearray(), 0, 0
    for code, size in codes:
        buffer |= code << bits
        bits += size
        while bits >= 8:
            data.append(buffer & 0xFF)
            buffer >>= 8
            bits -= 8
    if bits:
        data.append(buffer & 0xFF)
    return bytes(data)


def encode_gif(palette, rows):
    height, width = len(rows), len(rows[0])
    palette = palette + [(0, 0, 0)] * (256 - len(palette))
    header = b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0)
    colour_table = b"".join(bytes(c) for c in palette)
    image = b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
    data = pack_codes(lzw_codes([i for row in rows for i in row], 8))
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255]
                      for i in range(0, len(data), 255))
    return header + colour_table + image + bytes([8]) + blocks + b"\x00;"


def encode_png(rows):
    def chunk(kind, body):
        crc = zlib.crc32(kind + body)
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)

    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    palette, indices = quantise(draw_banner())
    with open(argv[1], "wb") as f:
        f.write(encode_gif(palette, indices))
    if len(argv) == 3:
        with open(argv[2], "wb") as f:
            f.write(encode_png([[palette[i] for i in row] for row in indices]))


if __name__ == "__main__":
    main(sys.argv)

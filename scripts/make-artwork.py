#!/usr/bin/env python3
"""Draws the About picture (resources/about.jpg, 329 x 425) and the program icon
(resources/icons/hicolor/NxN/apps/vandrel.png, and all of them in resources/vandrel.ico for Windows).

Both are the project's own: a seeded starfield with a four-winged starfighter seen from the
front. Needs only Python and ImageMagick's `convert`; run it from the repository root.
"""
import math
import os
import random
import subprocess
import tempfile


def write_ppm(path, width, height, pixels):
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (width, height))
        f.write(bytes(v for rgb in pixels for v in rgb))


def point_in_polygon(x, y, poly):
    inside = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def fighter_shapes(cx, cy, s):
    """Polygons of a front view: four wings in an X around a round fuselage."""
    shapes = []
    for sx in (-1, 1):
        for sy in (-1, 1):
            # A wing leaves the fuselage at about 25 degrees and ends in a cannon.
            root = (cx + sx * 0.10 * s, cy + sy * 0.03 * s)
            tip = (cx + sx * 0.95 * s, cy + sy * 0.42 * s)
            width = 0.07 * s
            wing = [
                (root[0], root[1] - sy * width),
                (tip[0], tip[1] - sy * width * 0.6),
                (tip[0], tip[1] + sy * width * 0.3),
                (root[0], root[1] + sy * width),
            ]
            shapes.append(("wing", wing))
            cannon = [
                (tip[0] - 0.03 * s, tip[1] - 0.03 * s),
                (tip[0] + 0.03 * s, tip[1] - 0.03 * s),
                (tip[0] + 0.03 * s, tip[1] + 0.03 * s),
                (tip[0] - 0.03 * s, tip[1] + 0.03 * s),
            ]
            shapes.append(("cannon", cannon))
            stripe_at = 0.55
            sxp = root[0] + (tip[0] - root[0]) * stripe_at
            syp = root[1] + (tip[1] - root[1]) * stripe_at
            stripe = [
                (sxp - 0.05 * s, syp - sy * width * 0.9),
                (sxp + 0.05 * s, syp - sy * width * 0.9 + sy * 0.02 * s),
                (sxp + 0.05 * s, syp + sy * width * 0.7 + sy * 0.02 * s),
                (sxp - 0.05 * s, syp + sy * width * 0.7),
            ]
            shapes.append(("stripe", stripe))
    return shapes


def shade_fighter(x, y, cx, cy, s, shapes):
    r = math.hypot(x - cx, y - cy)
    if r < 0.16 * s:
        if r < 0.07 * s:
            return (90, 160, 255)  # engine glow seen through the intake
        light = 150 + int(60 * (1 - r / (0.16 * s)))
        return (light, light, light + 8)
    hit = None
    for kind, poly in shapes:
        if point_in_polygon(x, y, poly):
            hit = kind
    if hit == "stripe":
        return (190, 40, 40)
    if hit == "cannon":
        return (120, 120, 128)
    if hit == "wing":
        return (205, 205, 210)
    return None


def draw_about(path):
    width, height = 329, 425
    rng = random.Random(1999)
    pixels = []
    for y in range(height):
        for x in range(width):
            t = y / height
            pixels.append([int(4 + 10 * t), int(6 + 12 * t), int(18 + 30 * t)])
    for _ in range(700):
        x, y = rng.randrange(width), rng.randrange(height)
        b = rng.randint(90, 255)
        tint = rng.choice([(1.0, 1.0, 1.0), (1.0, 0.9, 0.8), (0.8, 0.9, 1.0)])
        pixels[y * width + x] = [int(b * c) for c in tint]
    # A planet's rim along the bottom.
    pcx, pcy, pr = width * 0.3, height + 300, 420
    for y in range(height - 140, height):
        for x in range(width):
            d = math.hypot(x - pcx, y - pcy)
            if d < pr:
                shade = max(0.0, min(1.0, (pr - d) / 60))
                base = (40 + int(50 * shade), 70 + int(60 * shade), 120 + int(70 * shade))
                pixels[y * width + x] = list(base)
            elif d < pr + 6:
                glow = 1 - (d - pr) / 6
                p = pixels[y * width + x]
                pixels[y * width + x] = [min(255, int(p[0] + 80 * glow)),
                                         min(255, int(p[1] + 120 * glow)),
                                         min(255, int(p[2] + 200 * glow))]
    cx, cy, s = width / 2, height * 0.42, 150
    shapes = fighter_shapes(cx, cy, s)
    for y in range(int(cy - s), int(cy + s)):
        for x in range(max(0, int(cx - s)), min(width, int(cx + s))):
            c = shade_fighter(x + 0.5, y + 0.5, cx, cy, s, shapes)
            if c:
                pixels[y * width + x] = list(c)
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "about.ppm")
        write_ppm(ppm, width, height, pixels)
        subprocess.run(["convert", ppm, "-quality", "90", "-strip", path], check=True)


def draw_icon(size=256):
    cx = cy = size / 2
    s = size * 0.46
    shapes = fighter_shapes(cx, cy, s)
    pixels = []
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            r = math.hypot(px - cx, py - cy)
            if r > size * 0.49:
                pixels.append((0, 0, 0, 0))
                continue
            c = shade_fighter(px, py, cx, cy, s, shapes)
            if c is None:
                t = r / (size * 0.49)
                c = (int(10 + 20 * t), int(20 + 30 * t), int(50 + 40 * t))
            pixels.append(c + (255,))
    with tempfile.TemporaryDirectory() as tmp:
        pam = os.path.join(tmp, "icon.pam")
        with open(pam, "wb") as f:
            f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
                    % (size, size))
            f.write(bytes(v for rgba in pixels for v in rgba))
        for n in (16, 24, 32, 48, 64, 128, 256):
            out = "resources/icons/hicolor/%dx%d/apps" % (n, n)
            os.makedirs(out, exist_ok=True)
            subprocess.run(["convert", pam, "-resize", "%dx%d" % (n, n), "-strip",
                            os.path.join(out, "vandrel.png")], check=True)
    sizes = ["resources/icons/hicolor/%dx%d/apps/vandrel.png" % (n, n)
             for n in (16, 24, 32, 48, 64, 128, 256)]
    subprocess.run(["convert"] + sizes + ["resources/vandrel.ico"], check=True)


if __name__ == "__main__":
    os.makedirs("resources", exist_ok=True)
    draw_about("resources/about.jpg")
    draw_icon()

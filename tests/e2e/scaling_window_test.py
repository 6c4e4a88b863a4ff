#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the window's scaling under Xvfb, on the main menu's bevelled frame and
text. Sharp: at window sizes where a frame row or column is no whole number of window pixels,
every row and every column of the frame covers the same amount of the window (each band of
equal pixels, measured through the blends at its edges, within 2 %; copying the nearest pixel
differs by 20 % and more). Pixel: every frame pixel is a solid block of one whole size inside a
black border. Smooth: the picture is there. Each window is saved as a PNG to look at.

Usage: scaling_window_test.py BIN_DIR WORK_DIR
"""
import os
import struct
import subprocess
import sys
import time
import zlib

from Xlib import X, display

from close_window import close_window
from headless import run_headless
from png import read_png_indexed
from window_test import find_window
from xvfb import start_own_xvfb

PULSING = 201  # the menu's highlighted row changes colour with the moment
EVENNESS = 0.02
# A blend of two colours a few steps apart says little about the share of each: a window
# pixel's 8-bit channels round it by up to a step. Bands measure against high contrast only.
MIN_CONTRAST = 150  # in R+G+B

# name, --scaling, --scale, a size to give the window afterwards, and for --renderer gpu SDL's
# renderer (None: the processor draws)
CASES = [
    ("sharp-scale2", "sharp", 2, None, None),
    ("sharp-scale4-software", "sharp", 4, None, "software"),
    ("sharp-1000x750", "sharp", 3, (1000, 750), None),
    ("sharp-1000x750-software", "sharp", 3, (1000, 750), "software"),
    ("pixel-scale4", "pixel", 4, None, None),
    ("smooth-scale4", "smooth", 4, None, None),
]
# --scaling pixel in a 1280x960 window: 3x4 blocks (the nearest whole numbers to 4:3), centred.
PIXEL_PICTURE = {"pixel-scale4": (160, 80, 960, 800)}


def source_picture(bin_dir, work_dir, env):
    """The menu as the game draws it: brightness (R+G+B) of each pixel, and its palette index."""
    run_headless(bin_dir, os.path.join(work_dir, "menu.script"),
                 "at 0.5 key Esc\nat 30 shot menu\nat 30.1 end\n", work_dir, env=env)
    width, height, rows, palette = read_png_indexed(os.path.join(work_dir, "menu.png"))
    colours = [[palette[i] for i in row] for row in rows]
    pulsing = {y for y in range(height) if PULSING in rows[y]}
    # Lines next to the pulsing ones share window pixels with them.
    unsteady_rows = {y + d for y in pulsing for d in (-1, 0, 1)}
    return width, height, colours, unsteady_rows


class Grab:
    """One picture of the window: 32 bits a pixel, blue, green, red, unused."""

    def __init__(self, disp, window_id):
        window = disp.create_resource_object("window", window_id)
        geometry = window.get_geometry()
        self.width, self.height = geometry.width, geometry.height
        self.data = window.get_image(0, 0, self.width, self.height, X.ZPixmap, 0xFFFFFFFF).data
        assert len(self.data) == self.width * self.height * 4

    def colour(self, x, y):
        at = (y * self.width + x) * 4
        return self.data[at + 2], self.data[at + 1], self.data[at]

    def brightness(self, x, y):
        at = (y * self.width + x) * 4
        return self.data[at] + self.data[at + 1] + self.data[at + 2]

    def row_brightness(self, y, start, end):
        line = self.data[(y * self.width + start) * 4:(y * self.width + end) * 4]
        return sum(line[0::4]) + sum(line[1::4]) + sum(line[2::4])

    def save_png(self, path):
        raw = bytearray()
        for y in range(self.height):
            line = self.data[y * self.width * 4:(y + 1) * self.width * 4]
            rgb = bytearray(self.width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            raw += b"\0" + rgb

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                    chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))


def four_by_three(width, height):
    picture_width = min(width, height * 320 // 240)
    picture_height = picture_width * 240 // 320
    return (width - picture_width) // 2, (height - picture_height) // 2, picture_width, picture_height


def band_coverage(source, shown, scale, skipped):
    """Splits a line of the frame into bands of equal pixels and measures how many window
    pixels each band covers: a window pixel that overlaps one other frame pixel as well counts
    by its blend of the two. Bands beside `skipped` pixels, or beside pixels of too near a
    brightness, are left out. Yields (band length, window pixels covered)."""
    start = 0
    while start < len(source):
        end = start
        while end < len(source) and source[end] == source[start]:
            end += 1
        neighbours = [source[i] for i in (start - 1, end) if 0 <= i < len(source)]
        steady = not any(i in skipped for i in range(start - 1, end + 1))
        if steady and all(abs(n - source[start]) >= MIN_CONTRAST for n in neighbours):
            covered = 0.0
            for j in range(int(start * scale), min(len(shown), int(end * scale + 0.999))):
                first, last = int(j / scale), int((j + 1) / scale - 1e-9)
                if start <= first and last < end:
                    covered += 1.0
                    continue
                other = source[first] if first < start else source[min(last, len(source) - 1)]
                share = (shown[j] - other) / (source[start] - other)
                covered += min(1.0, max(0.0, share))
            yield end - start, covered
        start = end


def check_even(name, what, bands, scale):
    """Every band of n frame pixels covers n times `scale` window pixels, within EVENNESS of
    one pixel's share: a single row or column is as large as any other."""
    errors = [(covered - length * scale) / scale for length, covered in bands]
    worst = max(errors, key=abs)
    singles = [covered for length, covered in bands if length == 1]
    print(f"{name}: each {what} covers {scale:.3f} window pixels; {len(bands)} bands of "
          f"{what}s measured, {len(singles)} of a single {what} "
          f"({min(singles):.3f} to {max(singles):.3f}); worst error {100 * worst:+.1f} % "
          f"of a {what}")
    assert abs(worst) <= EVENNESS, f"{name}: the {what}s are uneven by {100 * worst:+.1f} %"


def check_sharp(name, grab, width, height, colours, unsteady_rows):
    left, top, picture_width, picture_height = four_by_three(grab.width, grab.height)
    row_scale, column_scale = picture_height / height, picture_width / width
    brightness = [[sum(c) for c in row] for row in colours]
    rows = []
    for x in range(width):
        wx = left + int((x + 0.5) * column_scale)
        shown = [grab.brightness(wx, top + j) for j in range(picture_height)]
        rows += band_coverage([brightness[y][x] for y in range(height)], shown, row_scale,
                              unsteady_rows)
    columns = []
    for y in range(height):
        if y in unsteady_rows:
            continue
        wy = top + int((y + 0.5) * row_scale)
        shown = [grab.brightness(left + i, wy) for i in range(picture_width)]
        columns += band_coverage(brightness[y], shown, column_scale, set())
    check_even(name, "row", rows, row_scale)
    check_even(name, "column", columns, column_scale)


def check_pixel(name, grab, width, height, colours, unsteady_rows):
    left, top, picture_width, picture_height = PIXEL_PICTURE[name]
    block_width, block_height = picture_width // width, picture_height // height
    for wy in range(grab.height):
        for wx in range(grab.width):
            inside = left <= wx < left + picture_width and top <= wy < top + picture_height
            if not inside:
                assert grab.colour(wx, wy) == (0, 0, 0), f"{name}: border pixel ({wx},{wy}) lit"
    for y in range(height):
        for x in range(width):
            block = {grab.colour(left + x * block_width + i, top + y * block_height + j)
                     for j in range(block_height) for i in range(block_width)}
            assert len(block) == 1, f"{name}: the block of pixel ({x},{y}) holds {block}"
            if y not in unsteady_rows:
                assert block == {colours[y][x]}, \
                    f"{name}: pixel ({x},{y}) shows {block}, the game drew {colours[y][x]}"
    print(f"{name}: every pixel a solid {block_width}x{block_height} block at "
          f"({left},{top}), a black border around")


def wait_for_menu(disp, window_id, width, height, colours, unsteady_rows, picture):
    """Grabs the window until it shows the menu's steady rows as bright as the game drew them
    (the title, and a window just resized, come first)."""
    expected = sum(sum(c) for y in range(height) if y not in unsteady_rows for c in colours[y])
    deadline = time.time() + 30
    while True:
        grab = Grab(disp, window_id)
        left, top, picture_width, picture_height = picture(grab)
        row_scale = picture_height / height
        steady = [j for j in range(picture_height)
                  if all(int(j / row_scale) + d not in unsteady_rows for d in (-1, 0, 1))]
        shown = sum(grab.row_brightness(top + j, left, left + picture_width) for j in steady)
        if abs(shown / (expected * picture_width / width * row_scale) - 1) < 0.03:
            return grab
        assert time.time() < deadline, "the window never showed the menu"
        time.sleep(0.3)


def run_case(case, bin_dir, work_dir, env, source):
    name, scaling, scale, resize, renderer = case
    width, height, colours, unsteady_rows = source
    case_env = dict(env)
    options = []
    if renderer:
        case_env["SDL_RENDER_DRIVER"] = renderer
        options = ["--renderer", "gpu"]
    game = subprocess.Popen([os.path.join(bin_dir, "zyzy"), "--scale", str(scale),
                             "--scaling", scaling, *options], env=case_env)
    try:
        window_id = find_window(env, "ZY ZY ZY", game)
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "--window", str(window_id), "Escape"], env=env,
                       check=True)
        if resize:
            subprocess.run(["xdotool", "windowsize", str(window_id), *map(str, resize)], env=env,
                           check=True)
        disp = display.Display(env["DISPLAY"])
        if scaling == "pixel":
            picture = lambda grab: PIXEL_PICTURE[name]  # noqa: E731
        else:
            picture = lambda grab: four_by_three(grab.width, grab.height)  # noqa: E731
        grab = wait_for_menu(disp, window_id, width, height, colours, unsteady_rows, picture)
        if resize:
            assert (grab.width, grab.height) == resize, "the window was not resized"
        grab.save_png(os.path.join(work_dir, f"{name}.png"))
        if scaling == "sharp":
            check_sharp(name, grab, *source)
        elif scaling == "pixel":
            check_pixel(name, grab, *source)
        else:
            print(f"{name}: the menu is shown")
        disp.close()
        close_window(window_id, env)
        assert game.wait(timeout=10) == 0, f"{name}: the game did not end cleanly on close"
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


def main():
    bin_dir, work_dir = sys.argv[1:3]
    os.makedirs(work_dir, exist_ok=True)
    server, name = start_own_xvfb("1400x1050")
    # In the sanitizer build, the X and D-Bus client libraries that SDL loads keep memory to
    # the end of the process, which the leak checker would report as the game's.
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
    try:
        source = source_picture(bin_dir, work_dir, env)
        for case in CASES:
            run_case(case, bin_dir, work_dir, env, source)
    finally:
        server.terminate()  # a killed server would leave its lock file behind
        server.wait()
    print(f"{len(CASES)} passed, 0 failed; the windows are in {work_dir}")


if __name__ == "__main__":
    main()

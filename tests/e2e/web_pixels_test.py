#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the page's picture in headless Chromium, on the main menu: at 1280x960
with a device pixel ratio of 1, then resized to 1000x750 at a ratio of 2 and to 1280x960 at 3,
the canvas has the device pixels of its box, every row and every column of the game's frame
covers the same number of them (each band of equal pixels, measured through the blends at its
edges, within 2 % of its share; the browser's own stretch of a frame-sized canvas makes rows
4 or 5 pixels tall, 20 % apart), and the pixels away from the edges show the game's palette
colours to within one level. Each way of drawing is checked, the graphics card's shader
(?present=webgl, which headless Chromium runs in software) and the page's own 2D canvas
(?present=canvas), in a worker and on the page's thread (&thread=page), and they must all draw
the same picture. The device pixels are read from
screenshots of thin strips across the canvas; a screenshot of the whole canvas at each size is
saved in WORK_DIR to look at.

Usage: web_pixels_test.py WEB_DIR BIN_DIR WORK_DIR
"""
import base64
import os
import shutil
import sys
import time

from browser import Chromium, serve_folder
from headless import run_headless
from png import read_png, read_png_indexed

MENU_SCRIPT = "at 0.5 key Esc\nat 2 shot menu\nat 2.1 end\n"
PULSING = 201  # the menu's highlighted row changes colour with the moment
# (CSS width, CSS height, device pixel ratio); the page starts at the first.
CASES = [(1280, 960, 1), (1000, 750, 2), (1280, 960, 3)]
# The ways of drawing: the painter, and where it draws (OffscreenCanvas in a worker where the
# browser has it, or the page's own thread).
WAYS = [("webgl", "worker"), ("canvas", "worker"), ("canvas", "page")]
EVENNESS = 0.02
COLOUR_LEVELS = 1  # a pixel inside a band against the game's colour, per channel
SAME_PICTURE_LEVELS = 2  # the two painters round their blends each in its own way
# A blend of two colours a few steps apart says little about the share of each: a device
# pixel's 8-bit channels round it by up to a step. Bands measure against high contrast only.
MIN_CONTRAST = 100  # the distance of two colours in RGB
STRIPS = 12  # lines of the frame measured across, in each direction
LOAD_TIMEOUT = 60.0
SCREEN_TIMEOUT = 30.0

ESC = ("Escape", "Escape", 27)
SETTLED = "new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))"


def source_picture(bin_dir, work_dir):
    """The menu as the game draws it: colours[y][x], and the rows whose colour pulses (with
    their neighbours, which share device pixels with them)."""
    run_headless(bin_dir, os.path.join(work_dir, "menu.script"), MENU_SCRIPT, work_dir)
    _, height, rows, palette = read_png_indexed(os.path.join(work_dir, "menu.png"))
    colours = [[palette[i] for i in row] for row in rows]
    pulsing = {y for y in range(height) if PULSING in rows[y]}
    return colours, {y + d for y in pulsing for d in (-1, 0, 1)}


def distance(a, b):
    return sum((p - q) ** 2 for p, q in zip(a, b)) ** 0.5


def bands(line, skipped):
    """The bands (start, end) of equal colours along `line` whose neighbours differ enough from
    them to measure, and which touch no `skipped` position."""
    found, start = [], 0
    while start < len(line):
        end = start
        while end < len(line) and line[end] == line[start]:
            end += 1
        neighbours = [line[i] for i in (start - 1, end) if 0 <= i < len(line)]
        steady = not any(i in skipped for i in range(start - 1, end + 1))
        if steady and all(distance(n, line[start]) >= MIN_CONTRAST for n in neighbours):
            found.append((start, end))
        start = end
    return found


def most_measurable(lines, skipped, count):
    """Indices of the `count` lines with the most bands to measure, in order."""
    ranked = sorted((i for i in range(len(lines)) if i not in skipped),
                    key=lambda i: -len(bands(lines[i], set())))
    return sorted(ranked[:count])


def band_sizes(line, shown, skipped):
    """For every band of `line` (frame pixels) that can be measured: (its length, the device
    pixels it covers in `shown`, the pixels inside it whose colour is off). A device pixel that
    a neighbour of the band covers as well counts by the band's share of its blend."""
    frame, device = len(line), len(shown)
    for start, end in bands(line, skipped):
        colour, covered, off = line[start], 0.0, []
        for j in range(start * device // frame, -(-end * device // frame)):
            first, last = j * frame // device, ((j + 1) * frame - 1) // device
            if start <= first and last < end:
                covered += 1.0
                if max(abs(p - q) for p, q in zip(shown[j], colour)) > COLOUR_LEVELS:
                    off.append((j, shown[j], colour))
                continue
            other = line[first] if first < start else line[last]
            towards = [p - q for p, q in zip(colour, other)]
            share = sum((s - o) * t for s, o, t in zip(shown[j], other, towards)) / \
                sum(t * t for t in towards)
            covered += min(1.0, max(0.0, share))
        yield end - start, covered, off


class Canvas:
    """The canvas at one size: its device pixels, read from screenshots of strips one CSS pixel
    thick."""

    def __init__(self, page, ratio):
        self.page, self.ratio = page, ratio
        box = page.evaluate("""(() => { const r = Module.zyzyPresenter.canvas
            .getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()""")
        self.left, self.top, self.css_width, self.css_height = box
        self.width, self.height = round(box[2] * ratio), round(box[3] * ratio)

    def _shot(self, x, y, width, height):
        shot = self.page.call("Page.captureScreenshot", format="png", captureBeyondViewport=False,
                              clip=dict(x=x, y=y, width=width, height=height, scale=1))
        return read_png(base64.b64decode(shot["data"]))[2]

    def column(self, device_x):
        """The device pixels of one device column, top to bottom."""
        css_x = device_x // self.ratio
        rows = self._shot(self.left + css_x, self.top, 1, self.css_height)
        return [row[device_x - css_x * self.ratio] for row in rows]

    def row(self, device_y):
        css_y = device_y // self.ratio
        rows = self._shot(self.left, self.top + css_y, self.css_width, 1)
        return rows[device_y - css_y * self.ratio]

    def save(self, path):
        shot = self.page.call("Page.captureScreenshot", format="png", clip=dict(
            x=self.left, y=self.top, width=self.css_width, height=self.css_height, scale=1))
        with open(path, "wb") as file:
            file.write(base64.b64decode(shot["data"]))


def measure(canvas, colours, unsteady_rows, columns, rows):
    """The device lines through the middles of frame `columns` and `rows`, and the sizes of
    their bands: {'rows': [(length, covered, off)...], 'columns': [...]}, and the lines."""
    height, width = len(colours), len(colours[0])
    lines, sizes = {}, {"row": [], "column": []}
    for x in columns:
        shown = canvas.column((2 * x + 1) * canvas.width // (2 * width))
        lines[("column", x)] = shown
        sizes["row"] += band_sizes([colours[y][x] for y in range(height)], shown, unsteady_rows)
    for y in rows:
        shown = canvas.row((2 * y + 1) * canvas.height // (2 * height))
        lines[("row", y)] = shown
        sizes["column"] += band_sizes(colours[y], shown, set())
    return lines, sizes


def check_even(what, sizes, scale, name):
    """Every band of n frame lines covers n times `scale` device lines, within EVENNESS of one
    line's share: a single row or column is as large as any other."""
    errors = [(covered - length * scale) / scale for length, covered, _ in sizes]
    worst = max(errors, key=abs)
    singles = [covered for length, covered, _ in sizes if length == 1]
    print(f"{name}: each {what} covers {scale:.3f} device pixels; {len(sizes)} bands of {what}s "
          f"measured, {len(singles)} of a single {what} ({min(singles):.3f} to "
          f"{max(singles):.3f}); worst error {100 * worst:+.1f} % of a {what}")
    assert abs(worst) <= EVENNESS, f"{name}: the {what}s are uneven by {100 * worst:+.1f} %"
    off = [pixel for _, _, pixels in sizes for pixel in pixels]
    assert not off, f"{name}: {len(off)} pixels inside {what} bands are off, e.g. {off[:3]}"


def wait_for_menu(page, colours, unsteady_rows, column):
    """Waits until the canvas shows the menu's steady pixels in the game's colours (the title,
    and the canvas of a new size, come first)."""
    end = time.monotonic() + SCREEN_TIMEOUT
    while True:
        page.evaluate(SETTLED)
        canvas = Canvas(page, page.evaluate("devicePixelRatio"))
        _, sizes = measure(canvas, colours, unsteady_rows, [column], [])
        if sizes["row"] and not any(off for _, _, off in sizes["row"]):
            return canvas
        assert time.monotonic() < end, "the canvas never showed the menu"
        time.sleep(0.2)


def check_way(url, work_dir, way, colours, unsteady_rows):
    """Plays the menu drawn `way` at every size of CASES; the lines measured, by case."""
    painter, thread = way
    height, width = len(colours), len(colours[0])
    columns = most_measurable([[colours[y][x] for y in range(height)] for x in range(width)],
                              set(), STRIPS)
    rows = most_measurable(colours, unsteady_rows, STRIPS)
    shown = {}
    css_width, css_height, ratio = CASES[0]
    with Chromium(work_dir, css_width, css_height) as browser:
        page = browser.open_page()
        query = f"present={painter}" + ("&thread=page" if thread == "page" else "")
        page.call("Page.navigate", url=f"{url}/index.html?{query}")
        page.wait_for("typeof page !== 'undefined' && page.ready", LOAD_TIMEOUT, "the cover")
        page.click(css_width // 2, css_height // 2)
        page.wait_for("Module.zyzyFrames >= 1", SCREEN_TIMEOUT, "the first frame")
        drawn = tuple(page.evaluate("[Module.zyzyPresenter.kind, Module.zyzyPresenter.thread]"))
        assert drawn == way, f"?{query} drew with {drawn}"
        page.press(*ESC)
        # The fullscreen button lies over the canvas's corner until it fades.
        page.evaluate("document.getElementById('fullscreen').hidden = true")
        for css_width, css_height, ratio in CASES:
            name = f"{painter} in the {thread} {css_width}x{css_height} at {ratio}x"
            page.call("Emulation.setDeviceMetricsOverride", width=css_width, height=css_height,
                      deviceScaleFactor=ratio, mobile=False)
            page.wait_for(f"Module.zyzyPresenter.canvas.width === {css_width * ratio} && "
                          f"Module.zyzyPresenter.canvas.height === {css_height * ratio}",
                          SCREEN_TIMEOUT, f"the canvas of {name}")
            canvas = wait_for_menu(page, colours, unsteady_rows, columns[0])
            canvas.save(os.path.join(work_dir, f"{painter}-{thread}-{css_width}x{css_height}-"
                                               f"{ratio}x.png"))
            lines, sizes = measure(canvas, colours, unsteady_rows, columns, rows)
            check_even("row", sizes["row"], canvas.height / height, name)
            check_even("column", sizes["column"], canvas.width / width, name)
            shown[(css_width, css_height, ratio)] = lines
        errors = page.errors()
        assert not errors, f"?{query}: console errors: {errors}"
        page.close()
    return shown


def check_same_picture(first, second, height, unsteady_rows):
    """Two ways' device lines agree pixel for pixel, to their rounding, away from the pulsing
    rows."""
    for case, lines in first.items():
        worst = 0
        for (direction, at), line in lines.items():
            if direction == "row" and at in unsteady_rows:
                continue
            other = second[case][(direction, at)]
            for j, (a, b) in enumerate(zip(line, other)):
                if direction == "column" and j * height // len(line) in unsteady_rows:
                    continue
                worst = max(worst, max(abs(p - q) for p, q in zip(a, b)))
        print(f"{case[0]}x{case[1]} at {case[2]}x: the ways differ by {worst} levels at most")
        assert worst <= SAME_PICTURE_LEVELS, f"{case}: the ways differ by {worst} levels"


def main():
    web_dir, bin_dir, work_dir = sys.argv[1:4]
    shutil.rmtree(work_dir, ignore_errors=True)
    os.makedirs(work_dir)
    colours, unsteady_rows = source_picture(bin_dir, work_dir)
    with serve_folder(web_dir) as url:
        shown = [check_way(url, work_dir, way, colours, unsteady_rows) for way in WAYS]
    for other in shown[1:]:
        check_same_picture(shown[0], other, len(colours), unsteady_rows)
    print(f"{len(WAYS) * len(CASES) + len(WAYS) - 1} passed, 0 failed; the canvases are in "
          f"{work_dir}")


if __name__ == "__main__":
    main()

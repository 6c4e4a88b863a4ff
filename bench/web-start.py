#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Prints what the page weighs (each file, in all and gzip-compressed as a web server would send
it) and how soon it starts in headless Chromium: from the navigation until the cover offers
"click to start", and from the click until the game's first frame. With --shots DIR it also
keeps screenshots of the cover, the title and the menu.

Usage: bench/web-start.py [WEB_DIR] [RUNS] [--shots DIR]
"""
import gzip
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from browser import Chromium, serve_folder  # noqa: E402

PAGE_FILES = ("index.html", "paint.js", "present.js", "page.js", "site.js", "zyzy.js",
              "zyzy.wasm", "zyzy.data")
WIDTH, HEIGHT = 1280, 960
TIMEOUT = 60.0


def sizes(web_dir, names=PAGE_FILES):
    total = compressed = 0
    for name in names:
        with open(os.path.join(web_dir, name), "rb") as file:
            data = file.read()
        packed = len(gzip.compress(data, 9))
        print(f"  {name:<11} {len(data) / 1024:8.1f} KiB  gzip {packed / 1024:7.1f} KiB")
        total += len(data)
        compressed += packed
    print(f"  {'all':<11} {total / 1024:8.1f} KiB  gzip {compressed / 1024:7.1f} KiB")


def one_start(url, work_dir, shots):
    with Chromium(work_dir, WIDTH, HEIGHT) as browser:
        page = browser.open_page()
        page.call("Page.navigate", url=url + "/index.html")
        page.wait_for("typeof page !== 'undefined' && page.ready", TIMEOUT, "the cover")
        ready = page.evaluate("performance.now()")
        if shots:
            save(page, shots, "cover", "body")
        clicked = page.evaluate("performance.now()")
        page.click(WIDTH // 2, HEIGHT // 2)
        page.wait_for("Module.zyzyFrames >= 1", TIMEOUT, "the first frame")
        first = page.evaluate("Module.zyzyFirstFrameAt")
        if shots:
            time.sleep(2)
            save(page, shots, "title", "#screen")
            page.press("Escape", "Escape", 27)
            time.sleep(1)
            save(page, shots, "menu", "#screen")
        page.close()
    return ready, first - clicked


def save(page, folder, name, selector):
    with open(os.path.join(folder, f"web-{name}.png"), "wb") as file:
        file.write(page.screenshot(selector))


def main():
    arguments = sys.argv[1:]
    shots = None
    if "--shots" in arguments:
        at = arguments.index("--shots")
        shots = os.path.abspath(arguments[at + 1])
        del arguments[at:at + 2]
    web_dir = arguments[0] if arguments else "build-web/page"
    runs = int(arguments[1]) if len(arguments) > 1 else 5
    print(f"the page in {web_dir}:")
    sizes(web_dir)
    readies, firsts = [], []
    with tempfile.TemporaryDirectory() as work_dir, serve_folder(web_dir) as url:
        for run in range(runs):
            ready, first = one_start(url, work_dir, shots if run == 0 else None)
            readies.append(ready)
            firsts.append(first)
    print(f"headless Chromium, {runs} starts with a fresh profile each (median, min-max):")
    print(f"  navigation to the cover: {statistics.median(readies):6.0f} ms "
          f"({min(readies):.0f}-{max(readies):.0f})")
    print(f"  click to the first frame: {statistics.median(firsts):6.0f} ms "
          f"({min(firsts):.0f}-{max(firsts):.0f})")


if __name__ == "__main__":
    main()

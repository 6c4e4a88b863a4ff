#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the page made ready to upload (web-dist), in Debian's headless Chromium.
The zip holds the page's files alone, index.html at the top, the same as the dist folder. Served
from a sub-path, the page is kept by its service worker in a cache named after its build and
its folder, and its manifest makes it installable; a new build is shown on the next visit's
cover; with the server stopped, the page reloads and the game plays. Opened as a file it says
on its cover how to serve it. Unzipped under a sub-path and shown in another
page's frame, it plays, and neither its cover nor the game lets the keys scroll the host page.
A table the page kept in the database it once shared with other pages moves to its own once,
and that database stays as it was.

Usage: web_offline_test.py DIST_DIR ZIP BIN_DIR WORK_DIR
"""
import json
import os
import re
import shutil
import sys
import zipfile

from browser import Chromium, serve_folder
from png import read_png
from web_saved_table_test import show_high_scores, table_bytes
from web_test import (DOWN, ESC, HIGH_SCORE_SCRIPT, LOAD_TIMEOUT, MENU_AND_QUIT_SCRIPT,
                      MENU_PULSE_ROWS, SCREEN_TIMEOUT, VIEW_HEIGHT, VIEW_WIDTH,
                      folder_with_table, headless_shots, scaled_back, start_game, wait_for_saved,
                      wait_for_screen)

SUB_PATH = "some/sub/path"
# What a page's files may be; the build's own (its makefiles, caches, object folders) are none.
PAGE_SUFFIXES = (".html", ".js", ".wasm", ".data", ".webmanifest", ".png")
WORKER = "service-worker.js"
# The frame the host page shows the page in, at the page's 4:3.
FRAME_WIDTH, FRAME_HEIGHT = 640, 480
HOST_PAGE = f"""<!doctype html>
<html><head><link rel="icon" href="data:,"></head>
<body style="margin: 0; height: 4000px">
<iframe src="zip/{SUB_PATH}/" width="{FRAME_WIDTH}" height="{FRAME_HEIGHT}"
        style="border: 0; display: block"></iframe>
</body></html>
"""
# Keys that scroll a page when nothing takes them: (key, code, key code, text).
SCROLLING_KEYS = [DOWN, ("PageDown", "PageDown", 34), ("End", "End", 35),
                  (" ", "Space", 32, " ")]
# A table an earlier page kept in the shared database, and the one found there later.
OLD_TABLE = table_bytes([("OLDPAGE", 333), ("SANTA", 150), ("RUDOLPH", 120), ("DASHER", 100),
                         ("PRANCER", 80)])
LATER_TABLE = table_bytes([("LATER", 999), ("SANTA", 150), ("RUDOLPH", 120), ("DASHER", 100),
                           ("PRANCER", 80)])
# The shared database as the earlier pages' toolchain laid it out: its folder's entry, this
# game's table and another page's file.
SHARED_ENTRIES = {"/saved": None, "/saved/zyzy.zy": OLD_TABLE, "/saved/other.sav": b"not ours"}
SHARED_STORE = """(job) => new Promise((resolve, reject) => {
    const open = indexedDB.open("/saved", 21);
    open.onupgradeneeded = () => {
        open.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
    };
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
        const transaction = open.result.transaction("FILE_DATA", "readwrite");
        const result = job(transaction.objectStore("FILE_DATA"));
        transaction.oncomplete = () => {
            open.result.close();
            resolve(result.value);
        };
    };
})"""
READ_SHARED = f"""({SHARED_STORE})((store) => {{
    const result = {{value: {{}}}};
    store.openCursor().onsuccess = (event) => {{
        const cursor = event.target.result;
        if (!cursor) return;
        const contents = cursor.value.contents;
        result.value[cursor.key] = contents ? Array.from(contents) : null;
        cursor.continue();
    }};
    return result;
}})"""
DATABASES = ("indexedDB.databases().then((all) => "
             "all.map((base) => base.name + ' ' + base.version).sort())")
# Every cache of the site and the addresses it keeps.
CACHES = """(async () => {
    const kept = {};
    for (const name of await caches.keys()) {
        const cache = await caches.open(name);
        kept[name] = (await cache.keys()).map((request) => request.url).sort();
    }
    return kept;
})()"""


def plant_shared(entries):
    puts = "".join(
        f"store.put({{timestamp: new Date(), mode: {0o40777 if data is None else 0o100666}"
        + ("" if data is None else f", contents: new Uint8Array({list(data)})")
        + f"}}, {json.dumps(key)});" for key, data in entries.items())
    return f"({SHARED_STORE})((store) => {{ {puts} return {{value: true}}; }})"


def page_files(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names)


def build_of(folder):
    with open(os.path.join(folder, WORKER)) as file:
        return re.search(r'const kBuild = "([^"]+)"', file.read()).group(1)


def save_shot(page, work_dir, name, selector="body"):
    path = os.path.join(work_dir, name)
    with open(path, "wb") as file:
        file.write(page.screenshot(selector))
    return path


def navigate(page, url):
    """Opens `url` and waits for the page's cover offering the game."""
    page.evaluate("window.zyzyOldPage = true")
    page.call("Page.navigate", url=url)
    page.wait_for("typeof zyzyOldPage === 'undefined' && typeof page !== 'undefined' && "
                  "page.ready", LOAD_TIMEOUT, url)


def check_listing(dist, zip_path):
    with zipfile.ZipFile(zip_path) as archive:
        listed = sorted(name for name in archive.namelist() if not name.endswith("/"))
    assert listed == page_files(dist), f"the zip holds {listed}, the folder {page_files(dist)}"
    assert "index.html" in listed, f"no index.html at the zip's top: {listed}"
    strays = [name for name in listed if not name.endswith(PAGE_SUFFIXES)]
    assert not strays, f"the zip holds files that are not the page's: {strays}"
    print(f"web-dist: the zip and the folder hold the same {len(listed)} files of the page, "
          "index.html at the top, nothing else")


def check_kept(page, url, dist):
    """The worker controls the page, and its one cache holds every file of the page."""
    page.wait_for("navigator.serviceWorker.controller !== null", LOAD_TIMEOUT,
                  "the service worker's control")
    kept = page.evaluate(CACHES)
    folder = f"{url}/{SUB_PATH}/"
    name = f"zyzy {folder} {build_of(dist)}"
    expected = sorted(folder + file for file in page_files(dist) if file != WORKER)
    assert kept == {name: expected}, f"the caches hold {kept}"
    manifest = page.call("Page.getAppManifest")
    assert manifest["url"] == folder + "manifest.webmanifest" and not manifest["errors"], \
        f"the manifest: {manifest}"
    errors = page.call("Page.getInstallabilityErrors")["installabilityErrors"]
    assert not errors, f"the page cannot be installed: {errors}"
    print(f"web-dist: the service worker keeps the {len(expected)} files in \"{name}\"; the "
          "manifest makes the page installable")
    return name


def next_build(page, url, served, old_cache):
    """A new build on the server is shown on the next visit, the game not having started."""
    new_build = build_of(served) + "-next"
    with open(os.path.join(served, WORKER)) as file:
        worker = file.read()
    with open(os.path.join(served, WORKER), "w") as file:
        file.write(re.sub(r'const kBuild = "[^"]+"', f'const kBuild = "{new_build}"', worker))
    with open(os.path.join(served, "index.html")) as file:
        html = file.read()
    with open(os.path.join(served, "index.html"), "w") as file:
        file.write(html.replace("<title>", '<meta name="zyzy-next"><title>'))
    navigate(page, f"{url}/{SUB_PATH}/")
    page.wait_for("document.querySelector('meta[name=zyzy-next]') !== null && page.ready",
                  LOAD_TIMEOUT, "the new build on the cover of the visit that found it")
    new_cache = old_cache.rsplit(" ", 1)[0] + " " + new_build
    page.wait_for(f"caches.keys().then((names) => names.join() === {json.dumps(new_cache)})",
                  LOAD_TIMEOUT, "the new build's cache alone")
    print("web-dist: the visit that found a new build showed it before the game started, and its "
          "cache replaced the old one")


def offline(page, url, expected, work_dir):
    navigate(page, f"{url}/{SUB_PATH}/")
    start_game(page)
    page.press(*ESC)
    wait_for_screen(page, expected["menu"], "the menu with no server", MENU_PULSE_ROWS)
    shot = save_shot(page, work_dir, "offline-menu.png")
    assert page.evaluate(DATABASES) == ["zyzy 1"], \
        f"the databases of a page that never shared one: {page.evaluate(DATABASES)}"
    assert not page.errors(), f"console errors: {page.errors()}"
    print(f"web-dist: with the server stopped the page reloaded and the game played ({shot}); "
          "it made its own database and no shared one")


def as_file(page, dist, work_dir):
    page.call("Page.navigate", url=f"file://{os.path.abspath(dist)}/index.html")
    command = page.wait_for("document.getElementById('serve-command')?.textContent",
                            LOAD_TIMEOUT, "the cover's word on serving the page")
    expected = f'python3 -m http.server -d "{os.path.abspath(dist)}/" 8000'
    assert command == expected, f"the cover says to run {command!r}"
    text = page.evaluate("document.getElementById('cover').innerText")
    assert "must be served" in text and "http://localhost:8000/" in text, f"the cover: {text!r}"
    shot = save_shot(page, work_dir, "file-message.png")
    assert not page.errors(), f"console errors: {page.errors()}"
    print(f"web-dist: opened as a file, the cover says how to serve the page ({shot})")


def frame_shot(page, expected, what):
    width, height, rows = expected
    last = None
    for _ in range(int(SCREEN_TIMEOUT / 0.25)):
        canvas = scaled_back(read_png(page.screenshot("iframe")), width, height)
        last = sum(1 for y in range(height) if y not in MENU_PULSE_ROWS
                   for x in range(width) if canvas[y][x] != rows[y][x])
        if last == 0:
            return
        page.evaluate("new Promise((resolve) => setTimeout(resolve, 250))")
    raise AssertionError(f"{what}: {last} pixels differ from the headless shot")


def assert_keys_kept(page, game, keys, what):
    """Presses `keys` and asserts that the frame's page took them all from the browser."""
    page.evaluate(f"""(() => {{
        const frame = {game};
        frame.removeEventListener("keydown", frame.zyzyLookAtKey);
        frame.zyzyLetThrough = [];
        frame.zyzyLookAtKey = (event) => {{
            if (!event.defaultPrevented) frame.zyzyLetThrough.push(event.code);
        }};
        frame.addEventListener("keydown", frame.zyzyLookAtKey);
    }})()""")
    for key in keys:
        page.press(*key)
    let_through = page.evaluate(f"{game}.zyzyLetThrough")
    assert not let_through, f"{what} let the host page scroll on {let_through}"


def in_frame(page, zip_path, expected, work_dir):
    site = os.path.join(work_dir, "zip-site")
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(os.path.join(site, "zip", SUB_PATH))
    with open(os.path.join(site, "host.html"), "w") as file:
        file.write(HOST_PAGE)
    game = "document.querySelector('iframe').contentWindow"
    with serve_folder(site) as url:
        page.call("Page.navigate", url=f"{url}/host.html")
        page.wait_for(f"{game}.document.getElementById('cover-text')?.textContent === "
                      "'click to start'", LOAD_TIMEOUT, "the cover in the frame")
        page.evaluate(f"{game}.focus()")
        assert_keys_kept(page, game, SCROLLING_KEYS, "the cover")
        page.click(FRAME_WIDTH // 2, FRAME_HEIGHT // 2)
        page.wait_for(f"{game}.Module.zyzyFrames >= 3", SCREEN_TIMEOUT, "the game in the frame")
        page.press(*ESC)
        frame_shot(page, expected["menu"], "the menu in the frame")
        assert_keys_kept(page, game, [DOWN] * 4, "the game")
        assert page.evaluate("scrollY") == 0, "the keys scrolled the host page"
        assert not page.errors(), f"console errors: {page.errors()}"
    print("web-dist: unzipped under a sub-path and shown in a frame, the page played; neither "
          "its cover nor the game let the keys scroll the host page")


def moved_table(page, dist, expected, work_dir):
    site = os.path.join(work_dir, "moving-site")
    shutil.copytree(dist, os.path.join(site, SUB_PATH))
    with serve_folder(site) as url:
        navigate(page, f"{url}/{SUB_PATH}/")
        assert page.evaluate(plant_shared(SHARED_ENTRIES))
        start_game(page)
        wait_for_saved(page, OLD_TABLE, "the shared database's table in the page's own")
        show_high_scores(page, expected["old"], "HIGH SCORE of the moved table")
        shared = {key: None if data is None else list(data) for key, data in SHARED_ENTRIES.items()}
        assert page.evaluate(READ_SHARED) == shared, "the shared database changed"
        assert page.evaluate(DATABASES) == ["/saved 21", "zyzy 1"], page.evaluate(DATABASES)
        # A later copy in the shared database is not moved again: the page's own is the table.
        assert page.evaluate(plant_shared({"/saved/zyzy.zy": LATER_TABLE}))
        navigate(page, f"{url}/{SUB_PATH}/")
        start_game(page)
        wait_for_saved(page, OLD_TABLE, "the page's own table on the next visit")
        assert not page.errors(), f"console errors: {page.errors()}"
    print("web-dist: the table kept in the shared database moved to the page's own once and "
          "HIGH SCORE shows it; the shared database stayed as it was")


def main():
    dist, zip_path, bin_dir, work_dir = sys.argv[1:5]
    shutil.rmtree(work_dir, ignore_errors=True)
    os.makedirs(work_dir)
    expected = headless_shots(bin_dir, work_dir, MENU_AND_QUIT_SCRIPT, ("menu",))
    expected["old"] = headless_shots(bin_dir, work_dir, HIGH_SCORE_SCRIPT, ("scores",),
                                     folder_with_table(bin_dir, work_dir, OLD_TABLE))["scores"]
    check_listing(dist, zip_path)
    site = os.path.join(work_dir, "site")
    served = os.path.join(site, SUB_PATH)
    shutil.copytree(dist, served)
    with Chromium(work_dir, VIEW_WIDTH, VIEW_HEIGHT) as browser:
        page = browser.open_page()
        with serve_folder(site) as url:
            navigate(page, f"{url}/{SUB_PATH}/")
            cache = check_kept(page, url, dist)
            next_build(page, url, served, cache)
        offline(page, url, expected, work_dir)
        as_file(page, dist, work_dir)
        in_frame(page, zip_path, expected, work_dir)
        moved_table(page, dist, expected, work_dir)
        page.close()
    print("7 passed, 0 failed")


if __name__ == "__main__":
    main()

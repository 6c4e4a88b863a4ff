#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the page in Debian's headless Chromium: the page loads without a console
error and shows "click to start"; after the click the title runs; Esc reaches the menu, the
arrows and Enter the quit page, which equals the headless backend's shot pixel for pixel once the
browser's screenshot is scaled back, and the arrows' clicks sound. The browser's storage holds
the shipped high-score table from the first visit on, and then a table that replaces it in the
game's folder; Enter on the quit page ends the run, the page offers a new game, and the new
page's HIGH SCORE shows the saved table.

Usage: web_test.py WEB_DIR BIN_DIR WORK_DIR
"""
import os
import shutil
import sys

from browser import Chromium, serve_folder
from headless import run_headless
from png import read_png, read_png_file

# A viewport of the canvas's 4:3 shape: 640x480 shows at 2x, 320x200 at 4x by 4.8x.
VIEW_WIDTH, VIEW_HEIGHT = 1280, 960
LOAD_TIMEOUT = 60.0
SCREEN_TIMEOUT = 30.0

ESC = ("Escape", "Escape", 27)
DOWN = ("ArrowDown", "ArrowDown", 40)
ENTER = ("Enter", "Enter", 13, "\r")

# The same presses for the headless backend, at times when the page's would have landed.
MENU_AND_QUIT_SCRIPT = """\
at 0.5 key Esc
at 1 shot menu
at 1 key Down
at 1.1 key Down
at 1.2 key Down
at 1.3 key Down
at 1.6 key Enter
at 3 shot quit
at 3.5 end
"""
HIGH_SCORE_SCRIPT = """\
at 0.5 key Esc
at 1 key Down
at 1.1 key Down
at 1.2 key Down
at 1.5 key Enter
at 3 shot scores
at 3.5 end
"""
# The highlighted menu row and the high-score title pulse, so their bands of the screen are left
# out of the comparison: text rows 8 and 7 of 8-pixel cells.
MENU_PULSE_ROWS = range(7 * 8, 8 * 8)
TITLE_PULSE_ROWS = range(6 * 8, 7 * 8)
NEW_TABLE = b'"BROWSER",321\r\n"SANTA",150\r\n"RUDOLPH",120\r\n"DASHER",100\r\n"PRANCER",80\r\n'

# The page's side of the browser's storage: the folder the saved files are kept in.
# The loudest sample the page's sound output has played since the last time it was asked, known
# once the output has played all it had.
LOUDEST_PLAYED = "Module.zyzySpeaker.loudest()"
SAVED_TABLE_STORE = """(mode, job) => new Promise((resolve) => {
    const open = indexedDB.open("zyzy");
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
        const store = open.result.transaction("files", mode).objectStore("files");
        job(store, resolve);
    };
})"""
READ_SAVED_TABLE = f"""({SAVED_TABLE_STORE})("readonly", (store, resolve) => {{
    const get = store.get("zyzy.zy");
    get.onsuccess = () => resolve(get.result ? Array.from(get.result.contents) : null);
    get.onerror = () => resolve(null);
}})"""
# Replaces the high-score table in the game's folder of the page's memory the way the game's
# own save does: a new file under another name, renamed over the old one.
WRITE_GAME_TABLE = """(bytes) => {
    Module.FS.writeFile("/zyzy/zyzy.zy.new", new Uint8Array(bytes));
    Module.FS.rename("/zyzy/zyzy.zy.new", "/zyzy/zyzy.zy");
    return true;
}"""


def headless_shots(bin_dir, work_dir, script_text, names, game_dir=None):
    shots = os.path.join(work_dir, "headless")
    os.makedirs(shots, exist_ok=True)
    run_headless(bin_dir, os.path.join(work_dir, "web.script"), script_text, shots,
                 game_dir=game_dir)
    return {name: read_png_file(os.path.join(shots, name + ".png")) for name in names}


def folder_with_table(bin_dir, work_dir, table):
    """A copy of the game's files whose high-score table is `table`."""
    folder = os.path.join(work_dir, "game")
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(bin_dir):
        if name.endswith(".zy"):
            shutil.copy(os.path.join(bin_dir, name), folder)
    with open(os.path.join(folder, "zyzy.zy"), "wb") as file:
        file.write(table)
    return folder


def scaled_back(shot, width, height):
    """The screenshot at the game's own resolution: the middle of each game pixel's square."""
    shot_width, shot_height, rows = shot
    return [[rows[(2 * y + 1) * shot_height // (2 * height)][(2 * x + 1) * shot_width // (2 * width)]
             for x in range(width)] for y in range(height)]


def blend_of_neighbours(pixel, rows, x, y):
    """Whether `pixel` lies between the game pixel at x, y and one beside it, channel by channel:
    an edge of the sharp scaling where the canvas's pixels do not fall on the game's."""
    expected = rows[y][x]
    for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
        if 0 <= ny < len(rows) and 0 <= nx < len(rows[ny]):
            other = rows[ny][nx]
            if all(min(a, b) <= c <= max(a, b) for a, b, c in zip(expected, other, pixel)):
                return True
    return False


def differences(page, expected, skip_rows=(), blends=False):
    width, height, rows = expected
    canvas = scaled_back(read_png(page.screenshot("#screen")), width, height)
    return sum(1 for y in range(height) if y not in skip_rows
               for x in range(width) if canvas[y][x] != rows[y][x]
               and not (blends and blend_of_neighbours(canvas[y][x], rows, x, y)))


def wait_for_screen(page, expected, what, skip_rows=(), blends=False):
    """Waits until the canvas shows `expected`; the timeout only ends a page that never does.
    `blends`: a pixel blended with a neighbour's colour counts as right, for a canvas whose
    device pixels are not a whole number to each game pixel."""
    width, height, _ = expected
    page.wait_for(f"Module.zyzyPresenter && Module.zyzyPresenter.frameWidth === {width} && "
                  f"Module.zyzyPresenter.frameHeight === {height}",
                  SCREEN_TIMEOUT, f"the {width}x{height} screen of {what}")
    last = None
    for _ in range(int(SCREEN_TIMEOUT / 0.25)):
        last = differences(page, expected, skip_rows, blends)
        if last == 0:
            return
        page.evaluate("new Promise((resolve) => setTimeout(resolve, 250))")
    raise AssertionError(f"{what}: {last} pixels differ from the headless shot")


def start_game(page):
    """Waits for the cover, clicks it and waits for the title's first frames."""
    page.wait_for("typeof page !== 'undefined' && page.ready", LOAD_TIMEOUT, "the cover")
    cover = page.evaluate("document.getElementById('cover-text').textContent")
    assert cover == "click to start", f"the cover says {cover!r}"
    page.click(VIEW_WIDTH // 2, VIEW_HEIGHT // 2)
    page.wait_for("Module.zyzyFrames >= 3", SCREEN_TIMEOUT, "the title's frames")
    assert page.evaluate("document.getElementById('cover').hidden"), "the cover stayed"


def wait_for_saved(page, table, what):
    """Waits until the browser's storage holds `table` (its writes finish in their own time)."""
    page.wait_for(f"({READ_SAVED_TABLE}).then((saved) => saved !== null && "
                  f"saved.join() === '{','.join(map(str, table))}')", SCREEN_TIMEOUT, what)


def main():
    web_dir, bin_dir, work_dir = sys.argv[1:4]
    shutil.rmtree(work_dir, ignore_errors=True)
    os.makedirs(work_dir)
    expected = headless_shots(bin_dir, work_dir, MENU_AND_QUIT_SCRIPT, ("menu", "quit"))
    expected.update(headless_shots(bin_dir, work_dir, HIGH_SCORE_SCRIPT, ("scores",),
                                   folder_with_table(bin_dir, work_dir, NEW_TABLE)))
    with open(os.path.join(bin_dir, "zyzy.zy"), "rb") as file:
        shipped = file.read()
    passed = 0
    with serve_folder(web_dir) as url, Chromium(work_dir, VIEW_WIDTH, VIEW_HEIGHT) as browser:
        page = browser.open_page()
        page.call("Page.navigate", url=url + "/index.html")
        start_game(page)
        assert page.evaluate("document.title") == "ZY ZY ZY"
        print("web: the page offered \"click to start\"; the click took the cover away and "
              "the title runs")
        passed += 1

        page.press(*ESC)
        wait_for_screen(page, expected["menu"], "the menu after Esc", MENU_PULSE_ROWS)
        # The menu's turns save what changed in the game's folder.
        wait_for_saved(page, shipped, "the shipped table in the browser's storage")
        assert page.evaluate(f"({WRITE_GAME_TABLE})({list(NEW_TABLE)})")
        wait_for_saved(page, NEW_TABLE, "the new table in the browser's storage")
        print("web: the browser's storage kept the shipped table, then the one written in its "
              "place")
        passed += 1

        # A single click, with no sound after it, is played all the same.
        page.evaluate(LOUDEST_PLAYED)
        page.press(*DOWN)
        page.wait_for(f"{LOUDEST_PLAYED} > 0", SCREEN_TIMEOUT, "the arrow's click")
        print("web: the arrow's click came out of the page's sound output")
        passed += 1

        for _ in range(3):
            page.press(*DOWN)
        page.press(*ENTER)
        wait_for_screen(page, expected["quit"], "the quit page after QUIT GAME")
        print("web: Esc reached the menu, the arrows and Enter the quit page, "
              "pixel for pixel the headless shots")
        passed += 1

        page.press(*ENTER)
        page.wait_for("page.ended && !document.getElementById('cover').hidden", SCREEN_TIMEOUT,
                      "the end of the run")
        cover = page.evaluate("document.getElementById('cover-text').textContent")
        assert cover == "click to play again", f"the cover says {cover!r} after the quit page"
        page.evaluate("window.zyzyOldPage = true")
        page.click(VIEW_WIDTH // 2, VIEW_HEIGHT // 2)
        page.wait_for("typeof zyzyOldPage === 'undefined'", LOAD_TIMEOUT, "the new page")
        start_game(page)
        page.press(*ESC)
        wait_for_screen(page, expected["menu"], "the menu of the new page", MENU_PULSE_ROWS)
        for _ in range(3):
            page.press(*DOWN)
        page.press(*ENTER)
        wait_for_screen(page, expected["scores"], "HIGH SCORE with the saved table",
                        TITLE_PULSE_ROWS)
        print("web: Enter ended the run; \"click to play again\" opened a new page, whose "
              "HIGH SCORE shows the saved table")
        passed += 1

        errors = page.errors()
        assert not errors, f"console errors: {errors}"
        print("web: no console error")
        passed += 1
        page.close()
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    main()

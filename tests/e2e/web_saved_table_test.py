#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the page's saved high-score table in Debian's headless Chromium. Two tabs
open at once each book a row (tab B from the table it read before tab A saved): the browser's
storage keeps both, the tie in the order of booking, and tab B's next HIGH SCORE shows both.
A saved table the game cannot read (cut short, empty, with bare line feeds, not bytes, a
folder's entry) is kept under another name, said once in the console, and the game starts
again from the shipped table, which its HIGH SCORE shows; the next visit says nothing more.

Usage: web_saved_table_test.py WEB_DIR BIN_DIR WORK_DIR
"""
import json
import os
import shutil
import sys

from browser import Chromium, serve_folder
from web_test import (DOWN, ENTER, ESC, HIGH_SCORE_SCRIPT, LOAD_TIMEOUT, READ_SAVED_TABLE,
                      SAVED_TABLE_STORE, SCREEN_TIMEOUT, TITLE_PULSE_ROWS, VIEW_HEIGHT,
                      VIEW_WIDTH, WRITE_GAME_TABLE, folder_with_table, headless_shots,
                      start_game, wait_for_saved, wait_for_screen)

SHIPPED_ROWS = [("SANTA", 150), ("RUDOLPH", 120), ("DASHER", 100), ("PRANCER", 80),
                ("VIXEN", 60)]
# Each tab books a row of the same score into the shipped table; the one saved first stays
# above.
TAB_A_ROW = ("ALPHA", 110)
TAB_B_ROW = ("BETA", 110)


def table_bytes(rows):
    return b"".join(b'"%s",%d\r\n' % (name.encode(), score) for name, score in rows)


def booked(rows, row):
    at = next(i for i, old in enumerate(rows) if old[1] < row[1])
    return (rows[:at] + [row] + rows[at:])[:5]


SHIPPED = table_bytes(SHIPPED_ROWS)
TAB_A = table_bytes(booked(SHIPPED_ROWS, TAB_A_ROW))
TAB_B = table_bytes(booked(SHIPPED_ROWS, TAB_B_ROW))
BOTH = table_bytes(booked(booked(SHIPPED_ROWS, TAB_A_ROW), TAB_B_ROW))

# Saved tables the game cannot read, as entries of the browser's storage (JavaScript).
FILE_MODE, FOLDER_MODE = 0o100666, 0o40777


def file_entry(contents):
    return f"{{mode: {FILE_MODE}, contents: {contents}}}"


def bytes_entry(data):
    return file_entry(f"new Uint8Array({list(data)})")


BROKEN_ENTRIES = [
    ("a table cut short", bytes_entry(SHIPPED[:14])),
    ("an empty table", bytes_entry(b"")),
    ("a table with bare line feeds", bytes_entry(SHIPPED.replace(b"\r", b""))),
    ("a table that is not bytes", file_entry(json.dumps(SHIPPED.decode()))),
    ("a folder's entry", f"{{mode: {FOLDER_MODE}}}"),
]
SAVED_KEY = "zyzy.zy"
# Opens the page's database as the page does, creating it when it is not there yet.
OPEN_STORE = """(job) => new Promise((resolve, reject) => {
    const open = indexedDB.open("zyzy", 1);
    open.onupgradeneeded = () => open.result.createObjectStore("files");
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
        const transaction = open.result.transaction("files", "readwrite");
        const result = job(transaction.objectStore("files"));
        transaction.oncomplete = () => {
            open.result.close();
            resolve(result.value);
        };
    };
})"""


def plant(entry):
    """Script that leaves `entry` as the only saved file."""
    return f"""({OPEN_STORE})((store) => {{
        store.clear();
        store.put(Object.assign({{timestamp: new Date()}}, {entry}), "{SAVED_KEY}");
        return {{value: true}};
    }})"""


# The keys of the entries set aside, and whether each holds what was planted (the JSON of it).
SET_ASIDE = f"""({OPEN_STORE})((store) => {{
    const result = {{value: []}};
    store.openCursor().onsuccess = (event) => {{
        const cursor = event.target.result;
        if (!cursor) return;
        if (cursor.key.startsWith("{SAVED_KEY}.broken-")) {{
            const {{mode, contents}} = cursor.value;
            result.value.push([cursor.key, JSON.stringify({{mode, contents}})]);
        }}
        cursor.continue();
    }};
    return result;
}})"""


def entry_json(page, entry):
    return page.evaluate(f"(() => {{ const {{mode, contents}} = {entry}; "
                         f"return JSON.stringify({{mode, contents}}); }})()")


def show_high_scores(page, expected, what):
    page.call("Page.bringToFront")
    page.press(*ESC)
    for _ in range(3):
        page.press(*DOWN)
    page.press(*ENTER)
    wait_for_screen(page, expected, what, TITLE_PULSE_ROWS)


def load_page(page, url):
    page.evaluate("window.zyzyOldPage = true")
    page.call("Page.navigate", url=url + "/index.html")
    page.wait_for("typeof zyzyOldPage === 'undefined' && typeof page !== 'undefined' && "
                  "page.ready", LOAD_TIMEOUT, "the new page")


def warnings_since(page, count):
    """The game's warnings in the console since its `count`th message."""
    return [text for level, text in page.console[count:]
            if level == "warning" and text.startswith("zyzy:")]


def two_tabs(browser, url, expected):
    tab_a = browser.open_page()
    tab_b = browser.open_another_page(tab_a)
    for tab in (tab_a, tab_b):
        tab.call("Page.bringToFront")
        tab.call("Page.navigate", url=url + "/index.html")
        start_game(tab)
        wait_for_saved(tab, SHIPPED, "the shipped table in the browser's storage")
    # Each tab's table changes in its game's folder as the game's own booking changes it, in
    # the tab in front: a hidden tab's game stands still.
    tab_a.call("Page.bringToFront")
    assert tab_a.evaluate(f"({WRITE_GAME_TABLE})({list(TAB_A)})")
    wait_for_saved(tab_a, TAB_A, "tab A's row in the browser's storage")
    tab_b.call("Page.bringToFront")
    assert tab_b.evaluate(f"({WRITE_GAME_TABLE})({list(TAB_B)})")
    wait_for_saved(tab_b, BOTH, "both rows in the browser's storage")
    in_game = tab_b.evaluate("Array.from(Module.FS.readFile('/zyzy/zyzy.zy'))")
    assert bytes(in_game) == BOTH, f"tab B's game holds {bytes(in_game)!r}"
    show_high_scores(tab_b, expected["both"], "tab B's HIGH SCORE with both rows")
    for tab in (tab_a, tab_b):
        assert not tab.errors(), f"console errors: {tab.errors()}"
    print("web: tab B, open since before tab A saved its row, saved its own beside it; the "
          "browser's storage and tab B's HIGH SCORE hold both, tab A's row above the tie")
    tab_a.close()
    return tab_b


def broken_tables(page, url, expected):
    for what, entry in BROKEN_ENTRIES:
        load_page(page, url)
        assert page.evaluate(plant(entry))
        planted = entry_json(page, entry)
        said = len(page.console)
        start_game(page)
        wait_for_saved(page, SHIPPED, f"the shipped table in place of {what}")
        aside = page.evaluate(SET_ASIDE)
        assert len(aside) == 1 and aside[0][1] == planted, f"{what}: set aside as {aside}"
        warnings = warnings_since(page, said)
        name = aside[0][0]
        assert len(warnings) == 1 and name in warnings[0], f"{what}: the console said {warnings}"
        show_high_scores(page, expected["shipped"], f"HIGH SCORE after {what}")
        print(f"web: {what} was kept as {name}, said once, and HIGH SCORE shows the shipped "
              "table")
    said = len(page.console)
    load_page(page, url)
    start_game(page)
    show_high_scores(page, expected["shipped"], "HIGH SCORE on the next visit")
    assert not warnings_since(page, said), f"the next visit said {warnings_since(page, said)}"
    assert not page.errors(), f"console errors: {page.errors()}"
    print("web: the next visit said nothing more and shows the shipped table")


def main():
    web_dir, bin_dir, work_dir = sys.argv[1:4]
    shutil.rmtree(work_dir, ignore_errors=True)
    os.makedirs(work_dir)
    with open(os.path.join(bin_dir, "zyzy.zy"), "rb") as file:
        assert file.read() == SHIPPED, "the shipped table is not the one this test expects"
    expected = {
        "shipped": headless_shots(bin_dir, work_dir, HIGH_SCORE_SCRIPT, ("scores",))["scores"],
        "both": headless_shots(bin_dir, work_dir, HIGH_SCORE_SCRIPT, ("scores",),
                               folder_with_table(bin_dir, work_dir, BOTH))["scores"],
    }
    with serve_folder(web_dir) as url, Chromium(work_dir, VIEW_WIDTH, VIEW_HEIGHT) as browser:
        page = two_tabs(browser, url, expected)
        broken_tables(page, url, expected)
        page.close()
    print(f"{len(BROKEN_ENTRIES) + 2} passed, 0 failed")


if __name__ == "__main__":
    main()

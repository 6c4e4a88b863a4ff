#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the page's game time in Debian's headless Chromium. A game is played in the
page: the title skipped, START GAME, presents dropped, then the tab hidden behind another tab for
20 s in the middle of the level (a real change of visibility: the browser hides the tab behind),
the level lost, a name booked, QUIT GAME. While hidden the game's time does not move at all, and
the HUD's TIME shows the same number before and after; a stall of the page does not make the
game's time jump either. The page's recording, offered at the end, replays headless
(zyzy --headless --script) to the same last screen, sound log and high-score table.

Usage: web_game_time_test.py WEB_DIR BIN_DIR WORK_DIR
"""
import base64
import os
import shutil
import subprocess
import sys
import time

from browser import Chromium, serve_folder
from png import read_png, read_png_file
from web_test import (DOWN, ENTER, ESC, LOAD_TIMEOUT, MENU_AND_QUIT_SCRIPT, SCREEN_TIMEOUT,
                      VIEW_HEIGHT, VIEW_WIDTH, WRITE_GAME_TABLE, folder_with_table,
                      headless_shots, scaled_back, start_game, wait_for_screen)

SPACE = (" ", "Space", 32, " ")
# Scores every game beats, even one of 0 points: the name entry always comes.
LOW_SCORES = b'"A",5\r\n"B",4\r\n"C",3\r\n"D",2\r\n"E",-1\r\n'
NAME = [(letter, "Key" + letter.upper(), ord(letter.upper()), letter) for letter in "page"]
# The level's minute, less two seconds for each present missed, ends after this much of the
# game's time (the title and the level's introduction take over 12 s); the sleigh's fall, GAME
# OVER and the name entry follow by themselves. The timeout only ends a page that never gets there.
LEVEL_END = 60.0
LEVEL_TIMEOUT = 120.0
HIDDEN_SECONDS = 20.0
# The screens the page is waited on, drawn headless: the name entry after a lost level (the
# presents dropped or not) and the flight, whose HUD holds "TIME" at columns 31 to 34 of the top
# text row of 8x8 cells.
NAME_ENTRY_SCRIPT = """\
at 0.5 key Esc
at 2.5 key Enter
at 14 shot flight
at 90 shot name-entry
at 90 end
"""
TIME_LABEL = (240, 0, 32, 8)  # x, y, width, height on the 320x200 screen
TIME_NUMBER = (272, 0, 48, 8)


def game_time(page):
    """The game's own clock, as the page last slept."""
    return page.evaluate("Module.zyzyGameTime")


def wait_for_game_time(page, seconds, what, timeout=SCREEN_TIMEOUT):
    page.wait_for(f"Module.zyzyGameTime >= {seconds}", timeout, what)


def press_after(page, key, seconds):
    """Presses `key` once the game's time has moved `seconds` on from now."""
    wait_for_game_time(page, game_time(page) + seconds, f"{seconds} s of the game")
    page.press(*key)


def screen_part(page, part):
    """The pixels of the 320x200 screen's rectangle `part` as the page shows them: the middle of
    each game pixel in a screenshot of just that rectangle."""
    x, y, width, height = part
    box = page.evaluate("""(() => {
        const r = document.getElementById("screen").getBoundingClientRect();
        return {x: r.x, y: r.y, width: r.width, height: r.height};
    })()""")
    scale_x, scale_y = box["width"] / 320, box["height"] / 200
    clip = dict(x=box["x"] + x * scale_x, y=box["y"] + y * scale_y, width=width * scale_x,
                height=height * scale_y, scale=1)
    shot = page.call("Page.captureScreenshot", format="png", clip=clip)
    return scaled_back(read_png(base64.b64decode(shot["data"])), width, height)


def picture_part(picture, part):
    x, y, width, height = part
    return [row[x:x + width] for row in picture[2][y:y + height]]


def check_hidden_tab(browser, page):
    """Hides the tab right after the HUD's TIME went down by one, so that the next second is
    nearly a whole second of the game away, and shows it again 20 s later."""
    last = screen_part(page, TIME_NUMBER)
    end = time.monotonic() + SCREEN_TIMEOUT
    while (shown := screen_part(page, TIME_NUMBER)) == last:
        assert time.monotonic() < end, "the HUD's TIME did not count down"
    before = game_time(page)
    other = browser.open_another_page(page)
    other.call("Page.bringToFront")
    page.wait_for("document.visibilityState === 'hidden' && Module.zyzyHidden", SCREEN_TIMEOUT,
                  "the tab hidden")
    hidden_at = game_time(page)
    time.sleep(HIDDEN_SECONDS)  # the behaviour itself: a player away in another tab
    hidden_until = game_time(page)
    page.call("Page.bringToFront")
    page.wait_for("document.visibilityState === 'visible'", SCREEN_TIMEOUT, "the tab shown")
    after_shown = screen_part(page, TIME_NUMBER)
    after = game_time(page)
    other.close()
    assert hidden_until == hidden_at, \
        f"the game's time moved from {hidden_at} to {hidden_until} while the tab was hidden"
    assert after - before < 1.0, f"the game's time went from {before} to {after}"
    assert after_shown == shown, "the HUD's TIME changed while the tab was hidden"
    # The game goes on where it stopped: the next second comes.
    end = time.monotonic() + SCREEN_TIMEOUT
    while screen_part(page, TIME_NUMBER) == shown:
        assert time.monotonic() < end, "the HUD's TIME stood still after the tab came back"
    print(f"web: {HIDDEN_SECONDS:.0f} s hidden behind another tab left the game's time at "
          f"{hidden_at:.3f} s and the HUD's TIME as it was ({before:.3f} s before, {after:.3f} s "
          "after); it counts on afterwards")


# Keeps the page's only thread busy for 2 s, as a long frame or a debugger does, then gives the
# game a moment; returns the game's time before and after, and the milliseconds that took.
STALL = """(async () => {
    const before = Module.zyzyGameTime;
    const start = performance.now();
    while (performance.now() - start < 2000) {}
    await new Promise((resolve) => setTimeout(resolve, 200));
    return [before, Module.zyzyGameTime, performance.now() - start];
})()"""


def check_stall(page):
    before, after, milliseconds = page.evaluate(STALL)
    # The game's time goes on by the moment after the stall, not by the stall's 2 s.
    assert after - before < milliseconds / 1000 - 1.5, \
        f"the game's time went from {before} to {after} over a stall of {milliseconds} ms"
    print(f"web: over a stall of the page of {milliseconds:.0f} ms the game's time went on by "
          f"{after - before:.3f} s")


def play(browser, page, expected):
    """A game from the title to the quit page; returns the last screen the page showed."""
    start_game(page)
    assert page.evaluate(f"({WRITE_GAME_TABLE})({list(LOW_SCORES)})")
    press_after(page, ESC, 0.5)  # the title
    press_after(page, ENTER, 2.0)  # START GAME: the map, the level's introduction, the flight
    wait_for_game_time(page, game_time(page) + 11.0, "the flight")
    label = screen_part(page, TIME_LABEL)
    assert label == picture_part(expected["flight"], TIME_LABEL), "no HUD with TIME in the flight"
    for _ in range(3):
        press_after(page, SPACE, 1.5)  # presents, whether they score or not
    # A present's hit or miss moves the TIME at once: they all land first, and the TIME then
    # changes only on the clock's seconds.
    wait_for_game_time(page, game_time(page) + 4.0, "the presents' landing")
    check_stall(page)
    check_hidden_tab(browser, page)
    wait_for_game_time(page, LEVEL_END, "the end of the level", LEVEL_TIMEOUT)
    # The name entry reads the table written at the start.
    wait_for_screen(page, expected["name-entry"], "the name entry after the level")
    for key in NAME:
        press_after(page, key, 0.2)
    press_after(page, ENTER, 0.2)  # booked: the high-score table for a moment, then the menu
    press_after(page, DOWN, 3.0)
    for _ in range(3):
        press_after(page, DOWN, 0.1)
    press_after(page, ENTER, 0.3)  # QUIT GAME
    wait_for_screen(page, expected["quit"], "the quit page")
    width, height, _ = expected["quit"]
    return scaled_back(read_png(page.screenshot("#screen")), width, height)


def replay(bin_dir, work_dir, recording, shot_at=None):
    """Replays `recording` headless in a folder of the low table; with `shot_at`, cut there with
    a screenshot. Returns the folder and the shot's picture."""
    name = "cut" if shot_at else "whole"
    folder = folder_with_table(bin_dir, os.path.join(work_dir, name), LOW_SCORES)
    lines = recording.splitlines()
    if shot_at:
        lines = [line for line in lines if not line.startswith("at ") or
                 float(line.split()[1]) < float(shot_at)]
        lines += [f"at {shot_at} shot last", f"at {shot_at} end"]
    script = os.path.join(work_dir, name + ".script")
    with open(script, "w") as file:
        file.write("\n".join(lines) + "\n")
    subprocess.run([os.path.join(bin_dir, "zyzy"), "--headless", "--script", script, "--shots",
                    folder, "--dir", folder, "--sound-log", os.path.join(folder, "sounds.csv")],
                   check=True)
    picture = read_png_file(os.path.join(folder, "last.png")) if shot_at else None
    return folder, picture


def main():
    web_dir, bin_dir, work_dir = sys.argv[1:4]
    shutil.rmtree(work_dir, ignore_errors=True)
    os.makedirs(work_dir)
    expected = headless_shots(bin_dir, work_dir, NAME_ENTRY_SCRIPT, ("flight", "name-entry"),
                              folder_with_table(bin_dir, work_dir, LOW_SCORES))
    expected.update(headless_shots(bin_dir, work_dir, MENU_AND_QUIT_SCRIPT, ("quit",)))
    with serve_folder(web_dir) as url, Chromium(work_dir, VIEW_WIDTH, VIEW_HEIGHT) as browser:
        page = browser.open_page()
        page.call("Page.navigate", url=url + "/index.html")
        page.wait_for("typeof page !== 'undefined' && page.ready", LOAD_TIMEOUT, "the cover")
        page.evaluate("Module.zyzySoundLog = true")
        last_screen = play(browser, page, expected)
        page.press(*ENTER)
        page.wait_for("page.ended && !document.getElementById('recording').hidden",
                      SCREEN_TIMEOUT, "the recording offered at the end")
        recording = page.evaluate(
            "fetch(document.getElementById('recording').href).then((answer) => answer.text())")
        table = bytes(page.evaluate("Array.from(Module.FS.readFile('/zyzy/zyzy.zy'))"))
        sounds = page.evaluate("Module.FS.readFile('/tmp/zyzy-sounds.csv', {encoding: 'utf8'})")
        with open(os.path.join(work_dir, "end-cover.png"), "wb") as file:
            file.write(base64.b64decode(page.call("Page.captureScreenshot", format="png")["data"]))
        errors = page.errors()
        page.close()
    assert not errors, f"console errors: {errors}"
    with open(os.path.join(work_dir, "page.script"), "w") as file:
        file.write(recording)

    lines = recording.splitlines()
    presses = [line for line in lines if " key " in line]
    assert lines[1].startswith("clock ") and lines[-1].endswith(" end"), \
        f"the recording reads {recording!r}"
    assert len(presses) >= 15, f"only {len(presses)} presses were recorded"
    assert table != LOW_SCORES and b'"PAGE"' in table.upper(), f"the page booked {table!r}"
    whole, _ = replay(bin_dir, work_dir, recording)
    with open(os.path.join(whole, "zyzy.zy"), "rb") as file:
        assert file.read() == table, "the replay's high-score table differs from the page's"
    # Every note with its start, to the player's beat: the page's sound is the game's time's.
    with open(os.path.join(whole, "sounds.csv")) as file:
        replayed_sounds = file.read().splitlines()
    page_sounds = sounds.splitlines()
    assert len(page_sounds) > 20, f"only {len(page_sounds)} rows in the page's sound log"
    assert page_sounds == replayed_sounds, "the replay's notes differ from the page's"
    last_press = presses[-1].split()[1]
    _, picture = replay(bin_dir, work_dir, recording, shot_at=last_press)
    assert picture[2] == last_screen, "the replay's last screen differs from the page's"
    print(f"web: the page's recording ({len(presses)} presses) replays headless to the same "
          f"high-score table, with the name booked, the same {len(page_sounds) - 1} sounds and "
          "the same last screen")
    print("3 passed, 0 failed")


if __name__ == "__main__":
    main()

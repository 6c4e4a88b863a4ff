#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the page on a phone, in Debian's headless Chromium with touch emulation,
turned between 390x844 upright and 844x390 on its side: in both the picture keeps its place
(across the top upright, at full height on its side) and no on-screen key, each a thumb's size,
lies over it. Level 1 is played by taps on the keys alone: the title skipped, START GAME chosen,
presents dropped with DROP until the level is lost; the phone's keyboard types the name into the
page's text field, ENTER books it, and the browser's storage holds the booked row. A gamepad
(the browser's Gamepad API, a stand-in pad) walks the menu to HIGH SCORE, which shows that row;
a held key repeats and a finger sliding off lets go of it; the player's switch hides the keys and
shows them again, and the fullscreen key works at any time. Screenshots of each orientation in
the menu, the flight and the name entry are kept in WORK_DIR/shots.

Usage: web_touch_test.py WEB_DIR BIN_DIR WORK_DIR
"""
import base64
import json
import os
import shutil
import sys
import time

from browser import Chromium, serve_folder
from png import read_png
from web_test import (HIGH_SCORE_SCRIPT, LOAD_TIMEOUT, MENU_AND_QUIT_SCRIPT, MENU_PULSE_ROWS,
                      READ_SAVED_TABLE, SCREEN_TIMEOUT, TITLE_PULSE_ROWS, WRITE_GAME_TABLE,
                      folder_with_table, headless_shots, scaled_back, wait_for_screen)

UPRIGHT = (390, 844, "portraitPrimary", 0)
ON_ITS_SIDE = (844, 390, "landscapePrimary", 90)
THUMB = 44  # CSS pixels: the smallest key a thumb hits
# A table any present that scores beats, so that a lost first level is booked.
LOW_TABLE = b'"SANTA",4\r\n"RUDOLPH",3\r\n"DASHER",2\r\n"PRANCER",1\r\n"VIXEN",0\r\n'
TYPED_NAME = "Elf"
BOOKED = b'"ELF",'
# The flight's picture has far more colours than the menu's and the texts' screens.
FLIGHT_COLOURS = 30
# A level lasts 60 s of the game's time; the page's game time runs slower than the wall clock
# when the machine cannot keep up (a stall is taken out), so the level is timed on the game's.
LEVEL_GAME_SECONDS = 90.0
TAP_SECONDS = 0.4  # how often the player taps DROP during the flight

# Every key a keyboard event reached the window with, noted before the game's own listener:
# the keys going down and the keys let go.
WATCH_KEYS = """(() => {
    window.zyzySeen = [];
    window.zyzyLetGo = [];
    window.addEventListener("keydown", (event) => {
        zyzySeen.push([event.code, event.key, event.repeat]);
    }, true);
    window.addEventListener("keyup", (event) => zyzyLetGo.push(event.code), true);
})()"""
# The boxes of the picture and of every control shown.
BOXES = """(() => {
    const box = (element) => {
        const r = element.getBoundingClientRect();
        return {x: r.x, y: r.y, width: r.width, height: r.height};
    };
    const shown = (element) => element.getClientRects().length > 0 &&
        getComputedStyle(element).visibility !== "hidden";
    const controls = Array.from(document.querySelectorAll(
        "#controls button, #line-entry, .controls-toggle")).filter(shown);
    return {picture: box(document.getElementById("screen")), viewport: [innerWidth, innerHeight],
            controls: controls.map((element) => [element.id || element.className, box(element)])};
})()"""
# A standard pad of the browser's Gamepad API that the test moves (window.zyzyPad).
PLUG_PAD = """(() => {
    window.zyzyPad = {index: 0, connected: true, mapping: "standard", axes: [0, 0, 0, 0],
                      buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
    Object.defineProperty(navigator, "getGamepads", {configurable: true,
        value: () => [zyzyPad.connected ? zyzyPad : null]});
    window.dispatchEvent(new Event("gamepadconnected"));
})()"""


# A phone's screen has two or three device pixels to a CSS pixel.
PHONE_PIXEL_RATIO = 2


def hold_phone(page, view):
    width, height, orientation, angle = view
    page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
              deviceScaleFactor=PHONE_PIXEL_RATIO, mobile=True,
              screenOrientation={"type": orientation, "angle": angle})


def turn(page, view):
    """Turns the phone; the page follows once its viewport is the new one."""
    width, height = view[:2]
    hold_phone(page, view)
    page.wait_for(f"innerWidth === {width} && innerHeight === {height}", SCREEN_TIMEOUT,
                  f"the page at {width}x{height}")


def tap(page, x, y):
    page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
    page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def centre_of(page, selector):
    box = page.evaluate(f"""(() => {{
        const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();
        return [r.x + r.width / 2, r.y + r.height / 2];
    }})()""")
    return box


def tap_key(page, code):
    tap(page, *centre_of(page, f'#controls button[data-code="{code}"]'))


def overlap(a, b):
    return (a["x"] < b["x"] + b["width"] and b["x"] < a["x"] + a["width"] and
            a["y"] < b["y"] + b["height"] and b["y"] < a["y"] + a["height"])


def check_layout(page, view, what):
    """The picture fills the width upright and the height on its side; every control is a
    thumb's size, inside the screen, and off the picture."""
    width, height = view[:2]
    boxes = page.evaluate(BOXES)
    picture = boxes["picture"]
    names = [name for name, _ in boxes["controls"]]
    for key in ("up", "down", "left", "right", "esc", "enter", "drop", "fullscreen"):
        assert any(key in name.split() for name in names), f"{what}: no {key} key in {names}"
    if width < height:
        assert picture["width"] >= 0.95 * width, f"{what}: the picture is {picture}"
    else:
        assert picture["height"] >= 0.95 * height, f"{what}: the picture is {picture}"
    assert abs(picture["width"] * 3 - picture["height"] * 4) < 2, f"{what}: {picture} is not 4:3"
    for name, box in boxes["controls"]:
        assert box["width"] >= THUMB and box["height"] >= THUMB, f"{what}: {name} is {box}"
        assert not overlap(box, picture), f"{what}: {name} {box} covers the picture {picture}"
        assert (box["x"] >= 0 and box["y"] >= 0 and box["x"] + box["width"] <= width and
                box["y"] + box["height"] <= height), f"{what}: {name} {box} is off the screen"
    return len(boxes["controls"])


def keep_shot(page, shots_dir, name):
    shot = page.call("Page.captureScreenshot", format="png")
    with open(os.path.join(shots_dir, name + ".png"), "wb") as file:
        file.write(base64.b64decode(shot["data"]))


def in_both_orientations(page, shots_dir, stage):
    """Checks the layout on its side and upright, keeping a screenshot of each; ends upright."""
    counts = []
    for view, name in ((ON_ITS_SIDE, "landscape"), (UPRIGHT, "portrait")):
        turn(page, view)
        counts.append(check_layout(page, view, f"{stage} {name}"))
        keep_shot(page, shots_dir, f"{name}-{stage}")
    return counts


def colours_shown(page):
    """The colours of the game's pixels on the screen."""
    shot = read_png(page.screenshot("#screen"))
    return len({pixel for row in scaled_back(shot, 320, 200) for pixel in row})


def wait_for_flight(page):
    end = time.monotonic() + SCREEN_TIMEOUT
    while colours_shown(page) < FLIGHT_COLOURS:
        assert time.monotonic() < end, "the flight never began"
        page.evaluate("new Promise((resolve) => setTimeout(resolve, 100))")


def drop_until_name_entry(page):
    """Taps DROP as a player would, until the lost level asks for a name; returns the taps."""
    taps = 0
    end = page.evaluate("Module.zyzyGameTime") + LEVEL_GAME_SECONDS
    while not page.evaluate("touch.reading"):
        assert page.evaluate("Module.zyzyGameTime") < end, "the level never ended in the name entry"
        tap_key(page, "Space")
        taps += 1
        page.evaluate(f"new Promise((resolve) => setTimeout(resolve, {TAP_SECONDS * 1000}))")
    return taps


def saved_table(page):
    saved = page.evaluate(READ_SAVED_TABLE)
    return bytes(saved) if saved else b""


def move_pad(page, change, state):
    """Moves the stand-in pad and waits for the page's next look at it."""
    page.evaluate(f"(() => {{ {change}; }})()")
    page.evaluate("new Promise((resolve) => requestAnimationFrame(() => "
                  "requestAnimationFrame(resolve)))")
    expected = json.dumps(json.dumps(state, separators=(",", ":")))  # as the page writes it
    page.wait_for(f"JSON.stringify(touch.pads.get(0)) === {expected}", SCREEN_TIMEOUT,
                  f"the pad read as {state}")


def pad_state(pressed=(), lean=(0, 0)):
    return {"buttons": [index in pressed for index in range(17)], "lean": list(lean)}


def walk_menu_with_pad(page):
    """Stick down, a wobble inside its dead band, back, down again, then the D-pad down: three
    rows down to HIGH SCORE, and Start opens it."""
    page.evaluate(PLUG_PAD)
    page.wait_for("touch.polling && touch.pads.has(0)", SCREEN_TIMEOUT, "the pad's polling")
    for travel, lean in ((0.9, 1), (0.3, 1), (0.1, 0), (0.6, 1), (0, 0)):
        move_pad(page, f"zyzyPad.axes[1] = {travel}", pad_state(lean=(0, lean)))
    for index in (13, 9):  # the D-pad's down, then Start
        move_pad(page, f"zyzyPad.buttons[{index}].pressed = true", pad_state((index,)))
        move_pad(page, f"zyzyPad.buttons[{index}].pressed = false", pad_state())
    page.evaluate("zyzyPad.connected = false")
    page.wait_for("!touch.polling", SCREEN_TIMEOUT, "the end of polling without a pad")


def hold_and_slide_off(page):
    """A held key repeats at the typematic rate the game hands over; sliding off releases it."""
    x, y = centre_of(page, '#controls button[data-code="ArrowUp"]')
    page.evaluate("zyzySeen.length = 0; zyzyLetGo.length = 0")
    page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
    page.wait_for("zyzySeen.filter((seen) => seen[2]).length >= 3", SCREEN_TIMEOUT,
                  "the held key's repeats")
    assert page.evaluate("zyzyLetGo.length") == 0, "the held key went up while held"
    page.call("Input.dispatchTouchEvent", type="touchMove",
              touchPoints=[{"x": x, "y": y + 3 * THUMB}])
    page.wait_for("!touch.repeat", SCREEN_TIMEOUT, "the slide off to let go of the key")
    seen = page.evaluate("zyzySeen.length")
    page.evaluate("new Promise((resolve) => setTimeout(resolve, 200))")  # 6 repeats' time
    assert page.evaluate("zyzySeen.length") == seen, "the key repeated after the slide off"
    page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
    assert page.evaluate("zyzyLetGo") == ["ArrowUp"], "the slide off did not let go once"
    presses = page.evaluate("zyzySeen")
    assert all(code == "ArrowUp" and key == "ArrowUp" for code, key, _ in presses), presses
    assert not presses[0][2] and all(repeat for _, _, repeat in presses[1:]), presses


def toggle_and_fullscreen(page):
    """The player's switch takes the keys away and gives the picture the room, and brings them
    back; the fullscreen key goes into fullscreen and out of it at any time."""
    toggle = ".controls-toggle"
    tap(page, *centre_of(page, toggle))
    page.wait_for("!document.body.classList.contains('touch')", SCREEN_TIMEOUT, "no keys")
    assert page.evaluate("document.getElementById('controls').getClientRects().length === 0")
    tap(page, *centre_of(page, toggle))
    page.wait_for("document.body.classList.contains('touch')", SCREEN_TIMEOUT, "the keys again")
    for inside in ("true", "false"):
        tap(page, *centre_of(page, "#controls .fullscreen"))
        page.wait_for(f"(document.fullscreenElement !== null) === {inside}", SCREEN_TIMEOUT,
                      f"fullscreen {inside}")


def main():
    web_dir, bin_dir, work_dir = sys.argv[1:4]
    shutil.rmtree(work_dir, ignore_errors=True)
    shots_dir = os.path.join(work_dir, "shots")
    os.makedirs(shots_dir)
    expected = headless_shots(bin_dir, work_dir, MENU_AND_QUIT_SCRIPT, ("menu",))
    passed = 0
    with serve_folder(web_dir) as url, Chromium(work_dir, *UPRIGHT[:2]) as browser:
        page = browser.open_page()
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        hold_phone(page, UPRIGHT)
        page.call("Page.navigate", url=url + "/index.html")
        page.wait_for("typeof page !== 'undefined' && page.ready", LOAD_TIMEOUT, "the cover")
        assert page.evaluate("document.body.classList.contains('touch')"), \
            "a touch screen shows no on-screen keys"
        tap(page, UPRIGHT[0] // 2, UPRIGHT[1] // 2)
        page.wait_for("Module.zyzyFrames >= 3", SCREEN_TIMEOUT, "the title's frames")
        page.evaluate(WATCH_KEYS)

        turn(page, ON_ITS_SIDE)
        tap_key(page, "Escape")
        # The phone's picture is not a whole number of device pixels to a game pixel.
        wait_for_screen(page, expected["menu"], "the menu after ESC", MENU_PULSE_ROWS,
                        blends=True)
        counts = in_both_orientations(page, shots_dir, "menu")
        toggle_and_fullscreen(page)
        check_layout(page, UPRIGHT, "the menu with the keys shown again")
        print(f"web touch: ESC tapped on its side skipped the title; in the menu {counts} "
              "controls, each a thumb's size, lie beside and below the picture; the switch "
              "hides and shows them, the fullscreen key goes in and out")
        passed += 1

        assert page.evaluate(f"({WRITE_GAME_TABLE})({list(LOW_TABLE)})")
        tap_key(page, "Enter")
        wait_for_flight(page)
        in_both_orientations(page, shots_dir, "flight")
        taps = drop_until_name_entry(page)
        assert page.evaluate("document.activeElement === touch.field"), \
            "the text field is not focused in the name entry"
        print(f"web touch: ENTER started the game, {taps} taps of DROP played level 1 until it "
              "was lost, and the name entry focused the text field")
        passed += 1

        page.call("Input.insertText", text=TYPED_NAME)
        in_both_orientations(page, shots_dir, "entry")
        tap_key(page, "Enter")
        page.wait_for(f"({READ_SAVED_TABLE}).then((saved) => saved !== null && "
                      f"String.fromCharCode(...saved).includes('{BOOKED.decode()}'))",
                      SCREEN_TIMEOUT, "the booked row in the browser's storage")
        table = saved_table(page)
        score = int(table.split(BOOKED)[1].split(b"\r\n")[0])
        assert score > 0, f"no present scored: {table!r}"
        assert page.evaluate("!touch.reading && touch.field.hidden"), "the text field stayed"
        typed = [key for code, key, _ in page.evaluate("zyzySeen")
                 if code in ("KeyE", "KeyL", "KeyF")]
        assert typed == list(TYPED_NAME), f"the field typed {typed}"
        print(f"web touch: the phone's keyboard typed {TYPED_NAME!r} as the keys E, L, F; "
              f"ENTER booked ELF with {score} points")
        passed += 1

        booked = headless_shots(bin_dir, work_dir, HIGH_SCORE_SCRIPT, ("scores",),
                                folder_with_table(bin_dir, work_dir, table))
        walk_menu_with_pad(page)
        wait_for_screen(page, booked["scores"], "HIGH SCORE with the booked row",
                        TITLE_PULSE_ROWS, blends=True)
        print("web touch: the pad's stick and D-pad walked the menu to HIGH SCORE and Start "
              "opened it; it shows the booked row")
        passed += 1

        hold_and_slide_off(page)
        print("web touch: a held key repeated and sliding off let go of it")
        passed += 1

        errors = page.errors()
        assert not errors, f"console errors: {errors}"
        page.close()
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    main()

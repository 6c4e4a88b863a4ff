#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the page's world table in Debian's headless Chromium, across two sites: the
page on one port of loopback with a world.json naming zyzy-scores on another, started with
--allow-origin for the page alone. The server already holds a row of a name of HTML, which the
page shows as text. A game is played in the page from a low table (the server's copy of the
shipped table is the same low one, so that its replay books what the page booked): the level
lost, a name booked, QUIT GAME. The send button comes only then; clicked, it posts the recording,
the page says the world rank the server gave, and its table shows the row, which the server's
table has too. The server answers the browser's questions only for the listed page, and refuses a
run from any other. The same page served without world.json shows no world table and asks the
server nothing.

Usage: web_world_test.py WEB_DIR BIN_DIR WORK_DIR
"""
import base64
import json
import os
import shutil
import sys

from browser import Chromium, serve_folder
from scores_server import READ, SEND, Server
from web_game_time_test import LOW_SCORES, NAME, game_time, press_after, wait_for_game_time
from web_test import (DOWN, ENTER, ESC, LOAD_TIMEOUT, SCREEN_TIMEOUT, VIEW_HEIGHT, VIEW_WIDTH,
                      WRITE_GAME_TABLE, folder_with_table, start_game)
from world_scores_test import recordings

LEVEL_END = 60.0  # the level's minute, after the title and the introduction
LEVEL_TIMEOUT = 120.0
SERVER_TIMEOUT = 30.0
PHONE = (390, 844)
WORLD_ROWS = """Array.from(document.querySelectorAll('#world tbody tr'))
    .map((row) => Array.from(row.cells).map((cell) => cell.textContent))"""


def centre_of(page, selector):
    box = page.evaluate(f"""(() => {{
        const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();
        return [r.x + r.width / 2, r.y + r.height / 2];
    }})()""")
    return int(box[0]), int(box[1])


def rect_of(page, selector):
    return page.evaluate(f"""(() => {{
        const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom];
    }})()""")


def apart(a, b):
    return a[2] <= b[0] or b[2] <= a[0] or a[3] <= b[1] or b[3] <= a[1]


def keep_shot(page, work_dir, name):
    path = os.path.join(work_dir, name + ".png")
    with open(path, "wb") as file:
        file.write(base64.b64decode(page.call("Page.captureScreenshot", format="png")["data"]))
    print(f"web: screenshot {path}")


def check_cross_origin(server, page_origin):
    """The listed page may ask and read; another page may read nothing and send nothing."""
    status, _, headers = server.request("options".upper(), "/api/runs", headers={
        "Origin": page_origin, "Access-Control-Request-Method": SEND,
        "Access-Control-Request-Headers": "content-type"})
    assert status == 204 and headers.get("Access-Control-Allow-Origin") == page_origin and \
        "POST" in headers.get("Access-Control-Allow-Methods", ""), (status, headers)
    other = "http://elsewhere.example"
    status, _, headers = server.request("options".upper(), "/api/runs",
                                        headers={"Origin": other})
    assert status == 403 and "Access-Control-Allow-Origin" not in headers, (status, headers)
    status, body, headers = server.request(SEND, "/api/runs", b"at 1 end\n",
                                           headers={"Origin": other, "Content-Type": "text/plain"})
    assert status == 403 and "Access-Control-Allow-Origin" not in headers, (status, body)
    status, _, headers = server.request(READ, "/api/scores", headers={"Origin": other})
    assert status == 200 and "Access-Control-Allow-Origin" not in headers, headers
    status, _, headers = server.request(READ, "/api/scores", headers={"Origin": page_origin})
    assert headers.get("Access-Control-Allow-Origin") == page_origin, headers
    print("web: the server answers the browser's questions for the listed page only, and "
          "refuses a run from another")


def check_without_world(browser, web_dir, server):
    """The page as it ships: no world table, no request to the server, no console error."""
    with serve_folder(web_dir) as url:
        page = browser.open_page()
        page.call("Page.navigate", url=url + "/index.html")
        page.wait_for("typeof page !== 'undefined' && page.ready", LOAD_TIMEOUT, "the cover")
        page.wait_for("world.settled", SCREEN_TIMEOUT, "world.json asked for")
        shown = page.evaluate("document.getElementById('world') !== null || "
                              "document.getElementById('world-toggle') !== null")
        asked = page.evaluate(f"performance.getEntriesByType('resource').filter((entry) => "
                              f"entry.name.includes(':{server.port}/')).length")
        errors = page.errors()
        page.close()
    assert not shown, "a world table without world.json"
    assert asked == 0, f"{asked} requests to the server without world.json"
    assert not errors, f"console errors: {errors}"
    print("web: without world.json the page shows no world table and asks the server nothing")


def play(page):
    """A game from a low table: the level lost, the name booked, QUIT GAME and Enter."""
    start_game(page)
    assert page.evaluate(f"({WRITE_GAME_TABLE})({list(LOW_SCORES)})")
    press_after(page, ESC, 0.5)  # the title
    press_after(page, ENTER, 2.0)  # START GAME
    wait_for_game_time(page, LEVEL_END, "the end of the level", LEVEL_TIMEOUT)
    page.wait_for("touch.reading", SCREEN_TIMEOUT, "the name entry")
    assert page.evaluate("document.getElementById('world-send').hidden"), \
        "the send button came before the run ended"
    for key in NAME:
        press_after(page, key, 0.2)
    press_after(page, ENTER, 0.2)
    press_after(page, DOWN, 3.0)
    for _ in range(3):
        press_after(page, DOWN, 0.1)
    press_after(page, ENTER, 0.3)  # QUIT GAME
    wait_for_game_time(page, game_time(page) + 1.0, "the quit page")
    page.press(*ENTER)
    page.wait_for("page.ended && !document.getElementById('world-send').hidden",
                  SCREEN_TIMEOUT, "the send button at the end")


def main():
    web_dir, bin_dir, work_dir = sys.argv[1:4]
    shutil.rmtree(work_dir, ignore_errors=True)
    os.makedirs(work_dir)
    site = os.path.join(work_dir, "site")
    shutil.copytree(web_dir, site)
    # The server replays from the same low table as the page's, so that the name entry comes
    # in its replay as it came in the page.
    files = folder_with_table(bin_dir, work_dir, LOW_SCORES)
    with serve_folder(site) as url, Chromium(work_dir, VIEW_WIDTH, VIEW_HEIGHT) as browser:
        server = Server(bin_dir, ["--db", os.path.join(work_dir, "world.db")],
                        ["--allow-origin", url, "--files", files])
        try:
            _, _, hostile = recordings()
            status, body = server.post_run(hostile)
            assert status == 201, (status, body)
            hostile_name = body["rows"][0]["name"]
            check_cross_origin(server, url)
            check_without_world(browser, web_dir, server)

            with open(os.path.join(site, "world.json"), "w") as file:
                json.dump({"server": f"http://127.0.0.1:{server.port}"}, file)
            page = browser.open_page()
            page.call("Page.navigate", url=url + "/index.html")
            page.wait_for("document.querySelectorAll('#world tbody tr').length === 1",
                          LOAD_TIMEOUT, "the world table")
            assert page.evaluate(WORLD_ROWS)[0][:3] == ["1", hostile_name, "90"], \
                page.evaluate(WORLD_ROWS)
            assert page.evaluate("document.querySelectorAll('#world b, #world td *').length") \
                == 0, "a name was taken as markup"
            print(f"web: the world table shows the name {hostile_name!r} as text")

            play(page)
            x, y = centre_of(page, "#world-send")
            page.click(x, y)
            page.wait_for("document.getElementById('world-answer').textContent"
                          ".startsWith('booked: ')", SERVER_TIMEOUT, "the server's answer")
            answer = page.evaluate("document.getElementById('world-answer').textContent")
            world = server.scores()
            booked = [row for row in world if row["name"].upper() == "PAGE"]
            assert len(booked) == 1 and booked[0]["rank"] == 2, world
            name, score = booked[0]["name"], booked[0]["score"]
            assert answer == f"booked: {name} {score} points: world rank 2", answer
            page.wait_for("document.querySelectorAll('#world tbody tr').length === 2",
                          SERVER_TIMEOUT, "the world table refreshed")
            assert page.evaluate(WORLD_ROWS)[1][:3] == ["2", name, str(score)]
            assert page.evaluate("document.getElementById('world-send').hidden"), "sent twice?"
            print(f"web: the run sent from the page booked {name} at world rank 2, said on the "
                  "page and in its world table as in the server's")

            assert apart(rect_of(page, "#world"), rect_of(page, "#screen")), \
                "the world table covers the picture"
            keep_shot(page, work_dir, "world-desktop")
            page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            page.call("Emulation.setDeviceMetricsOverride", width=PHONE[0], height=PHONE[1],
                      deviceScaleFactor=2, mobile=True,
                      screenOrientation={"type": "portraitPrimary", "angle": 0})
            page.wait_for(f"innerWidth === {PHONE[0]} && document.body.classList.contains("
                          "'touch')", SCREEN_TIMEOUT, "the phone's layout")
            assert apart(rect_of(page, "#world"), rect_of(page, "#screen")), \
                "the world table covers the picture on a phone"
            keep_shot(page, work_dir, "world-phone")
            errors = page.errors()
            page.close()
        finally:
            server.stop()
    assert not errors, f"console errors: {errors}"
    print("4 passed, 0 failed")


if __name__ == "__main__":
    main()

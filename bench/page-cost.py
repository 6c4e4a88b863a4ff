#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Prints what the page costs its player, for one or more builds of it side by side: what it
weighs (each file it loads, raw and gzip-compressed as a web server would send it), how soon it
starts (from the navigation to the cover's "click to start", from the click to the game's first
frame) and the CPU that all of the browser's processes together take while the game waits in
the main menu and while the sleigh flies, in headless Chromium at 1280x960. The builds take
turns, a fresh browser each run, so that a busy moment of the machine falls on all of them.

Usage: bench/page-cost.py [WEB_DIR[?QUERY]...] [--runs N] [--seconds S] [--threads]
       (default: build-web, 3 runs, 10 s; a QUERY goes to the page's address, e.g.
       build-web?present=webgl; --threads splits the CPU by the processes' threads too)

bench/page-floor is a control to run beside the page: no game, only a band of the menu's and
the flight's height painted at their rates, what any page showing those changes costs at least
(?canvas=band: into a canvas only as tall as the band; ?paint=none: the timers alone;
?paint=frames: the browser's frames alone, requestAnimationFrame and nothing drawn).
"""
import importlib
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from browser import Chromium, browser_process_id, serve_folder  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
web_start = importlib.import_module("web-start")  # the page's files and their sizes

WIDTH, HEIGHT = 1280, 960
TIMEOUT = 60.0
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
SETTLE_SECONDS = 1.5  # after a screen comes up, before its CPU is measured
ESC = ("Escape", "Escape", 27)
ENTER = ("Enter", "Enter", 13, "\r")
SOME_PRESS = ("x", "KeyX", 88, "x")

# When the cover was ready, in ms from the navigation (the page's time origin).
COVER_AT = """new Promise((resolve) => {
    const look = () => page.ready ? resolve(performance.now()) : setTimeout(look, 2);
    look();
})"""
# The files the page loaded: the document and every resource, by their names in the folder,
# each once (the page and its worker both load paint.js), by their paths below the page's folder.
LOADED_FILES = """[...new Set([location.pathname, ...performance.getEntriesByType("resource").map(
    (entry) => new URL(entry.name).pathname)].map((path) => path.slice(
        location.pathname.lastIndexOf("/") + 1)))]"""


def process_kind(pid):
    """The kind of a browser's process, as its command line names it: "renderer",
    "gpu-process", "utility:AudioService" and so on; the browser's own process names none."""
    try:
        with open(f"/proc/{pid}/cmdline") as file:
            words = file.read().replace("\0", " ").split()
    except OSError:
        return "gone"
    kind = next((word[len("--type="):] for word in words if word.startswith("--type=")), "browser")
    service = next((word.rsplit(".", 1)[-1] for word in words
                    if word.startswith("--utility-sub-type=")), None)
    return f"{kind}:{service}" if service else kind


def thread_cpu_seconds(pid):
    """User and system time so far of each thread of `pid`, by the threads' names."""
    names = {}
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return names
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/stat") as file:
                stat = file.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat.rsplit(")", 1)[1].split()
        names[name] = names.get(name, 0.0) + (int(fields[11]) + int(fields[12])) / CLOCK_TICKS
    return names


def process_tree_cpu_seconds(root, threads=False):
    """User and system time so far of `root` and every process below it, by their kinds (and
    the names of their threads: "renderer/DedicatedWorker")."""
    parents, times = {}, {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as file:
                fields = file.read().rsplit(")", 1)[1].split()
        except OSError:
            continue  # it ended meanwhile
        parents[int(name)] = int(fields[1])
        times[int(name)] = (int(fields[11]) + int(fields[12])) / CLOCK_TICKS

    def below_root(pid):
        while pid > 1:
            if pid == root:
                return True
            pid = parents.get(pid, 0)
        return False
    kinds = {}
    for pid, seconds in times.items():
        if below_root(pid):
            kind = process_kind(pid)
            parts = ({f"{kind}/{name}": used for name, used in thread_cpu_seconds(pid).items()}
                     if threads else {kind: seconds})
            for part, used in parts.items():
                kinds[part] = kinds.get(part, 0.0) + used
    return kinds


def cpu_share(root, seconds, threads):
    """Per cent of one core that the process tree takes over `seconds` from now, in all and by
    the kinds of its processes (or their threads)."""
    start_cpu, start = process_tree_cpu_seconds(root, threads), time.monotonic()
    time.sleep(seconds)
    end_cpu, elapsed = process_tree_cpu_seconds(root, threads), time.monotonic() - start
    kinds = {kind: 100.0 * (used - start_cpu.get(kind, 0.0)) / elapsed
             for kind, used in end_cpu.items()}
    return sum(kinds.values()), kinds


def one_run(url, query, work_dir, seconds, threads):
    """Cover and first-frame times, the files loaded, and the CPU in the menu and the flight."""
    with Chromium(work_dir, WIDTH, HEIGHT) as browser:
        root = browser_process_id(browser)
        page = browser.open_page()
        page.call("Page.navigate", url=f"{url}/index.html{query}")
        page.wait_for("typeof page !== 'undefined'", TIMEOUT, "the page's script")
        cover = page.evaluate(COVER_AT)
        files = page.evaluate(LOADED_FILES)
        clicked = page.evaluate("performance.now()")
        page.click(WIDTH // 2, HEIGHT // 2)
        page.wait_for("Module.zyzyFrames >= 1", TIMEOUT, "the first frame")
        first = page.evaluate("Module.zyzyFirstFrameAt") - clicked
        time.sleep(1.0)
        page.press(*ESC)  # the title
        time.sleep(SETTLE_SECONDS)
        menu = cpu_share(root, seconds, threads)
        page.press(*ENTER)  # START GAME
        for _ in range(12):  # the map's and the introduction's waits
            time.sleep(0.4)
            page.press(*SOME_PRESS)
        time.sleep(2.0)  # the slow segment of the route is not shortened by keys
        flight = cpu_share(root, seconds, threads)
        page.close()
    return cover, first, files, menu, flight


def spread(values, unit):
    return (f"{statistics.median(values):6.1f} {unit} "
            f"({min(values):.1f}-{max(values):.1f})")


def main():
    arguments = sys.argv[1:]
    threads = "--threads" in arguments
    if threads:
        arguments.remove("--threads")
    options = {"--runs": 3, "--seconds": 10.0}
    for option, default in options.items():
        if option in arguments:
            at = arguments.index(option)
            options[option] = type(default)(arguments[at + 1])
            del arguments[at:at + 2]
    pages = arguments or ["build-web"]
    runs, seconds = options["--runs"], options["--seconds"]
    results = {page: [] for page in pages}
    with tempfile.TemporaryDirectory() as work_dir:
        for _ in range(runs):
            for page in pages:
                web_dir, mark, query = page.partition("?")
                with serve_folder(web_dir) as url:
                    results[page].append(one_run(url, mark + query, work_dir, seconds, threads))
    for page in pages:
        covers, firsts, files, menus, flights = zip(*results[page])
        menus, menu_kinds = zip(*menus)
        flights, flight_kinds = zip(*flights)
        web_dir = page.partition("?")[0]
        print(f"== the page in {page}")
        web_start.sizes(web_dir, files[0])
        print(f"headless Chromium at {WIDTH}x{HEIGHT}, {runs} runs with a fresh profile each "
              f"(median, min-max); CPU of all the browser's processes over {seconds:g} s, "
              f"100 % is one core:")
        print(f"  navigation to the cover:  {spread(covers, 'ms')}")
        print(f"  click to the first frame: {spread(firsts, 'ms')}")
        print(f"  main menu:                {spread(menus, '%')}")
        print(f"  flight:                   {spread(flights, '%')}")
        for screen, kinds in (("main menu", menu_kinds), ("flight", flight_kinds)):
            names = sorted({name for run in kinds for name in run})
            shares = ", ".join(
                f"{name} {statistics.median(run.get(name, 0.0) for run in kinds):.1f}"
                for name in names if max(run.get(name, 0.0) for run in kinds) >= 0.1)
            print(f"    {screen} by {'thread' if threads else 'process'} (median %): {shares}")


if __name__ == "__main__":
    main()

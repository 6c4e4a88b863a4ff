# SPDX-License-Identifier: MIT
"""Debian's Chromium in headless mode, driven through its DevTools protocol over a websocket
(python3-websocket), and a small web server for the page.

    with serve_folder(web_dir) as url, Chromium(work_dir) as browser:
        page = browser.open_page()
        page.call("Page.navigate", url=url + "/index.html")
"""
import base64
import contextlib
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket

CHROMIUM_NAMES = ("chromium", "chromium-browser", "google-chrome")
# Chromium writes the port it chose into this file of its profile folder.
PORT_FILE = "DevToolsActivePort"
STARTUP_TIMEOUT = 30.0
CALL_TIMEOUT = 60.0
POLL_SECONDS = 0.05


def find_chromium():
    for name in CHROMIUM_NAMES:
        path = shutil.which(name)
        if path:
            return path
    return None


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serve_folder(folder):
    """Serves `folder` on a free port of 127.0.0.1; yields the base URL."""
    handler = functools.partial(_QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}"
    finally:
        server.shutdown()
        server.server_close()


class PageError(Exception):
    pass


class Page:
    """One tab: calls of the protocol, and the console messages and exceptions it reported."""

    def __init__(self, websocket_url):
        self._socket = websocket.create_connection(websocket_url, timeout=CALL_TIMEOUT,
                                                   suppress_origin=True)
        self._next_id = 0
        self.console = []  # (level, text) of every console message and uncaught exception
        self.call("Runtime.enable")
        self.call("Log.enable")
        self.call("Page.enable")

    def close(self):
        self._socket.close()

    def _note(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(arg.get("value", arg.get("description", "")))
                            for arg in params.get("args", []))
            self.console.append((params.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            text = details.get("exception", {}).get("description", details.get("text"))
            self.console.append(("exception", text))
        elif method == "Log.entryAdded":
            entry = params["entry"]
            self.console.append((entry["level"], entry.get("text", "") + " " + entry.get("url", "")))

    def call(self, method, **params):
        self._next_id += 1
        call_id = self._next_id
        self._socket.send(json.dumps({"id": call_id, "method": method, "params": params}))
        while True:
            message = json.loads(self._socket.recv())
            if message.get("id") == call_id:
                if "error" in message:
                    raise PageError(f"{method}: {message['error']}")
                return message.get("result", {})
            self._note(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise PageError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout, what):
        """Polls `expression` until it is true; the timeout only ends a hung page."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                value = self.evaluate(expression)
            except PageError:
                value = None  # the page is between two documents
            if value:
                return value
            time.sleep(POLL_SECONDS)
        raise PageError(f"gave up waiting for {what} after {timeout} s")

    def errors(self):
        return [(level, text) for level, text in self.console
                if level in ("error", "assert", "exception")]

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      clickCount=1)

    def press(self, key, code, key_code, text=""):
        """A key press and release as the keyboard sends them: `key` the layout's name, `code`
        the physical key, `key_code` the old numeric code pages still read."""
        down = dict(type="keyDown", key=key, code=code, windowsVirtualKeyCode=key_code)
        if text:
            down.update(type="keyDown", text=text, unmodifiedText=text)
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  windowsVirtualKeyCode=key_code)

    def screenshot(self, selector):
        """PNG bytes of the element's box as the screen shows it, one pixel per CSS pixel."""
        box = self.evaluate(f"""(() => {{
            const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();
            return {{x: r.x, y: r.y, width: r.width, height: r.height}};
        }})()""")
        shot = self.call("Page.captureScreenshot", format="png",
                         clip=dict(box, scale=1), captureBeyondViewport=False)
        return base64.b64decode(shot["data"])


class Chromium:
    """A headless Chromium of its own, with a fresh profile, for as long as the `with` lasts."""

    def __init__(self, work_dir, width, height):
        self._work_dir = work_dir
        self._size = (width, height)
        self._process = None
        self._profile = None

    def __enter__(self):
        executable = find_chromium()
        if not executable:
            raise PageError("no Chromium on this machine")
        self._profile = tempfile.mkdtemp(prefix="chromium-", dir=self._work_dir)
        arguments = [executable, "--headless=new", "--remote-debugging-port=0",
                     f"--user-data-dir={self._profile}", "--no-first-run",
                     "--no-default-browser-check", "--disable-gpu", "--mute-audio",
                     "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                     f"--window-size={self._size[0]},{self._size[1]}", "about:blank"]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        log = open(os.path.join(self._work_dir, "chromium.log"), "wb")
        self._process = subprocess.Popen(arguments, stdout=log, stderr=log)
        log.close()
        return self

    def __exit__(self, *exc):
        self._process.terminate()
        try:
            self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        shutil.rmtree(self._profile, ignore_errors=True)

    def _port(self):
        path = os.path.join(self._profile, PORT_FILE)
        end = time.monotonic() + STARTUP_TIMEOUT
        while time.monotonic() < end:
            if self._process.poll() is not None:
                raise PageError(f"Chromium ended at start with status {self._process.returncode}")
            with contextlib.suppress(FileNotFoundError, ValueError, IndexError):
                with open(path) as file:
                    return int(file.read().split()[0])
            time.sleep(POLL_SECONDS)
        raise PageError("Chromium did not open its DevTools port")

    def open_page(self):
        """The tab the browser started with."""
        port = self._port()
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list") as answer:
            targets = json.load(answer)
        page = next(target for target in targets if target["type"] == "page")
        return self._tab(page)

    def open_another_page(self, beside):
        """A new tab beside the tab `beside`, of the same profile and so of the same storage."""
        target = beside.call("Target.createTarget", url="about:blank")["targetId"]
        with urllib.request.urlopen(f"http://127.0.0.1:{self._port()}/json/list") as answer:
            targets = json.load(answer)
        return self._tab(next(page for page in targets if page["id"] == target))

    def _tab(self, page):
        tab = Page(page["webSocketDebuggerUrl"])
        tab.call("Emulation.setDeviceMetricsOverride", width=self._size[0],
                 height=self._size[1], deviceScaleFactor=1, mobile=False)
        return tab


def browser_process_id(browser):
    """The process id of the Chromium that `browser` started: every other process of that
    browser (renderers, the GPU process) runs below it."""
    return browser._process.pid

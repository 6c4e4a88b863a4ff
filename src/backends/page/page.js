// SPDX-License-Identifier: MIT
// The page around the game: the cover that waits for the first click (browsers allow sound
// only after one), fullscreen on F11 or the button, and what the page shows when the run ends.
"use strict";

const page = {
  canvas: document.getElementById("screen"),
  cover: document.getElementById("cover"),
  coverText: document.getElementById("cover-text"),
  fullscreenButton: document.getElementById("fullscreen"),
  ready: false,
  started: false,
  ended: false,
};

function showCover(text) {
  page.coverText.textContent = text;
  page.cover.classList.remove("waiting");
  page.cover.hidden = false;
}

function startGame() {
  if (page.ended) {
    location.reload();  // a run leaves the game's memory behind it: a new game is a new page
    return;
  }
  if (!page.ready || page.started) return;
  page.started = true;
  page.cover.hidden = true;
  page.fullscreenButton.hidden = false;
  restButtonLater();
  Module.callMain([]);  // the game opens its sound output while the click still counts
}

function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else {
    document.documentElement.requestFullscreen().catch(() => {});
  }
}

// The page's buttons show while the mouse moves and fade away when it rests, off the game's
// picture.
const kButtonRestMilliseconds = 2000;
let buttonTimer = null;
function restButtonLater() {
  const buttons = document.querySelectorAll("#fullscreen, .rests");
  buttons.forEach((button) => button.classList.remove("idle"));
  clearTimeout(buttonTimer);
  buttonTimer = setTimeout(() => buttons.forEach((button) => button.classList.add("idle")),
                           kButtonRestMilliseconds);
}

// The game just played, as a script that `zyzy --headless --script FILE` replays.
function offerRecording(text) {
  if (!text) return;
  const link = document.getElementById("recording");
  link.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
  link.hidden = false;
}

page.cover.addEventListener("click", startGame);
document.getElementById("recording").addEventListener("click", (event) => {
  event.stopPropagation();  // a download, not a new game
});
window.addEventListener("mousemove", restButtonLater);
page.fullscreenButton.addEventListener("click", (event) => {
  toggleFullscreen();
  event.currentTarget.blur();  // Space and Enter belong to the game, not to the button
});

// F11 is the page's own key, as it is the window's: the game never sees it. Enter on the cover
// starts the game as a click does.
window.addEventListener("keydown", (event) => {
  if (event.code === "F11") {
    event.preventDefault();
    event.stopImmediatePropagation();
    toggleFullscreen();
  } else if (!page.cover.hidden && event.code === "Enter") {
    event.preventDefault();
    event.stopImmediatePropagation();
    startGame();
  }
}, true);

var Module = {
  canvas: page.canvas,
  onRuntimeInitialized() {
    page.ready = true;
    showCover("click to start");
    // A newer build that takes over before the game starts is shown at once.
    keepPageOffline(() => {
      if (!page.started) location.reload();
    });
    requestAnimationFrame(() => setTimeout(() => presenterFor(page.canvas)));  // once it shows
  },
  onGameEnd(status, recording) {
    page.ended = true;
    page.fullscreenButton.hidden = true;
    showCover(status === 0 ? "click to play again" : "the game stopped: click to start again");
    offerRecording(recording);
    offerWorldRun(recording);
  },
  onAbort(what) {
    page.ended = true;
    showCover("the game stopped (" + what + "): click to start again");
  },
  printErr(text) {
    console.error(text);
  },
};

// Opened from the disk, the page may not fetch the game's own files, as the browser allows only
// a served page: the cover says so at once, and how to serve its folder, instead of the game
// failing to load.
function showHowToServe() {
  const folder = decodeURIComponent(location.pathname.replace(/[^/]*$/, ""))
    .replace(/^\/([A-Za-z]:)/, "$1");  // a Windows drive's path has no slash before its letter
  showCover("This page must be served by a web server: opened as a file, the browser does not " +
            "let it load the game. In a terminal, run");
  const command = document.createElement("pre");
  command.id = "serve-command";
  command.textContent = `python3 -m http.server -d "${folder}" 8000`;
  const then = document.createElement("p");
  then.textContent = "and open http://localhost:8000/ in the browser.";
  page.cover.append(command, then);
  page.cover.classList.add("unserved");
}

if (location.protocol === "file:") {
  showHowToServe();
} else {
  linkManifest();
  const game = document.createElement("script");
  game.src = "zyzy.js";  // a script made by the page loads at once, without holding it up
  document.body.append(game);
}

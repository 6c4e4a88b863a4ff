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

// The button shows while the mouse moves and fades away when it rests, off the game's picture.
const kButtonRestMilliseconds = 2000;
let buttonTimer = null;
function restButtonLater() {
  page.fullscreenButton.classList.remove("idle");
  clearTimeout(buttonTimer);
  buttonTimer = setTimeout(() => page.fullscreenButton.classList.add("idle"),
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
  },
  onGameEnd(status, recording) {
    page.ended = true;
    page.fullscreenButton.hidden = true;
    showCover(status === 0 ? "click to play again" : "the game stopped: click to start again");
    offerRecording(recording);
  },
  onAbort(what) {
    page.ended = true;
    showCover("the game stopped (" + what + "): click to start again");
  },
  printErr(text) {
    console.error(text);
  },
};

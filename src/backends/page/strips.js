// SPDX-License-Identifier: MIT
// The 2D picture cut into horizontal strips, a canvas each, stacked over the screen's canvas:
// the browser copies a canvas whole to its compositor whenever it changed, and the game changes
// a few rows a frame (the sleigh's, the menu's pulsing entry), so a frame costs the strips that
// hold them instead of the whole picture. The page loads this file, and so does the worker.
"use strict";

const kStripCount = 8;

// Device rows that make a whole number of CSS pixels at `ratio` device pixels to one, the
// fewest: the browser lays the strips out at whole CSS pixels (at least where it scales a page
// of another ratio), and a strip's edge between two would stretch it by a row.
function wholeRows(ratio) {
  for (let pixels = 1; pixels <= kStripCount; ++pixels) {
    const rows = Math.round(pixels * ratio);
    if (rows > 0 && Math.abs(rows - pixels * ratio) < 1e-6) return rows;
  }
  return 1;
}

// Where each strip lies over a picture `height` device pixels tall, at `ratio` device pixels
// to a CSS pixel: { top, height } in device rows, every row in one strip.
function stripBounds(height, ratio) {
  const unit = wholeRows(ratio);
  const units = Math.floor(height / unit);
  const tops = [];
  for (let strip = 0; strip < kStripCount; ++strip) {
    tops.push(Math.floor((strip * units) / kStripCount) * unit);
  }
  return tops.map((top, strip) => ({ top, height: (tops[strip + 1] ?? height) - top }));
}

// The page's side: the strips' canvases in #strips, which the page's style lays exactly over
// the screen's canvas, and lets the pointer through to it.
class StripStack {
  constructor(canvas) {
    this.box = document.createElement("div");
    this.box.id = "strips";
    this.canvases = [];
    for (let strip = 0; strip < kStripCount; ++strip) {
      this.canvases.push(this.box.appendChild(document.createElement("canvas")));
    }
    canvas.after(this.box);
  }

  // The canvases, for the worker to draw into.
  transfer() {
    return this.canvases.map((canvas) => canvas.transferControlToOffscreen());
  }

  // Each strip at its rows of a picture `height` device pixels tall, shown at `ratio` device
  // pixels to a CSS pixel.
  place(height, ratio) {
    stripBounds(height, ratio).forEach((bounds, strip) => {
      const style = this.canvases[strip].style;
      style.top = `${bounds.top / ratio}px`;
      style.height = `${bounds.height / ratio}px`;
    });
  }

  remove() {
    this.box.remove();
  }
}

// The drawing side: the 2D contexts of the strips, which take the rows of a picture of the
// whole canvas's size.
class StripContexts {
  constructor(strips) {
    this.strips = strips;
    this.contexts = strips.map((strip) => strip.getContext("2d", { alpha: false }));
    this.bounds = [];
  }

  resize(width, height, ratio) {
    this.bounds = stripBounds(height, ratio);
    this.bounds.forEach((bounds, strip) => {
      this.strips[strip].width = width;
      this.strips[strip].height = bounds.height;
    });
  }

  clear() {
    for (const context of this.contexts) {
      context.fillStyle = "#000";
      context.fillRect(0, 0, context.canvas.width, context.canvas.height);
    }
  }

  // Device rows `from` to `to` of `image`, the whole picture, into the strips that hold them.
  put(image, from, to) {
    this.bounds.forEach(({ top, height }, strip) => {
      const first = Math.max(from, top);
      const end = Math.min(to, top + height);
      if (first < end) {
        this.contexts[strip].putImageData(image, 0, -top, 0, first, image.width, end - first);
      }
    });
  }
}

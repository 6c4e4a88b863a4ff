// SPDX-License-Identifier: MIT
// The floor under the game's page: the same screens' changes at the same rates with nothing
// else, as bench/page-cost.py drives them (a click, Escape for the main menu, Enter for the
// flight). The menu's pulse changes 7 of 200 rows 30 times a second, the flight 14 rows 60
// times; here a worker's timer paints a band of that height into an OffscreenCanvas of the
// canvas's device pixels. `?paint=none` keeps the timer and paints nothing; `?paint=frames`
// paints nothing and waits for each of the browser's frames (requestAnimationFrame) instead;
// `?canvas=band` makes the canvas only as tall as the flight's band, over its place.
"use strict";

const kScreens = {
  title: { hertz: 30, rows: 0 },
  menu: { hertz: 30, rows: 7 },
  flight: { hertz: 60, rows: 14 },
};
const kFrameRows = 200;

function paintBands(canvas, way) {
  const context = canvas.getContext("2d", { alpha: false });
  let screen = kScreens.title;
  let timer = null;
  let band = null;
  let shade = 0;
  const tick = () => {
    if (way === "frames") {
      timer = requestAnimationFrame(tick);
      return;
    }
    timer = setTimeout(tick, 1000 / screen.hertz);
    if (way === "none" || screen.rows === 0) return;
    const height = Math.ceil((screen.rows * canvas.height) / kFrameRows);
    if (!band || band.height !== height || band.width !== canvas.width) {
      band = new ImageData(canvas.width, height);
    }
    shade = (shade + 1) & 0xff;
    new Uint32Array(band.data.buffer).fill((0xff000000 | (shade * 0x010101)) >>> 0);
    context.putImageData(band, 0, canvas.height > height ? Math.floor(canvas.height / 3) : 0);
  };
  return ({ size, screen: name }) => {
    if (size) [canvas.width, canvas.height] = size;
    if (name) screen = kScreens[name];
    if (timer === null) tick();
  };
}

if (typeof WorkerGlobalScope !== "undefined" && self instanceof WorkerGlobalScope) {
  let receive = null;
  self.onmessage = ({ data }) => {
    if (data.canvas) receive = paintBands(data.canvas, data.way);
    receive(data);
  };
} else {
  // The names the bench looks for on the game's page.
  var page = { ready: true };
  var Module = { zyzyFrames: 0 };
  const canvas = document.getElementById("screen");
  const query = new URLSearchParams(location.search);
  const way = query.get("paint") || "bands";
  if (query.get("canvas") === "band") {
    const { top, height } = canvas.getBoundingClientRect();
    canvas.style.height = `${(height * kScreens.flight.rows) / kFrameRows}px`;
    canvas.style.margin = `${top + height / 3}px auto 0`;
  }
  const worker = new Worker("floor.js");
  const box = canvas.getBoundingClientRect();
  const size = [box.width, box.height].map((pixels) => Math.round(pixels * devicePixelRatio));
  const offscreen = canvas.transferControlToOffscreen();
  worker.postMessage({ canvas: offscreen, way, size }, [offscreen]);
  addEventListener("click", () => {
    Module.zyzyFrames = 1;
    Module.zyzyFirstFrameAt = performance.now();
  });
  addEventListener("keydown", (event) => {
    if (event.key === "Escape") worker.postMessage({ screen: "menu" });
    if (event.key === "Enter") worker.postMessage({ screen: "flight" });
  });
}

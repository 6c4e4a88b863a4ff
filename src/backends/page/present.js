// SPDX-License-Identifier: MIT
// The presenter the game's frames go to (Module.zyzyPresenter): it chooses how they are drawn
// (paint.js), keeps the canvas at the device pixels of its box through resizes and changes of
// the pixel ratio, and hands the canvas to a worker where the browser can: the page's own
// thread then only passes the changed rows on, and the frames skip its rendering steps.
"use strict";

// WebGL, where a graphics card draws it: a software renderer of WebGL (as in a browser without
// one) spends ten times the CPU of the 2D canvas on the same frames.
function webglOnGraphicsCard() {
  const gl = document.createElement("canvas").getContext("webgl",
                                                          { failIfMajorPerformanceCaveat: true });
  if (!gl) return false;
  const precise = gl.getShaderPrecisionFormat(gl.FRAGMENT_SHADER, gl.HIGH_FLOAT).precision > 0;
  const info = gl.getExtension("WEBGL_debug_renderer_info");
  const renderer = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
  const lose = gl.getExtension("WEBGL_lose_context");
  if (lose) lose.loseContext();
  return precise && !/swiftshader|llvmpipe|softpipe|software|basic render/i.test(renderer);
}

// The painter and the thread: `?present=webgl` or `?present=canvas` in the page's address asks
// for a painter, `&thread=page` for drawing on the page's own thread; without, WebGL where a
// graphics card draws it, in a worker where the browser has OffscreenCanvas.
function chosenWay() {
  const query = new URLSearchParams(location.search);
  const asked = query.get("present");
  const kind = asked === "webgl" || asked === "canvas" ? asked
    : webglOnGraphicsCard() ? "webgl" : "canvas";
  const offscreen = typeof HTMLCanvasElement.prototype.transferControlToOffscreen === "function" &&
                    typeof Worker === "function";
  return { kind, thread: offscreen && query.get("thread") !== "page" ? "worker" : "page" };
}

// The row numbers of `rows`, in order, as runs of rows that follow one another.
function runsOf(rows) {
  const runs = [];
  for (const row of [...rows].sort((a, b) => a - b)) {
    const last = runs[runs.length - 1];
    if (last && last.first + last.count === row) {
      last.count += 1;
    } else {
      runs.push({ first: row, count: 1 });
    }
  }
  return runs;
}

// The changed rows of `pixels` one after the other, in a buffer of their own.
function packRows(pixels, width, rows) {
  const packed = new Uint8Array(rows.reduce((sum, { count }) => sum + count * width, 0));
  let at = 0;
  for (const { first, count } of rows) {
    packed.set(pixels.subarray(first * width, (first + count) * width), at);
    at += count * width;
  }
  return packed;
}

function zyzyPresenter(canvas) {
  // The frame is kept here too, to be drawn again should the drawing side fail.
  const frame = new KeptFrame();
  let deliver = null;
  let worker = null;
  let size = null;
  let strips = null;  // the 2D picture's strips over the canvas, where a worker draws them
  // A worker paints one frame at a time. While it is busy, the rows that change meanwhile wait
  // here and go together once it is done, so that a slow painter (WebGL in software at a large
  // size, a busy machine) skips frames instead of falling ever further behind the game.
  let painting = false;
  let waiting = null;  // { rows: Set of row numbers, palette: whether it changed }
  let paintedWidth = 0;  // the frame's size the worker last had
  let paintedHeight = 0;
  const send = (packed, width, height, rows, palette) => {
    painting = worker !== null;
    paintedWidth = width;
    paintedHeight = height;
    deliver({ show: { packed, width, height, rows, palette } }, [packed.buffer]);
  };
  const painted = () => {
    painting = false;
    if (!waiting || frame.width === 0) return;
    const sameSize = frame.width === paintedWidth && frame.height === paintedHeight;
    const rows = sameSize ? runsOf(waiting.rows) : frame.allRows();
    const palette = waiting.palette || !sameSize ? frame.palette.slice() : null;
    waiting = null;
    send(packRows(frame.indices, frame.width, rows), frame.width, frame.height, rows, palette);
  };
  const presenter = {
    canvas,
    kind: "",
    thread: "",
    get frameWidth() { return frame.width; },
    get frameHeight() { return frame.height; },
    show(pixels, width, height, rows, palette) {
      const packed = packRows(pixels, width, rows);
      frame.take(packed, width, height, rows, palette);
      if (painting) {
        waiting = waiting || { rows: new Set(), palette: false };
        for (const { first, count } of rows) {
          for (let row = first; row < first + count; row += 1) waiting.rows.add(row);
        }
        waiting.palette = waiting.palette || palette !== null;
        return;
      }
      send(packed, width, height, rows, palette && palette.slice());
    },
    blank() {
      frame.forget();
      waiting = null;
      deliver({ blank: true });
    },
  };

  const start = ({ kind, thread }) => {
    presenter.kind = kind;
    presenter.thread = thread;
    if (thread === "worker") {
      const offscreen = presenter.canvas.transferControlToOffscreen();
      strips = kind === "canvas" ? new StripStack(presenter.canvas) : null;
      const stripCanvases = strips ? strips.transfer() : [];
      worker = new Worker("paint.js");
      worker.onmessage = ({ data }) => (data.painted ? painted() : restart(data.failed));
      worker.onerror = (event) => {
        event.preventDefault();
        restart(event.message || "the worker did not start");
      };
      deliver = (message, transfer = []) => worker.postMessage(message, transfer);
      deliver({ start: { canvas: offscreen, kind, strips: stripCanvases } },
              [offscreen, ...stripCanvases]);
    } else {
      deliver = screenReceiver(restart);
      deliver({ start: { canvas: presenter.canvas, kind } });
    }
    if (size) deliver({ resize: size });
    if (frame.width > 0) {
      paintedWidth = frame.width;
      paintedHeight = frame.height;
      deliver({ show: { packed: frame.indices.slice(), width: frame.width, height: frame.height,
                        rows: frame.allRows(), palette: frame.palette.slice() } });
    }
  };
  // The drawing side failed (no WebGL after all, no worker): a fresh canvas in its place, drawn
  // by the page's thread in 2D.
  const restart = (why) => {
    console.warn(`zyzy: the ${presenter.kind} painter failed (${why}); drawing in 2D`);
    if (worker) worker.terminate();
    worker = null;
    if (strips) strips.remove();
    strips = null;
    painting = false;
    waiting = null;
    if (presenter.kind === "canvas" && presenter.thread === "page") return;  // nothing else left
    const fresh = presenter.canvas.cloneNode(false);
    presenter.canvas.replaceWith(fresh);
    presenter.canvas = fresh;
    observer.disconnect();
    observer.observe(fresh);
    start({ kind: "canvas", thread: "page" });
  };

  // The box's size in CSS pixels times the ratio, again whenever the box changes size (the
  // window did) or the ratio changes (zoom, or a move to another screen).
  const fit = () => {
    const box = presenter.canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(box.width * ratio);
    const height = Math.round(box.height * ratio);
    if (width <= 0 || height <= 0 ||
        (size && width === size.width && height === size.height && ratio === size.ratio)) {
      return;
    }
    size = { width, height, ratio };
    if (strips) strips.place(height, ratio);
    deliver({ resize: size });
  };
  const observer = new ResizeObserver(fit);
  const watchRatio = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener(
      "change", () => {
        fit();
        watchRatio();
      }, { once: true });
  };

  start(chosenWay());
  observer.observe(presenter.canvas);
  watchRatio();
  fit();
  return presenter;
}

// One presenter a canvas, made by the first frame or before (the page makes its own while the
// cover waits for the click: choosing the painter and starting the worker take a while).
const presenters = new Map();
function presenterFor(canvas) {
  if (!presenters.has(canvas)) presenters.set(canvas, zyzyPresenter(canvas));
  return presenters.get(canvas);
}

// SPDX-License-Identifier: MIT
// Puts the game's frames on the canvas at the device's own pixels: every row and every column
// of the frame covers the same share of the picture, as on the old monitor, whole device
// pixels of its own and a blend of two where its edge falls inside one. The game sends palette
// indices and the palette, and only the rows that changed; the graphics card looks the colours
// up and scales them (WebGL), or, where it has none, the page does (a 2D canvas).
"use strict";

// Shares of a device pixel, in 256ths.
const kWhole = 256;

// The frame's lines (rows or columns) laid over `to` device lines: for each device line, the
// frame line that it starts in and the share of it that this frame line covers; the rest of it
// is the next frame line's. Frame line i covers device lines i * to / from to (i + 1) * to / from.
function lineCoverage(from, to) {
  const first = new Int32Array(to);
  const share = new Uint16Array(to);
  for (let device = 0; device < to; ++device) {
    const line = Math.floor((device * from) / to);
    // Where the next frame line begins, counted from this device line's start in 1/from-ths.
    const before = (line + 1) * to - device * from;
    first[device] = line;
    share[device] = before >= from ? kWhole : Math.round((before * kWhole) / from);
  }
  return { first, share };
}

// `share` 256ths of colour a and the rest of b, both 0xAABBGGRR, each channel rounded.
function blend(a, b, share) {
  const rest = kWhole - share;
  const redBlue = ((((a & 0xff00ff) * share + (b & 0xff00ff) * rest + 0x800080) >>> 8) & 0xff00ff);
  const green = ((((a & 0xff00) * share + (b & 0xff00) * rest + 0x8000) >>> 8) & 0xff00);
  return (0xff000000 | redBlue | green) >>> 0;
}

// The frame as the page holds it: palette indices and RGBA palette entries, so that a new
// canvas size or a lost graphics context can be drawn again without the game.
class KeptFrame {
  constructor() {
    this.width = 0;
    this.height = 0;
    this.indices = new Uint8Array(0);
    this.palette = new Uint8Array(4 * 256);
  }

  // Takes the changed `rows` of `pixels` and the `palette` (null: unchanged); true when the
  // frame's size changed, and with it every row.
  take(pixels, width, height, rows, palette) {
    const resized = width !== this.width || height !== this.height;
    if (resized) {
      this.width = width;
      this.height = height;
      this.indices = new Uint8Array(pixels);
    } else {
      for (const { first, count } of rows) {
        this.indices.set(pixels.subarray(first * width, (first + count) * width), first * width);
      }
    }
    if (palette) this.palette.set(palette);
    return resized;
  }

  forget() {
    this.width = 0;
    this.height = 0;
  }

  allRows() {
    return [{ first: 0, count: this.height }];
  }
}

// The page's own scaling into a 2D canvas: each frame row is stretched across the canvas once,
// then laid over the device rows it covers.
class CanvasPainter {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext("2d", { alpha: false });
    this.colours = new Uint32Array(256);
    this.image = null;
  }

  resize() {
    this.image = null;  // made again for the new size when something is drawn
  }

  clear() {
    this.context.fillStyle = "#000";
    this.context.fillRect(0, 0, this.canvas.width, this.canvas.height);
  }

  paint(frame, rows, paletteChanged) {
    const { width, height } = this.canvas;
    if (!this.image || frame.width !== this.frameWidth || frame.height !== this.frameHeight) {
      this.image = this.context.createImageData(width, height);
      this.pixels = new Uint32Array(this.image.data.buffer);
      this.columns = lineCoverage(frame.width, width);
      this.rows = lineCoverage(frame.height, height);
      this.stretched = [0, 1].map(() => ({ line: -1, pixels: new Uint32Array(width) }));
      this.frameWidth = frame.width;
      this.frameHeight = frame.height;
    }
    if (paletteChanged) {
      new Uint8Array(this.colours.buffer).set(frame.palette);
    }
    for (const line of this.stretched) line.line = -1;
    let pending = null;  // device rows drawn but not yet put on the canvas
    for (const { first, count } of rows) {
      const from = Math.floor((first * height) / frame.height);
      const to = Math.min(height, Math.ceil(((first + count) * height) / frame.height));
      this.paintDeviceRows(frame, from, to);
      if (pending && from <= pending.to) {
        pending.to = Math.max(pending.to, to);
      } else {
        if (pending) this.put(pending);
        pending = { from, to };
      }
    }
    if (pending) this.put(pending);
  }

  put({ from, to }) {
    this.context.putImageData(this.image, 0, 0, 0, from, this.canvas.width, to - from);
  }

  paintDeviceRows(frame, from, to) {
    const width = this.canvas.width;
    for (let row = from; row < to; ++row) {
      const share = this.rows.share[row];
      const upper = this.stretchedLine(frame, this.rows.first[row]);
      if (share === kWhole) {
        this.pixels.set(upper, row * width);
        continue;
      }
      const lower = this.stretchedLine(frame, this.rows.first[row] + 1);
      for (let x = 0, at = row * width; x < width; ++x, ++at) {
        this.pixels[at] = blend(upper[x], lower[x], share);
      }
    }
  }

  // Frame row `line` across the canvas's width. Rows next to each other keep different
  // buffers, so that a blended device row finds both of its rows stretched.
  stretchedLine(frame, line) {
    const kept = this.stretched[line & 1];
    if (kept.line === line) return kept.pixels;
    kept.line = line;
    const { first, share } = this.columns;
    const colours = this.colours;
    const indices = frame.indices;
    const start = line * frame.width;
    for (let x = 0; x < kept.pixels.length; ++x) {
      const left = colours[indices[start + first[x]]];
      kept.pixels[x] = share[x] === kWhole
        ? left : blend(left, colours[indices[start + first[x] + 1]], share[x]);
    }
    return kept.pixels;
  }
}

// The same scaling on the graphics card: the frame's indices in one texture, the palette in
// another, and a shader that gives each device pixel the colours of the frame pixels under it
// by the share of it that each covers.
const kVertexShader = `
attribute vec2 corner;
void main() { gl_Position = vec4(corner, 0.0, 1.0); }`;
const kFragmentShader = `
precision highp float;
uniform sampler2D frame;
uniform sampler2D palette;
uniform vec2 frameSize;
uniform vec2 pictureSize;

vec4 colourAt(vec2 pixel) {
  float index = texture2D(frame, (pixel + 0.5) / frameSize).r;
  return texture2D(palette, vec2((index * 255.0 + 0.5) / 256.0, 0.5));
}

void main() {
  // The device pixel's top left corner, counted from the picture's top left, in frame pixels.
  vec2 start = vec2(gl_FragCoord.x - 0.5, pictureSize.y - gl_FragCoord.y - 0.5) *
               frameSize / pictureSize;
  vec2 line = floor(start);
  vec2 share = clamp((line + 1.0 - start) * pictureSize / frameSize, 0.0, 1.0);
  vec2 next = min(line + 1.0, frameSize - 1.0);
  vec4 upper = mix(colourAt(vec2(next.x, line.y)), colourAt(line), share.x);
  vec4 lower = mix(colourAt(next), colourAt(vec2(line.x, next.y)), share.x);
  gl_FragColor = mix(lower, upper, share.y);
}`;

class GlPainter {
  constructor(canvas, gl) {
    this.canvas = canvas;
    this.gl = gl;
    this.program = this.link();
    gl.useProgram(this.program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    const corner = gl.getAttribLocation(this.program, "corner");
    gl.enableVertexAttribArray(corner);
    gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    this.frameTexture = this.texture(0, "frame");
    this.paletteTexture = this.texture(1, "palette");
    this.frameSize = gl.getUniformLocation(this.program, "frameSize");
    this.pictureSize = gl.getUniformLocation(this.program, "pictureSize");
    this.textureWidth = 0;
    this.textureHeight = 0;
  }

  link() {
    const gl = this.gl;
    const program = gl.createProgram();
    for (const [kind, source] of [[gl.VERTEX_SHADER, kVertexShader],
                                  [gl.FRAGMENT_SHADER, kFragmentShader]]) {
      const shader = gl.createShader(kind);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) {
        throw new Error(gl.getShaderInfoLog(shader));
      }
      gl.attachShader(program, shader);
    }
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
      throw new Error(gl.getProgramInfoLog(program));
    }
    return program;
  }

  // A texture whose texels are read one by one, on texture unit `unit`.
  texture(unit, name) {
    const gl = this.gl;
    const texture = gl.createTexture();
    gl.activeTexture(gl.TEXTURE0 + unit);
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.uniform1i(gl.getUniformLocation(this.program, name), unit);
    return texture;
  }

  resize() {
    this.gl.viewport(0, 0, this.canvas.width, this.canvas.height);
  }

  clear() {
    this.gl.clearColor(0, 0, 0, 1);
    this.gl.clear(this.gl.COLOR_BUFFER_BIT);
  }

  paint(frame, rows, paletteChanged) {
    const gl = this.gl;
    if (paletteChanged) {
      gl.activeTexture(gl.TEXTURE1);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 256, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                    frame.palette);
    }
    gl.activeTexture(gl.TEXTURE0);
    const { width, height, indices } = frame;
    if (width !== this.textureWidth || height !== this.textureHeight) {
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.LUMINANCE, width, height, 0, gl.LUMINANCE,
                    gl.UNSIGNED_BYTE, indices);
      this.textureWidth = width;
      this.textureHeight = height;
    } else {
      for (const { first, count } of rows) {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, first, width, count, gl.LUMINANCE,
                         gl.UNSIGNED_BYTE, indices.subarray(first * width, (first + count) * width));
      }
    }
    if (rows.length === 0) return;  // a palette entry that no pixel shows
    gl.uniform2f(this.frameSize, width, height);
    gl.uniform2f(this.pictureSize, this.canvas.width, this.canvas.height);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  }
}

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

// The painter for `canvas`: `?present=webgl` or `?present=canvas` in the page's address asks
// for one; without, WebGL where a graphics card draws it.
function makePainter(canvas) {
  const asked = new URLSearchParams(location.search).get("present");
  if (asked === "webgl" || (asked !== "canvas" && webglOnGraphicsCard())) {
    const gl = canvas.getContext("webgl", { alpha: false, antialias: false, depth: false,
                                            stencil: false, premultipliedAlpha: false });
    if (gl) {
      try {
        return { painter: new GlPainter(canvas, gl), canvas };
      } catch (error) {
        console.warn("zyzy: no WebGL scaling:", error.message);
        // The canvas keeps its WebGL context for good: a fresh one takes its place.
        const fresh = canvas.cloneNode(false);
        canvas.replaceWith(fresh);
        canvas = fresh;
      }
    }
  }
  return { painter: new CanvasPainter(canvas), canvas };
}

// The presenter the game's frames go to (Module.zyzyPresenter): it keeps the canvas at the
// device pixels of its box on the screen, through resizes and changes of the pixel ratio.
function zyzyPresenter(canvasAtStart) {
  const { painter, canvas } = makePainter(canvasAtStart);
  const frame = new KeptFrame();
  const presenter = {
    kind: painter instanceof GlPainter ? "webgl" : "canvas",
    canvas,
    get frameWidth() { return frame.width; },
    get frameHeight() { return frame.height; },
    show(pixels, width, height, rows, palette) {
      const resized = frame.take(pixels, width, height, rows, palette);
      painter.paint(frame, resized ? frame.allRows() : rows, resized || palette !== null);
    },
    blank() {
      frame.forget();
      painter.clear();
    },
  };

  const resize = (width, height) => {
    if (width <= 0 || height <= 0 || (width === canvas.width && height === canvas.height)) return;
    canvas.width = width;
    canvas.height = height;
    painter.resize();
    if (frame.width > 0) {
      painter.paint(frame, frame.allRows(), true);
    } else {
      painter.clear();
    }
  };
  // The box's size in CSS pixels times the ratio, again whenever the box changes size (the
  // window did) or the ratio changes (zoom, or a move to another screen).
  const fit = () => {
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    resize(Math.round(box.width * ratio), Math.round(box.height * ratio));
  };
  new ResizeObserver(fit).observe(canvas);
  const watchRatio = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener(
      "change", () => {
        fit();
        watchRatio();
      }, { once: true });
  };
  watchRatio();
  fit();

  const gl = painter.gl;
  if (gl) {
    // A lost context (the graphics driver was reset) comes back empty: everything again.
    canvas.addEventListener("webglcontextlost", (event) => event.preventDefault());
    canvas.addEventListener("webglcontextrestored", () => {
      Object.assign(painter, new GlPainter(canvas, gl));
      painter.resize();
      if (frame.width > 0) painter.paint(frame, frame.allRows(), true);
    });
  }
  return presenter;
}

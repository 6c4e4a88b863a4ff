// SPDX-License-Identifier: MIT
// Scales the game's frames to the canvas's device pixels: every row and every column of the
// frame covers the same share of the picture, as on the old monitor, whole device pixels of its
// own and a blend of two where its edge falls inside one. The graphics card looks the palette
// indices' colours up and scales them (WebGL), or the page does (a 2D canvas). The page loads
// this file, and so does the worker that draws there when the browser has OffscreenCanvas.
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

  // Takes the changed `rows` from `packed`, their pixels one after the other, and the
  // `palette` (null: unchanged). A frame of another size comes with all of its rows.
  take(packed, width, height, rows, palette) {
    if (width !== this.width || height !== this.height) {
      this.width = width;
      this.height = height;
      this.indices = new Uint8Array(width * height);
    }
    let at = 0;
    for (const { first, count } of rows) {
      this.indices.set(packed.subarray(at, at + count * width), first * width);
      at += count * width;
    }
    if (palette) this.palette.set(palette);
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
// then laid over the device rows it covers. With `strips` (strips.js), the canvas's device rows
// go to the strips over it, and the canvas itself only keeps the picture's size.
class CanvasPainter {
  constructor(canvas, strips = null) {
    this.canvas = canvas;
    this.strips = strips;
    this.context = canvas.getContext("2d", { alpha: false });
    if (strips) strips.resize(canvas.width, canvas.height, 1);
    this.colours = new Uint32Array(256);
    this.image = null;
  }

  resize(ratio) {
    this.image = null;  // made again for the new size when something is drawn
    if (this.strips) {
      this.strips.resize(this.canvas.width, this.canvas.height, ratio);
      this.clearCanvas();  // once, for the page's placeholder canvas to take the new size
    }
  }

  clear() {
    if (this.strips) {
      this.strips.clear();
    } else {
      this.clearCanvas();
    }
  }

  clearCanvas() {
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
    if (this.strips) {
      this.strips.put(this.image, from, to);
      return;
    }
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

// What the canvas shows: the frame as the game sent it and the painter that scales it, "webgl"
// or "canvas" (into `strips` over the canvas where the page made them); throws when WebGL
// cannot draw here.
class Screen {
  constructor(canvas, kind, strips = []) {
    this.canvas = canvas;
    this.frame = new KeptFrame();
    this.painter = null;
    this.ratio = 1;
    if (kind === "webgl") {
      const gl = canvas.getContext("webgl", { alpha: false, antialias: false, depth: false,
                                              stencil: false, premultipliedAlpha: false });
      if (!gl) throw new Error("no WebGL context");
      this.painter = new GlPainter(canvas, gl);
      // A lost context (the graphics driver was reset) comes back empty: everything again.
      canvas.addEventListener("webglcontextlost", (event) => event.preventDefault());
      canvas.addEventListener("webglcontextrestored", () => {
        this.painter = new GlPainter(canvas, gl);
        this.paintAll();
      });
    } else {
      this.painter = new CanvasPainter(canvas,
                                       strips.length > 0 ? new StripContexts(strips) : null);
    }
  }

  show(packed, width, height, rows, palette) {
    const resized = width !== this.frame.width || height !== this.frame.height;
    this.frame.take(packed, width, height, rows, palette);
    this.painter.paint(this.frame, rows, resized || palette !== null);
  }

  blank() {
    this.frame.forget();
    this.painter.clear();
  }

  // The canvas at `width` x `height` device pixels, `ratio` of them to a CSS pixel.
  resize(width, height, ratio = 1) {
    if (width === this.canvas.width && height === this.canvas.height && ratio === this.ratio) {
      return;
    }
    this.canvas.width = width;
    this.canvas.height = height;
    this.ratio = ratio;
    this.paintAll();
  }

  paintAll() {
    this.painter.resize(this.ratio);
    if (this.frame.width > 0) {
      this.painter.paint(this.frame, this.frame.allRows(), true);
    } else {
      this.painter.clear();
    }
  }
}

// Carries out the page's messages to the screen (start, resize, show, blank), in the worker or
// on the page's own thread; `failed` hears why the screen cannot draw, `painted` that a frame
// was drawn.
function screenReceiver(failed, painted = () => {}) {
  let screen = null;
  return (message) => {
    if (!screen && !message.start) return;  // it failed: the page starts another
    try {
      if (message.start) {
        screen = new Screen(message.start.canvas, message.start.kind, message.start.strips);
      } else if (message.resize) {
        const { width, height, ratio } = message.resize;
        screen.resize(width, height, ratio);
      } else if (message.show) {
        const { packed, width, height, rows, palette } = message.show;
        screen.show(packed, width, height, rows, palette);
        painted();
      } else if (message.blank) {
        screen.blank();
      }
    } catch (error) {
      screen = null;
      failed(String(error && error.message));
    }
  };
}

if (typeof WorkerGlobalScope !== "undefined" && self instanceof WorkerGlobalScope) {
  importScripts("strips.js");
  const receive = screenReceiver((why) => self.postMessage({ failed: why }),
                                 () => self.postMessage({ painted: true }));
  self.onmessage = ({ data }) => receive(data);
}

// SPDX-License-Identifier: MIT
// The speaker's output on the browser's audio thread: it plays the samples the game renders,
// which come in pieces through its message port, from a queue. The queue first fills up a little,
// so that the game's next piece comes before it runs dry; when it does run dry (the game went
// quiet, or stalled) it plays silence, tells the page the loudest sample of what it played, and
// fills up again. An empty piece ends a sound: what is queued plays without waiting for more.
"use strict";

// Seconds of sound the queue holds before it plays: more than the game's longest sleep while a
// sound plays, and late timers besides.
const kLeadSeconds = 0.06;
// More than this queued (the output stalled), and the oldest pieces are dropped.
const kMostSeconds = 0.25;

class SpeakerQueue {
  // Samples come at `inputRate` and are played at `outputRate`, each output sample the input
  // sample nearest before it; `ranDry(loudest)` is called each time the queue runs dry.
  constructor(inputRate, outputRate, ranDry) {
    this.ranDry = ranDry;
    this.step = inputRate / outputRate;
    this.lead = kLeadSeconds * inputRate;
    this.most = kMostSeconds * inputRate;
    this.pieces = [];
    this.at = 0;  // the place in the first piece, in input samples
    this.queued = 0;  // input samples in the pieces, the first one's played part included
    this.playing = false;
    this.ending = false;
    this.loudest = 0;
  }

  add(samples) {
    if (samples.length === 0) {
      this.ending = true;
      return;
    }
    this.pieces.push(samples);
    this.queued += samples.length;
    while (this.queued - this.at > this.most && this.pieces.length > 1) {
      this.queued -= this.pieces.shift().length;
      this.at = 0;
    }
  }

  fill(output) {
    if (!this.playing) {
      const left = this.queued - this.at;
      this.playing = left >= this.lead || (this.ending && left > 0);
    }
    let i = 0;
    for (; this.playing && i < output.length; ++i) {
      const piece = this.pieces[0];
      const sample = piece[Math.floor(this.at)];
      output[i] = sample;
      this.loudest = Math.max(this.loudest, Math.abs(sample));
      this.at += this.step;
      while (this.pieces.length > 0 && this.at >= this.pieces[0].length) {
        this.at -= this.pieces[0].length;
        this.queued -= this.pieces.shift().length;
      }
      if (this.pieces.length === 0) {
        this.playing = false;
        this.ending = false;
        this.at = 0;
        this.ranDry(this.loudest);
        this.loudest = 0;
      }
    }
    output.fill(0, i);
  }
}

if (typeof registerProcessor === "function") {
  class SpeakerProcessor extends AudioWorkletProcessor {
    constructor(options) {
      super();
      this.queue = new SpeakerQueue(options.processorOptions.rate, sampleRate,
                                    (loudest) => this.port.postMessage(loudest));
      this.port.onmessage = (event) => this.queue.add(event.data);
    }

    process(inputs, outputs) {
      this.queue.fill(outputs[0][0]);
      return true;
    }
  }
  registerProcessor("zyzy-speaker", SpeakerProcessor);
}

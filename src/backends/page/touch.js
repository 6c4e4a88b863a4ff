// SPDX-License-Identifier: MIT
// The page's own controls for a player without a keyboard: on-screen keys beside or below the
// game's picture, a text field that brings up the phone's keyboard while the game reads a line,
// and gamepads. Each sends the key events a real keyboard would, to the window the game's keys
// come from, so the game cannot tell them from typing.
"use strict";

const touch = {
  controls: null,  // the on-screen keys, shown on touch screens or when the player asks
  field: null,     // the text field of a line entry
  toggle: null,    // the player's switch for the on-screen keys
  choice: null,    // the player's: "on", "off", or null to follow the screen
  reading: false,  // the game reads a typed line
  typed: "",       // what of the field's text the game has got so far
  repeat: null,    // the held key that auto-repeats: {button, timer}
  locks: { numLock: false, capsLock: false },  // as the last real key press found them
  pads: new Map(),  // gamepad index: the buttons and the stick as the last frame found them
  polling: false,
};

// The keyboard's facts the game handed over (PageKeys). Until the game starts there are none:
// the keys do not repeat yet and the field types nothing.
function gameKeys() {
  return (typeof Module !== "undefined" && Module.zyzyKeys) || null;
}

// A key without a character is named as its physical key; Space types a blank.
function keyNameOf(code) {
  return code === "Space" ? " " : code;
}

// The key event of `code` going down (or up), as the keyboard sends it with the lock keys as
// they stand; `key` is what the layout gives for it.
function sendKey(type, code, key = keyNameOf(code), shift = false, repeat = false) {
  window.dispatchEvent(new KeyboardEvent(type, {
    code, key, shiftKey: shift, repeat, bubbles: true, cancelable: true,
    modifierNumLock: touch.locks.numLock, modifierCapsLock: touch.locks.capsLock,
  }));
}

// A key struck once: down and up.
function strike(code, key = keyNameOf(code), shift = false) {
  sendKey("keydown", code, key, shift);
  sendKey("keyup", code, key, shift);
}

// A character is typed by the US layout's key that gives it, with Shift where that takes it;
// a character the layout lacks comes from the ISO keyboard's extra key, where national layouts
// put theirs.
const kOtherCharacterCode = "IntlBackslash";
function typeCharacter(character) {
  const keys = gameKeys();
  if (!keys) return;
  const [code, shift] = keys.characters[character] || [kOtherCharacterCode, false];
  strike(code, character, shift);
}

// --- The on-screen keys ---------------------------------------------------------------------

// The PC's typematic: a held key goes down again after a delay, then at a steady rate, and
// only the key pressed last repeats.
function stopRepeat(button) {
  if (!touch.repeat || (button && touch.repeat.button !== button)) return;
  clearTimeout(touch.repeat.timer);
  clearInterval(touch.repeat.timer);
  touch.repeat = null;
}

function startRepeat(button, code) {
  stopRepeat();
  const keys = gameKeys();
  if (!keys) return;
  const repeat = { button, timer: null };
  repeat.timer = setTimeout(() => {
    repeat.timer = setInterval(() => sendKey("keydown", code, keyNameOf(code), false, true),
                               1000 / keys.repeatsPerSecond);
  }, keys.repeatDelaySeconds * 1000);
  touch.repeat = repeat;
}

// An on-screen key: down while a finger is on it, up when the finger lifts or slides off.
function keyButton(label, code, className) {
  const button = document.createElement("button");
  button.textContent = label;
  button.className = "key " + className;
  button.tabIndex = -1;  // never the focus: the keys belong to the game
  button.dataset.code = code;
  button.addEventListener("pointerdown", (event) => {
    event.preventDefault();  // no focus moves, no mouse events follow
    // The browser keeps a finger's events for the button it touched; let go, so that sliding
    // off the button leaves it.
    if (button.hasPointerCapture(event.pointerId)) button.releasePointerCapture(event.pointerId);
    if (button.classList.contains("held")) return;  // a second finger on the same key
    button.classList.add("held");
    sendKey("keydown", code);
    startRepeat(button, code);
  });
  const release = () => {
    if (!button.classList.contains("held")) return;
    button.classList.remove("held");
    stopRepeat(button);
    sendKey("keyup", code);
  };
  for (const type of ["pointerup", "pointercancel", "pointerleave"]) {
    button.addEventListener(type, release);
  }
  return button;
}

// Every key held lets go, as when the fingers lift (the keys hidden, the page left).
function releaseAll() {
  for (const button of touch.controls.querySelectorAll(".held")) {
    button.dispatchEvent(new PointerEvent("pointercancel"));
  }
}

function pageButton(label, className, action) {
  const button = document.createElement("button");
  button.textContent = label;
  button.className = className;
  button.tabIndex = -1;
  button.addEventListener("pointerdown", (event) => event.preventDefault());
  button.addEventListener("click", action);
  return button;
}

function buildControls() {
  const controls = document.createElement("div");
  controls.id = "controls";
  const arrows = document.createElement("div");
  arrows.id = "pad-left";
  arrows.className = "pad";
  const cross = document.createElement("div");
  cross.className = "arrows";
  cross.append(keyButton("\u25b2", "ArrowUp", "up"), keyButton("\u25c0", "ArrowLeft", "left"),
               keyButton("\u25b6", "ArrowRight", "right"),
               keyButton("\u25bc", "ArrowDown", "down"));
  arrows.append(cross);
  const actions = document.createElement("div");
  actions.id = "pad-right";
  actions.className = "pad";
  const row = document.createElement("div");
  row.className = "row";
  row.append(keyButton("ESC", "Escape", "esc"), keyButton("ENTER", "Enter", "enter"));
  const drop = keyButton("DROP", "Space", "drop");
  const fullscreen = pageButton("FULLSCREEN", "fullscreen", () => toggleFullscreen());
  fullscreen.hidden = !document.fullscreenEnabled;
  actions.append(row, drop, fullscreen);
  controls.append(arrows, actions);
  controls.addEventListener("contextmenu", (event) => event.preventDefault());
  return controls;
}

// --- The line entry ---------------------------------------------------------------------------

// What the field's text became since the game last got it, as the keys that make it so: the
// phone's keyboard may rewrite a whole word as it corrects it.
function sendFieldChange() {
  const now = touch.field.value;
  let same = 0;
  while (same < now.length && same < touch.typed.length && now[same] === touch.typed[same]) {
    same += 1;
  }
  for (let i = touch.typed.length; i > same; i -= 1) strike("Backspace");
  for (const character of now.slice(same)) typeCharacter(character);
  touch.typed = now;
}

function buildField() {
  const field = document.createElement("input");
  field.id = "line-entry";
  field.type = "text";
  field.hidden = true;
  field.placeholder = "type here";
  field.autocomplete = "off";
  field.spellcheck = false;
  field.setAttribute("autocapitalize", "characters");
  field.setAttribute("autocorrect", "off");
  field.setAttribute("enterkeyhint", "done");
  // A real key with a code of its own goes to the game as it is, and the game keeps it from the
  // field; the phone's keyboard sends "Unidentified" keys instead, and then its text comes here.
  field.addEventListener("input", sendFieldChange);
  field.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && event.code !== "Enter") {
      event.preventDefault();
      strike("Enter");
    }
  });
  field.addEventListener("blur", () => {
    if (touch.reading && controlsShown()) setTimeout(() => focusField(), 0);
  });
  return field;
}

function focusField() {
  if (touch.reading && controlsShown()) touch.field.focus({ preventScroll: true });
}

// The game starts or stops reading a line.
function textEntry(reading) {
  touch.reading = reading;
  touch.field.value = "";
  touch.typed = "";
  touch.field.hidden = !reading;
  if (reading) {
    focusField();
  } else {
    touch.field.blur();
  }
}

// --- Gamepads --------------------------------------------------------------------------------

// Where the stick leans on one axis (-1, 0 or 1), given where it leaned before.
function stickLean(keys, travel, before) {
  if (travel >= keys.stickPushed) return 1;
  if (travel <= -keys.stickPushed) return -1;
  if (travel > -keys.stickReleased && travel < keys.stickReleased) return 0;
  return before;
}

// A button pressed or the stick pushed strikes its key once, as in the window.
function readPad(keys, pad) {
  const before = touch.pads.get(pad.index) || { buttons: [], lean: [0, 0] };
  const now = { buttons: pad.buttons.map((button) => button.pressed), lean: [0, 0] };
  for (const [index, code] of keys.padButtons) {
    if (now.buttons[index] && !before.buttons[index]) strike(code);
  }
  for (const axis of [0, 1]) {
    now.lean[axis] = stickLean(keys, pad.axes[axis] || 0, before.lean[axis]);
    if (now.lean[axis] !== 0 && now.lean[axis] !== before.lean[axis]) {
      strike(keys.stickKeys[axis][now.lean[axis] < 0 ? 0 : 1]);
    }
  }
  touch.pads.set(pad.index, now);
}

// Pads are read on every frame while one is connected, and not at all otherwise.
function pollPads() {
  const pads = Array.from(navigator.getGamepads ? navigator.getGamepads() : [])
    .filter((pad) => pad && pad.connected);
  const keys = gameKeys();
  for (const pad of pads) {
    // Only a pad the browser maps as the standard one has its buttons where the table says.
    if (keys && pad.mapping === "standard") readPad(keys, pad);
  }
  for (const index of touch.pads.keys()) {
    if (!pads.some((pad) => pad.index === index)) touch.pads.delete(index);
  }
  touch.polling = pads.length > 0;
  if (touch.polling) requestAnimationFrame(pollPads);
}

function startPollingPads() {
  if (touch.polling) return;
  touch.polling = true;
  requestAnimationFrame(pollPads);
}

// --- Showing the controls ----------------------------------------------------------------------

const kTouchScreens = matchMedia("(any-pointer: coarse)");
const kChoiceKey = "zyzy-touch-controls";

// "on", "off", or null to follow the screen; kept for the next visit where the page may.
function readChoice() {
  try {
    return localStorage.getItem(kChoiceKey);
  } catch (error) {
    return null;  // no storage for this page
  }
}

function controlsShown() {
  return document.body.classList.contains("touch");
}

function showControls() {
  const shown = touch.choice ? touch.choice === "on" : kTouchScreens.matches;
  document.body.classList.toggle("touch", shown);
  touch.toggle.textContent = shown ? "hide keys" : "touch keys";
  if (!shown) releaseAll();
  focusField();
}

function toggleControls() {
  touch.choice = controlsShown() ? "off" : "on";
  try {
    localStorage.setItem(kChoiceKey, touch.choice);
  } catch (error) {
    // the choice lasts as long as the page
  }
  showControls();
}

touch.choice = readChoice();
touch.controls = buildControls();
touch.field = buildField();
touch.toggle = pageButton("touch keys", "controls-toggle rests", toggleControls);
document.body.insertBefore(touch.controls, page.cover);  // the cover stays on top of them
document.body.insertBefore(touch.field, page.cover);
document.body.insertBefore(touch.toggle, page.cover);
showControls();
kTouchScreens.addEventListener("change", showControls);

// The lock keys of a real keyboard, for the keys the page sends in its name.
window.addEventListener("keydown", (event) => {
  if (!event.isTrusted) return;
  touch.locks.numLock = event.getModifierState("NumLock");
  touch.locks.capsLock = event.getModifierState("CapsLock");
}, true);
window.addEventListener("gamepadconnected", startPollingPads);
window.addEventListener("blur", releaseAll);
Module.zyzyTextEntry = textEntry;

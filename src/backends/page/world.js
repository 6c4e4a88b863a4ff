// SPDX-License-Identifier: MIT
// The world table beside the game, shown only where the page's host names a server in world.json
// beside index.html. A finished run goes to that server only when the player clicks to send it;
// the server replays it and books what the game booked. Names are other players' text: they are
// only ever set as text, never as markup.
"use strict";

const kWorldRows = 10;

const world = {
  server: null,  // the server's address, ending in a slash; null: no world table
  panel: null,
  table: null,
  send: null,
  answer: null,
  recording: null,  // the last finished run's, until it is sent
  settled: false,  // world.json read, or found missing
};

function worldAddress(path) {
  return new URL(path, world.server).href;
}

// The server's errors come as {"error": "..."}; anything else is said plainly.
async function worldReply(response) {
  let body = null;
  try {
    body = await response.json();
  } catch (error) {
    body = null;
  }
  if (!response.ok) {
    const reason = body && typeof body.error === "string" ? body.error
                                                          : "the server answered " + response.status;
    throw new Error(reason);
  }
  return body;
}

function worldCell(row, text) {
  const cell = document.createElement("td");
  cell.textContent = String(text);
  row.append(cell);
}

function showWorldRows(rows) {
  const body = world.table.tBodies[0];
  body.replaceChildren();
  for (const entry of rows) {
    const row = document.createElement("tr");
    worldCell(row, entry.rank);
    worldCell(row, entry.name);
    worldCell(row, entry.score);
    worldCell(row, String(entry.date).slice(0, 10));  // the day is enough beside the game
    body.append(row);
  }
  world.table.caption.textContent = rows.length ? "world table" : "world table: no rows yet";
}

async function refreshWorldTable() {
  try {
    const answer = await fetch(worldAddress(`api/scores?limit=${kWorldRows}`),
                               { cache: "no-store", credentials: "omit" });
    const body = await worldReply(answer);
    showWorldRows(Array.isArray(body.scores) ? body.scores : []);
  } catch (error) {
    world.table.caption.textContent = "world table: the server does not answer";
  }
}

// The rows the run booked, each with its world rank, or the server's reason for booking none.
function saidOfBooking(body) {
  const rows = Array.isArray(body.rows) ? body.rows : [];
  const booked = rows.map((row) => `${row.name} ${row.score} points: world rank ${row.rank}`);
  return (body.duplicate ? "sent before: " : "booked: ") + booked.join("; ");
}

async function sendWorldRun() {
  const recording = world.recording;
  if (!recording) return;
  world.send.disabled = true;
  world.answer.textContent = "sending the run\u2026";
  try {
    // Plain text is a post the browser sends without asking the server first.
    const answer = await fetch(worldAddress("api/runs"), {
      method: "POST", body: recording, headers: { "Content-Type": "text/plain" },
      cache: "no-store", credentials: "omit" });
    world.answer.textContent = saidOfBooking(await worldReply(answer));
    world.recording = null;
    world.send.hidden = true;
  } catch (error) {
    world.answer.textContent = "not booked: " + error.message;
    world.send.disabled = false;
  }
  refreshWorldTable();
}

// Every finished run is offered: whether it books a world row is the server's replay to say,
// from the shipped table, which the player's own table here need not be.
function offerWorldRun(recording) {
  if (!world.server || !recording) return;
  world.recording = recording;
  world.answer.textContent = "";
  world.send.disabled = false;
  world.send.hidden = false;
  world.panel.classList.add("open");
}

function buildWorldPanel() {
  world.panel = document.createElement("aside");
  world.panel.id = "world";
  world.table = document.createElement("table");
  world.table.createCaption().textContent = "world table";
  const head = world.table.createTHead().insertRow();
  for (const title of ["#", "name", "score", "date"]) {
    const cell = document.createElement("th");
    cell.textContent = title;
    head.append(cell);
  }
  world.table.createTBody();
  world.send = document.createElement("button");
  world.send.id = "world-send";
  world.send.textContent = "send this run to the world table";
  world.send.hidden = true;
  world.send.addEventListener("click", (event) => {
    event.currentTarget.blur();  // Space and Enter belong to the game, not to the button
    sendWorldRun();
  });
  world.answer = document.createElement("p");
  world.answer.id = "world-answer";
  world.panel.append(world.table, world.send, world.answer);
  // On a phone the table waits behind a button of its own, off the keys.
  const toggle = document.createElement("button");
  toggle.id = "world-toggle";
  toggle.textContent = "world";
  toggle.addEventListener("click", (event) => {
    world.panel.classList.toggle("open");
    event.currentTarget.blur();
  });
  document.body.append(world.panel, toggle);
  document.body.classList.add("world");
}

// The service worker answers a missing world.json as no server, where the network would have
// the console complain of a missing file: on the first visit the page waits for it to take over.
// A page it cannot keep (plain http from another machine) asks the network itself.
function whenKept() {
  if (!("serviceWorker" in navigator) || navigator.serviceWorker.controller) {
    return Promise.resolve();
  }
  return new Promise((resolve) => {
    navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true });
  });
}

// The host's choice: a missing world.json, or one that names no http(s) server, is no world
// table, and nothing is said, as a page opened from the disk may not fetch it at all.
async function startWorldTable() {
  if (location.protocol === "file:") return;
  await readWorldSettings();
  world.settled = true;
  if (!world.server) return;
  buildWorldPanel();
  refreshWorldTable();
}

async function readWorldSettings() {
  try {
    await whenKept();
    const answer = await fetch("world.json", { cache: "no-store" });
    if (!answer.ok) return;
    const settings = await answer.json();
    if (!settings || typeof settings.server !== "string") return;
    const address = new URL(settings.server);
    if (address.protocol !== "https:" && address.protocol !== "http:") return;
    if (!address.pathname.endsWith("/")) address.pathname += "/";
    world.server = address.href;
  } catch (error) {
    world.server = null;
  }
}

startWorldTable();

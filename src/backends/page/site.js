// SPDX-License-Identifier: MIT
// The page as a site serves it: a copy kept for offline play by the service worker, and, inside
// another page's frame, the keys of the game kept from scrolling the page around it.
"use strict";

// The manifest that makes the page an app to install, linked only when the page is served: a
// page opened as a file may not fetch it.
function linkManifest() {
  const link = document.createElement("link");
  link.rel = "manifest";
  link.href = "manifest.webmanifest";
  document.head.append(link);
}

// Called once the game's files are loaded: a newer build's worker found on this visit may take
// over now, as this page fetches nothing more of its own build; `onNewBuild` is called when it
// has, and the next visit is the new build. Without service workers (a page served over plain
// http from another machine) the page still plays, from the network.
function keepPageOffline(onNewBuild) {
  if (!("serviceWorker" in navigator)) return;
  const kept = navigator.serviceWorker.controller !== null;  // else the first visit's worker
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (kept) onNewBuild();
  });
  const takeOver = (worker) => {
    if (worker) worker.postMessage("take over");
  };
  navigator.serviceWorker.register("service-worker.js").then((registration) => {
    takeOver(registration.waiting);
    registration.addEventListener("updatefound", () => {
      const worker = registration.installing;
      worker.addEventListener("statechange", () => {
        if (worker.state === "installed") takeOver(worker);
      });
    });
  }).catch((error) => console.warn("zyzy: the page is not kept for offline play:", error));
}

// The game takes its keys while it runs; before it starts and after it ends the keys that
// scroll would move the page around a frame the game sits in.
const kScrollingKeys = new Set(["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Space",
                                "PageUp", "PageDown", "Home", "End"]);
window.addEventListener("keydown", (event) => {
  const typing = event.target instanceof HTMLInputElement || event.target.isContentEditable;
  if (kScrollingKeys.has(event.code) && !typing) event.preventDefault();
});

// SPDX-License-Identifier: MIT
// The game's side of the page's own controls: two calls into the page's script.
#include "backends/page/WebControls.h"

#include <emscripten.h>

#include "backends/page/PageKeys.h"

namespace zyzy {

namespace {

// clang-format off

EM_JS(void, setControlsKeys, (const char* json), {
    Module.zyzyKeys = JSON.parse(UTF8ToString(json));
});

EM_JS(void, setControlsTextEntry, (int reading), {
    if (Module.zyzyTextEntry) Module.zyzyTextEntry(reading !== 0);
});

// clang-format on

}  // namespace

void tellControlsTheKeys() {
    setControlsKeys(pageKeysJson().c_str());
}

void tellControlsTextEntry(bool reading) {
    setControlsTextEntry(reading ? 1 : 0);
}

}  // namespace zyzy

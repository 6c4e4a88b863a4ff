// SPDX-License-Identifier: MIT
// The page's own controls (touch.js: the on-screen keys, the text field for the phone's
// keyboard, the gamepads): what the game tells them.
#pragma once

namespace zyzy {

// Hands the controls the keyboard's facts (PageKeys) as Module.zyzyKeys.
void tellControlsTheKeys();

// The game reads a typed line (true) or no longer does (false): the controls bring up the
// phone's keyboard meanwhile.
void tellControlsTextEntry(bool reading);

}  // namespace zyzy

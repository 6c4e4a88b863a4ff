// SPDX-License-Identifier: MIT
// What the page's own controls need to know of the keyboard, handed to its script so that the
// script repeats none of it: the typematic repeat, the key that types each character, and the
// gamepad's keys.
#pragma once

#include <string>

namespace zyzy {

// One JSON object:
//   repeatDelaySeconds, repeatsPerSecond   a held key's auto-repeat
//   characters   {"a": ["KeyA", false], "A": ["KeyA", true], ...}: the browser's name of the
//                US layout's key that types each printable character, and whether with Shift
//   padButtons   [[12, "ArrowUp"], ...]: the standard pad's button index (as the browser's
//                Gamepad API numbers them) and the key it stands for
//   stickKeys    [["ArrowLeft", "ArrowRight"], ["ArrowUp", "ArrowDown"]]: the keys of the left
//                stick's axes 0 and 1 pushed to the negative and the positive side
//   stickPushed, stickReleased   the stick's travel past which it is pushed, and back
std::string pageKeysJson();

}  // namespace zyzy

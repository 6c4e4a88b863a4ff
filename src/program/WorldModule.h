// SPDX-License-Identifier: MIT
// What the game and the world table's client module agree on: the module's file, where it is
// installed, and its one entry, which hands its answer back through a callback so that no
// object of either side's library crosses between them.
#pragma once

namespace zyzy {

inline constexpr const char* kWorldModuleFile = "zyzy-world.so";
// The module beside the program (a build, a game unpacked) or in the installed tree's
// PREFIX/LIBDIR/zyzy, seen from PREFIX/games.
#ifdef ZYZY_WORLD_MODULE_DIR
inline constexpr const char* kInstalledWorldModuleFolder = ZYZY_WORLD_MODULE_DIR;
#endif
inline constexpr const char* kWorldSendSymbol = "zyzySendToWorld";

// Gets the lines to show the player, once.
using WorldAnswer = void (*)(const char* text, void* context);
// Sends the recording at the path `recording` to the world table at `url`.
using WorldSend = void (*)(const char* url, const char* recording, WorldAnswer answer,
                           void* context);

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The game's side of the world table: the address checked on the command line, and the
// recording handed to the client module (WorldSender.cpp), loaded from the program's own
// folder only when a game is sent. Builds without cpp-httplib have no module and refuse --world.
#include "program/WorldClient.h"

#include <regex>

#include "program/WorldUrl.h"

#ifdef ZYZY_WORLD_CLIENT
#include <dlfcn.h>

#include <system_error>

#include "backends/window/ProgramFolder.h"
#include "program/WorldModule.h"
#endif

namespace zyzy {

bool isWorldUrl(const std::string& url) {
    return std::regex_match(url, worldUrlPattern());
}

#ifdef ZYZY_WORLD_CLIENT

namespace {

// Only the program's own folder is looked in, never a search path: the module is a part of
// the program, not something the environment may swap.
std::filesystem::path worldModule() {
    const std::filesystem::path folder = programFolder();
    if (folder.empty()) return {};
    for (const std::filesystem::path& place :
         {folder / kWorldModuleFile, folder / kInstalledWorldModuleFolder / kWorldModuleFile}) {
        std::error_code unknown;
        if (std::filesystem::is_regular_file(place, unknown)) return place;
    }
    return {};
}

}  // namespace

bool haveWorldClient() {
    return !worldModule().empty();
}

std::string sendToWorld(const std::string& url, const std::filesystem::path& recording) {
    const std::filesystem::path module = worldModule();
    if (module.empty())
        return std::string("the world table's client is missing: ") + kWorldModuleFile + "\n";
    // Kept loaded to the end: the program ends soon after, and what OpenSSL sets up is not
    // meant to be unloaded.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return std::string("cannot load the world table's client: ") + dlerror() + "\n";
    auto send = reinterpret_cast<WorldSend>(dlsym(handle, kWorldSendSymbol));
    if (!send) return "the world table's client " + module.string() + " is not this game's\n";
    std::string said;
    send(
        url.c_str(), recording.c_str(),
        [](const char* text, void* context) { *static_cast<std::string*>(context) = text; }, &said);
    return said;
}

#else

bool haveWorldClient() {
    return false;
}

std::string sendToWorld(const std::string&, const std::filesystem::path&) {
    return "this build of zyzy cannot send to a world table";
}

#endif

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// Reading a script: each line becomes timed entries, `type` and `hold` spread into
// single presses, and after a stable sort by time each press takes the lock state of its moment.
#include "replay/Script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>

#include "pc/PathText.h"
#include "pc/PcKeys.h"
#include "pc/SafeFiles.h"
#include "replay/Decimals.h"
#include "replay/ScriptClock.h"

namespace zyzy {

namespace {

constexpr int kMaxHour = 23;
constexpr int kMaxMinute = 59;
constexpr int kMaxSecond = 59;
// The longest hold: an hour of auto-repeat is already more than 100000 presses.
constexpr double kMaxHoldSeconds = 3600.0;
// What a script can make the program hold. Each timed entry (a key, a character of a `type`, a
// press of a hold, a lock, a shot, an end) costs some 250 bytes while the script is read: the
// longest hold is 107987 of them, and no game needs more than a few thousand, so 200000 leave
// room for an hour's hold and a game around it, at some 50 MB. A line holds one command, and
// no command needs more than a few dozen characters; a script file holds a day of a player's
// presses in a few megabytes.
constexpr std::size_t kMaxEntries = 200000;
constexpr std::size_t kMaxLineLength = 4096;
constexpr std::size_t kMaxScriptBytes = 16 << 20;
// Times are decimals on a binary machine: a repeat meant to fall on the end of a hold must
// not be lost to the last bit of a double.
constexpr double kTimeTolerance = 1e-9;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

struct Token {
    std::string text;
    bool quoted = false;
};

// One timed entry before the lock states are applied.
struct Entry {
    enum class Kind { key, shot, end, lock };
    Kind kind = Kind::key;
    double time = 0.0;
    int line = 0;
    std::string name;                  // key: a key name (none for a character); shot: its name
    std::optional<char> keyCharacter;  // key: a character of a `type` string
    bool capsLockKey = false;          // lock: CapsLock, else NumLock
    bool lockOn = false;
};

struct LockState {
    bool numLock = false;
    bool capsLock = false;
};

class LineParser {
public:
    LineParser(int lineNumber, std::vector<Entry>& entries, Script& script)
        : line_(lineNumber), entries_(entries), script_(script) {}

    void parse(std::string_view text) {
        tokenize(text);
        if (tokens_.empty()) return;
        const std::string& command = word(0, "command");
        if (command == "clock") {
            script_.clockStart = parseClock(word(1, "clock value"));
            expectEnd(2);
        } else if (command == "at") {
            parseTimed();
        } else {
            fail("unknown command '" + command + "'");
        }
    }

private:
    [[noreturn]] void fail(const std::string& message) const { throw ScriptError(line_, message); }

    void tokenize(std::string_view text) {
        std::size_t i = 0;
        const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
        while (true) {
            while (i < text.size() && isBlank(text[i])) ++i;
            if (i == text.size() || text[i] == '#') return;
            Token token;
            if (text[i] == '"') {
                token.quoted = true;
                for (++i;; ++i) {
                    if (i == text.size()) fail("unterminated string");
                    if (text[i] == '"') break;
                    if (text[i] == '\\') {
                        ++i;
                        if (i == text.size()) fail("unterminated string");
                        if (text[i] != '"' && text[i] != '\\') {
                            fail(std::string("bad escape '\\") + text[i] +
                                 "' in string (only \\\" and \\\\)");
                        }
                    }
                    token.text += text[i];
                }
                ++i;  // the closing quote
            } else {
                while (i < text.size() && !isBlank(text[i]) && text[i] != '#') {
                    token.text += text[i++];
                }
            }
            tokens_.push_back(std::move(token));
        }
    }

    // The plain word at `index`; `what` names it when it is missing.
    const std::string& word(std::size_t index, const char* what) const {
        if (index >= tokens_.size()) fail(std::string("missing ") + what);
        const Token& token = tokens_[index];
        if (token.quoted) fail(std::string("a quoted string is not a ") + what);
        return token.text;
    }

    void expectEnd(std::size_t count) const {
        if (tokens_.size() > count) fail("extra words from '" + tokens_[count].text + "' on");
    }

    static std::optional<double> parseDecimal(std::string_view text) {
        // Only digits and one point: no sign, exponent, "inf" or "nan".
        const bool plain = std::count(text.begin(), text.end(), '.') <= 1 &&
                           std::all_of(text.begin(), text.end(), [](char c) {
                               return c == '.' || std::isdigit(static_cast<unsigned char>(c));
                           });
        if (!plain) return std::nullopt;
        return readDecimal(text);
    }

    double parseTime(const std::string& text) const {
        if (!text.empty() && text[0] == '-' && parseDecimal(text.substr(1))) {
            fail("negative time '" + text + "'");
        }
        const auto value = parseDecimal(text);
        if (!value) fail("bad time '" + text + "' (seconds, such as 3 or 2.75)");
        return *value;
    }

    double parseClock(const std::string& text) const {
        const auto bad = [&](const std::string& why) -> double {
            fail("bad clock value '" + text + "': " + why);
        };
        const auto number = [](std::string_view digits, std::size_t minLength,
                               std::size_t maxLength) -> std::optional<int> {
            if (digits.size() < minLength || digits.size() > maxLength) return std::nullopt;
            int value = 0;
            for (char c : digits) {
                if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
                value = value * 10 + (c - '0');
            }
            return value;
        };
        const std::size_t firstColon = text.find(':');
        const std::size_t secondColon =
            firstColon == std::string::npos ? firstColon : text.find(':', firstColon + 1);
        if (secondColon == std::string::npos) return bad("write HH:MM:SS or HH:MM:SS.hh");
        const std::string_view all(text);
        const std::string_view rest = all.substr(secondColon + 1);
        const std::size_t dot = rest.find('.');
        const auto hours = number(all.substr(0, firstColon), 1, 2);
        const auto minutes = number(all.substr(firstColon + 1, secondColon - firstColon - 1), 2, 2);
        const auto seconds = number(rest.substr(0, dot), 2, 2);
        const auto hundredths = dot == std::string_view::npos ? std::optional<int>(0)
                                                              : number(rest.substr(dot + 1), 2, 2);
        if (!hours || !minutes || !seconds || !hundredths) {
            return bad("write HH:MM:SS or HH:MM:SS.hh");
        }
        if (*hours > kMaxHour) bad("hours go from 0 to 23");
        if (*minutes > kMaxMinute) bad("minutes go from 0 to 59");
        if (*seconds > kMaxSecond) bad("seconds go from 0 to 59");
        const long wholeSeconds =
            *hours * kSecondsPerHour + *minutes * kSecondsPerMinute + *seconds;
        return clockOfHundredths(wholeSeconds * 100 + *hundredths);
    }

    // A key name as it would be pressed; the lock state is applied after sorting.
    void checkKeyName(const std::string& name) const {
        if (!keyPressFromName(name, false, false)) fail("unknown key name '" + name + "'");
    }

    static bool isShotNameCharacter(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    }

    void checkShotName(const std::string& name) const {
        if (name.size() > kMaxShotNameLength) fail("shot name '" + name + "' is too long");
        if (name.front() == '.' || !std::all_of(name.begin(), name.end(), isShotNameCharacter)) {
            fail("bad shot name '" + name +
                 "' (letters, digits, '-', '_' and '.', not starting with '.')");
        }
    }

    // Every entry goes in here, so that no script holds more than kMaxEntries.
    void add(const Entry& entry) {
        if (entries_.size() == kMaxEntries) {
            fail("more than " + std::to_string(kMaxEntries) +
                 " presses, locks, shots and ends in the script (each press of a type or a hold "
                 "counts)");
        }
        entries_.push_back(entry);
    }

    Entry entryAt(double time, Entry::Kind kind) const {
        Entry entry;
        entry.kind = kind;
        entry.time = time;
        entry.line = line_;
        return entry;
    }

    void parseTimed() {
        const double time = parseTime(word(1, "time"));
        const std::string& command = word(2, "command after the time");
        if (command == "key") {
            Entry entry = entryAt(time, Entry::Kind::key);
            entry.name = word(3, "key name");
            checkKeyName(entry.name);
            expectEnd(4);
            add(entry);
        } else if (command == "type") {
            parseType(time);
        } else if (command == "hold") {
            parseHold(time);
        } else if (command == "lock") {
            Entry entry = entryAt(time, Entry::Kind::lock);
            const std::string& name = word(3, "lock name");
            if (name != "CapsLock" && name != "NumLock") {
                fail("bad lock name '" + name + "' (CapsLock or NumLock)");
            }
            const std::string& state = word(4, "lock state");
            if (state != "on" && state != "off") fail("bad lock state '" + state + "' (on or off)");
            expectEnd(5);
            entry.capsLockKey = name == "CapsLock";
            entry.lockOn = state == "on";
            add(entry);
        } else if (command == "shot") {
            Entry entry = entryAt(time, Entry::Kind::shot);
            entry.name = word(3, "shot name");
            checkShotName(entry.name);
            expectEnd(4);
            add(entry);
        } else if (command == "end") {
            expectEnd(3);
            add(entryAt(time, Entry::Kind::end));
        } else {
            fail("unknown command '" + command + "'");
        }
    }

    void parseType(double time) {
        if (tokens_.size() <= 3 || !tokens_[3].quoted) fail("type needs a double-quoted string");
        const std::string& text = tokens_[3].text;
        if (text.empty()) fail("empty type string");
        expectEnd(4);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (!keyPressFromChar(c, false, false)) {
                const bool printable = std::isprint(static_cast<unsigned char>(c));
                fail("no key types the character " +
                     (printable ? "'" + std::string(1, c) + "'"
                                : "code " + std::to_string(static_cast<unsigned char>(c))));
            }
            Entry entry =
                entryAt(time + static_cast<double>(i) * kTypeIntervalSeconds, Entry::Kind::key);
            entry.keyCharacter = c;
            add(entry);
        }
    }

    void parseHold(double time) {
        const std::string& name = word(3, "key name");
        checkKeyName(name);
        const std::string& durationText = word(4, "hold duration");
        const auto duration = parseDecimal(durationText);
        if (!duration || *duration > kMaxHoldSeconds) {
            fail("bad hold duration '" + durationText + "' (seconds, at most 3600)");
        }
        expectEnd(5);
        Entry entry = entryAt(time, Entry::Kind::key);
        entry.name = name;
        add(entry);
        if (*duration + kTimeTolerance < kRepeatDelaySeconds) return;
        const auto repeats =
            static_cast<long>(std::floor((*duration - kRepeatDelaySeconds) * kRepeatsPerSecond +
                                         kTimeTolerance)) +
            1;
        for (long k = 0; k < repeats; ++k) {
            entry.time = time + kRepeatDelaySeconds + static_cast<double>(k) / kRepeatsPerSecond;
            add(entry);
        }
    }

    int line_;
    std::vector<Entry>& entries_;
    Script& script_;
    std::vector<Token> tokens_;
};

KeyPress resolvePress(const Entry& entry, const LockState& locks) {
    const auto press = entry.keyCharacter
                           ? keyPressFromChar(*entry.keyCharacter, locks.numLock, locks.capsLock)
                           : keyPressFromName(entry.name, locks.numLock, locks.capsLock);
    if (!press) {
        const std::string key =
            entry.keyCharacter ? std::string(1, *entry.keyCharacter) : entry.name;
        throw ScriptError(entry.line, "no key press for '" + key + "' in this lock state");
    }
    return *press;
}

// One line into `text`, as std::getline reads it; a line longer than kMaxLineLength is refused
// before it is held whole.
bool readLine(std::istream& in, std::string& text, int lineNumber) {
    text.clear();
    std::streambuf& buffer = *in.rdbuf();
    for (auto c = buffer.sbumpc(); c != std::char_traits<char>::eof(); c = buffer.sbumpc()) {
        if (c == '\n') return true;
        if (text.size() == kMaxLineLength) {
            throw ScriptError(lineNumber, "longer than " + std::to_string(kMaxLineLength) +
                                              " characters, more than any command needs");
        }
        text.push_back(std::char_traits<char>::to_char_type(c));
    }
    return !text.empty();
}

// The bytes of the script file at `path`: a regular file, no larger than kMaxScriptBytes. It is
// opened without waiting, so that a pipe nobody writes to is refused instead of waited on.
std::string scriptBytes(const std::string& path) {
    const auto cannot = [&](const std::string& what, const std::string& why) {
        return ScriptError(0, "cannot " + what + " script '" + path + "': " + why);
    };
    std::error_code error;
    const FileHandle file = openRegularFile(utf8Path(path), Links::follow, error);
    if (error == notARegularFile()) {
        std::error_code ignored;
        throw cannot("read", std::filesystem::is_directory(utf8Path(path), ignored)
                                 ? "it is a folder"
                                 : "it is not a regular file");
    }
    if (!file) throw cannot("open", error.message());
    std::string bytes = readUpTo(file, kMaxScriptBytes + 1, error);
    if (error) throw cannot("read", error.message());
    if (bytes.size() > kMaxScriptBytes) {
        throw cannot("read", "larger than " + std::to_string(kMaxScriptBytes >> 20) +
                                 " MiB, more than any script needs");
    }
    return bytes;
}

}  // namespace

ScriptError::ScriptError(int lineNumber, const std::string& message)
    : std::runtime_error("line " + std::to_string(lineNumber) + ": " + message), line(lineNumber) {}

Script parseScript(std::istream& in) {
    Script script;
    std::vector<Entry> entries;
    std::string text;
    for (int lineNumber = 1; readLine(in, text, lineNumber); ++lineNumber) {
        std::string_view view(text);
        if (lineNumber == 1 && view.starts_with(kUtf8ByteOrderMark)) {
            view.remove_prefix(kUtf8ByteOrderMark.size());
        }
        LineParser(lineNumber, entries, script).parse(view);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.time < b.time; });

    LockState locks;
    for (const Entry& entry : entries) {
        ScriptEvent event;
        event.time = entry.time;
        event.line = entry.line;
        switch (entry.kind) {
            case Entry::Kind::lock:
                (entry.capsLockKey ? locks.capsLock : locks.numLock) = entry.lockOn;
                continue;
            case Entry::Kind::key:
                event.kind = ScriptEvent::Kind::key;
                event.press = resolvePress(entry, locks);
                break;
            case Entry::Kind::shot:
                event.kind = ScriptEvent::Kind::shot;
                event.shotName = entry.name;
                break;
            case Entry::Kind::end:
                event.kind = ScriptEvent::Kind::end;
                break;
        }
        script.events.push_back(std::move(event));
    }
    return script;
}

Script loadScript(const std::string& path) {
    std::istringstream in(scriptBytes(path));
    return parseScript(in);
}

}  // namespace zyzy

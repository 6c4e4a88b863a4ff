// SPDX-License-Identifier: MIT
// The line editor of the old runtime's keyboard input: overwrite and insert mode, the cursor
// and word keys, the bell for what it refuses; the typed line echoed on the graphics screen,
// with a cursor drawn by XOR so that the player sees where the typing goes.
#include "scores/LineEntry.h"

#include <algorithm>
#include <cstdint>

#include "machine/Machine.h"
#include "pc/PcKeys.h"
#include "pc/RuntimeError.h"

namespace zyzy {

namespace {

constexpr std::size_t kLongestLine = 255;
constexpr std::size_t kTabStop = 8;
constexpr const char* kRedoFromStart = "Redo from start";

// The console bell of the old PC: the BIOS sounded PIT divisor 1331 (896 Hz) for 31/64 s.
constexpr long kBellHz = 896;
constexpr float kBellTicks = static_cast<float>(31.0 / 64.0 / kTickSeconds);

// Key texts of the keyboard buffer: one character, or 0 and a code for the keys without one.
constexpr char kCtrlCChar = 3;
constexpr char kBackspaceChar = 8;
constexpr char kTabChar = 9;
constexpr char kEnterChar = 13;
constexpr char kEscChar = 27;
constexpr unsigned char kFirstPrintable = 32;
constexpr unsigned char kDeleteChar = 127;  // Ctrl+Backspace: no character to type
constexpr std::uint8_t kHomeCode = kKeyHome.scanCode;
constexpr std::uint8_t kLeftCode = kKeyArrowLeft.scanCode;
constexpr std::uint8_t kRightCode = kKeyArrowRight.scanCode;
constexpr std::uint8_t kEndCode = kKeyEnd.scanCode;
constexpr std::uint8_t kInsertCode = kKeyInsert.scanCode;
constexpr std::uint8_t kDeleteCode = kKeyDelete.scanCode;
constexpr std::uint8_t kCtrlLeftCode = kBiosCtrlLeft;
constexpr std::uint8_t kCtrlRightCode = kBiosCtrlRight;
constexpr std::uint8_t kCtrlEndCode = kBiosCtrlEnd;

// The text cursor's look in a cell of 8 pixel rows: an underline while typing overwrites, a
// half block while it inserts, as the PC's cursor showed the two modes.
constexpr int kUnderlineRows = 2;
constexpr int kHalfBlockRows = 4;

enum class KeyResult { edited, refused, entered, broken };

bool isWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The line being typed and what each key does to it.
struct LineEditor {
    std::string text;
    std::size_t cursor = 0;
    bool inserting = false;  // editing starts in overwrite mode

    KeyResult press(const std::string& key) {
        if (key.size() == 2 && key[0] == '\0') return pressCode(static_cast<std::uint8_t>(key[1]));
        if (key.size() != 1) return KeyResult::refused;
        const auto c = static_cast<unsigned char>(key[0]);
        switch (key[0]) {
            case kEnterChar:
                inserting = false;
                return KeyResult::entered;
            case kCtrlCChar:
                return KeyResult::broken;
            case kBackspaceChar:
                backspace();
                return KeyResult::edited;
            case kTabChar:
                return typeTab();
            case kEscChar:
                text.clear();
                cursor = 0;
                inserting = false;
                return KeyResult::edited;
            default:
                if (c < kFirstPrintable || c == kDeleteChar) return KeyResult::refused;
                return type(key[0]);
        }
    }

    KeyResult pressCode(std::uint8_t code) {
        switch (code) {
            case kInsertCode:
                inserting = !inserting;
                return KeyResult::edited;
            case kDeleteCode:
                if (cursor < text.size()) text.erase(cursor, 1);
                return KeyResult::edited;
            case kHomeCode:
            case kEndCode:
            case kLeftCode:
            case kRightCode:
            case kCtrlLeftCode:
            case kCtrlRightCode:
            case kCtrlEndCode:
                inserting = false;  // every cursor key ends insert mode
                return pressCursorKey(code);
            default:
                return KeyResult::refused;
        }
    }

    KeyResult pressCursorKey(std::uint8_t code) {
        switch (code) {
            case kHomeCode:
                cursor = 0;
                break;
            case kEndCode:
                cursor = text.size();
                break;
            case kLeftCode:
                if (cursor > 0) --cursor;
                break;
            case kRightCode:
                if (cursor == text.size()) return type(' ');
                ++cursor;
                break;
            case kCtrlLeftCode:
                while (cursor > 0 && !isWordCharacter(text[cursor - 1])) --cursor;
                while (cursor > 0 && isWordCharacter(text[cursor - 1])) --cursor;
                break;
            case kCtrlRightCode:
                while (cursor < text.size() && isWordCharacter(text[cursor])) ++cursor;
                while (cursor < text.size() && !isWordCharacter(text[cursor])) ++cursor;
                break;
            default:  // Ctrl+End
                text.erase(cursor);
                break;
        }
        return KeyResult::edited;
    }

    KeyResult type(char c) {
        if (inserting || cursor == text.size()) {
            if (text.size() >= kLongestLine) return KeyResult::refused;
            text.insert(cursor, 1, c);
        } else {
            text[cursor] = c;
        }
        ++cursor;
        return KeyResult::edited;
    }

    KeyResult typeTab() {
        do {
            if (type(' ') == KeyResult::refused) return KeyResult::refused;
        } while (cursor % kTabStop != 0);
        return KeyResult::edited;
    }

    void backspace() {
        if (cursor > 0) {
            text.erase(--cursor, 1);
        } else if (!text.empty()) {
            text.erase(0, 1);
        }
    }
};

// The line on the screen: character i of the text in the i-th cell from where the entry began,
// running on at column 1 of the rows below; the window scrolls when the line reaches its bottom.
class EchoedLine {
public:
    explicit EchoedLine(Display& display) : display_(display), start_(display.textCursor()) {}

    void show(const LineEditor& editor) {
        keepOnScreen(editor.text.size());
        for (std::size_t i = 0; i < std::max(shown_.size(), editor.text.size()); ++i) {
            const char c = i < editor.text.size() ? editor.text[i] : ' ';
            if (i < shown_.size() && shown_[i] == c) continue;
            placeTextCursor(i);
            display_.printText(std::string(1, c), false);
        }
        shown_ = editor.text;
        cursorCell_ = cellOf(editor.cursor);
        cursorRows_ = editor.inserting ? kHalfBlockRows : kUnderlineRows;
        toggleCursor();
    }

    void hideCursor() { toggleCursor(); }

    void placeTextCursor(std::size_t index) {
        const TextCursor cell = cellOf(index);
        display_.setTextCursor(cell.row, cell.column);
    }

    // The text cursor to the start of the line after the typed text.
    void leave() {
        placeTextCursor(shown_.empty() ? 0 : shown_.size() - 1);
        display_.printText("", true);
    }

private:
    TextCursor cellOf(std::size_t index) const {
        const int columns = display_.geometry().columns;
        const int linear = start_.column - 1 + static_cast<int>(index);
        return {start_.row + linear / columns, linear % columns + 1};
    }

    // The old console scrolled as the typing reached the bottom of the text window.
    void keepOnScreen(std::size_t lastIndex) {
        const int windowBottom = display_.geometry().rows - 1;
        while (cellOf(lastIndex).row > windowBottom && start_.row > 1) {
            display_.setTextCursor(windowBottom, 1);
            display_.printText("", true);
            --start_.row;
        }
    }

    // The cursor's pixels XOR the text colour, so drawing it twice leaves the cell as it was.
    void toggleCursor() {
        if (display_.mode() == DisplayMode::textMode) return;
        const ModeGeometry& mode = display_.geometry();
        const auto ink = static_cast<std::uint8_t>(display_.textColour());
        const int left = ModeGeometry::kCellWidth * (cursorCell_.column - 1);
        const int bottom = mode.cellHeight * cursorCell_.row;
        std::span<std::uint8_t> pixels = display_.writablePixels();
        for (int y = bottom - cursorRows_ * mode.cellHeight / 8; y < bottom; ++y) {
            for (int x = left; x < left + ModeGeometry::kCellWidth; ++x) {
                pixels[static_cast<std::size_t>(y) * mode.width + x] ^= ink;
            }
        }
    }

    Display& display_;
    TextCursor start_;
    std::string shown_;
    TextCursor cursorCell_{};
    int cursorRows_ = kUnderlineRows;
};

// Sleeps until a key is there instead of polling in a tight loop.
std::string nextKey(Machine& pc) {
    for (;;) {
        std::string key = pc.keyboard.pollKey();
        if (!key.empty()) return key;
        pc.backend.waitUntil(kForever, [&] { return pc.keyboard.hasKey(); });
    }
}

// The bell is the console's, not the game's: it rings whatever the game's sound switch says.
void ringBell(Machine& pc) {
    pc.speaker.playTone(kBellHz, kBellTicks);
}

std::string editLine(Machine& pc) {
    EchoedLine shown(pc.display);
    LineEditor editor;
    for (;;) {
        shown.show(editor);
        const KeyResult result = editor.press(nextKey(pc));
        shown.hideCursor();
        if (result == KeyResult::refused) ringBell(pc);
        if (result == KeyResult::entered) {
            shown.leave();
            return editor.text;
        }
        if (result == KeyResult::broken) {
            shown.placeTextCursor(editor.cursor);
            throw RuntimeError(kBreak);
        }
    }
}

// Tells the backend that a line is being read, for as long as this lives (a Ctrl+C too).
class TextEntryHint {
public:
    explicit TextEntryHint(Backend& backend) : backend_(backend) { backend_.startTextEntry(); }
    ~TextEntryHint() { backend_.stopTextEntry(); }
    TextEntryHint(const TextEntryHint&) = delete;
    TextEntryHint& operator=(const TextEntryHint&) = delete;

private:
    Backend& backend_;
};

}  // namespace

std::optional<std::string> nameFromLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::string();
    std::string name;
    std::size_t rest = 0;
    if (line[first] == '"') {
        const std::size_t close = line.find('"', first + 1);
        if (close == std::string_view::npos) return std::string(line.substr(first + 1));
        name = line.substr(first + 1, close - first - 1);
        rest = close + 1;
    } else {
        const std::size_t comma = line.find(',', first);
        name = line.substr(first, comma - first);
        name.erase(name.find_last_not_of(' ') + 1);
        if (comma == std::string_view::npos) return name;
        rest = comma;
    }
    if (line.find_first_not_of(' ', rest) != std::string_view::npos) return std::nullopt;
    return name;
}

std::string lineEntry(Machine& pc) {
    const TextEntryHint hint(pc.backend);
    for (;;) {
        if (std::optional<std::string> name = nameFromLine(editLine(pc))) return *name;
        pc.display.printText(kRedoFromStart, true);
    }
}

}  // namespace zyzy

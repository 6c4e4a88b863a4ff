// SPDX-License-Identifier: MIT
// Reading the pixel-art text files and stamping their grids onto the screen.
#include "ArtBook.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zyzy::art {

namespace {

constexpr int kMaxPaletteIndex = 255;

[[noreturn]] void fail(const std::string& path, int lineNumber, const std::string& why) {
    throw std::runtime_error(path + ":" + std::to_string(lineNumber) + ": " + why);
}

// An empty line counts as blank too, since nothing is found in it.
bool isBlank(const std::string& line) {
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

std::string withoutCarriageReturn(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

// Reads the file in one pass: legend lines up to the first [name], then rows for the grid named
// last. The legend is needed only here, because the cells are stored as palette indices and not as
// characters.
ArtBook ArtBook::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open the pixel-art file");
    ArtBook book;
    book.path_ = path;
    std::map<char, int> legend;
    // Null while the legend is being read; from the first header on it points at the grid that
    // takes the rows.
    ArtGrid* current = nullptr;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Must come before the header test, which looks for ']' as the very last character, also
        // in files with CRLF line ends.
        line = withoutCarriageReturn(line);
        if (!line.empty() && line[0] == '#') continue;
        if (isBlank(line)) continue;
        // One character cannot be both brackets, so the line has at least two and size() - 2
        // cannot wrap around. "[]" gives an empty name and is refused.
        if (line.front() == '[' && line.back() == ']') {
            const std::string name = line.substr(1, line.size() - 2);
            if (name.empty() || book.grids_.count(name) != 0) {
                fail(path, lineNumber, "missing or repeated grid name");
            }
            current = &book.grids_[name];
            current->name = name;
            continue;
        }
        if (current == nullptr) {
            std::istringstream words(line);
            std::string symbol, equals, value;
            words >> symbol >> equals >> value;
            // The three parts are split at white space, so "C=12" is one word and fails. Words
            // after the value are the description and are not looked at.
            if (symbol.size() != 1 || equals != "=" || value.empty()) {
                fail(path, lineNumber, "a legend line reads 'C = index  description'");
            }
            int index = kKeepPixel;
            if (value != "keep") {
                std::size_t used = 0;
                try {
                    index = std::stoi(value, &used);
                } catch (const std::exception&) {
                    // The value is not empty, so 0 can never equal its size and the check below
                    // refuses it. The same check catches "12x", where only 2 of 3 characters were
                    // used.
                    used = 0;
                }
                if (used != value.size() || index < 0 || index > kMaxPaletteIndex) {
                    fail(path, lineNumber, "palette index 0 to 255 or 'keep' expected");
                }
            }
            if (!legend.emplace(symbol[0], index).second) {
                fail(path, lineNumber, std::string("character '") + symbol + "' defined twice");
            }
            continue;
        }
        // The first row sets the width and later ones must match it, which keeps the cells a full
        // rectangle, stored row by row.
        if (current->height > 0 && static_cast<int>(line.size()) != current->width) {
            fail(path, lineNumber, "row of grid [" + current->name + "] has another length");
        }
        current->width = static_cast<int>(line.size());
        for (char symbol : line) {
            const auto entry = legend.find(symbol);
            if (entry == legend.end()) {
                fail(path, lineNumber, std::string("character '") + symbol + "' not in the legend");
            }
            current->cells.push_back(entry->second);
        }
        ++current->height;
    }
    // Only at the end is it certain that no row follows a header. A file without any grid passes.
    for (const auto& [name, grid] : book.grids_) {
        if (grid.height == 0) throw std::runtime_error(path + ": grid [" + name + "] is empty");
    }
    return book;
}

// The reference points into the book and is good only as long as the book lives.
const ArtGrid& ArtBook::grid(const std::string& name) const {
    const auto found = grids_.find(name);
    if (found == grids_.end()) throw std::runtime_error(path_ + ": no grid [" + name + "]");
    return found->second;
}

// x and y are the grid's top left corner. Cells marked keep are skipped, so what was on the screen
// shows through them.
void stamp(Display& display, const ArtGrid& grid, int x, int y) {
    for (int row = 0; row < grid.height; ++row) {
        for (int column = 0; column < grid.width; ++column) {
            const int index = grid.at(column, row);
            if (index != kKeepPixel) display.setPixel(x + column, y + row, index);
        }
    }
}

void stampMirrored(Display& display, const ArtGrid& grid, int x, int y) {
    for (int row = 0; row < grid.height; ++row) {
        for (int column = 0; column < grid.width; ++column) {
            // Only the column read is turned round, so the picture covers the same rectangle as
            // with stamp(): at width 3, columns 0, 1, 2 take cells 2, 1, 0.
            const int index = grid.at(grid.width - 1 - column, row);
            if (index != kKeepPixel) display.setPixel(x + column, y + row, index);
        }
    }
}

}  // namespace zyzy::art

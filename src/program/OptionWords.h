// SPDX-License-Identifier: MIT
// A command line as getopt_long reads it, for the game's and the world table server's options,
// and what both make of the words they refuse.
#pragma once

#include <getopt.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace zyzy {

// getopt_long wants C strings it may reorder, after the program's name, ending in a null; it
// keeps its place between calls, so each reading starts it afresh.
class OptionWords {
public:
    OptionWords(std::string program, const std::vector<std::string>& arguments) {
        words_.push_back(std::move(program));
        words_.insert(words_.end(), arguments.begin(), arguments.end());
        for (std::string& word : words_) argv_.push_back(word.data());
        argv_.push_back(nullptr);
        // optind 0 starts getopt afresh: glibc then forgets its place inside a word of short
        // options and the order it was putting the words in; MinGW's getopt_long takes 0 the
        // same way (as its own optreset), so the one line serves both.
        optind = 0;
        opterr = 0;
    }
    OptionWords(const OptionWords&) = delete;
    OptionWords& operator=(const OptionWords&) = delete;

    int argc() const { return static_cast<int>(argv_.size()) - 1; }
    char** argv() { return argv_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
};

// A word of the command line refused: its text is what the usage error says.
struct OptionRefusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `text` as a whole number from `low` to `high`, or the refusal of `option`'s value.
inline long long wholeNumber(const std::string& text, long long low, long long high,
                             const std::string& option) {
    try {
        std::size_t used = 0;
        const long long value = std::stoll(text, &used);
        if (used == text.size() && value >= low && value <= high) return value;
    } catch (const std::exception&) {
    }
    throw OptionRefusal(option + " wants a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high));
}

// The name a code of `table` goes by: its long name, or its letter.
inline std::string optionName(int code, const option* table) {
    for (const option* entry = table; entry->name; ++entry) {
        if (entry->val == code) return std::string("--") + entry->name;
    }
    return std::string("-") + static_cast<char>(code);
}

}  // namespace zyzy

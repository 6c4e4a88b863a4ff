// SPDX-License-Identifier: MIT
// A command line as getopt_long reads it, for the game's and the world table server's options.
#pragma once

#include <getopt.h>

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

}  // namespace zyzy

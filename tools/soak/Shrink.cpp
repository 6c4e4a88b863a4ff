// SPDX-License-Identifier: MIT
// Delta debugging over the lines of a script: the result fails, and without any single one of
// its lines (but the last) it would not.
#include "soak/Shrink.h"

#include <algorithm>

namespace zyzy {

std::vector<std::string> shortestFailing(
    std::vector<std::string> lines,
    const std::function<bool(const std::vector<std::string>&)>& fails) {
    if (lines.empty()) return lines;
    const std::string last = lines.back();
    lines.pop_back();
    const auto failsWith = [&](std::vector<std::string> some) {
        some.push_back(last);
        return fails(some);
    };
    std::size_t chunks = 2;
    while (!lines.empty()) {
        const std::size_t size = (lines.size() + chunks - 1) / chunks;
        bool cut = false;
        for (std::size_t start = 0; start < lines.size(); start += size) {
            std::vector<std::string> rest(lines.begin(), lines.begin() + start);
            rest.insert(rest.end(), lines.begin() + std::min(start + size, lines.size()),
                        lines.end());
            if (failsWith(rest)) {
                lines = std::move(rest);
                chunks = std::max<std::size_t>(chunks - 1, 2);
                cut = true;
                break;
            }
        }
        if (cut) continue;
        if (size == 1) break;  // no single line can go
        chunks = std::min(chunks * 2, lines.size());
    }
    lines.push_back(last);
    return lines;
}

}  // namespace zyzy

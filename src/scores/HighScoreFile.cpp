// SPDX-License-Identifier: MIT
// Reading the table the way the old runtime read comma-separated items from a text file, and
// writing it in the form that reading takes back unchanged.
#include "scores/HighScoreFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "pc/PathText.h"
#include "pc/Rounding.h"
#include "pc/RuntimeError.h"

namespace zyzy {

namespace {

// DOS text files could end early at a Ctrl+Z byte; whatever follows it is not data.
constexpr char kEndOfFileByte = 0x1A;
constexpr int kLowestScore = -32768;
constexpr int kHighestScore = 32767;
// A score with more digits than this is out of range anyway; counting stops there.
constexpr double kBeyondAnyScore = 1e6;

// A UTF-8 byte-order mark, which some editors put before the first line of a file they save.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The longest a game waits for another to finish with the table; a game holds it for no
// more than a rewrite.
constexpr auto kLockPatience = std::chrono::seconds(5);
// The new table is no more open than the old one, and never more than rw-r--r--.
constexpr unsigned kTableMode = 0644;

const char* readFailure(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory) return kFileNotFound;
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return kPermissionDenied;
    return kPathFileAccessError;
}

const char* writeFailure(const std::error_code& error) {
    if (error == std::errc::no_space_on_device) return kDiskFull;
#ifdef EDQUOT
    if (error == std::error_code(EDQUOT, std::generic_category())) return kDiskFull;
#endif
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
        error == std::errc::read_only_file_system)
        return kPermissionDenied;
    return kPathFileAccessError;
}

// The text of a score item as a number: an optional sign, digits, perhaps a fraction (rounded
// like every number the game hands to a 16-bit integer). Text that is no number reads as 0.
std::int16_t scoreOf(const std::string& text) {
    std::size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    auto isDigit = [&] { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    double value = 0;
    for (; isDigit(); ++at) value = std::min(value * 10 + (text[at] - '0'), kBeyondAnyScore);
    if (at < text.size() && text[at] == '.') {
        double place = 0.1;
        for (++at; isDigit(); ++at, place /= 10) value += (text[at] - '0') * place;
    }
    const long score = roundHalfEven(negative ? -value : value);
    if (score < kLowestScore || score > kHighestScore) throw RuntimeError(kOverflow);
    return static_cast<std::int16_t>(score);
}

// The items of the file, one after the other: a name, a score, a name, ...
class ItemReader {
public:
    explicit ItemReader(std::string data) : data_(std::move(data)) {
        data_.resize(std::min(data_.size(), kLongestHighScoreFile));
        if (data_.starts_with(kByteOrderMark)) data_.erase(0, kByteOrderMark.size());
        data_.resize(std::min(data_.size(), data_.find(kEndOfFileByte)));
    }

    std::string nameItem() {
        while (!atEnd() && (data_[at_] == ' ' || data_[at_] == '\n')) ++at_;
        requireItem();
        std::string name;
        if (data_[at_] == '"') {
            // Inside quotes everything belongs to the name, commas and line ends included.
            const std::size_t close = std::min(data_.find('"', at_ + 1), data_.size());
            name = data_.substr(at_ + 1, close - at_ - 1);
            at_ = std::min(close + 1, data_.size());
            skipBlanks();
        } else {
            const std::size_t end = std::min(data_.find_first_of(",\r", at_), data_.size());
            name = data_.substr(at_, end - at_);
            name.erase(name.find_last_not_of(' ') + 1);
            at_ = end;
        }
        takeSeparator();
        return name;
    }

    std::int16_t scoreItem() {
        skipBlanks();
        requireItem();
        const std::size_t end = std::min(data_.find_first_of(" ,\r", at_), data_.size());
        const std::string text = data_.substr(at_, end - at_);
        at_ = end;
        skipBlanks();
        takeSeparator();
        return scoreOf(text);
    }

private:
    bool atEnd() const { return at_ >= data_.size(); }
    void skipBlanks() {
        while (!atEnd() && data_[at_] == ' ') ++at_;
    }
    // An item that would begin where the data end is one item too many.
    void requireItem() const {
        if (atEnd()) throw RuntimeError(kInputPastEnd);
    }
    // A comma, or a carriage return with the line feed right after it; anything else stays
    // and starts the next item.
    void takeSeparator() {
        if (atEnd()) return;
        if (data_[at_] == ',') {
            ++at_;
        } else if (data_[at_] == '\r') {
            ++at_;
            if (!atEnd() && data_[at_] == '\n') ++at_;
        }
    }

    std::string data_;
    std::size_t at_ = 0;
};

// In a folder that others can write, a file someone else left at the table's name may be
// bait: rows made to do harm once the player's game has rewritten them as its own. The game
// neither reads nor replaces it.
[[noreturn]] void refuseForeignTable(const std::filesystem::path& path) {
    std::fprintf(stderr,
                 "zyzy: %s belongs to another user, in a folder that others can write; the "
                 "game leaves it as it is\n",
                 pathText(path).c_str());
    throw RuntimeError(kPathFileAccessError);
}

// The table file, opened for reading: never through a symbolic link (one planted in a shared
// folder would publish whatever file it points at as the table), never waiting on a FIFO.
FileHandle openTable(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / kHighScoreFile;
    std::error_code error;
    FileHandle file = openRegularFile(path, Links::refuse, error);
    if (!file) throw RuntimeError(readFailure(error));
    if (!factsOf(file).ownedByThisUser && othersMayWrite(folder)) refuseForeignTable(path);
    return file;
}

std::string tableBytes(const FileHandle& file) {
    std::error_code error;
    std::string data = readUpTo(file, kLongestHighScoreFile, error);
    if (error) throw RuntimeError(readFailure(error));
    return data;
}

// The name as the file holds it: upper case, and an apostrophe for a double quote, which the
// quoted form cannot hold (it would end the name and leave the rest of the line unreadable).
std::string fileName(const std::string& name) {
    std::string shown = upperCased(name);
    std::replace(shown.begin(), shown.end(), '"', '\'');
    return shown;
}

}  // namespace

// The five lines of the file; nothing before the first, nothing after the last line end.
std::string highScoreFileBytes(const HighScoreTable& table) {
    std::string bytes;
    for (const HighScoreRow& row : table) {
        bytes += '"' + fileName(row.name) + "\"," + std::to_string(row.score) + "\r\n";
    }
    return bytes;
}

namespace {

// Writes the five rows over the table, under the table's lock.
void replaceTable(const HighScoreTable& table, const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / kHighScoreFile;
    const std::optional<FileFacts> old = factsAt(path);
    if (old && !old->ownedByThisUser && othersMayWrite(folder)) refuseForeignTable(path);
    // Nobody writes a new table without the lock: one found now is a killed game's.
    removeLeftovers(folder, kNewHighScoreStem);
    const unsigned mode = old && old->regular ? old->permissions & kTableMode : kTableMode;
    std::error_code error;
    NewFile part(folder, kNewHighScoreStem, mode, error);
    if (error || !part.write(highScoreFileBytes(table), error) || !part.commit(path, error)) {
        throw RuntimeError(writeFailure(error));
    }
}

// The table the file holds now, for a row about to be booked.
HighScoreTable currentTable(const HighScoreTable& seen, const std::filesystem::path& folder) {
    if (!factsAt(folder / kHighScoreFile)) return seen;
    const FileHandle file = openTable(folder);  // refused as on reading
    try {
        return highScoresFrom(tableBytes(file));
    } catch (const RuntimeError&) {
        return seen;
    }
}

}  // namespace

std::string upperCased(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

HighScoreTable readHighScores(const std::filesystem::path& folder) {
    // A reader waits for a rewrite under way to end, and so shows the row being booked. A
    // table is only ever replaced whole, by a rename, so no reader sees half of one: where
    // the lock cannot be had (a read-only folder has no lock file) the table is read all the
    // same.
    std::error_code ignored;
    const FileLock lock(folder / kHighScoreLockFile, FileLock::Kind::shared, kLockPatience,
                        ignored);
    return highScoresFrom(tableBytes(openTable(folder)));
}

HighScoreTable readHighScores(const HighScoreLock& held) {
    return highScoresFrom(tableBytes(openTable(held.folder())));
}

HighScoreTable highScoresFrom(std::string data) {
    ItemReader reader(std::move(data));
    HighScoreTable table;
    for (HighScoreRow& row : table) {
        row.name = reader.nameItem();
        row.score = reader.scoreItem();
    }
    return table;
}

void writeHighScores(const HighScoreTable& table, const std::filesystem::path& folder) {
    const HighScoreLock lock(folder);
    replaceTable(table, folder);
}

void insertHighScore(HighScoreTable& table, HighScoreRow row) {
    const auto lower = std::find_if(table.begin(), table.end(),
                                    [&](const HighScoreRow& old) { return old.score < row.score; });
    if (lower == table.end()) return;
    std::move_backward(lower, table.end() - 1, table.end());
    *lower = std::move(row);
}

HighScoreTable mergedHighScores(HighScoreTable current, const HighScoreTable& seen,
                                const HighScoreTable& mine) {
    // A booking only moves rows down, so `mine` is `seen`'s upper rows in their order with the
    // booked rows between them; a booked row goes below an equal one, never above it.
    std::size_t kept = 0;
    for (const HighScoreRow& row : mine) {
        if (kept < seen.size() && row == seen[kept]) {
            ++kept;
        } else {
            insertHighScore(current, row);
        }
    }
    return current;
}

void enterHighScore(const HighScoreRow& row, const HighScoreTable& seen,
                    const std::filesystem::path& folder) {
    const HighScoreLock lock(folder);
    HighScoreTable table = currentTable(seen, folder);
    insertHighScore(table, row);
    replaceTable(table, folder);
}

HighScoreLock::HighScoreLock(const std::filesystem::path& folder)
    : folder_(folder),
      lock_(folder / kHighScoreLockFile, FileLock::Kind::exclusive, kLockPatience, error_) {
    if (!lock_.held()) throw RuntimeError(writeFailure(error_));
}

}  // namespace zyzy

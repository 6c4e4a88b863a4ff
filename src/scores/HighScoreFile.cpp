// Reading the table the way the old runtime read comma-separated items from a text file, and
// writing it in the form that reading takes back unchanged.
#include "scores/HighScoreFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <utility>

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

const char* readFailure(int error) {
    switch (error) {
        case ENOENT:
            return kFileNotFound;
        case EACCES:
        case EPERM:
            return kPermissionDenied;
        default:
            return kPathFileAccessError;
    }
}

const char* writeFailure(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return kDiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return kPermissionDenied;
        default:
            return kPathFileAccessError;
    }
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

std::string fileBytes(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw RuntimeError(readFailure(errno));
    std::string data;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) throw RuntimeError(readFailure(error));
    return data;
}

// The name as the file holds it: upper case, and an apostrophe for a double quote, which the
// quoted form cannot hold (it would end the name and leave the rest of the line unreadable).
std::string fileName(const std::string& name) {
    std::string shown = upperCased(name);
    std::replace(shown.begin(), shown.end(), '"', '\'');
    return shown;
}

// The five lines of the file; nothing before the first, nothing after the last line end.
std::string highScoreBytes(const HighScoreTable& table) {
    std::string bytes;
    for (const HighScoreRow& row : table) {
        bytes += '"' + fileName(row.name) + "\"," + std::to_string(row.score) + "\r\n";
    }
    return bytes;
}

void writeAll(int file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(file, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) throw RuntimeError(writeFailure(wrote < 0 ? errno : ENOSPC));
        done += static_cast<std::size_t>(wrote);
    }
    if (::fsync(file) != 0) throw RuntimeError(writeFailure(errno));
}

// The rename is only lasting once the folder's entry is on the disk too. Some file systems
// cannot sync a folder; the table is in place either way.
void syncFolder(const std::filesystem::path& path) {
    const int folder =
        ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    ::fsync(folder);
    ::close(folder);
}

}  // namespace

std::string upperCased(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

HighScoreTable readHighScores(const std::filesystem::path& folder) {
    return highScoresFrom(fileBytes(folder / kHighScoreFile));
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
    const std::filesystem::path temporary = folder / kNewHighScoreFile;
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) throw RuntimeError(writeFailure(errno));
    try {
        writeAll(file, highScoreBytes(table));
    } catch (const RuntimeError&) {
        ::close(file);
        ::unlink(temporary.c_str());
        throw;
    }
    if (::close(file) != 0 ||
        std::rename(temporary.c_str(), (folder / kHighScoreFile).c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw RuntimeError(writeFailure(error));
    }
    syncFolder(folder);
}

}  // namespace zyzy

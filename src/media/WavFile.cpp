// A minimal RIFF/WAVE writer: the canonical 44-byte header, then little-endian 16-bit samples.
#include "media/WavFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace zyzy {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint32_t kFormatChunkSize = 16;
constexpr std::uint32_t kHeaderBytes = 44;
constexpr long kRiffSizeOffset = 4;
constexpr long kDataSizeOffset = 40;
// What the RIFF size counts besides the samples: "WAVE", the format chunk and the data header.
constexpr std::uint32_t kRiffOverhead = kHeaderBytes - 8;
constexpr std::uint64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - kRiffOverhead;
constexpr float kFullScale = 32767.0f;
constexpr int kByteBits = 8;
constexpr unsigned kByteMask = 0xFF;

void putU16(unsigned char* out, std::uint16_t value) {
    out[0] = static_cast<unsigned char>(value & kByteMask);
    out[1] = static_cast<unsigned char>(value >> kByteBits);
}

void putU32(unsigned char* out, std::uint32_t value) {
    putU16(out, static_cast<std::uint16_t>(value & 0xFFFFu));
    putU16(out + 2, static_cast<std::uint16_t>(value >> (2 * kByteBits)));
}

constexpr std::size_t kTagBytes = 4;

void putTag(unsigned char* out, const char* tag) {
    std::memcpy(out, tag, kTagBytes);
}

std::int16_t toPcm(float sample) {
    if (std::isnan(sample)) return 0;
    return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * kFullScale));
}

}  // namespace

WavWriter::WavWriter(const std::string& path, int sampleRate) : path_(path) {
    if (sampleRate <= 0) fail("bad sample rate " + std::to_string(sampleRate));
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    unsigned char header[kHeaderBytes];  // the fields at their fixed offsets
    putTag(header, "RIFF");
    putU32(header + kRiffSizeOffset, kRiffOverhead);  // no samples yet; close() fills in sizes
    putTag(header + 8, "WAVE");
    putTag(header + 12, "fmt ");
    putU32(header + 16, kFormatChunkSize);
    putU16(header + 20, kFormatPcm);
    putU16(header + 22, kChannels);
    putU32(header + 24, rate);
    putU32(header + 28, rate * kChannels * kBytesPerSample);
    putU16(header + 32, kChannels * kBytesPerSample);
    putU16(header + 34, kBitsPerSample);
    putTag(header + 36, "data");
    putU32(header + kDataSizeOffset, 0);

    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) fail(std::strerror(errno));
    if (std::fwrite(header, 1, sizeof header, file_) != sizeof header) {
        const std::string reason = std::strerror(errno);
        std::fclose(file_);
        file_ = nullptr;
        fail(reason);
    }
}

WavWriter::~WavWriter() {
    try {
        close();
    } catch (const std::exception&) {
        // A destructor cannot report; callers who care call close() themselves.
    }
}

void WavWriter::append(const float* samples, std::size_t count) {
    if (file_ == nullptr) fail("the file is closed");
    if (count > (kMaxDataBytes - dataBytes_) / kBytesPerSample) {
        fail("more sound than a WAV file can hold");
    }
    std::vector<unsigned char> bytes(count * kBytesPerSample);
    for (std::size_t i = 0; i < count; ++i) {
        putU16(&bytes[i * kBytesPerSample], static_cast<std::uint16_t>(toPcm(samples[i])));
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        fail(std::strerror(errno));
    }
    dataBytes_ += bytes.size();
}

void WavWriter::close() {
    if (file_ == nullptr) return;
    std::FILE* file = file_;
    file_ = nullptr;
    const auto dataSize = static_cast<std::uint32_t>(dataBytes_);
    unsigned char riffSize[4];
    unsigned char dataSizeBytes[4];
    putU32(riffSize, kRiffOverhead + dataSize);
    putU32(dataSizeBytes, dataSize);
    const bool ok =
        std::fseek(file, kRiffSizeOffset, SEEK_SET) == 0 &&
        std::fwrite(riffSize, 1, sizeof riffSize, file) == sizeof riffSize &&
        std::fseek(file, kDataSizeOffset, SEEK_SET) == 0 &&
        std::fwrite(dataSizeBytes, 1, sizeof dataSizeBytes, file) == sizeof dataSizeBytes;
    const std::string reason = ok ? "" : std::strerror(errno);
    const bool closed = std::fclose(file) == 0;
    if (!ok) fail(reason);
    if (!closed) fail(std::strerror(errno));
}

void WavWriter::fail(const std::string& reason) const {
    throw std::runtime_error("cannot write WAV file '" + path_ + "': " + reason);
}

}  // namespace zyzy

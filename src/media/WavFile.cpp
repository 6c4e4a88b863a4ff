// SPDX-License-Identifier: MIT
// A minimal RIFF/WAVE writer: the canonical 44-byte header, then little-endian 16-bit samples.
#include "media/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "pc/OutputFile.h"

namespace zyzy {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint32_t kFormatChunkSize = 16;
constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint64_t kRiffSizeOffset = 4;
constexpr std::uint64_t kDataSizeOffset = 40;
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

std::string_view bytesOf(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

std::int16_t toPcm(float sample) {
    if (std::isnan(sample)) return 0;
    return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * kFullScale));
}

}  // namespace

WavWriter::WavWriter(const std::string& path, int sampleRate) : path_(path) {
    if (sampleRate <= 0) fail("bad sample rate " + std::to_string(sampleRate));
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    bytesPerSecond_ = std::uint64_t{rate} * kChannels * kBytesPerSample;
    unsigned char header[kHeaderBytes];  // the fields at their fixed offsets
    putTag(header, "RIFF");
    putU32(header + kRiffSizeOffset, kRiffOverhead);  // no samples yet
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

    file_ = std::make_unique<OutputFile>(path, "WAV file");
    file_->write(bytesOf(header, sizeof header));
    file_->flush();  // a file that takes nothing is found before the run, not after it
    throwOnFailure();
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
    file_->write(bytesOf(bytes.data(), bytes.size()));
    dataBytes_ += bytes.size();
    // The header never claims more than the disk holds: the samples go out before the sizes.
    if (file_->seekable() && dataBytes_ - sizedBytes_ >= bytesPerSecond_) writeSizes();
    throwOnFailure();
}

void WavWriter::writeSizes() {
    const auto dataSize = static_cast<std::uint32_t>(dataBytes_);
    unsigned char size[4];
    putU32(size, kRiffOverhead + dataSize);
    file_->writeAt(kRiffSizeOffset, bytesOf(size, sizeof size));
    putU32(size, dataSize);
    file_->writeAt(kDataSizeOffset, bytesOf(size, sizeof size));
    sizedBytes_ = dataBytes_;
}

void WavWriter::close() {
    if (file_ == nullptr) return;
    writeSizes();
    const std::unique_ptr<OutputFile> file = std::move(file_);  // closed, whatever it reports
    file->close();
}

void WavWriter::throwOnFailure() const {
    if (!file_->failure().empty()) throw std::runtime_error(file_->failure());
}

void WavWriter::fail(const std::string& reason) const {
    throw std::runtime_error("cannot write WAV file '" + path_ + "': " + reason);
}

}  // namespace zyzy

// The speaker's output of a headless run as a WAV file: mono, 16-bit PCM, written as the
// samples come and finished with the RIFF sizes when the run ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zyzy {

class WavWriter {
public:
    // Creates the file with a header whose sizes close() fills in. Throws std::runtime_error.
    WavWriter(const std::string& path, int sampleRate);
    ~WavWriter();  // closes the file if close() was not called, swallowing any failure
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Samples in -1..1; values outside are clamped, each becomes round(sample * 32767).
    // Throws std::runtime_error when the file cannot take them.
    void append(const float* samples, std::size_t count);
    // Writes the RIFF and data sizes and closes the file; later calls do nothing.
    void close();

    std::uint64_t sampleCount() const { return dataBytes_ / kBytesPerSample; }

private:
    static constexpr std::uint32_t kBytesPerSample = 2;

    [[noreturn]] void fail(const std::string& reason) const;

    std::string path_;
    std::FILE* file_ = nullptr;
    std::uint64_t dataBytes_ = 0;
};

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The speaker's output as a WAV file: mono, 16-bit PCM, written as the samples come. The RIFF
// sizes in its header follow the samples on the disk every second of sound, so that a program
// killed while it records leaves a file that plays up to about its last second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zyzy {

class OutputFile;

class WavWriter {
public:
    // Creates the file with the header of a file without samples. Throws std::runtime_error.
    WavWriter(const std::string& path, int sampleRate);
    ~WavWriter();  // closes the file if close() was not called, swallowing any failure
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Samples in -1..1; values outside are clamped, each becomes round(sample * 32767).
    // Throws std::runtime_error when the file cannot take them.
    void append(const float* samples, std::size_t count);
    // Writes the RIFF and data sizes and closes the file; later calls do nothing. Throws
    // std::runtime_error when any write failed.
    void close();

    std::uint64_t sampleCount() const { return dataBytes_ / kBytesPerSample; }

private:
    static constexpr std::uint32_t kBytesPerSample = 2;

    [[noreturn]] void fail(const std::string& reason) const;
    void throwOnFailure() const;
    // Writes the sizes of the samples written so far over the header's.
    void writeSizes();

    std::string path_;
    std::unique_ptr<OutputFile> file_;
    std::uint64_t dataBytes_ = 0;
    std::uint64_t bytesPerSecond_ = 0;
    std::uint64_t sizedBytes_ = 0;  // the data size the header gives
};

}  // namespace zyzy

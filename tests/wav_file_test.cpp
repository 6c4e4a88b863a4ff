// SPDX-License-Identifier: MIT
// The speaker's WAV file: a canonical mono 16-bit header whose sizes follow the samples, and
// samples clamped and rounded to 16 bits.
#include "media/WavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ScratchFolder.h"

namespace zyzy {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

// Binary mode keeps the bytes as they lie on the disk, and the stream buffer iterators skip no
// white space. A file that cannot be opened gives an empty vector.
Bytes fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts a little-endian field together: 0x80 0xBB 0 0 gives 0xBB80, 48000. The top byte is made
// unsigned before its shift so that it cannot run into the sign bit of an int. Nothing checks the
// range, so the bytes must reach at least to offset + 3.
std::uint32_t u32At(const Bytes& bytes, std::size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// The samples start at byte 44, right behind the header, low byte first. The cast brings back the
// sign: 0x01 0x80 is 32769, which becomes -32767. An odd byte at the end would be left out.
std::vector<std::int16_t> samplesOf(const Bytes& bytes) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        samples.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8));
    }
    return samples;
}

class WavFile : public ::testing::Test {
protected:
    const ScratchFolder folder_;
    // Built from folder_, so it has to be declared after it. Each test gets its own fixture object
    // and with it both members anew.
    const fs::path path_ = folder_ / "sound.wav";
};

TEST_F(WavFile, WritesTheCanonicalHeaderAndLittleEndianSamples) {
    WavWriter writer(path_, 48000);
    const float first[] = {0.0f, 0.5f};
    const float second[] = {-1.0f};
    // Two appends of different lengths show that the samples of one call follow straight on those
    // of the last.
    writer.append(first, 2);
    writer.append(second, 1);
    writer.close();

    const Bytes bytes = fileBytes(path_);
    const Bytes expected = {'R',  'I',  'F',  'F',  42,   0,   0,   0,  // 36 + 6 bytes of samples
                            'W',  'A',  'V',  'E',  'f',  'm', 't', ' ',
                            16,   0,    0,    0,    1,    0,   1,   0,  // PCM, mono
                            0x80, 0xBB, 0,    0,                        // 48000 samples a second
                            0x00, 0x77, 0x01, 0,                        // 96000 bytes a second
                            2,    0,    16,   0,  // two bytes a frame, 16 bits
                            'd',  'a',  't',  'a',  6,    0,   0,   0,
                            0,    0,    0x00, 0x40, 0x01, 0x80};  // 0, 16384 (16383.5 rounded),
                                                                  // -32767
    EXPECT_EQ(bytes, expected);
    writer.close();  // a second close changes nothing
    EXPECT_EQ(fileBytes(path_), expected);
}

TEST_F(WavFile, ClampsAndRoundsSamples) {
    {
        WavWriter writer(path_, 8000);
        // In order: above and below the range, the upper limit itself, two values that need
        // rounding (0.25 * 32767 = 8191.75, so 8192), one too small to reach 1 (about 0.33), and
        // two that are no finite numbers. The lower limit is -32767, not -32768, and NAN becomes
        // silence.
        const float samples[] = {2.0f, -3.0f, 1.0f, 0.25f, -0.25f, 1e-5f, NAN, -INFINITY};
        writer.append(samples, std::size(samples));
    }  // the destructor finishes the file
    const Bytes bytes = fileBytes(path_);
    ASSERT_EQ(bytes.size(), 44u + 16u);
    EXPECT_EQ(u32At(bytes, 4), 36u + 16u);
    EXPECT_EQ(u32At(bytes, 40), 16u);
    EXPECT_EQ(u32At(bytes, 24), 8000u);
    const std::vector<std::int16_t> expected = {32767, -32767, 32767, 8192, -8192, 0, 0, -32767};
    EXPECT_EQ(samplesOf(bytes), expected);
}

TEST_F(WavFile, AnEmptyRunGivesAValidEmptyFile) {
    // Closed without a sample: the header alone remains, and its first size is 36, the header's
    // bytes after that field, not 0.
    WavWriter(path_, 48000).close();
    const Bytes bytes = fileBytes(path_);
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(u32At(bytes, 4), 36u);
    EXPECT_EQ(u32At(bytes, 40), 0u);
}

// A program killed while it records leaves a file whose header is true of the samples on the
// disk, up to about the last second.
TEST_F(WavFile, TheSizesFollowTheSamplesEverySecond) {
    WavWriter writer(path_, 48000);
    const std::vector<float> second(48000, 0.25f);
    // 1000 samples are a small part of the 48000 in a second. Only a lower bound on the file's
    // length is checked here, while the size field must still read 0.
    writer.append(second.data(), 1000);
    Bytes bytes = fileBytes(path_);
    ASSERT_GE(bytes.size(), 44u) << "the header is on the disk from the start";
    EXPECT_EQ(u32At(bytes, 40), 0u) << "less than a second: the sizes wait";
    // The other 47000 samples complete exactly one second, 48000 * 2 = 96000 bytes, and both sizes
    // must be on the disk while the writer is still open.
    writer.append(second.data(), second.size() - 1000);
    bytes = fileBytes(path_);
    ASSERT_EQ(bytes.size(), 44u + 96000);
    EXPECT_EQ(u32At(bytes, 4), 36u + 96000);
    EXPECT_EQ(u32At(bytes, 40), 96000u);
    // These 100 samples begin the next second, so the size stays at 96000 until close() brings it
    // to 96000 + 200.
    writer.append(second.data(), 100);
    EXPECT_EQ(u32At(fileBytes(path_), 40), 96000u);
    writer.close();
    bytes = fileBytes(path_);
    ASSERT_EQ(bytes.size(), 44u + 96200);
    EXPECT_EQ(u32At(bytes, 4), 36u + 96200);
    EXPECT_EQ(u32At(bytes, 40), 96200u);
}

TEST_F(WavFile, FailuresNameThePath) {
    const std::string path = (folder_ / "no-such-folder" / "x.wav").string();
    try {
        // The parent folder does not exist, so the constructor itself must throw; the line after
        // it is reached only if it did not.
        WavWriter writer(path, 48000);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
    EXPECT_THROW(WavWriter(path_, 0), std::runtime_error);
    WavWriter writer(path_, 48000);
    writer.close();
    const float sample = 0.0f;
    EXPECT_THROW(writer.append(&sample, 1), std::runtime_error);
    // A file that takes nothing is found at once.
    try {
        // On Linux every write to this device fails for want of space. No sample is appended, so
        // the error has to come from the constructor, which means that the header is really
        // written out there and not left in a buffer.
        WavWriter full("/dev/full", 48000);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "cannot write WAV file '/dev/full': No space left on device");
    }
}

}  // namespace
}  // namespace zyzy

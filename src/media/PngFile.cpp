// SPDX-License-Identifier: MIT
// Writing and reading PNG pictures through libpng. libpng reports errors by longjmp back to
// the setjmp of the function that drives it, so each driver keeps nothing but plain pointers in
// its own frame and reports failure by return value; the C++ side then throws.
#include "media/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "pc/PathText.h"
#include "pc/SafeFiles.h"

namespace zyzy {

namespace {

// Encodes palette indices into an indexed PNG in memory and stores it through a temporary file,
// and decodes PNG files into a PngImage. The public functions check or open what they are given,
// fill a WriteJob or ReadJob and pass it to encode or decode, which drive libpng. Buffers and the
// error text live in the job, in the caller's frame, so they outlast a jump out of the driver and
// are destroyed normally. When a driver returns false, the reason is in job.error and the caller
// puts it in the exception.
constexpr int kBitsPerChannel = 8;
constexpr int kRgbChannels = 3;
constexpr png_uint_32 kMaxDimension = 8192;  // far above any screen the game has
constexpr std::size_t kMessageSize = 256;
// A picture is written under its name, this and six random characters, then renamed: a failed
// write never leaves half a picture, and nothing planted at a fixed temporary name is written
// through.
constexpr const char* kTemporaryStem = ".tmp-";
// As a file the program opens for writing gets it: rw-rw-rw- less the umask.
constexpr unsigned kPictureMode = 0666;

// Where libpng's error callback leaves its message before jumping back.
struct ErrorSink {
    char message[kMessageSize] = "";
};

// Copies the text, since libpng's message need not outlive the jump. Longer messages are cut to
// 255 characters plus the terminator.
void setMessage(ErrorSink& sink, const char* message) {
    std::snprintf(sink.message, sizeof sink.message, "%s", message);
}

void onPngError(png_structp png, png_const_charp message) {
    setMessage(*static_cast<ErrorSink*>(png_get_error_ptr(png)), message);
    // libpng requires that its error callback never returns; this lands in the setjmp branch of
    // encode or decode.
    png_longjmp(png, 1);
}

// An empty callback keeps warnings off stderr, where libpng's default handler prints them.
void onPngWarning(png_structp, png_const_charp) {}

// The encoded picture gathers in memory; it is a few kilobytes.
void writeToMemory(png_structp png, png_bytep data, png_size_t length) {
    // A C++ exception must not unwind through libpng's C frames, so a failed append becomes a
    // libpng error.
    try {
        static_cast<std::string*>(png_get_io_ptr(png))
            ->append(reinterpret_cast<char*>(data), length);
    } catch (...) {
        png_error(png, "out of memory");
    }
}

void readFromFile(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    // libpng asks for exactly the bytes it needs, so a short read is always a failure; ferror
    // tells a device error from the end of the file.
    if (std::fread(data, 1, length, file) != length) {
        png_error(png, std::ferror(file) ? "read failed" : "the file ends too early");
    }
}

// --- writing ---------------------------------------------------------------------------------

struct WriteJob {
    std::string bytes;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    // Borrowed from the caller: width * height bytes that must stay valid until encode returns.
    const std::uint8_t* pixels = nullptr;
    png_color palette[kPaletteCapacity] = {};
    int paletteSize = 0;
    ErrorSink error;
};

bool encode(WriteJob& job) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &job.error, onPngError, onPngWarning);
    if (png == nullptr) {
        setMessage(job.error, "cannot create the PNG writer");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        setMessage(job.error, "cannot create the PNG writer");
        return false;
    }
    // Returns 0 when first called and nonzero after an error. Both pointers are set before it and
    // not changed before a jump, so their values are still defined in this branch.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &job.bytes, writeToMemory, nullptr);
    png_set_IHDR(png, info, job.width, job.height, kBitsPerChannel, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, job.palette, job.paletteSize);
    // Emits the header chunks from info, so the size and palette must be set before it and the
    // rows must follow it.
    png_write_info(png, info);
    for (png_uint_32 row = 0; row < job.height; ++row) {
        // At 8 bits an index is one byte, so row 2 of a 320-wide picture starts at byte 640.
        // Widening row first keeps the product from wrapping at 32 bits.
        png_write_row(png, job.pixels + static_cast<std::size_t>(row) * job.width);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

[[noreturn]] void failWrite(const std::string& path, const std::string& reason) {
    throw std::runtime_error("cannot write PNG file '" + path + "': " + reason);
}

// --- reading ---------------------------------------------------------------------------------

struct ReadJob {
    // Owned by readPng, which closes it after decode whatever the result.
    std::FILE* file = nullptr;
    PngImage* image = nullptr;
    std::vector<std::uint8_t> rgbBytes;  // decoded rows of a picture read as RGB
    // Row pointers into rgbBytes or image->indices; neither may be resized once these are set.
    std::vector<png_bytep> rows;
    ErrorSink error;
};

// Copies the palette and makes room for the decoded rows; false when the memory is not there.
bool allocateRows(ReadJob& job, png_const_colorp colours, int colourCount,
                  std::size_t rowBytes) noexcept {
    // Catching here lets this function return and its locals end before decode calls png_error, so
    // the jump passes over no C++ frame of it.
    try {
        PngImage& image = *job.image;
        // For a picture without indices decode passes a count of 0, and the palette stays empty.
        for (int i = 0; i < colourCount; ++i) {
            image.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
        }
        const auto height = static_cast<std::size_t>(image.height);
        std::uint8_t* base = nullptr;
        if (image.indexed) {
            // After packing, rowBytes equals the width: 320x200 takes 64000 bytes here, and 192000
            // in the RGB branch.
            image.indices.resize(rowBytes * height);
            base = image.indices.data();
        } else {
            job.rgbBytes.resize(rowBytes * height);
            base = job.rgbBytes.data();
        }
        job.rows.resize(height);
        for (std::size_t row = 0; row < height; ++row) job.rows[row] = base + row * rowBytes;
        return true;
    } catch (...) {
        return false;
    }
}

// Sets libpng's transformations and reads the palette; false for a layout this reader
// does not expect after them.
bool prepareDecoding(png_structp png, png_infop info, PngImage& image) {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    // The casts fit, because decode's limit of 8192 has already made libpng refuse anything
    // larger.
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.indexed = colourType == PNG_COLOR_TYPE_PALETTE;
    if (image.indexed) {
        if (bitDepth < kBitsPerChannel) png_set_packing(png);  // one byte per index
    } else {
        // Scales with rounding instead of dropping the low byte: 0x00FF becomes 1, not 0.
        if (bitDepth > kBitsPerChannel) png_set_scale_16(png);
        if ((colourType & PNG_COLOR_MASK_COLOR) == 0) {
            // Stretches grey to the full range, so level 1 of a 2-bit picture becomes 85. Packing
            // alone would leave it at 1.
            if (bitDepth < kBitsPerChannel) png_set_expand_gray_1_2_4_to_8(png);
            png_set_gray_to_rgb(png);
        }
        if ((colourType & PNG_COLOR_MASK_ALPHA) != 0) png_set_strip_alpha(png);
    }
    png_set_interlace_handling(png);
    // Applies the transformations requested above, so they must all come first; the getters below
    // then describe the converted rows.
    png_read_update_info(png, info);
    const int channels = image.indexed ? 1 : kRgbChannels;
    return png_get_bit_depth(png, info) == kBitsPerChannel &&
           png_get_channels(png, info) == channels &&
           png_get_rowbytes(png, info) == static_cast<std::size_t>(width) * channels;
}

bool decode(ReadJob& job) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.error, onPngError, onPngWarning);
    if (png == nullptr) {
        setMessage(job.error, "cannot create the PNG reader");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        setMessage(job.error, "cannot create the PNG reader");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, job.file, readFromFile);
    // Must precede png_read_info to reject an oversized header before rows are allocated. The
    // largest RGB buffer is then 8192 * 8192 * 3 = 201326592 bytes.
    png_set_user_limits(png, kMaxDimension, kMaxDimension);
    png_read_info(png, info);
    if (!prepareDecoding(png, info, *job.image)) {
        png_error(png, "unsupported pixel layout");
    }
    png_colorp colours = nullptr;
    int colourCount = 0;
    // The palette pointer refers to libpng's own storage, which ends with the read struct, hence
    // the copy in allocateRows.
    if (job.image->indexed) png_get_PLTE(png, info, &colours, &colourCount);
    if (!allocateRows(job, colours, colourCount, png_get_rowbytes(png, info))) {
        png_error(png, "out of memory");
    }
    png_read_image(png, job.rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

void writeIndexedPng(const std::string& path, int width, int height, const std::uint8_t* pixels,
                     const PaletteColour* palette, int paletteSize) {
    if (width <= 0 || height <= 0 || pixels == nullptr) failWrite(path, "no picture");
    if (palette == nullptr || paletteSize <= 0 || paletteSize > kPaletteCapacity) {
        failWrite(path, "a palette needs 1 to 256 entries, not " + std::to_string(paletteSize));
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) {
        // With 16 entries, index 15 passes and 16 is refused, before anything is encoded.
        if (pixels[i] >= paletteSize) {
            failWrite(path, "pixel index " + std::to_string(pixels[i]) + " is outside the " +
                                std::to_string(paletteSize) + "-entry palette");
        }
    }

    WriteJob job;
    job.width = static_cast<png_uint_32>(width);
    job.height = static_cast<png_uint_32>(height);
    job.pixels = pixels;
    job.paletteSize = paletteSize;
    for (int i = 0; i < paletteSize; ++i) {
        auto [red, green, blue] = toRgb8(palette[i]);
        job.palette[i] = {red, green, blue};
    }

    // Encoding finishes in memory first, so a libpng failure touches no file.
    if (!encode(job)) failWrite(path, job.error.message);
    const std::filesystem::path target = utf8Path(path);
    std::error_code error;
    // The temporary file goes in the target's own directory, because a rename cannot cross file
    // systems.
    NewFile file(target.parent_path(), target.filename().string() + kTemporaryStem, kPictureMode,
                 error);
    if (error || !file.write(job.bytes, error) ||
        !file.commit(target, error, NewFile::Durability::unsynced)) {
        failWrite(path, error.message());
    }
}

void writeScreenPng(const std::string& path, DisplayMode mode,
                    const std::vector<std::uint8_t>& pixels, const Palette& palette) {
    const int paletteSize = geometryOf(mode).paletteSize;
    // The pixels argument is ignored here: every pixel is index 0, at the size of the 320x200 mode
    // but with the text mode's palette size.
    if (mode == DisplayMode::textMode) {
        const ModeGeometry screen = geometryOf(DisplayMode::mode320x200);
        const std::vector<std::uint8_t> black(screen.width * screen.height, 0);
        writeIndexedPng(path, screen.width, screen.height, black.data(), palette.data(),
                        paletteSize);
        return;
    }
    const ModeGeometry screen = geometryOf(mode);
    // Only a raw pointer goes on, so pixels must hold at least width * height entries for the
    // mode.
    writeIndexedPng(path, screen.width, screen.height, pixels.data(), palette.data(), paletteSize);
}

PngImage readPng(const std::string& path) {
    PngImage image;
    ReadJob job;
    job.image = &image;
    // Never waits on a FIFO or reads a device without end.
    std::error_code error;
    job.file = openRegularStream(utf8Path(path), error);
    if (job.file == nullptr) {
        throw std::runtime_error("cannot open PNG file '" + path + "': " + error.message());
    }
    const bool decoded = decode(job);
    // Closed before the result is tested, so the throw below cannot leak the stream.
    std::fclose(job.file);
    if (!decoded) {
        throw std::runtime_error("cannot read PNG file '" + path + "': " + job.error.message);
    }
    if (!image.indexed) {
        // Three bytes make one pixel: 192000 bytes give 64000 triples. Indexed pictures skip this,
        // having been decoded straight into image.indices.
        image.rgb.resize(job.rgbBytes.size() / kRgbChannels);
        for (std::size_t i = 0; i < image.rgb.size(); ++i) {
            const std::uint8_t* pixel = &job.rgbBytes[i * kRgbChannels];
            image.rgb[i] = {pixel[0], pixel[1], pixel[2]};
        }
    }
    return image;
}

}  // namespace zyzy

/*
 * Builds a complete PNG in memory from RGBA pixels and hands the finished bytes to FileSystem in
 * one call. WritePng checks the buffer size, puts a filter byte before each row and compresses the
 * result with zlib. Chunk then frames header, pixel data and end marker, in the order the format
 * requires.
 */
#include "engine/io/PngWriter.h"

#include <zlib.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"

namespace engine {
namespace {
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    // PNG integers are big-endian: 300 is written as 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so the start is taken after
    // the length is written.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32(out, static_cast<uint32_t>(crc));
}
} // namespace

bool WritePng(const std::string& path, int width, int height, std::span<const uint8_t> rgba) {
    // The signs are tested first because a negative int cast to size_t becomes huge. A 2x3 image
    // needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("WritePng: '" + path + "': pixel data does not match " + std::to_string(width) + "x" +
                   std::to_string(height));
        return false;
    }
    // each row starts with filter type 0 (none)
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 4 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        auto row =
            rgba.subspan(static_cast<size_t>(y) * static_cast<size_t>(width) * 4, static_cast<size_t>(width) * 4);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // This is the worst-case size, so the output fits. compress2 takes it as the capacity and
    // replaces it with the real length, which the resize below relies on.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        Log::Error("WritePng: '" + path + "': compression failed");
        return false;
    }
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, deflate, no filter set, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    return FileSystem::ReplaceAtomically(path, png);
}

} // namespace engine

#pragma once

#include <cstdint>

// The form in which the build stores each committed picture for the program:
// this header, then the rows exactly as Qt's PNG reader decodes the picture
// (resources/generator/pixelsfile.cpp writes it). Reading it at start costs a
// copy, where decoding the PNG costs inflating and unfiltering every row. The
// build and the program run on the same machine, so the fields are in its byte
// order.
struct PicturePixelsHeader
{
    static constexpr std::uint32_t kMagic = 0x5850'5A4F; // "OZPX" read little-endian
    std::uint32_t magic = kMagic;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bytesPerLine = 0;
    // A QImage::Format.
    std::int32_t format = 0;
};

#pragma once
// The one PNG encoder, for the plot images and the program's icons; no
// toolkit. A plot has few colours, so it is mostly written with a palette;
// rows go unfiltered through zlib's fastest level, which still finds the
// long runs of one colour. Icons are small and go uncompressed.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvaran {

enum class PngCompression {
  Fast,    // zlib's fastest level
  Stored,  // stored deflate blocks of at most 65535 bytes
};

struct PngOptions {
  bool Palette = true;  // an 8-bit palette image while the colours fit in 256
  PngCompression Compression = PngCompression::Fast;
};

// `pixels` holds rows of 0xAARRGGBB words (alpha ignored), `stride` words
// apart. Up to 256 colours and a palette allowed: an 8-bit palette image;
// else 24-bit RGB. Throws std::bad_alloc when memory runs out.
std::string EncodePng(int width, int height, const std::uint32_t* pixels, std::ptrdiff_t stride,
                      PngOptions options = {});

}  // namespace kelvaran

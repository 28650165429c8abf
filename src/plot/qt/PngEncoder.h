#pragma once
// A PNG encoder for plot images: fast rather than small. A plot has few
// colours, so it is mostly written with a palette; rows go unfiltered
// through zlib's fastest level, which still finds the long runs of one colour.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvaran {

// `pixels` holds rows of 0xAARRGGBB words (alpha ignored), `stride` words
// apart. Up to 256 colours: an 8-bit palette image; more: 24-bit RGB.
// Throws std::bad_alloc when memory runs out.
std::string EncodePng(int width, int height, const std::uint32_t* pixels, std::ptrdiff_t stride);

}  // namespace kelvaran

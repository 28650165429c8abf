#include "samplegen/ProgramPicture.h"

#include <vector>

#include "image/PngEncoder.h"
#include "platform/Errors.h"

namespace kelvaran {

namespace {

struct Rgb {
  std::uint8_t R, G, B;
};

constexpr Rgb Black{2, 2, 2};
constexpr Rgb Red{251, 99, 99};
constexpr Rgb Blue{99, 124, 251};

// Four bands of 7, 6, 6 and 7 rows with two-row black strips between them;
// the picture is the same upside down, with the colours swapped.
struct Band {
  // MarkTop counts from the band's own top: the second band, Top 9 and MarkTop 2, has its marks on
  // rows 11 to 13.
  int Top, Height, MarkTop;
  Rgb Colour;
};
constexpr Band Bands[] = {
    {0, 7, 2, Blue},
    {9, 6, 2, Red},
    {17, 6, 1, Blue},
    {25, 7, 2, Red},
};

// Marks two pixels wide with five pixels between them: five fit with one
// pixel to spare on each side.
constexpr int MarkWidth = 2;
constexpr int MarkHeight = 3;
constexpr int MarkGap = 5;
constexpr int FirstMarkLeft = 1;

void Put(ProgramPicture& p, int x, int y, Rgb c) {
  auto* px = &p[static_cast<std::size_t>((y * ProgramPictureSize + x) * 3)];
  px[0] = c.R;
  px[1] = c.G;
  px[2] = c.B;
}

}  // namespace

ProgramPicture ProgramPicturePixels() {
  ProgramPicture p{};
  for (int y = 0; y < ProgramPictureSize; ++y)
    for (int x = 0; x < ProgramPictureSize; ++x) Put(p, x, y, Black);
  for (const Band& band : Bands) {
    for (int y = band.Top; y < band.Top + band.Height; ++y)
      for (int x = 0; x < ProgramPictureSize; ++x) Put(p, x, y, band.Colour);
    // left runs 1, 8, 15, 22, 29; the next, 36, fails the width test.
    for (int left = FirstMarkLeft; left + MarkWidth <= ProgramPictureSize; left += MarkWidth + MarkGap)
      for (int y = band.Top + band.MarkTop; y < band.Top + band.MarkTop + MarkHeight; ++y)
        for (int x = left; x < left + MarkWidth; ++x) Put(p, x, y, Black);
  }
  return p;
}

std::string ProgramPicturePng(int scale) {
  if (scale < 1) throw ArgumentError("scale must be at least 1");
  const ProgramPicture small = ProgramPicturePixels();
  const int size = ProgramPictureSize * scale;
  std::vector<std::uint32_t> big(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const auto* px = &small[static_cast<std::size_t>(((y / scale) * ProgramPictureSize + x / scale) * 3)];
      big[static_cast<std::size_t>(y) * size + x] = std::uint32_t{px[0]} << 16 | std::uint32_t{px[1]} << 8 | px[2];
    }
  // Truecolour and stored: the icon files' bytes as they have always been.
  return EncodePng(size, size, big.data(), size, {.Palette = false, .Compression = PngCompression::Stored});
}

}  // namespace kelvaran

// The icon files must decode to the picture the window shows; a decoder
// that checks every CRC and the zlib stream is the judge.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include "samplegen/ProgramPicture.h"

namespace kelvaran {
namespace {

class IconPng : public ::testing::TestWithParam<int> {};

TEST_P(IconPng, DecodesToThePictureEnlarged) {
  const int scale = GetParam();
  const std::string png = ProgramPicturePng(scale);
  QImage image;
  ASSERT_TRUE(image.loadFromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "PNG"));
  ASSERT_EQ(image.width(), ProgramPictureSize * scale);
  ASSERT_EQ(image.height(), ProgramPictureSize * scale);
  const auto pixels = ProgramPicturePixels();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const auto* px = &pixels[static_cast<std::size_t>(((y / scale) * ProgramPictureSize + x / scale) * 3)];
      ASSERT_EQ(image.pixel(x, y), qRgb(px[0], px[1], px[2])) << x << "," << y;
    }
  }
}

// 8 makes the image data larger than one stored deflate block.
INSTANTIATE_TEST_SUITE_P(Scales, IconPng, ::testing::Values(1, 4, 8));

}  // namespace
}  // namespace kelvaran

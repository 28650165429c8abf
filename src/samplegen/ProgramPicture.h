#pragma once
// The program's picture: window icon, About box and desktop icon. Kept as
// plain pixels so the toolkit and the build's icon writer share one source.

#include <array>
#include <cstdint>
#include <string>

namespace kelvaran {

inline constexpr int ProgramPictureSize = 32;

// 32 x 32 pixels, rows from the top, 3 bytes (red, green, blue) a pixel.
// For Qt: QImage(data, 32, 32, 32 * 3, QImage::Format_RGB888).
using ProgramPicture = std::array<std::uint8_t, ProgramPictureSize * ProgramPictureSize * 3>;

ProgramPicture ProgramPicturePixels();

// The picture enlarged by a whole factor (each pixel becomes scale x scale),
// as a PNG file's bytes.
std::string ProgramPicturePng(int scale = 1);

}  // namespace kelvaran

#include "samplegen/ProgramPicture.h"

#include <algorithm>
#include <vector>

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

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int b = 0; b < 8; ++b) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutU32(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  PutU32(out, Crc32(reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size()));
}

}  // namespace

ProgramPicture ProgramPicturePixels() {
  ProgramPicture p{};
  for (int y = 0; y < ProgramPictureSize; ++y)
    for (int x = 0; x < ProgramPictureSize; ++x) Put(p, x, y, Black);
  for (const Band& band : Bands) {
    for (int y = band.Top; y < band.Top + band.Height; ++y)
      for (int x = 0; x < ProgramPictureSize; ++x) Put(p, x, y, band.Colour);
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
  std::vector<std::uint8_t> big(static_cast<std::size_t>(size) * size * 3);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      for (int c = 0; c < 3; ++c)
        big[(static_cast<std::size_t>(y) * size + x) * 3 + c] =
            small[static_cast<std::size_t>(((y / scale) * ProgramPictureSize + x / scale) * 3 + c)];
  return EncodePngRgb(size, size, big.data());
}

std::string EncodePngRgb(int width, int height, const std::uint8_t* rgb) {
  if (width < 1 || height < 1) throw ArgumentError("picture must not be empty");
  // Scanlines, each led by filter type 0 (none).
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  std::string raw;
  raw.reserve((rowBytes + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(rgb + y * rowBytes), rowBytes);
  }

  // zlib stream: header, stored blocks of at most 65535 bytes, Adler-32.
  std::string z = "\x78\x01";
  std::size_t pos = 0;
  do {
    const std::size_t len = std::min<std::size_t>(65535, raw.size() - pos);
    const bool last = pos + len == raw.size();
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(len & 0xFF);
    z += static_cast<char>(len >> 8);
    z += static_cast<char>(~len & 0xFF);
    z += static_cast<char>((~len >> 8) & 0xFF);
    z.append(raw, pos, len);
    pos += len;
  } while (pos < raw.size());
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutU32(z, (b << 16) | a);

  std::string ihdr;
  PutU32(ihdr, static_cast<std::uint32_t>(width));
  PutU32(ihdr, static_cast<std::uint32_t>(height));
  ihdr.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, truecolour, deflate, filter 0, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", "");
  return png;
}

}  // namespace kelvaran

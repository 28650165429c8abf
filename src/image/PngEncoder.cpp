/*
 * Turns a block of 32-bit pixels into the bytes of a complete PNG, returned as a string. EncodePng
 * first tries a palette pass, which gathers the colour table while it compresses; when a 257th
 * colour turns up, that pass is dropped and a second one writes RGB from the first row again. Both
 * passes hand strips of rows to a RowDeflater, backed either by zlib or by stored blocks laid out
 * here, and take its bytes after the strip marked last. PutChunk then frames header, palette, data
 * and end in that order.
 */
#include "image/PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

#include "platform/Errors.h"

namespace kelvaran {

namespace {

constexpr std::uint32_t NoEntry = 0xffffffffu;  // alpha bits set: never a masked colour

void PutBig32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

void PutChunk(std::string& out, const char* type, const unsigned char* data, std::size_t size) {
  // The length field counts the data alone, while the checksum also covers the four type letters,
  // so start is taken after the length is written.
  PutBig32(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.append(type, 4);
  out.append(reinterpret_cast<const char*>(data), size);
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(size + 4));
  PutBig32(out, static_cast<std::uint32_t>(crc));
}

// Colours to palette indices, by open addressing; false once there are more than 256.
class Palette {
 public:
  Palette() { slots_.fill(NoEntry); }
  bool Index(std::uint32_t rgb, std::uint8_t& index) {
    // The product wraps at 32 bits and its top nine bits name the first slot to try: colour 0
    // gives slot 0, colour 1 gives 2654435761 >> 23 = 316. A slot taken by another colour sends
    // the search to the next, wrapping from 511 to 0. At most 256 of the 512 slots fill, so the
    // search ends at the colour or at a free slot.
    std::size_t h = (rgb * 2654435761u) >> 23;  // 9 bits: 512 slots
    for (;; h = (h + 1) & 511) {
      if (slots_[h] == rgb) {
        index = indices_[h];
        return true;
      }
      if (slots_[h] == NoEntry) break;
    }
    // Tested after the search, so a full palette still finds the colours it has; it also keeps the
    // new index within 0 to 255.
    if (colours_.size() == 256) return false;
    slots_[h] = rgb;
    indices_[h] = static_cast<std::uint8_t>(colours_.size());
    index = indices_[h];
    colours_.push_back(rgb);
    return true;
  }
  const std::vector<std::uint32_t>& Colours() const { return colours_; }

 private:
  std::array<std::uint32_t, 512> slots_;
  std::array<std::uint8_t, 512> indices_{};
  std::vector<std::uint32_t> colours_;
};

// Rows go through deflate a few at a time, so that no whole-image buffer
// is needed: the image is the only large block, and the output is small.
class RowDeflater {
 public:
  virtual ~RowDeflater() = default;
  virtual void Add(const std::vector<unsigned char>& rows, bool last) = 0;
  // A whole zlib stream only once Add has run with last set; the passes move it out after that.
  std::vector<unsigned char> packed;
};

class FastDeflater final : public RowDeflater {
 public:
  FastDeflater() {
    if (deflateInit2(&z_, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw CapacityError("Out of memory");
  }
  ~FastDeflater() override { deflateEnd(&z_); }
  // The zlib state hangs on z_ and points back to it, so a copy would break the stream and free
  // the state twice.
  FastDeflater(const FastDeflater&) = delete;
  FastDeflater& operator=(const FastDeflater&) = delete;

  void Add(const std::vector<unsigned char>& rows, bool last) override {
    z_.next_in = const_cast<Bytef*>(rows.data());
    z_.avail_in = static_cast<uInt>(rows.size());
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    // A buffer filled to the end means zlib may hold more output, so the loop goes round until a
    // call leaves room to spare.
    do {
      unsigned char buf[1 << 15];
      z_.next_out = buf;
      z_.avail_out = sizeof buf;
      const int rc = deflate(&z_, flush);
      if (rc == Z_STREAM_ERROR) throw CapacityError("Out of memory");
      packed.insert(packed.end(), buf, buf + (sizeof buf - z_.avail_out));
    } while (z_.avail_out == 0 || (last && z_.avail_in > 0));
  }

 private:
  z_stream z_{};
};

// A zlib stream of stored blocks: each full block waits until more follows,
// so that the last one, however long, is the one marked final.
class StoredDeflater final : public RowDeflater {
 public:
  StoredDeflater() { packed = {0x78, 0x01}; }

  void Add(const std::vector<unsigned char>& rows, bool last) override {
    adler_ = adler32(adler_, rows.data(), static_cast<uInt>(rows.size()));
    pending_.insert(pending_.end(), rows.begin(), rows.end());
    std::size_t at = 0;
    // Strictly more than a block: 65535 pending bytes stay back, since they may yet be the final
    // block, while 70000 give one block and leave 4465.
    while (pending_.size() - at > MaxBlock) {
      Block(at, MaxBlock, false);
      at += MaxBlock;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
    if (!last) return;
    Block(0, pending_.size(), true);
    // The checksum of the uncompressed bytes closes the stream, high byte first, unlike the block
    // lengths.
    for (int shift = 24; shift >= 0; shift -= 8) packed.push_back(static_cast<unsigned char>(adler_ >> shift));
  }

 private:
  static constexpr std::size_t MaxBlock = 65535;

  void Block(std::size_t at, std::size_t size, bool final) {
    // Five bytes lead each block: the final flag, the length low byte first, then its complement.
    // For 4465 bytes (0x1171) the last four are 71 11 8E EE.
    packed.insert(packed.end(), {static_cast<unsigned char>(final ? 1 : 0), static_cast<unsigned char>(size),
                                 static_cast<unsigned char>(size >> 8), static_cast<unsigned char>(~size),
                                 static_cast<unsigned char>(~size >> 8)});
    packed.insert(packed.end(), pending_.begin() + static_cast<std::ptrdiff_t>(at),
                  pending_.begin() + static_cast<std::ptrdiff_t>(at + size));
  }

  std::vector<unsigned char> pending_;
  uLong adler_ = adler32(0, nullptr, 0);
};

std::unique_ptr<RowDeflater> NewDeflater(PngCompression compression) {
  if (compression == PngCompression::Stored) return std::make_unique<StoredDeflater>();
  return std::make_unique<FastDeflater>();
}

constexpr int RowsAtOnce = 32;

// Each row as a filter byte (0, none) and its samples; false, with nothing
// kept, once the image turns out to have more colours than a palette holds.
bool DeflateIndexed(int width, int height, const std::uint32_t* pixels, std::ptrdiff_t stride, Palette& palette,
                    PngCompression compression, std::vector<unsigned char>& packed) {
  const auto deflater = NewDeflater(compression);
  const std::size_t rowBytes = static_cast<std::size_t>(width) + 1;
  std::vector<unsigned char> rows(RowsAtOnce * rowBytes);
  // No masked pixel equals NoEntry, so the first pixel is looked up; after that a run of one
  // colour reuses lastIndex without touching the palette.
  std::uint32_t last = NoEntry;
  std::uint8_t lastIndex = 0;
  for (int y0 = 0; y0 < height; y0 += RowsAtOnce) {
    const int count = std::min(RowsAtOnce, height - y0);
    unsigned char* out = rows.data();
    for (int y = y0; y < y0 + count; ++y) {
      const std::uint32_t* row = pixels + y * stride;
      *out++ = 0;
      for (int x = 0; x < width; ++x) {
        const std::uint32_t rgb = row[x] & 0xffffff;
        if (rgb != last) {
          if (!palette.Index(rgb, lastIndex)) return false;
          last = rgb;
        }
        *out++ = lastIndex;
      }
    }
    // Shrinks the buffer only for a short final strip: 70 rows go as 32, 32 and 6. Otherwise stale
    // rows from the strip before would be packed too.
    rows.resize(count * rowBytes);
    deflater->Add(rows, y0 + count == height);
  }
  packed = std::move(deflater->packed);
  return true;
}

std::vector<unsigned char> DeflateRgb(int width, int height, const std::uint32_t* pixels, std::ptrdiff_t stride,
                                      PngCompression compression) {
  const auto deflater = NewDeflater(compression);
  std::vector<unsigned char> rows;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = pixels + y * stride;
    rows.push_back(0);
    for (int x = 0; x < width; ++x) {
      rows.insert(rows.end(), {static_cast<unsigned char>(row[x] >> 16), static_cast<unsigned char>(row[x] >> 8),
                               static_cast<unsigned char>(row[x])});
    }
    // The last row also sends a partial strip, and it alone sets the flag that ends the stream.
    if ((y + 1) % RowsAtOnce == 0 || y + 1 == height) {
      deflater->Add(rows, y + 1 == height);
      rows.clear();
    }
  }
  return std::move(deflater->packed);
}

}  // namespace

std::string EncodePng(int width, int height, const std::uint32_t* pixels, std::ptrdiff_t stride,
                      PngOptions options) {
  Palette palette;
  std::vector<unsigned char> packed;
  const bool indexed =
      options.Palette && DeflateIndexed(width, height, pixels, stride, palette, options.Compression, packed);
  if (!indexed) packed = DeflateRgb(width, height, pixels, stride, options.Compression);

  std::string png("\x89PNG\r\n\x1a\n", 8);
  // Thirteen bytes in all: two 4-byte sizes, then five single bytes.
  std::string header;
  PutBig32(header, static_cast<std::uint32_t>(width));
  PutBig32(header, static_cast<std::uint32_t>(height));
  header += '\x08';                      // bit depth
  header += indexed ? '\x03' : '\x02';  // palette or RGB
  header.append(3, '\0');                // deflate, adaptive filtering, no interlace
  PutChunk(png, "IHDR", reinterpret_cast<const unsigned char*>(header.data()), header.size());
  if (indexed) {
    std::vector<unsigned char> plte;
    // Colours come in the order they were first met, which is the order of the indices in the
    // packed rows; sorting them here would recolour the image.
    for (const std::uint32_t c : palette.Colours()) {
      plte.insert(plte.end(), {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                               static_cast<unsigned char>(c)});
    }
    PutChunk(png, "PLTE", plte.data(), plte.size());
  }
  PutChunk(png, "IDAT", packed.data(), packed.size());
  PutChunk(png, "IEND", nullptr, 0);
  return png;
}

}  // namespace kelvaran

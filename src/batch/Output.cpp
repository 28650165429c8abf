/*
 * Gathers pieces in memory and writes them to a descriptor once 64 KiB are reached or Flush is
 * called; the last pieces need that Flush.
 */
#include "batch/Output.h"

#include <cerrno>

#include "platform/FileIo.h"

namespace kelvaran {

namespace {

constexpr std::size_t FlushAt = 1 << 16;

int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const std::ptrdiff_t put = platform::WriteSome(fd, text.data(), text.size());
    if (put < 0) {
      // A signal interrupted the write before any byte went out, so the same text is tried again.
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

}  // namespace

bool Output::Add(std::string_view piece) {
  if (failure_) return false;
  buffer_ += piece;
  return buffer_.size() < FlushAt || Flush();
}

bool Output::Flush() {
  if (failure_) return false;
  failure_ = WriteAll(fd_, buffer_);
  buffer_.clear();
  return failure_ == 0;
}

void WriteError(std::string_view text) { WriteAll(2, text); }

}  // namespace kelvaran

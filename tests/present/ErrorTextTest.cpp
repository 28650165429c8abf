/*
 * Compares ErrorBoxText's result with the exact text expected for each message.
 */
#include <gtest/gtest.h>

#include "measure/render/ErrorText.h"

namespace kelvaran {
namespace {

// Bytes compare unsigned: '/' (0x2F) is just above '.' (0x2E) and gains a stop, '-' (0x2D) does
// not; \xE9 gains one even where char is signed.
TEST(ErrorBoxText, FullStopWhenLastCharacterSortsAfterIt) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Floating point overflow", "Floating point overflow."},
      {"Ends with a stop.", "Ends with a stop."},
      {"count 1", "count 1."},
      {"path/", "path/."},
      {"(note)", "(note)"},
      {"minus -", "minus -"},
      {"comma,", "comma,"},
      {"space ", "space "},
      {"accent \xE9", "accent \xE9."},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ErrorBoxText(c.message), c.shown);
  }
}

}  // namespace
}  // namespace kelvaran

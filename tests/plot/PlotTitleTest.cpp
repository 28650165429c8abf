// The one title rule the window's export, the report tool and the web page
// share: a UTF-8 file name as the plot's Latin-1 text.

#include <gtest/gtest.h>

#include <string>

#include "plot/PlotTitle.h"

namespace kelvaran {
namespace {

TEST(PlotTitle, KeepsLatin1AndMarksTheRest) {
  const struct {
    std::string name, title;
  } cases[] = {
      {"left.txt", "left.txt"},
      {"caf\xC3\xA9.txt", "caf\xE9.txt"},              // two bytes, below 256
      {"\xE2\x82\xAC 5.txt", "? 5.txt"},               // the euro sign lies above 255
      {"\xF0\x9F\x94\x8A.txt", "?.txt"},               // four bytes
      {"a\xFF" "b", "a?b"},                            // no UTF-8 byte
      {"a\xC3", "a?"},                                 // cut short at the end
      {"a\xC3" "b", "a?b"},                            // a lead byte without its follower
      {"a\xC0\xAF" "b", "a??b"},                      // an overlong slash is no slash
      {"\xE0\x80\x80", "???"},                        // an overlong NUL
      {"\xED\xA0\x80", "???"},                        // a surrogate half
      {"\xF4\x90\x80\x80", "????"},                    // beyond U+10FFFF
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PlotTitleText(c.name), c.title) << c.name;
}

}  // namespace
}  // namespace kelvaran

#pragma once
// File-name patterns with '*' and '?', for the systems whose shell leaves
// them to the program (Windows).

#include <string_view>

namespace kelvaran {

bool HasWildcard(std::string_view text);

// '*' stands for any run of characters, '?' for one; letters match either
// case, as Windows' file names do. A character is one UTF-8 sequence.
bool NameMatches(std::string_view pattern, std::string_view name);

}  // namespace kelvaran

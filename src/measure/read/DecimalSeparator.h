#pragma once

namespace kelvaran {

// The user's decimal separator, from the numeric locale the environment names
// (LC_ALL, then LC_NUMERIC, then LANG); on Windows, from the user's regional
// settings. "." when none is set, the locale is not installed, or its
// separator is not a single byte. The process's own locale is left as it was.
char SystemDecimalSeparator();

}  // namespace kelvaran

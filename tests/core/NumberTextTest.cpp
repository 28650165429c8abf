/*
 * Checks how number text is read, how report numbers are written and which decimal separator the
 * system gives. Readings are held to bit-exact values from three sources: a table, strtold where
 * the hardware has the x87 format, and a plain reference algorithm run on random text. The table
 * and the reference scale by PowerOfTen, so that function is checked separately with whole-number
 * arithmetic that uses no floating point. The separator tests change the environment of the whole
 * process, and a guard object restores it when each test or case ends.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "measure/read/DecimalSeparator.h"
#include "platform/Errors.h"
#include "measure/numbers/NumberText.h"
#include "measure/numbers/PowerOfTen.h"
#include "../platform/HardwareExtended.h"

namespace kelvaran {
namespace {

// The value is digits * 10^tens, made by one exact or correctly rounded step
// in the extended type: the reading's contract is that value, to the bit.
struct ReadCase {
  char sep;
  const char* text;
  std::optional<std::int64_t> digits;  // nothing: not a number
  // A negative value divides: 745 with -1 is 745 / 10. Multiplying by 0.1 would round twice, as
  // 0.1 has no exact binary form.
  int tens = 0;
};

// The rows fix the grammar: spaces around a number are allowed but tabs are not, a lone separator
// reads as 0, an exponent without digits counts as 0, and the mark that is not the separator makes
// the text invalid. The 20-digit row is written as 19 digits times 10 because the full number does
// not fit a signed 64-bit integer.
TEST(TextToNumber, Table) {
  const ReadCase cases[] = {
      {'.', "74.5", 745, -1},
      {'.', "-142.1", -1421, -1},
      {'.', "1e2", 100},
      {'.', "1E2", 100},
      {'.', "+5", 5},
      {'.', "5.", 5},
      {'.', ".5", 5, -1},
      {'.', ".", 0},
      {'.', "5E", 5},
      {'.', "5e+", 5},
      {'.', "1.5E-3", 15, -4},
      {'.', "-2.5e+2", -250},
      {'.', "007", 7},
      {'.', "  7  ", 7},
      {'.', "12345678901234567890", 1234567890123456789, 1},
      {'.', "E5", std::nullopt},
      {'.', "e5", std::nullopt},
      {'.', "-", std::nullopt},
      {'.', "+", std::nullopt},
      {'.', "", std::nullopt},
      {'.', " ", std::nullopt},
      {'.', "--5", std::nullopt},
      {'.', "- 5", std::nullopt},
      {'.', "5 5", std::nullopt},
      {'.', "\t5", std::nullopt},
      {'.', "5\t", std::nullopt},
      {'.', "1.2.3", std::nullopt},
      {'.', "1e2.5", std::nullopt},
      {'.', "1e2e3", std::nullopt},
      {'.', "74,5", std::nullopt},
      {'.', "1,000.5", std::nullopt},
      {'.', "5dB", std::nullopt},
      {'.', "0x10", std::nullopt},
      {'.', "inf", std::nullopt},
      {'.', "nan", std::nullopt},
      {',', "74,5", 745, -1},
      {',', "1,5e1", 15},
      {',', ",", 0},
      {',', "74.5", std::nullopt},
      {',', "20.141602", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' with '" + c.sep + "'");
    const auto got = TextToNumber(c.text, c.sep);
    ASSERT_EQ(got.has_value(), c.digits.has_value());
    if (c.digits) {
      const Extended scale = PowerOfTen(c.tens < 0 ? -c.tens : c.tens);
      const Extended expected = c.tens < 0 ? Extended(*c.digits) / scale : Extended(*c.digits) * scale;
      // The sign is compared apart because == holds between 0 and -0.
      EXPECT_TRUE(*got == expected && SignBit(*got) == SignBit(expected))
          << static_cast<double>(*got) << " read, " << static_cast<double>(expected) << " expected";
    }
  }
}

// Kept out of the table because its integer digits cannot hold a negative zero.
TEST(TextToNumber, NegativeZeroKeepsItsSign) {
  const auto v = TextToNumber("-0", '.');
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, Extended(0));
  EXPECT_TRUE(SignBit(*v));
}

TEST(TextToNumber, ExtremeMagnitudes) {
  // Values beyond double range are still numbers; the import decides what to
  // do when storing them. Huge exponents must not misbehave.
  const auto big = TextToNumber("1e400", '.');
  ASSERT_TRUE(big);
  EXPECT_GT(*big, Extended(DBL_MAX));

  // This exponent does not fit a 64-bit integer, so it must be limited while it is read, not
  // wrapped round.
  const auto huge = TextToNumber("1e99999999999999999999", '.');
  ASSERT_TRUE(huge);
  EXPECT_GT(*huge, Extended(DBL_MAX));

  const auto negativeHuge = TextToNumber("-9e5000", '.');
  ASSERT_TRUE(negativeHuge);
  EXPECT_LT(*negativeHuge, -Extended(DBL_MAX));

  // The first value is not zero in the extended type and becomes 0 on conversion to double. The
  // last must stay 0: multiplying zero by an infinite power would give NaN.
  for (const char* tiny : {"1e-400", "1e-99999999999999999999", "0e99999"}) {
    SCOPED_TRACE(tiny);
    const auto v = TextToNumber(tiny, '.');
    ASSERT_TRUE(v);
    EXPECT_EQ(static_cast<double>(*v), 0.0);
  }
}

TEST(TextToNumber, DigitAndExponentCountsAreExact) {
  // Past a hundred thousand digits the counts used to saturate, and the scale
  // came out wrong by the difference.
  const std::string zeros100k(100000, '0');
  const std::string zeros150k(150000, '0');
  const std::string zeros3m(3000000, '0');
  const std::string nines(40, '9');
  // In the first case the fraction has 100001 digits and the exponent is 100001, so the scale is 0
  // and the value 1. In the second, 150002 digits against 150000 leave a scale of -2, hence 15 /
  // 100. In the third, 3000002 against 3000001 leave -1, hence 25 / 10.
  const struct {
    const char* name;
    std::string text;
    Extended value;
  } cases[] = {
      {"fraction of 100001 digits", std::string("0.").append(zeros100k).append("1e100001"), 1},
      {"fraction of 150002 digits", std::string("0.").append(zeros150k).append("15e150000"), Extended(15) / 100},
      {"three million fraction digits", std::string("0.").append(zeros3m).append("25e3000001"), 2.5},
      {"three million leading zeros", zeros3m + "7", 7},
      {"a huge exponent", std::string("1e").append(nines), HUGE_VAL},
      {"a huge negative exponent", std::string("1e-").append(nines), 0},
      {"zero with a huge exponent", std::string("0e").append(nines), 0},
      // The digits overflow extended range as they accumulate, before any
      // scaling could bring them back.
      {"digits beyond extended range", std::string(6000, '9') + "e-5990", HUGE_VAL},
      {"four million fraction digits", std::string(".").append(4000000, '3'), HUGE_VAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto v = TextToNumber(c.text, '.');
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, c.value);
  }
}

// A non-negative integer of any size, enough to check a power of ten.
class BigUnsigned {
 public:
  // Splits the value into 32-bit words, lowest first: 2^32 becomes {0, 1}. Zero gets no words at
  // all, the form Compare expects.
  explicit BigUnsigned(std::uint64_t v) {
    for (; v != 0; v >>= 32) words_.push_back(static_cast<std::uint32_t>(v));
  }
  // The largest product plus carry is (2^32 - 1) * 2^32, which still fits 64 bits. A factor of 0
  // would leave zero words on top untrimmed; the caller here passes 5.
  void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& w : words_) {
      const std::uint64_t p = std::uint64_t{w} * factor + carry;
      w = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry) words_.push_back(static_cast<std::uint32_t>(carry));
  }
  // Whole words of the shift go in as zeros at the bottom, the rest moves bits across words: {1}
  // shifted by 35 becomes {0, 8}. The shift must not be negative. Trim matters for a shifted zero,
  // which would otherwise be a row of zero words.
  BigUnsigned ShiftedLeft(int bits) const {
    BigUnsigned r(0);
    r.words_.assign(static_cast<std::size_t>(bits / 32), 0);
    std::uint32_t carry = 0;
    for (std::uint32_t w : words_) {
      const std::uint64_t v = (std::uint64_t{w} << (bits % 32)) | carry;
      r.words_.push_back(static_cast<std::uint32_t>(v));
      carry = static_cast<std::uint32_t>(v >> 32);
    }
    if (carry) r.words_.push_back(carry);
    r.Trim();
    return r;
  }
  // |a - b|
  static BigUnsigned Distance(const BigUnsigned& a, const BigUnsigned& b) {
    // Taking the smaller from the larger means no borrow is left over after the top word.
    const bool aLarger = Compare(a, b) >= 0;
    const BigUnsigned& hi = aLarger ? a : b;
    const BigUnsigned& lo = aLarger ? b : a;
    BigUnsigned r = hi;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < r.words_.size(); ++i) {
      // Signed 64-bit, so that a difference below zero shows: 0 - 1 gives -1, which borrows 1 and
      // stores 2^32 - 1.
      std::int64_t d = std::int64_t{r.words_[i]} - (i < lo.words_.size() ? lo.words_[i] : 0) - borrow;
      borrow = d < 0;
      r.words_[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
    r.Trim();
    return r;
  }
  // The word count decides first, which is right only because neither number has a zero word on
  // top. On equal counts the highest differing word decides.
  static int Compare(const BigUnsigned& a, const BigUnsigned& b) {
    if (a.words_.size() != b.words_.size()) return a.words_.size() < b.words_.size() ? -1 : 1;
    for (std::size_t i = a.words_.size(); i-- > 0;) {
      if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void Trim() {
    while (!words_.empty() && words_.back() == 0) words_.pop_back();
  }
  // Lowest word first, with no zero word at the top; empty means 0.
  std::vector<std::uint32_t> words_;
};

TEST(PowerOfTen, EveryPowerIsCorrectlyRounded) {
  // 10^k = 5^k * 2^k and the extended value is M * 2^e with a 64-bit M, so
  // the value is right when |M * 2^(e-k) - 5^k| is below half a unit of
  // M's last place, or exactly half with M even.
  BigUnsigned five(1);
  // The power of five is carried from round to round, so each k costs one multiplication by 5.
  for (std::int64_t k = 0; k <= MaxFinitePowerOfTen; ++k) {
    if (k > 0) five.MultiplyBy(5);
    const Extended p = PowerOfTen(k);
    ASSERT_TRUE(IsFinite(p)) << k;
    const std::uint64_t m = BitsOf(p).Significand();
    // Removes the exponent bias and the 63 bits below the leading one: 1.0 has exponent field
    // 16383 and significand 2^63, so e is -63. The powers are positive, so the sign bit adds
    // nothing.
    const int e = BitsOf(p).SignExponent() - 16383 - 63;  // p = m * 2^e
    const int shift = e - static_cast<int>(k);  // p = m * 2^shift * 2^k
    // Here 5^k fits the 64-bit significand with room to spare, so no rounding is allowed. This
    // covers k up to 27: 5^27 has 63 bits and 5^28 has 66.
    if (shift < 0) {
      ASSERT_EQ(BigUnsigned::Compare(BigUnsigned(m), five.ShiftedLeft(-shift)), 0) << "10^" << k << " is exact";
      continue;
    }
    // Doubling the error keeps the half-unit test in whole numbers: twice the error is compared
    // with a full unit, 2^shift.
    const BigUnsigned twiceError = BigUnsigned::Distance(BigUnsigned(m).ShiftedLeft(shift), five).ShiftedLeft(1);
    const int vsUlp = BigUnsigned::Compare(twiceError, BigUnsigned(1).ShiftedLeft(shift));
    ASSERT_TRUE(vsUlp < 0 || (vsUlp == 0 && m % 2 == 0)) << "10^" << k;
  }
  // The first power past the range and a far larger argument must both give infinity.
  EXPECT_EQ(PowerOfTen(MaxFinitePowerOfTen + 1), Extended(HUGE_VAL));
  EXPECT_EQ(PowerOfTen(std::int64_t{1} << 60), Extended(HUGE_VAL));
}

// The written algorithm, plainly: every digit into an extended accumulator,
// then one scaling by the exact power of ten. Only for valid number text.
Extended ReferenceNumber(const std::string& text, char sep) {
  // Text of spaces alone would give npos here and break the indexing that follows.
  std::size_t i = text.find_first_not_of(' ');
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  Extended acc = 0;
  std::int64_t fractionDigits = 0;
  bool inFraction = false;
  for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == sep); ++i) {
    if (text[i] == sep) {
      inFraction = true;
      continue;
    }
    // Once the digits pass 64 bits, the multiplication and the addition may each round. The
    // comparison is bit for bit, so this order of operations is part of the expected result.
    acc = acc * Extended(10) + Extended(text[i] - '0');
    if (inFraction) ++fractionDigits;
  }
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // Without a trailing space find gives npos, and substr cuts the oversized length at the end of
    // the text.
    const std::string digits = text.substr(i + 1, text.find(' ', i) - i - 1);
    if (!digits.empty() && digits != "+" && digits != "-") exponent = std::stoll(digits);
  }
  // For "1.5E-3" this is -3 - 1 = -4, so 15 is divided by 10^4.
  const std::int64_t scale = exponent - fractionDigits;
  Extended value = acc;
  // Zero and infinity skip the scaling: 0 times an infinite power, or infinity divided by one,
  // would be NaN.
  if (acc != 0 && IsFinite(acc)) {
    if (scale > 0) value = acc * PowerOfTen(scale);
    if (scale < 0) value = acc / PowerOfTen(-scale);
  }
  // The sign is applied last, so that "-0" gives a negative zero.
  return negative ? -value : value;
}

bool SameValue(Extended a, Extended b) { return a == b && SignBit(a) == SignBit(b); }

struct NumberText {
  std::string text;
  std::int64_t scale;  // exponent - fraction digits
};

// Valid number text: [spaces][sign]digits[sep digits][e[sign]digits][spaces],
// with at most maxDigits digits besides leading zeros.
NumberText RandomNumberText(std::mt19937_64& rng, int maxDigits, int maxExponent, char sep) {
  // Both ends are included, so pick(0, 3) == 0 holds for about a quarter of the draws.
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto digits = [&](int count) {
    std::string d;
    for (int k = 0; k < count; ++k) d += static_cast<char>('0' + pick(0, 9));
    return d;
  };
  NumberText n{std::string(static_cast<std::size_t>(pick(0, 3) == 0 ? pick(1, 2) : 0), ' '), 0};
  if (const int sign = pick(0, 3); sign < 2) n.text += sign == 0 ? '-' : '+';
  const int total = pick(1, maxDigits);
  // Can be 0 or the full total, which yields forms such as ".5" and "5.".
  const int whole = pick(0, total);
  const int leadingZeros = pick(0, 4) == 0 ? pick(1, 5) : 0;
  // Zeros may open the fraction only when no digit stands before the separator; after one they
  // would count as significant and exceed maxDigits.
  const bool zerosInFraction = whole == 0 && pick(0, 1);
  if (!zerosInFraction) n.text.append(static_cast<std::size_t>(leadingZeros), '0');
  n.text += digits(whole);
  if (whole < total || zerosInFraction || pick(0, 1)) {
    n.text += sep;
    if (zerosInFraction) n.text.append(static_cast<std::size_t>(leadingZeros), '0');
    n.text += digits(total - whole);
    // For ".00123" the three digits and two zeros give a scale of -5.
    n.scale = -(total - whole) - (zerosInFraction ? leadingZeros : 0);
  }
  if (pick(0, 2) != 0) {
    n.text += pick(0, 1) ? 'e' : 'E';
    const int e = pick(-maxExponent, maxExponent);
    if (e >= 0 && pick(0, 1)) n.text += '+';
    n.text += std::to_string(e);
    n.scale += e;
  }
  n.text.append(static_cast<std::size_t>(pick(0, 3) == 0 ? pick(1, 2) : 0), ' ');
  return n;
}

TEST(TextToNumber, ShortNumbersAreCorrectlyRounded) {
  // Up to 19 significant digits accumulate exactly, and 10^k up to 10^27 is
  // exact, so the one scaling step rounds the exact value once, as strtold.
#if !KELVARAN_HARDWARE_X87
  GTEST_SKIP() << "strtold is not the x87 format here";
#else
  // strtold takes its decimal point from the C locale, so the comparison needs '.' there.
  ASSERT_EQ(*std::localeconv()->decimal_point, '.');
  std::mt19937_64 rng(20240517);
  int checked = 0;
  while (checked < 4000) {
    const char sep = checked % 2 ? '.' : ',';
    const NumberText n = RandomNumberText(rng, 19, 30, sep);
    // Rejected texts are not counted, so the loop still compares 4000 numbers within the exact
    // range.
    if (n.scale < -27 || n.scale > 27) continue;
    const auto got = TextToNumber(n.text, sep);
    ASSERT_TRUE(got) << n.text;
    std::string c = n.text;
    std::replace(c.begin(), c.end(), ',', '.');
    ASSERT_TRUE(SameValue(*got, AsExtended(std::strtold(c.c_str(), nullptr)))) << n.text;
    ++checked;
  }
#endif
}

TEST(TextToNumber, AgreesWithThePlainAlgorithm) {
  std::mt19937_64 rng(7);
  // The first range stays within extended range, the second can leave it through the exponent, and
  // the third has texts whose digits alone overflow the accumulator.
  struct Range {
    int maxDigits, maxExponent, count;
  } const ranges[] = {{40, 400, 2000}, {25, 5000, 1000}, {6000, 6000, 60}};
  for (const auto& r : ranges) {
    for (int n = 0; n < r.count; ++n) {
      const char sep = n % 2 ? '.' : ',';
      const std::string text = RandomNumberText(rng, r.maxDigits, r.maxExponent, sep).text;
      const auto got = TextToNumber(text, sep);
      ASSERT_TRUE(got) << text.substr(0, 80);
      ASSERT_TRUE(SameValue(*got, ReferenceNumber(text, sep))) << text.substr(0, 80);
    }
  }
  // One digit off the correctly rounded power used to show here.
  for (const char* text : {"6.0370E-148", "1e4000", "9.999999999999999999e-4000", "1.1897e4932"}) {
    // The last of these lies just under the largest extended value, about 1.18973e4932.
    SCOPED_TRACE(text);
    EXPECT_TRUE(SameValue(*TextToNumber(text, '.'), ReferenceNumber(text, '.')));
  }
}

struct FormatCase {
  double value;
  char sep;
  const char* text;
};

// Values are rounded to five significant digits before the notation is chosen: 99999.4 stays
// "99999", but 99999.5 rounds to 100000 and so becomes "1E5". Below 0.0001 the exponent form is
// used as well, trailing zeros are dropped, and negative zero loses its sign.
TEST(FormatReportNumber, Table) {
  const FormatCase cases[] = {
      {20.5078, '.', "20.508"},
      {1000, '.', "1000"},
      {1.03125, '.', "1.0313"},
      {9.99994e4, '.', "99999"},
      {9.99995e4, '.', "1E5"},
      {1.23456e5, '.', "1.2346E5"},
      {0.0001, '.', "0.0001"},
      {0.000012, '.', "1.2E-5"},
      {-3.14159, '.', "-3.1416"},
      {0.5, '.', "0.5"},
      {-0.0, '.', "0"},
      {0.0, '.', "0"},
      {10000, '.', "10000"},
      {100000, '.', "1E5"},
      {12345.5, '.', "12346"},          // halfway goes away from zero
      {-99999.5, '.', "-1E5"},
      {2.00005, '.', "2"},              // the double lies just below the tie
      {1.00005, '.', "1.0001"},         // and this one just above
      {0.15, '.', "0.15"},
      {1172.55, '.', "1172.5"},         // ...549999999999999545: the 18th digit decides
      {0.187305, '.', "0.1873"},
      {9.999995e-5, '.', "0.0001"},     // carry moves it into fixed notation
      {123456789.0, '.', "1.2346E8"},
      {1e-300, '.', "1E-300"},
      {5e-324, '.', "4.9407E-324"},
      {DBL_MAX, '.', "1.7977E308"},
      {-1.5613e-16, '.', "-1.5613E-16"},
      {20.5078, ',', "20,508"},
      {1.23456e5, ',', "1,2346E5"},
      {0.0001, ',', "0,0001"},
      {0.000012, ',', "1,2E-5"},
      {-3.14159, ',', "-3,1416"},
      {1000, ',', "1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatReportNumber(c.value, c.sep), c.text);
  }
}


// The locale environment is POSIX's; Windows reads its regional settings,
// which the Wine run checks through the program.
#ifndef _WIN32
// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  // A null value removes the variable. The old value must be recorded before either call
  // overwrites it.
  void Set(const char* name, const char* value) {
    Remember(name);
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // Undone in reverse, because a name set twice has two entries and the older, from before the
  // test, must be written last.
  ~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
  // Copies the text, since the pointer from getenv may not outlive the next setenv. An unset
  // variable is kept apart from an empty one.
  void Remember(const char* name) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SystemDecimalSeparator, FullStopWhenTheEnvironmentGivesNone) {
  const struct {
    const char* lcAll;
    const char* lang;
  } cases[] = {{"C", nullptr}, {nullptr, nullptr}, {"no_SUCH.locale", nullptr}, {nullptr, "POSIX"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + "/" + (c.lang ? c.lang : "-"));
    EnvGuard env;
    env.Set("LC_ALL", c.lcAll);
    // Cleared because it ranks between LC_ALL and LANG, and the machine's own value would
    // otherwise decide the cases without LC_ALL.
    env.Set("LC_NUMERIC", nullptr);
    env.Set("LANG", c.lang);
    EXPECT_EQ(SystemDecimalSeparator(), '.');
  }
}

TEST(SystemDecimalSeparator, LeavesTheProcessLocaleAlone) {
  // A null locale asks without changing anything. The name is copied because a later setlocale
  // call may overwrite it.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  EnvGuard env;
  env.Set("LC_ALL", "C.UTF-8");
  SystemDecimalSeparator();
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
}

// The report tool asks from each of its worker threads at once; asking
// through setlocale freed the locale name under another thread's feet.
TEST(SystemDecimalSeparator, ManyThreadsAskAtOnce) {
  // Set before the threads start, as changing the environment while others read it is a data race.
  EnvGuard env;
  env.Set("LC_ALL", "C.UTF-8");
  std::vector<std::thread> threads;
  // Chars rather than bools: vector<bool> packs its elements into shared words, so threads writing
  // neighbours would race.
  std::vector<char> seen(8, 0);
  for (std::size_t t = 0; t < seen.size(); ++t) {
    // The index is captured by value because the loop goes on changing it.
    threads.emplace_back([&seen, t] {
      for (int i = 0; i < 2000; ++i) seen[t] = SystemDecimalSeparator();
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(seen, std::vector<char>(seen.size(), '.'));
}

TEST(SystemDecimalSeparator, CommaFromTheNumericLocale) {
  const char* commaLocale = nullptr;
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
    // Used as a probe for an installed locale. Success switches the process locale, which is why
    // the earlier name is set again after the loop.
    if (std::setlocale(LC_NUMERIC, name)) {
      commaLocale = name;
      break;
    }
  }
  std::setlocale(LC_NUMERIC, before.c_str());
  if (!commaLocale) GTEST_SKIP() << "no locale with a decimal comma is installed";

  EnvGuard env;
  env.Set("LC_ALL", nullptr);
  // With LANG at "C" and LC_ALL unset, the comma can come just from LC_NUMERIC.
  env.Set("LANG", "C");
  env.Set("LC_NUMERIC", commaLocale);
  EXPECT_EQ(SystemDecimalSeparator(), ',');
  env.Set("LC_ALL", "C");  // LC_ALL wins over LC_NUMERIC
  EXPECT_EQ(SystemDecimalSeparator(), '.');
}

#endif

}  // namespace
}  // namespace kelvaran

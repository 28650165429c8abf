// The software extended type against the x87 itself, bit for bit: random
// operand pairs over every exponent range, exact ties, denormals and special
// values, then every pair of a few hundred edge values. The random count per
// operation comes from KELVARAN_EXTENDED_PAIRS (run-extended-long.sh sets
// millions); the default keeps ./test fast.
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "HardwareExtended.h"
#include "platform/SoftExtended.h"

namespace kelvaran {
namespace {

// Feeds operands to the software type and to an independent reference, then compares the results
// by bits. A table of fixed results needs no hardware; the remaining checks are compiled only
// where long double has the x87 layout, with a skipped test standing in elsewhere. Operands
// supplies random values and EdgeValues a fixed list. PairChecker runs the Arithmetic and
// Comparisons tables on a pair, crossing to long double through ToHardware and back through
// FromHardware. Each random test seeds its own generator, so one test's draws do not depend on
// another's.
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
// Top fraction bit: in a NaN it separates quiet from signaling, and with IntegerBit alone it forms
// the default NaN's significand.
constexpr std::uint64_t QuietBit = std::uint64_t{1} << 62;

// Takes the sign and exponent first, in the order Show prints them; FromBits takes the significand
// first.
SoftExtended Bits(std::uint16_t signExponent, std::uint64_t significand) {
  return SoftExtended::FromBits(significand, signExponent);
}

// Equality by value would not do here: it holds for +0 and -0, and fails for a NaN compared with
// itself.
bool SameBits(SoftExtended a, SoftExtended b) {
  return a.Significand() == b.Significand() && a.SignExponent() == b.SignExponent();
}

std::string Show(SoftExtended x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, x.SignExponent(), x.Significand());
  return text;
}

// Printed as raw bits so that the sign of a zero and the payload of a NaN stay visible in a
// failure.
std::string Show(double d) {
  char text[40];
  std::snprintf(text, sizeof text, "%016" PRIx64, std::bit_cast<std::uint64_t>(d));
  return text;
}

// Results that hold wherever the type is built, WebAssembly included.
TEST(SoftExtended, KnownResults) {
  const SoftExtended one = 1;
  const SoftExtended three = 3;
  // The tie rows follow from the unit of 1, which is 2^-63. Exponent 0x3FBF is 64 below 0x3FFF, so
  // that addend is half a unit and the even significand, 1 itself, wins. 0x3FC0 with the quiet bit
  // is 1.5 units, halfway between 1 and 2 units, and goes to the even 2.
  const struct {
    const char* name;
    SoftExtended got;
    SoftExtended want;
  } cases[] = {
      {"1/3 rounds up", one / three, Bits(0x3FFD, 0xAAAAAAAAAAAAAAABu)},
      {"0.1 from double is exact", SoftExtended(0.1), Bits(0x3FFB, 0xCCCCCCCCCCCCD000u)},
      {"INT64_MIN", SoftExtended(INT64_MIN), Bits(0xC03E, IntegerBit)},
      {"UINT64_MAX", SoftExtended(UINT64_MAX), Bits(0x403E, ~std::uint64_t{0})},
      {"1 + 2^-64 is a tie to even", one + Bits(0x3FBF, IntegerBit), one},
      {"1 + 3 * 2^-64 is a tie up", one + Bits(0x3FC0, IntegerBit | QuietBit), Bits(0x3FFF, IntegerBit | 2)},
      {"x - x is +0", three - three, SoftExtended()},
      {"-0 - +0 is -0", -SoftExtended() - SoftExtended(), Bits(0x8000, 0)},
      {"0/0 is the default NaN", SoftExtended() / SoftExtended(), Bits(0xFFFF, IntegerBit | QuietBit)},
      {"1/-0 is -inf", one / -SoftExtended(), Bits(0xFFFF, IntegerBit)},
      {"overflow is inf", Bits(0x7FFE, IntegerBit) * SoftExtended(2), Bits(0x7FFF, IntegerBit)},
      {"smallest denormal halved ties to 0", Bits(0x0000, 1) * SoftExtended(0.5), SoftExtended()},
      {"smallest denormal times 1.5 ties to 2", Bits(0x0000, 1) * SoftExtended(1.5), Bits(0x0000, 2)},
      {"largest denormal rounds up to normal", Bits(0x0001, ~std::uint64_t{0}) * SoftExtended(0.5),
       Bits(0x0001, IntegerBit)},
      {"a signaling NaN is quieted", Bits(0x7FFF, IntegerBit | 5) + one, Bits(0x7FFF, IntegerBit | QuietBit | 5)},
      {"ScaleB to a denormal", ScaleB(one, -16400), Bits(0x0000, std::uint64_t{1} << 45)},
      {"log2 of a power of two", Log2(SoftExtended(0.125)), SoftExtended(-3)},
      {"log2(1) is +0", Log2(one), SoftExtended()},
      {"log2(-0) is -inf", Log2(-SoftExtended()), Bits(0xFFFF, IntegerBit)},
      {"log2(-1) is a positive NaN, as log2l", Log2(-one), Bits(0x7FFF, IntegerBit | QuietBit)},
      {"log2(3)", Log2(three), Bits(0x3FFF, 0xCAE00D1CFDEB43D0u)},
  };
  // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
  for (const auto& c : cases) EXPECT_PRED2(SameBits, c.got, c.want) << c.name << ": " << Show(c.got);

  EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(Bits(0x3FFF, IntegerBit | 0x400))),
            std::bit_cast<std::uint64_t>(1.0));  // 1 + 2^-53 ties to even
  EXPECT_EQ(static_cast<double>(Bits(0x3FFF - 1075, IntegerBit)), 0.0);  // 2^-1075 ties to 0
  // 0x43FE is exponent 1023, the largest a double has. Rounding 64 one bits to 53 carries out to
  // 2^1024, which only infinity can represent.
  EXPECT_TRUE(std::isinf(static_cast<double>(Bits(0x43FE, ~std::uint64_t{0}))));
  const SoftExtended nan = SoftExtended() / SoftExtended();
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
  // A NaN is unordered, so <= and >= must be false too; neither may be built as the negation of
  // the opposite strict comparison.
  EXPECT_FALSE(nan < one || nan <= one || nan > one || nan >= one);
  EXPECT_TRUE(SoftExtended() == -SoftExtended());
  EXPECT_TRUE(-one < SoftExtended() && Bits(0x0000, 1) > SoftExtended());
}

#if KELVARAN_HARDWARE_X87

// An unset variable gives 20000. Text without a leading number gives 0 from strtoull, which leaves
// the random loops empty while the edge values still run.
std::uint64_t RandomPairCount() {
  const char* count = std::getenv("KELVARAN_EXTENDED_PAIRS");
  return count != nullptr ? std::strtoull(count, nullptr, 10) : 20000;
}

// Operands drawn so that every exponent range, denormals, specials, close
// magnitudes (cancellation, every alignment shift) and exact ties come up.
class Operands {
 public:
  // A seed repeats its operands within one build. Several draws sit in separate arguments of one
  // call, whose evaluation order C++ leaves open, so another compiler may see a different
  // sequence.
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  // Picks a class with a 32-way draw: 23 of the 32 outcomes reach the default, any normal
  // exponent, and the others give the rare classes a fixed share that uniform bits would almost
  // never produce.
  SoftExtended Any() {
    const std::uint16_t sign = (rng_() & 1) != 0 ? 0x8000 : 0;
    switch (rng_() % 32) {
      case 0:
        return Bits(sign, 0);
      case 1:
        return Bits(sign | 0x7FFF, IntegerBit);
      case 2:  // NaN, quiet or signaling, with a payload
        return Bits(sign | 0x7FFF, IntegerBit | (Significand() >> 1) | ((rng_() & 1) != 0 ? QuietBit : 1));
      case 3:
      case 4:
        // The first shift clears the integer bit, as exponent 0 needs for a denormal, and leaves
        // bit 62 on top. The second, by 0 to 62, gives every length from 63 bits down to 1, and
        // the final 1 makes the value odd, so halving it must round.
        return Bits(sign, (Significand() >> 1) >> (rng_() % 63) | 1);
      case 5:
        // The 80 largest finite exponents, where sums and products overflow.
        return Bits(sign | static_cast<std::uint16_t>(0x7FFE - rng_() % 80), Significand());
      case 6:
        // The 80 smallest normal exponents, where differences and products fall among the
        // denormals or to zero.
        return Bits(sign | static_cast<std::uint16_t>(1 + rng_() % 80), Significand());
      case 7:
      case 8:  // around 1 and double's range
        // Exponents from -1100 to 1099 overrun double on both sides: its smallest denormal is
        // 2^-1074 and its largest values lie just under 2^1024.
        return Bits(sign | static_cast<std::uint16_t>(0x3FFF - 1100 + rng_() % 2200), Significand());
      default:
        return Bits(sign | static_cast<std::uint16_t>(1 + rng_() % 0x7FFE), Significand());
    }
  }

  // Close to a in magnitude: every alignment shift of an addition, and
  // cancellation when the signs differ.
  SoftExtended Near(SoftExtended a) {
    // An offset of -70 to 70 goes beyond the 64 bits of a significand, so the smaller operand can
    // also lie wholly below the larger one's last bit.
    const int exponent = (a.SignExponent() & 0x7FFF) + static_cast<int>(rng_() % 141) - 70;
    const std::uint16_t sign = (rng_() & 1) != 0 ? 0x8000 : 0;
    // Outside 1..0x7FFE the value would not be a normal number, so an unrelated operand takes its
    // place. This also happens for many offsets when a is zero, denormal, infinite or NaN.
    if (exponent < 1 || exponent > 0x7FFE) return Any();
    // One time in four the significand is a's own, moved by -2 to 2 units; with equal exponents
    // and opposite signs nearly all bits cancel. The integer bit is set again because the sum can
    // wrap (all ones plus 2 gives 1) or come from a denormal.
    std::uint64_t significand = (rng_() & 3) == 0 ? (a.Significand() + rng_() % 5 - 2) | IntegerBit : Significand();
    return Bits(sign | static_cast<std::uint16_t>(exponent), significand);
  }

  // a + b exactly halfway between two neighbours of a, or a quarter off.
  std::pair<SoftExtended, SoftExtended> AdditionTie() {
    const SoftExtended a = Any();
    // The offset from a's exponent is -65, -64 or -63. A lone integer bit there is worth a
    // quarter, a half or a whole unit of a.
    const int exponent = (a.SignExponent() & 0x7FFF) - 64 + static_cast<int>(rng_() % 3) - 1;
    // b would need an exponent below 1, or a is infinite or NaN and has no neighbours to fall
    // between.
    if (exponent < 1 || (a.SignExponent() & 0x7FFF) == 0x7FFF) return {a, Any()};
    const std::uint16_t sign = (rng_() & 1) != 0 ? 0x8000 : 0;
    // Half the time b is the bare power of two; otherwise 0 to 3 goes into its lowest bits, which
    // puts it just past the tie and tests that bits far below the rounding point still count.
    return {a, Bits(sign | static_cast<std::uint16_t>(exponent), IntegerBit | ((rng_() & 1) != 0 ? 0 : rng_() >> 62))};
  }

  // A 33-bit by 32-bit odd product has 64 or 65 bits: with 65 the last one
  // is exactly half a unit.
  std::pair<SoftExtended, SoftExtended> ProductTie() {
    const std::uint64_t x = (rng_() >> 31) | (std::uint64_t{1} << 32) | 1;
    const std::uint64_t y = (rng_() >> 32) | (std::uint64_t{1} << 31) | 1;
    // Each exponent lies within -8000..7999, so a product's biased exponent stays between 383 and
    // 32382. It can neither overflow nor become denormal, and the tie is decided at the full 64
    // bits.
    const auto exponent = [this] { return static_cast<std::uint16_t>(((rng_() & 1) != 0 ? 0x8000 : 0) | (0x3FFF - 8000 + rng_() % 16000)); };
    // The top bits, 32 in x and 31 in y, move up to the integer bit. The zeros shifted in below do
    // not change which bits of the product are significant.
    return {Bits(exponent(), x << 31), Bits(exponent(), y << 32)};
  }

  // Of eight outcomes, three give close magnitudes, one an addition tie, one a product tie and
  // three unrelated operands.
  std::pair<SoftExtended, SoftExtended> Pair() {
    switch (rng_() % 8) {
      case 0:
      case 1:
      case 2: {
        // Held in a variable because Near must see the same value that is returned as the first
        // operand.
        const SoftExtended a = Any();
        return {a, Near(a)};
      }
      case 3:
        return AdditionTie();
      case 4:
        return ProductTie();
      default:
        return {Any(), Any()};
    }
  }

  // Raw bits from the same engine, for tests that need integers, doubles or scale counts as well
  // as operands.
  std::uint64_t Word() { return rng_(); }

 private:
  // Random, sparse or dense bits, the integer bit set.
  std::uint64_t Significand() {
    switch (rng_() % 4) {
      case 0:
        return IntegerBit | (std::uint64_t{1} << (rng_() % 63)) | (rng_() & 1);
      case 1:
        // All ones but for a single zero among bits 0 to 62: the integer bit survives, and a
        // rounding carry travels up until it meets the zero.
        return ~(std::uint64_t{1} << (rng_() % 63));
      default:
        return IntegerBit | rng_();
    }
  }
  std::mt19937_64 rng_;
};

// Pairs one operator on both types. The lambdas capture nothing, which is what lets them convert
// to these plain function pointers.
struct BinaryOperation {
  const char* name;
  SoftExtended (*soft)(SoftExtended, SoftExtended);
  long double (*hardware)(long double, long double);
};

const BinaryOperation Arithmetic[] = {
    {"+", [](SoftExtended a, SoftExtended b) { return a + b; }, [](long double a, long double b) { return a + b; }},
    {"-", [](SoftExtended a, SoftExtended b) { return a - b; }, [](long double a, long double b) { return a - b; }},
    {"*", [](SoftExtended a, SoftExtended b) { return a * b; }, [](long double a, long double b) { return a * b; }},
    {"/", [](SoftExtended a, SoftExtended b) { return a / b; }, [](long double a, long double b) { return a / b; }},
};

struct Comparison {
  const char* name;
  bool (*soft)(SoftExtended, SoftExtended);
  bool (*hardware)(long double, long double);
};

// All six are listed because a NaN operand makes != true and the other five false, so none can be
// inferred from another's result.
const Comparison Comparisons[] = {
    {"==", [](SoftExtended a, SoftExtended b) { return a == b; }, [](long double a, long double b) { return a == b; }},
    {"!=", [](SoftExtended a, SoftExtended b) { return a != b; }, [](long double a, long double b) { return a != b; }},
    {"<", [](SoftExtended a, SoftExtended b) { return a < b; }, [](long double a, long double b) { return a < b; }},
    {"<=", [](SoftExtended a, SoftExtended b) { return a <= b; }, [](long double a, long double b) { return a <= b; }},
    {">", [](SoftExtended a, SoftExtended b) { return a > b; }, [](long double a, long double b) { return a > b; }},
    {">=", [](SoftExtended a, SoftExtended b) { return a >= b; }, [](long double a, long double b) { return a >= b; }},
};

// Stops at the first few differences, each with its operands.
class PairChecker {
 public:
  // Runs all ten operations before deciding, so one bad pair shows every operator it breaks. The
  // return value is false once ten differences have been recorded, and the caller must stop on it:
  // ADD_FAILURE alone does not end a test.
  bool Check(SoftExtended a, SoftExtended b) {
    for (const auto& op : Arithmetic) {
      const SoftExtended soft = op.soft(a, b);
      const SoftExtended hardware = FromHardware(op.hardware(ToHardware(a), ToHardware(b)));
      if (!SameBits(soft, hardware)) {
        ADD_FAILURE() << Show(a) << " " << op.name << " " << Show(b) << ": " << Show(soft) << ", the x87 gives "
                      << Show(hardware);
        ++failures_;
      }
    }
    for (const auto& op : Comparisons) {
      if (op.soft(a, b) != op.hardware(ToHardware(a), ToHardware(b))) {
        ADD_FAILURE() << Show(a) << " " << op.name << " " << Show(b);
        ++failures_;
      }
    }
    return failures_ < 10;
  }

 private:
  // Kept across calls, so the limit applies to the whole run of a checker and not to each pair.
  int failures_ = 0;
};

TEST(SoftExtended, RandomPairsMatchTheX87) {
  Operands operands(0x5EED0001);
  PairChecker checker;
  const std::uint64_t count = RandomPairCount();
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto [a, b] = operands.Pair();
    ASSERT_TRUE(checker.Check(a, b));
    // Swapped as well, since - and / depend on the order, and so can the choice between two NaN
    // operands.
    ASSERT_TRUE(checker.Check(b, a));
  }
}

// A few hundred values at the edges: zeros, infinities, NaNs, denormals,
// both ends of the range and of double's, the places where a double rounds.
std::vector<SoftExtended> EdgeValues() {
  std::vector<SoftExtended> values;
  // A double drops the low 11 bits, so 0x400 is half its unit. Alone it ties down to even, in
  // 0xC00 it ties up from an odd bit, and 0x401 is just over half. The last entry has its 11 low
  // bits clear and converts without rounding.
  const std::uint64_t significands[] = {IntegerBit,         IntegerBit | 1,        IntegerBit | QuietBit,
                                        ~std::uint64_t{0},  IntegerBit | 0x400,    IntegerBit | 0xC00,
                                        IntegerBit | 0x401, ~std::uint64_t{0x7FF}};
  // Around double's limits: 2^-1075 is half its smallest denormal, -1023 and -1022 straddle its
  // normal range, and 1024 is past its largest exponent. At 63 the extended unit is exactly 1.
  const int exponents[] = {1,           2,           63,          64,          0x3FFF - 1100, 0x3FFF - 1075,
                           0x3FFF - 1074, 0x3FFF - 1023, 0x3FFF - 1022, 0x3FFE,      0x3FFF,        0x4000,
                           0x3FFF + 63, 0x3FFF + 64, 0x3FFF + 1023, 0x3FFF + 1024, 0x7FFD,        0x7FFE};
  for (const std::uint16_t sign : {0, 0x8000}) {
    for (const int e : exponents) {
      for (const std::uint64_t s : significands) values.push_back(Bits(sign | static_cast<std::uint16_t>(e), s));
    }
    for (const std::uint64_t s : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3}, QuietBit,
                                  ~IntegerBit, std::uint64_t{0x400}})
      values.push_back(Bits(sign, s));  // zero and denormals
    // The last two lack the quiet bit and are signaling. Payload 1 lies in the 11 bits a double
    // drops, while 0x2000 lies above them.
    for (const std::uint64_t s : {IntegerBit, IntegerBit | QuietBit, IntegerBit | QuietBit | 1, IntegerBit | 1,
                                  IntegerBit | 0x2000})
      values.push_back(Bits(sign | 0x7FFF, s));  // infinity and NaNs
  }
  return values;
}

TEST(SoftExtended, EveryPairOfEdgeValuesMatchesTheX87) {
  const auto values = EdgeValues();
  // Guards against an edit that empties the list unnoticed. Each sign gives 18 * 8 normal values,
  // 7 with exponent 0 and 5 specials, so there are 2 * 156 = 312.
  ASSERT_GT(values.size(), 300u);
  PairChecker checker;
  for (const SoftExtended a : values) {
    // The nested loops reach both orders of each pair, so no swapped call is needed.
    for (const SoftExtended b : values) ASSERT_TRUE(checker.Check(a, b));
  }
}

// Negation, absolute value, classification, scaling and the rounding to
// double, over the edge values and random ones.
TEST(SoftExtended, UnaryOperationsMatchTheX87) {
  auto values = EdgeValues();
  Operands operands(0x5EED0002);
  for (std::uint64_t i = 0; i < RandomPairCount(); ++i) values.push_back(operands.Any());
  int failures = 0;
  for (const SoftExtended x : values) {
    const long double h = ToHardware(x);
    const auto same = [&](SoftExtended soft, long double hardware, const char* what) {
      if (SameBits(soft, FromHardware(hardware))) return;
      ADD_FAILURE() << what << " " << Show(x) << ": " << Show(soft) << ", the x87 gives " << Show(FromHardware(hardware));
      ++failures;
    };
    same(-x, -h, "negate");
    same(Abs(x), std::fabs(h), "abs");
    // -16445 takes 1 to the smallest denormal, 32767 overflows even the smallest normal number,
    // and -40000 sends every finite value to zero. The last count is drawn anew for each value,
    // from -1000 to 999.
    for (const int n : {1, -1, 64, -64, 16000, -16000, -16445, 32767, -40000, static_cast<int>(operands.Word() % 2000) - 1000})
      same(ScaleB(x, n), std::ldexp(h, n), "ldexp");
    const double soft = static_cast<double>(x);
    const double hardware = static_cast<double>(h);
    // Compared as bits so that -0 against +0 counts as a difference and two equal NaNs do not.
    if (std::bit_cast<std::uint64_t>(soft) != std::bit_cast<std::uint64_t>(hardware)) {
      ADD_FAILURE() << "to double " << Show(x) << ": " << Show(soft) << ", the x87 gives " << Show(hardware);
      ++failures;
    }
    EXPECT_EQ(IsNan(x), std::isnan(h)) << Show(x);
    EXPECT_EQ(IsInf(x), std::isinf(h)) << Show(x);
    EXPECT_EQ(IsFinite(x), std::isfinite(h)) << Show(x);
    EXPECT_EQ(SignBit(x), std::signbit(h)) << Show(x);
    // Checked here and not in the lambda, where an ASSERT would return from the lambda alone and
    // let the loop go on.
    ASSERT_LT(failures, 10);
  }
}

TEST(SoftExtended, ConversionsInMatchTheX87) {
  Operands operands(0x5EED0003);
  int failures = 0;
  const auto same = [&](SoftExtended soft, long double hardware, const std::string& what) {
    if (SameBits(soft, FromHardware(hardware))) return;
    ADD_FAILURE() << what << ": " << Show(soft) << ", the x87 gives " << Show(FromHardware(hardware));
    ++failures;
  };
  for (const double d : {0.0, -0.0, HUGE_VAL, -HUGE_VAL, 5e-324, -5e-324, 2.2250738585072009e-308, 1.7976931348623157e308})
    same(SoftExtended(d), static_cast<long double>(d), Show(d));
  for (std::uint64_t i = 0; i < RandomPairCount() && failures < 10; ++i) {
    // The random shift spreads the values over every bit length; unshifted words would nearly all
    // be close to 64 bits long.
    const std::uint64_t word = operands.Word() >> (operands.Word() % 64);
    const double d = std::bit_cast<double>(operands.Word());  // every class, NaNs included
    same(SoftExtended(d), static_cast<long double>(d), "double " + Show(d));
    same(SoftExtended(word), static_cast<long double>(word), "uint64 " + std::to_string(word));
    // Only a word shifted by 0 can have its top bit set, so the negative int64 values come from
    // there. The int32 below keeps the low half and is negative whenever bit 31 is set.
    const auto wide = static_cast<std::int64_t>(word);
    same(SoftExtended(wide), static_cast<long double>(wide), "int64 " + std::to_string(wide));
    const auto narrow = static_cast<std::int32_t>(word);
    same(SoftExtended(narrow), static_cast<long double>(narrow), "int32 " + std::to_string(narrow));
  }
  // INT64_MIN is the case to watch: its magnitude, 2^63, does not fit a positive int64, so a
  // conversion cannot simply negate it.
  for (const std::int64_t v : {INT64_MIN, INT64_MAX, std::int64_t{0}, std::int64_t{-1}})
    same(SoftExtended(v), static_cast<long double>(v), std::to_string(v));
  same(SoftExtended(UINT64_MAX), static_cast<long double>(UINT64_MAX), "UINT64_MAX");
  same(SoftExtended(INT32_MIN), static_cast<long double>(INT32_MIN), "INT32_MIN");
}

// log2 is correctly rounded here; glibc's log2l is the x87's fyl2x, which is
// not always. Special values must agree exactly, the rest within one unit;
// the rates of differing results, in extended and once rounded to double
// as the core uses it, are printed.
TEST(SoftExtended, Log2AgreesWithTheX87) {
  for (const SoftExtended x : EdgeValues()) {
    // Leaves out positive finite values, which may differ by a unit. Zeros, infinities, NaNs and
    // negative numbers remain and must match bit for bit.
    if (IsFinite(x) && !SignBit(x) && x != SoftExtended()) continue;
    EXPECT_PRED2(SameBits, Log2(x), FromHardware(std::log2(ToHardware(x)))) << Show(x);
  }
  Operands operands(0x5EED0004);
  const std::uint64_t count = RandomPairCount();
  for (const bool nearOne : {false, true}) {
    std::uint64_t extendedDiffer = 0;
    std::uint64_t doubleDiffer = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      SoftExtended x = Abs(operands.Any());
      if (nearOne) {  // x in [1/2, 2), some within a few units of 1
        const std::uint64_t step = operands.Word() >> (operands.Word() % 64);
        // step >> 1 stays below 2^63, so both forms keep the integer bit. A step of 6 gives 1 + 3
        // * 2^-63 or, from ~3, 1 - 2^-62; larger steps spread over the rest of the interval.
        x = (operands.Word() & 1) != 0 ? Bits(0x3FFF, IntegerBit | (step >> 1)) : Bits(0x3FFE, ~(step >> 1));
      }
      // Abs has already removed the sign, and the loop over the edge values covers zero, infinity
      // and NaN.
      if (!IsFinite(x) || x == SoftExtended()) continue;
      const SoftExtended soft = Log2(x);
      const long double hardware = std::log2(ToHardware(x));
      if (SameBits(soft, FromHardware(hardware))) continue;
      ++extendedDiffer;
      const long double gap = std::fabs(ToHardware(soft) - hardware);
      // The unit is the step from the x87's result towards zero, which at a power of two is half
      // the step away from it, so the limit is the stricter of the two. The factor only leaves
      // slack for the comparison itself.
      ASSERT_LE(gap, std::fabs(std::nextafter(hardware, 0.0L) - hardware) * 1.0000001L)
          << "log2 " << Show(x) << ": " << Show(soft) << ", the x87 gives " << Show(FromHardware(hardware));
      if (static_cast<double>(soft) != static_cast<double>(hardware)) ++doubleDiffer;
    }
    // The rates are information only: no threshold on them can fail the test.
    std::printf("log2 over %" PRIu64 " %s: %" PRIu64 " differ from the x87 in extended (%.4g%%), %" PRIu64
                " once rounded to double (%.4g%%)\n",
                count, nearOne ? "values in [1/2, 2)" : "values of every range", extendedDiffer,
                100.0 * static_cast<double>(extendedDiffer) / static_cast<double>(count), doubleDiffer,
                100.0 * static_cast<double>(doubleDiffer) / static_cast<double>(count));
  }
}

#else

// Makes a run without the x87 report a skip, so the absent hardware checks are visible in the
// results.
TEST(SoftExtended, HardwareComparisons) { GTEST_SKIP() << "long double is not the x87 format here"; }

#endif

}  // namespace
}  // namespace kelvaran

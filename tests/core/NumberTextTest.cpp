#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "DecimalSeparator.h"
#include "Errors.h"
#include "NumberText.h"

namespace kelvaran {
namespace {

struct ReadCase {
  char sep;
  const char* text;
  std::optional<double> value;  // nothing: not a number
};

TEST(TextToNumber, Table) {
  const ReadCase cases[] = {
      {'.', "74.5", 74.5},
      {'.', "-142.1", -142.1},
      {'.', "1e2", 100.0},
      {'.', "1E2", 100.0},
      {'.', "+5", 5.0},
      {'.', "5.", 5.0},
      {'.', ".5", 0.5},
      {'.', ".", 0.0},
      {'.', "5E", 5.0},
      {'.', "5e+", 5.0},
      {'.', "1.5E-3", 0.0015},
      {'.', "-2.5e+2", -250.0},
      {'.', "007", 7.0},
      {'.', "  7  ", 7.0},
      {'.', "12345678901234567890", 12345678901234567890.0},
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
      {',', "74,5", 74.5},
      {',', "1,5e1", 15.0},
      {',', ",", 0.0},
      {',', "74.5", std::nullopt},
      {',', "20.141602", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' with '" + c.sep + "'");
    const auto got = TextToNumber(c.text, c.sep);
    ASSERT_EQ(got.has_value(), c.value.has_value());
    if (c.value) {
      EXPECT_DOUBLE_EQ(static_cast<double>(*got), *c.value);
    }
  }
}

TEST(TextToNumber, NegativeZeroKeepsItsSign) {
  const auto v = TextToNumber("-0", '.');
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, 0.0L);
  EXPECT_TRUE(std::signbit(*v));
}

TEST(TextToNumber, ExtremeMagnitudes) {
  // Values beyond double range are still numbers; the import decides what to
  // do when storing them. Huge exponents must not misbehave.
  const auto big = TextToNumber("1e400", '.');
  ASSERT_TRUE(big);
  EXPECT_GT(*big, static_cast<long double>(DBL_MAX));

  const auto huge = TextToNumber("1e99999999999999999999", '.');
  ASSERT_TRUE(huge);
  EXPECT_GT(*huge, static_cast<long double>(DBL_MAX));

  const auto negativeHuge = TextToNumber("-9e5000", '.');
  ASSERT_TRUE(negativeHuge);
  EXPECT_LT(*negativeHuge, -static_cast<long double>(DBL_MAX));

  for (const char* tiny : {"1e-400", "1e-99999999999999999999", "0e99999"}) {
    SCOPED_TRACE(tiny);
    const auto v = TextToNumber(tiny, '.');
    ASSERT_TRUE(v);
    EXPECT_EQ(static_cast<double>(*v), 0.0);
  }
}

struct FormatCase {
  double value;
  char sep;
  const char* text;
};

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


// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  void Set(const char* name, const char* value) {
    Remember(name);
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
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
    env.Set("LC_NUMERIC", nullptr);
    env.Set("LANG", c.lang);
    EXPECT_EQ(SystemDecimalSeparator(), '.');
  }
}

TEST(SystemDecimalSeparator, LeavesTheProcessLocaleAlone) {
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  EnvGuard env;
  env.Set("LC_ALL", "C.UTF-8");
  SystemDecimalSeparator();
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
}

TEST(SystemDecimalSeparator, CommaFromTheNumericLocale) {
  const char* commaLocale = nullptr;
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name)) {
      commaLocale = name;
      break;
    }
  }
  std::setlocale(LC_NUMERIC, before.c_str());
  if (!commaLocale) GTEST_SKIP() << "no locale with a decimal comma is installed";

  EnvGuard env;
  env.Set("LC_ALL", nullptr);
  env.Set("LANG", "C");
  env.Set("LC_NUMERIC", commaLocale);
  EXPECT_EQ(SystemDecimalSeparator(), ',');
  env.Set("LC_ALL", "C");  // LC_ALL wins over LC_NUMERIC
  EXPECT_EQ(SystemDecimalSeparator(), '.');
}

}  // namespace
}  // namespace kelvaran

// Decimal texts from exact binary values, against the C library's printf and
// strtof over many values: every float bit pattern in a stride, doubles from
// the whole range, and the ties of each rounding.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/decimal_text.h"

namespace platform {
namespace {

std::string Printf(const char* format, int precision, double value) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, precision, value);
  return buf;
}

// Values that reach both the 128-bit path and the long one: floats in a stride
// over every bit pattern (subnormals and the largest included), doubles with
// random bits over the whole exponent range, and whole numbers.
std::vector<double> Values() {
  std::vector<double> v;
  for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 7919 * 131) {
    const float f = std::bit_cast<float>(static_cast<uint32_t>(bits));
    if (std::isfinite(f)) v.push_back(f);
  }
  std::mt19937_64 random(12345);
  for (int i = 0; i < 20000; ++i) {
    const double d = std::bit_cast<double>(random());
    if (std::isfinite(d)) v.push_back(d);
  }
  for (double w : {0.0,     -0.0, 1.0,  5e2,  1e9,          123456789.0,        9.5,
                   0.5,     1.5,  2.5,  1e-5, 1e-4,         9.9999e-5,          99999.95,
                   1e16,    1e17, 1e22, 1e23, 4294967296.0, 9007199254740993.0, 1.7976931348623157e308,
                   4.9e-324})
    v.push_back(w);
  return v;
}

TEST(DecimalText, GeneralTextWritesWhatPrintfWritesForEveryPrecision) {
  for (double value : Values()) {
    for (int precision = 1; precision <= 17; ++precision) {
      ASSERT_EQ(GeneralText(value, precision), Printf("%.*g", precision, value))
          << "value bits " << std::bit_cast<uint64_t>(value) << " precision " << precision;
    }
  }
}

TEST(DecimalText, FixedTextWritesWhatPrintfWritesTiesIncluded) {
  std::vector<double> values = Values();
  // Exact ties at each of the places below: n + 0.5, n + 0.25, n + 0.125 …
  for (int n = -40; n <= 40; ++n)
    for (double tie : {0.5, 0.25, 0.75, 0.125, 0.375, 0.0625, 0.05, 0.15, 0.25000000000000006})
      values.push_back(n + tie);
  for (double value : values) {
    if (std::fabs(value) > 1e300 && value != 1.7976931348623157e308) continue;  // only to keep the run short
    for (int places : {0, 1, 2, 3, 9, 20}) {
      ASSERT_EQ(FixedText(value, places), Printf("%.*f", places, value))
          << "value bits " << std::bit_cast<uint64_t>(value) << " places " << places;
    }
  }
}

TEST(DecimalText, NotANumberAndInfinitiesAreWrittenAsPrintfWritesThemAndReadBack) {
  for (double value : {double(NAN), double(INFINITY), -double(INFINITY)}) {
    EXPECT_EQ(GeneralText(value, 6), Printf("%.*g", 6, value));
    EXPECT_EQ(FixedText(value, 1), Printf("%.*f", 1, value));
    const float back = NearestFloat(GeneralText(value, 6));
    EXPECT_EQ(std::isnan(back), std::isnan(value));
    if (!std::isnan(value)) {
      EXPECT_EQ(back, float(value));
    }
  }
}

TEST(DecimalText, NearestFloatReadsWhatStrtofReads) {
  std::vector<std::string> texts;
  for (double value : Values())
    for (int precision : {1, 3, 6, 8, 9, 12, 17}) texts.push_back(GeneralText(value, precision));
  // Halfway between two floats, just either side of it, and around the smallest and largest.
  for (const char* t : {"16777217", "16777217.000001", "16777216.999999", "16777219", "3.4028235e+38", "3.4028236e+38",
                        "3.40282357e+38", "1.4e-45", "7.0064923e-46", "7.006492e-46", "7.0064924e-46", "1.1754942e-38",
                        "0.1", "0.33333334", "1e-50", "1e+39", "-2.5", "0"})
    texts.push_back(t);
  for (const std::string& text : texts) {
    const float expected = std::strtof(text.c_str(), nullptr);
    const float got = NearestFloat(text);
    ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(expected)) << text;
  }
}

TEST(DecimalText, SignificantDigitsCarryIntoTheNextPowerOfTen) {
  struct Case {
    double value;
    int count;
    const char* digits;
    int exponent;
  };
  const Case cases[] = {{9.96, 2, "10", 1}, {9.94, 2, "99", 0}, {0.000999999, 3, "100", -3},        {1.0, 1, "1", 0},
                        {2.5, 1, "2", 0},   {3.5, 1, "4", 0},   {1e23, 17, "99999999999999992", 22}};
  for (const Case& c : cases) {
    uint64_t mantissa = 0;
    int exponent2 = 0;
    ASSERT_TRUE(SplitDouble(c.value, mantissa, exponent2));
    char digits[17];
    const int exponent = SignificantDigits(mantissa, exponent2, c.count, digits);
    EXPECT_EQ(std::string(digits, static_cast<size_t>(c.count)), c.digits) << c.value;
    EXPECT_EQ(exponent, c.exponent) << c.value;
  }
}

}  // namespace
}  // namespace platform

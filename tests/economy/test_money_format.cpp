// The money text format, row by row, against the printf-based formatter it
// replaced over many amounts, and reading it back.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "economy/money_format.h"

namespace skipline {
namespace {

// The formatter as it was: seven significant digits from printf's "%.6e",
// then tenths rounded half away from zero.
std::string PrintfMoney(float amount) {
  if (!std::isfinite(amount) || amount == 0.0f) return "0";
  const bool negative = amount < 0.0f;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(amount)));
  int64_t digits = 0;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits = digits * 10 + (*p - '0');
  const int exponent = std::atoi(p + 1) - 6;
  std::string whole;
  int tenth = 0;
  if (exponent >= 0) {
    whole = std::to_string(digits) + std::string(static_cast<size_t>(exponent), '0');
  } else {
    int64_t tenths = digits;
    if (exponent < -1) {
      const int cut = -1 - exponent;
      if (cut > 18) {
        tenths = 0;
      } else {
        int64_t div = 1;
        for (int i = 0; i < cut; ++i) div *= 10;
        tenths = digits / div + ((digits % div) * 2 >= div ? 1 : 0);
      }
    }
    whole = std::to_string(tenths / 10);
    tenth = static_cast<int>(tenths % 10);
  }
  std::string out = whole;
  if (tenth != 0) out += "." + std::to_string(tenth);
  if (negative && out != "0") out = "-" + out;
  return out;
}

struct Row {
  float amount;
  const char* shown;
};

TEST(MoneyFormat, EveryAmountShowsAsTheTableSays) {
  const Row rows[] = {{0.0f, "0"},
                      {0.04f, "0"},
                      {0.3f, "0.3"},
                      {12.0f, "12"},
                      {12.04f, "12"},
                      {12.25f, "12.3"},
                      {1234567.8f, "1234568"},
                      {123456789.0f, "123456800"},
                      // beyond the table: half away from zero, tenths, big and small amounts
                      {0.05f, "0.1"},
                      {0.15f, "0.2"},
                      {0.6f, "0.6"},
                      {99.95f, "100"},
                      {100000.0f, "100000"},
                      {100000.1f, "100000.1"},
                      {3.40282347e38f, "340282300000000000000000000000000000000"},
                      {1e-30f, "0"},
                      {-2.5f, "-2.5"},
                      {-0.04f, "0"},
                      // seven digits exactly halfway: the even one
                      {1234567.5f, "1234568"},
                      {1234568.5f, "1234568"},
                      {12345675.0f, "12345680"},
                      {12345665.0f, "12345660"},
                      {9999999.5f, "10000000"},
                      // the tenths' half rounds away from zero after the seventh digit
                      {0.04999999f, "0"},
                      {0.0099999998f, "0"},
                      {-0.05f, "-0.1"},
                      {-1234567.5f, "-1234568"},
                      {std::nanf(""), "0"},
                      {-INFINITY, "0"},
                      {1e-45f, "0"}};
  for (const Row& r : rows) EXPECT_EQ(FormatMoney(r.amount), r.shown) << r.amount;
}

// Every amount the stride reaches over all float bit patterns, and every
// float within a few steps of the ties the two roundings meet (tenths'
// halves, seven-digit halves), shows as the printf formatter showed it.
TEST(MoneyFormat, ShowsWhatThePrintfFormatterShowedOverTheWholeRange) {
  int mismatches = 0;
  auto check = [&mismatches](float v) {
    const std::string want = PrintfMoney(v), got = FormatMoney(v);
    char into[kMoneyTextMax];
    const std::string direct(into, FormatMoneyInto(v, into));
    if ((got != want || direct != want) && ++mismatches <= 20)
      ADD_FAILURE() << "amount " << v << " (bits " << std::bit_cast<uint32_t>(v) << "): " << got << ", was " << want;
  };
  for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4099) check(std::bit_cast<float>(static_cast<uint32_t>(bits)));
  auto around = [&check](float v) {
    float below = v, above = v;
    for (int i = 0; i < 4; ++i) {
      check(below);
      check(above);
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, INFINITY);
    }
  };
  for (int i = 0; i < 50000; ++i) around(static_cast<float>(i) * 0.05f + 0.05f);         // tenths' halves
  for (int i = 0; i < 20000; ++i) around(static_cast<float>(1000000 + i * 449) + 0.5f);  // seven-digit halves
  for (int i = 0; i < 20000; ++i) around(static_cast<float>(10000000 + i * 337) * 10.0f + 5.0f);
  for (float v = 1e-3f; v < 3e38f; v *= 1.0003f) check(v);
  for (double p = 1e-3; p < 1e9; p *= 10.0) around(static_cast<float>(p));  // the decades' edges
  EXPECT_EQ(mismatches, 0);
}

TEST(MoneyFormat, ShownTextsReadBackAndOtherTextsDoNot) {
  float v = -1;
  EXPECT_TRUE(ParseMoney("12.3", v));
  EXPECT_FLOAT_EQ(v, 12.3f);
  EXPECT_TRUE(ParseMoney(FormatMoney(123456789.0f), v));
  EXPECT_FLOAT_EQ(v, 123456800.0f);
  EXPECT_TRUE(ParseMoney("-0.5", v));
  EXPECT_FLOAT_EQ(v, -0.5f);
  EXPECT_TRUE(ParseMoney("340282300000000000000000000000000000000", v));
  EXPECT_FLOAT_EQ(v, 3.402823e38f);
  EXPECT_TRUE(ParseMoney("0.00000000000000000000000000000000000000000000000001", v));
  EXPECT_EQ(v, 0.0f);
  for (const char* bad : {"", "12,3", "$5", "1e", "nan", "inf", "12 ", "-", ".5", "5.", "1.2.3", "--1", "+1",
                          "999999999999999999999999999999999999999999"})
    EXPECT_FALSE(ParseMoney(bad, v)) << bad;
  // Every shown text reads back as the amount it was made from, to the seven digits shown.
  for (float amount = 0.1f; amount < 1e30f; amount *= 1.37f) {
    ASSERT_TRUE(ParseMoney(FormatMoney(amount), v)) << amount;
    EXPECT_NEAR(v, amount, std::fabs(amount) * 1e-6f + 0.05f) << amount;
  }
}

}  // namespace
}  // namespace skipline

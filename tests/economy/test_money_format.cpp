// The money text format, row by row, and reading it back.
#include <gtest/gtest.h>

#include "economy/money_format.h"

namespace skipline {
namespace {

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
                      {-0.04f, "0"}};
  for (const Row& r : rows) EXPECT_EQ(FormatMoney(r.amount), r.shown) << r.amount;
}

TEST(MoneyFormat, ShownTextsReadBackAndOtherTextsDoNot) {
  float v = -1;
  EXPECT_TRUE(ParseMoney("12.3", v));
  EXPECT_FLOAT_EQ(v, 12.3f);
  EXPECT_TRUE(ParseMoney(FormatMoney(123456789.0f), v));
  EXPECT_FLOAT_EQ(v, 123456800.0f);
  for (const char* bad : {"", "12,3", "$5", "1e", "nan", "inf", "12 "}) EXPECT_FALSE(ParseMoney(bad, v)) << bad;
}

}  // namespace
}  // namespace skipline

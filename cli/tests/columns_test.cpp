#include "cli/columns.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

TEST(Columns, WidthsCountBytesAndFillingCountsCharacters) {
  EXPECT_EQ(format_columns({{"COMPONENT", "VERSION", "INSTALLED"}, {"button", "0.1.0", "yes"}}),
            "COMPONENT  VERSION  INSTALLED\n"
            "button     0.1.0    yes\n");
  // "ü" is two bytes: the column is 12 bytes wide, so "grün" (4 characters) gets 8 blanks.
  EXPECT_EQ(format_columns({{"a", "b"}, {"grün-button", "1"}, {"grün", "22"}}),
            "a" + std::string(11 + 2, ' ') + "b\n" + "grün-button" + std::string(1 + 2, ' ') + "1\n" +
                "grün" + std::string(8 + 2, ' ') + "22\n");
  EXPECT_EQ(format_columns({}), "");
}

}  // namespace
}  // namespace cli

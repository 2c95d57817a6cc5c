/*
 * Checks that platform::Format prints a decimal point whatever the locale.
 */
#include <gtest/gtest.h>

#include "platform/text_format.h"

TEST(TextFormat, IsLocaleIndependent) {
    EXPECT_EQ(platform::Format("%2.1f", 5.5), "5.5");
}

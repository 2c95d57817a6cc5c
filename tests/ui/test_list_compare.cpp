/*
 * Checks the list's text comparer and its number readers against fixed cases and against ordering
 * laws. A table gives the expected sign for each compare type, and every case runs in both
 * argument orders. A second test pins down how ListTextToReal and ListTextToInteger read blanks,
 * signs, commas, overflow and not-a-number. The last two tests run every type in kAllTypes, the
 * unknown type 42 included, over the adversarial texts. One checks a full table of signs for
 * reflexivity, antisymmetry and transitivity; the other stable-sorts 400 seeded random values and
 * checks order and stability pair by pair.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "controls/list_compare.h"

namespace {

// One expectation. expected is a sign, -1, 0 or 1, because only Sign of the result is compared and
// never its size.
struct CompareCase {
    int type;
    const char* a;
    const char* b;
    int expected; // sign
};

// Maps any result to -1, 0 or 1 by subtracting the two comparisons as ints: 7 gives 1 - 0 = 1, -3
// gives 0 - 1 = -1, and 0 gives 0.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Texts chosen to break comparisons: mixed numbers and words, signs and blanks,
// leading zeros, values beyond the integer range, not-a-number and infinite
// reals, dates valid and not, bytes above 0x7F, case pairs, empty text.
const std::vector<std::string>& AdversarialTexts() {
    // Built once and shared by both ordering tests, 52 texts in all. The sort test draws from it
    // by index, so adding or removing a text changes which values that test sorts.
    static const std::vector<std::string> texts = {"",
                                                   " ",
                                                   "0",
                                                   "-0",
                                                   "00",
                                                   "7",
                                                   "007",
                                                   "+7",
                                                   " 7",
                                                   "9",
                                                   "10",
                                                   "1a",
                                                   "2",
                                                   "-5",
                                                   "-10",
                                                   "abc",
                                                   "ABC",
                                                   "Abc",
                                                   "_x",
                                                   "[",
                                                   "5.2",
                                                   "5.9",
                                                   "6.1",
                                                   "-0.5",
                                                   "0.4",
                                                   "nan",
                                                   "NaN",
                                                   "-nan",
                                                   "nan(123)",
                                                   "inf",
                                                   "-inf",
                                                   "infinity",
                                                   "1e400",
                                                   "-1e400",
                                                   "1e-400",
                                                   "0.000",
                                                   "9223372036854775807",
                                                   "9223372036854775808",
                                                   "-9223372036854775809",
                                                   "99999999999999999999",
                                                   "2024-01-05",
                                                   "2024-01-05 10:00",
                                                   "2023-12-31",
                                                   "2024-13-01",
                                                   "12:30",
                                                   "\xC3\xA9",
                                                   "z",
                                                   "Z",
                                                   "--5",
                                                   "+-5",
                                                   "1,5",
                                                   "0x10"};
    return texts;
}

// 42 is none of the named types, so the ordering laws must also hold for whatever the comparer
// does with an unknown type. The case table expects it to put "a" before "b".
const int kAllTypes[] = {LCE_CMP_NONE,
                         LCE_CMP_INT,
                         LCE_CMP_REAL,
                         LCE_CMP_TEXT,
                         LCE_CMP_NUMBER_OR_TEXT,
                         LCE_CMP_TEXT_NOCASE,
                         LCE_CMP_NUMBER_OR_TEXT_NOCASE,
                         LCE_CMP_DATETIME,
                         42};

} // namespace

TEST(ListCompare, CasesByType) {
    // Several zeros record where the readers stop. " 42x" reads as 42, "abc" as 0, "1e-400"
    // underflows to 0, and "3,7" stops at the comma, so each ties with its partner. For
    // LCE_CMP_NUMBER_OR_TEXT, "007" must still come before "7" although both read as 7.
    const CompareCase cases[] = {
        {LCE_CMP_NONE, "a", "b", 0},
        {LCE_CMP_INT, "10", "9", 1},
        {LCE_CMP_INT, "-5", "3", -1},
        {LCE_CMP_INT, " 42x", "42", 0},
        {LCE_CMP_INT, "abc", "0", 0},
        // Far beyond the range: saturates, never overflows.
        {LCE_CMP_INT, "99999999999999999999", "1", 1},
        {LCE_CMP_INT, "-99999999999999999999", "99999999999999999999", -1},
        // A difference of these would overflow.
        {LCE_CMP_INT, "9223372036854775807", "-9223372036854775808", 1},
        {LCE_CMP_REAL, "5.2", "5.9", 0},
        {LCE_CMP_REAL, "5.9", "6.1", -1},
        {LCE_CMP_REAL, "-0.5", "0.4", -1},
        {LCE_CMP_REAL, "1e400", "1e300", 1},
        {LCE_CMP_REAL, "-1e400", "0", -1},
        {LCE_CMP_REAL, "nan", "-1e400", -1},
        {LCE_CMP_REAL, "nan", "NaN", 0},
        {LCE_CMP_REAL, "1e-400", "0", 0},
        {LCE_CMP_REAL, "3,7", "3", 0},
        {LCE_CMP_TEXT, "abc", "abd", -1},
        {LCE_CMP_TEXT, "B", "a", -1},
        {LCE_CMP_TEXT, "\xC3\xA9", "z", 1},
        {LCE_CMP_TEXT, "ab", "abc", -1},
        {LCE_CMP_NUMBER_OR_TEXT, "9", "10", -1},
        {LCE_CMP_NUMBER_OR_TEXT, "007", "7", -1},
        {LCE_CMP_NUMBER_OR_TEXT, "7", "007", 1},
        {LCE_CMP_NUMBER_OR_TEXT, "10", "abc", -1},
        {LCE_CMP_NUMBER_OR_TEXT, "1a", "2", -1},
        {LCE_CMP_NUMBER_OR_TEXT, "abc", "abd", -1},
        {LCE_CMP_NUMBER_OR_TEXT, "Abc", "abc", -1},
        {LCE_CMP_NUMBER_OR_TEXT, "-10", "-5", -1},
        {LCE_CMP_TEXT_NOCASE, "Abc", "abc", 0},
        {LCE_CMP_TEXT_NOCASE, "abc", "ABD", -1},
        {LCE_CMP_TEXT_NOCASE, "_", "A", -1},
        {LCE_CMP_NUMBER_OR_TEXT_NOCASE, "x", "X", 0},
        {LCE_CMP_NUMBER_OR_TEXT_NOCASE, "9", "10", -1},
        {LCE_CMP_NUMBER_OR_TEXT_NOCASE, "007", "7", -1},
        {LCE_CMP_DATETIME, "2024-01-05", "2023-12-31", 1},
        {LCE_CMP_DATETIME, "2024-01-05 10:00", "2024-01-05 09:00", 1},
        {LCE_CMP_DATETIME, "2024-01-05", "2024-01-05", 0},
        {LCE_CMP_DATETIME, "garbage", "2024-01-01", -1},
        {LCE_CMP_DATETIME, "garbage", "2024-13-01", 0},
        {42, "a", "b", -1},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + ": \"" + c.a + "\" vs \"" + c.b + "\"");
        EXPECT_EQ(Sign(CompareListTexts(c.a, c.b, c.type)), c.expected);
        // Running each case reversed as well catches a comparer that is right in one direction
        // only. An expected 0 must then hold both ways.
        EXPECT_EQ(Sign(CompareListTexts(c.b, c.a, c.type)), -c.expected);
    }
}

// These expectations fix the readers' rules. Leading blanks are skipped, and reading stops at the
// first character that cannot continue the number. A comma is not a decimal point. Out-of-range
// reals become signed infinity or 0, and integers saturate at the long long limits instead of
// wrapping.
TEST(ListCompare, TextToRealReadsWithoutLocaleAndClampsRange) {
    EXPECT_TRUE(std::isinf(ListTextToReal("1e400")) && ListTextToReal("1e400") > 0);
    EXPECT_TRUE(std::isinf(ListTextToReal("-1e400")) && ListTextToReal("-1e400") < 0);
    EXPECT_EQ(ListTextToReal("1e-400"), 0.0);
    EXPECT_EQ(ListTextToReal("  2.5x"), 2.5);
    EXPECT_EQ(ListTextToReal("+.5e1"), 5.0);
    EXPECT_EQ(ListTextToReal("3,7"), 3.0);
    EXPECT_EQ(ListTextToReal("--5"), 0.0);
    EXPECT_EQ(ListTextToReal(""), 0.0);
    EXPECT_TRUE(std::isnan(ListTextToReal("nan")));
    EXPECT_EQ(ListTextToInteger("  -12abc"), -12);
    EXPECT_EQ(ListTextToInteger("9223372036854775808"), std::numeric_limits<long long>::max());
    EXPECT_EQ(ListTextToInteger("-9223372036854775808"), std::numeric_limits<long long>::min());
    // Starts true, so the check shows that the call itself cleared it when "x1" gave no leading
    // digits.
    bool digits = true;
    EXPECT_EQ(ListTextToInteger("x1", &digits), 0);
    EXPECT_FALSE(digits);
}

// Every compare type must be a strict weak ordering on any texts (equivalently,
// "not after" is a total preorder), or a sort has no defined result.
TEST(ListCompare, EveryTypeIsATotalPreorderOnAdversarialTexts) {
    const auto& texts = AdversarialTexts();
    for (int type : kAllTypes) {
        SCOPED_TRACE("type " + std::to_string(type));
        const size_t n = texts.size();
        // An n by n table of signs: cmp[i * n + j] holds texts[i] against texts[j]. It is filled
        // once, so the law checks below read it instead of calling again; with 52 texts that is
        // 2704 calls per type.
        std::vector<int> cmp(n * n);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                cmp[i * n + j] = Sign(CompareListTexts(texts[i], texts[j], type));
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(cmp[i * n + i], 0) << '"' << texts[i] << '"';
            for (size_t j = 0; j < n; ++j) {
                // Antisymmetry: swapping the arguments must flip the sign, and two equal texts
                // must compare equal both ways.
                ASSERT_EQ(cmp[i * n + j], -cmp[j * n + i]) << '"' << texts[i] << "\" \"" << texts[j] << '"';
                // Only pairs where texts[i] is not after texts[j] start a chain for the
                // transitivity check.
                if (cmp[i * n + j] > 0)
                    continue;
                // Transitivity of "not after": i ≤ j and j ≤ k must give i ≤ k. Together with
                // antisymmetry this also makes equality transitive. The triple loop takes 52³ =
                // 140608 steps per type.
                for (size_t k = 0; k < n; ++k) {
                    if (cmp[j * n + k] <= 0) {
                        ASSERT_LE(cmp[i * n + k], 0)
                            << '"' << texts[i] << "\" <= \"" << texts[j] << "\" <= \"" << texts[k] << '"';
                    }
                }
            }
        }
    }
}

// A stable sort of many mixed values ends ordered, with equal values in their
// original order.
TEST(ListCompare, StableSortOfManyMixedValuesIsOrderedAndStable) {
    // The seed is fixed, so the 400 values are the same on every run and a failure repeats.
    std::mt19937 random(20240105);
    const auto& pool = AdversarialTexts();
    std::vector<std::string> values;
    for (int i = 0; i < 400; ++i) {
        // Four sources, each chosen with equal chance: a pool text, an integer, a real, or a
        // letter followed by x.
        switch (random() % 4) {
        case 0:
            values.push_back(pool[random() % pool.size()]);
            break;
        case 1:
            values.push_back(std::to_string(static_cast<int>(random() % 2000) - 1000));
            break;
        case 2:
            // Hundredths from 0 to 99.99. std::to_string prints six decimals, so 1234 becomes
            // "12.340000".
            values.push_back(std::to_string((random() % 10000) / 100.0));
            break;
        default:
            // 'A' plus 0 to 57 reaches 'A' through 'z', including the punctuation between 'Z' and
            // 'a', so case pairs and symbols meet.
            values.push_back(std::string(1, static_cast<char>('A' + random() % 58)) + "x");
            break;
        }
    }
    for (int type : kAllTypes) {
        SCOPED_TRACE("type " + std::to_string(type));
        // Sorting indices instead of values keeps each value's original position for the stability
        // check.
        std::vector<size_t> order(values.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            // std::stable_sort needs a strict less-than, hence < 0 and not <= 0.
            return CompareListTexts(values[a], values[b], type) < 0;
        });
        // Every pair is checked, not just neighbours, so an order that only holds between adjacent
        // values still fails.
        for (size_t i = 0; i < order.size(); ++i) {
            for (size_t j = i + 1; j < order.size(); ++j) {
                const int c = CompareListTexts(values[order[i]], values[order[j]], type);
                ASSERT_LE(c, 0) << values[order[i]] << " before " << values[order[j]];
                if (c == 0) {
                    // Equal values must keep their original index order, which is what stable_sort
                    // gives for a valid ordering.
                    ASSERT_LT(order[i], order[j]) << "equal values changed their order";
                }
            }
        }
    }
}

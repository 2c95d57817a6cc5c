// The order in which places on a window are read: cut at the widest straight
// gap, across or upright, the part above or left first, each part again.
#include <gtest/gtest.h>

#include <QRect>

#include <algorithm>
#include <string>
#include <vector>

#include "views/keyboard_access.h"

namespace {

std::string Name(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

std::vector<std::string> ReadOut(const std::vector<QRect>& places) {
    std::vector<std::string> out;
    for (std::size_t i : ReadingOrder(places))
        out.push_back(Name(places.at(i)));
    return out;
}

std::vector<std::string> Names(const std::vector<QRect>& places) {
    std::vector<std::string> out;
    for (const QRect& r : places)
        out.push_back(Name(r));
    return out;
}

} // namespace

// Each layout lists its places in the order they are read; they are handed
// over in that order, reversed and shuffled, and read back the same.
TEST(ReadingOrderCut, ReadsEachLayoutInItsOrderWhateverOrderThePlacesComeIn) {
    const struct {
        const char* layout;
        std::vector<QRect> read;
    } cases[] = {
        // Two panels of fields side by side (40 apart, rows 10 apart), a row of
        // buttons 30 under them; the middle button reaches under both panels.
        {"two panels and a row of buttons",
         {{10, 10, 100, 20},
          {10, 40, 100, 20},
          {10, 70, 100, 20},
          {150, 10, 100, 20},
          {150, 40, 100, 20},
          {10, 120, 60, 25},
          {100, 120, 60, 25},
          {190, 120, 60, 25}}},
        // A combo box between two taller buttons, their tops apart.
        {"one row", {{10, 10, 80, 20}, {100, 5, 80, 30}, {190, 12, 80, 20}}},
        {"one column, wider and narrower",
         {{10, 10, 80, 20}, {40, 35, 20, 20}, {0, 60, 200, 30}, {10, 95, 80, 20}}},
        // A filter above a list on the left, a column of buttons 60 to the
        // right whose top stands beside the filter.
        {"a column beside a block",
         {{10, 10, 200, 20},
          {10, 40, 800, 400},
          {870, 10, 120, 40},
          {870, 60, 120, 40},
          {870, 110, 120, 40}}},
        // Equal gaps both ways: the line across cuts first, so rows.
        {"a grid of equal gaps", {{0, 0, 10, 10}, {20, 0, 10, 10}, {0, 20, 10, 10}, {20, 20, 10, 10}}},
        // A narrow gap across (5) loses to a wide one upright (50): columns.
        {"columns with close rows", {{0, 0, 10, 10}, {0, 15, 10, 10}, {60, 0, 10, 10}, {60, 15, 10, 10}}},
        // A row of ticks whose gaps (10) are wider than the gap under them (3),
        // narrower than a column's gutter: the rows are read first.
        {"a row of ticks over a row of fields",
         {{0, 0, 40, 20}, {50, 0, 40, 20}, {100, 0, 40, 20}, {0, 23, 60, 20}, {65, 23, 75, 20}}},
        // Rectangles touching along a line are still cut there.
        {"touching", {{0, 0, 10, 10}, {0, 10, 10, 10}}},
        // Overlapping, no line between: one row, its tops less than half a
        // height apart, read from the left.
        {"overlapping", {{0, 0, 30, 50}, {10, 10, 20, 60}, {20, 0, 50, 50}}},
        // A button beside two rows, reaching into both (no line across), the
        // ticks 10 apart (no gutter): in rows, the button in the first.
        {"a button beside two rows",
         {{0, 0, 40, 20}, {50, 0, 40, 20}, {100, 7, 40, 30}, {0, 23, 40, 24}, {50, 24, 40, 30}}},
        {"one place", {{5, 5, 10, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const std::vector<std::string> expected = Names(c.read);
        std::vector<QRect> given = c.read;
        EXPECT_EQ(ReadOut(given), expected) << "in reading order";
        std::reverse(given.begin(), given.end());
        EXPECT_EQ(ReadOut(given), expected) << "reversed";
        for (std::size_t i = 0; i + 2 < given.size(); i += 2)
            std::swap(given[i], given[i + 2]);
        EXPECT_EQ(ReadOut(given), expected) << "shuffled";
    }
    EXPECT_TRUE(ReadingOrder({}).empty());
}

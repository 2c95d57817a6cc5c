// A value typed in mmol/L (a reading typed in, the limits) is kept as the nearest
// whole mg/dL, so that it shows again as it was typed.

#include <gtest/gtest.h>

#include <string>

#include "core/data_manager.h"
#include "core/reading_text.h"
#include "platform/text_format.h"

namespace {

constexpr GlucoseUnit kMmol = GlucoseUnit::MmolPerL;

// tenths x 1.802 to the nearest whole number, worked out in integers: the
// thousandths tenths x 1802, plus a half, divided by a thousand.
int nearestMgdl(int tenths) {
    return (tenths * 1802 + 500) / 1000;
}

// The value as the dialogs take it: the typed text read as a number, then converted.
int typedMgdl(const std::string& text) {
    double mmol = 0.0;
    if (!ParseMmolText(text, mmol))
        return -1;
    return CDataManager::MmolToMgdl(mmol);
}

} // namespace

// Every tenth a reading or a limit may be typed with, 1.0 to 33.3.
TEST(TypedMmolValues, EveryTenthIsKeptAsTheNearestMgdlAndShowsAgainAsTyped) {
    for (int tenths = 10; tenths <= 333; ++tenths) {
        const std::string typed = platform::Format("%d.%d", tenths / 10, tenths % 10);
        SCOPED_TRACE(typed);
        const int mgdl = typedMgdl(typed);
        EXPECT_EQ(mgdl, nearestMgdl(tenths));
        EXPECT_EQ(GlucoseText(mgdl, kMmol, GlucoseForm::Number), typed);
        // The lists show the stored three digits; 600 is "Hi" there.
        const CString stored = platform::Format("%03d", mgdl);
        EXPECT_EQ(StoredGlucoseText(stored, kMmol), mgdl == 600 ? std::string("Hi") : typed);
    }
}

// The fraction is rounded, not dropped; below 1.0 is still no value.
TEST(TypedMmolValues, TheFractionIsRoundedToTheNearestMgdl) {
    const struct {
        const char* typed;
        int mgdl; // typed x 18.02, worked out by hand
    } cases[] = {
        {"5.6", 101},   // 100.912
        {"6.7", 121},   // 120.734
        {"9.1", 164},   // 163.982
        {"16.7", 301},  // 300.934
        {"5.5", 99},    // 99.11
        {"25.0", 451},  // 450.5 exactly: the half goes up
        {"10.25", 185}, // 184.705
        {"9,95", 179},  // 179.299
        {"1.0", 18},    // 18.02
        {"33.3", 600},  // 600.066
        {"0.9", 0},     // below 1.0
        {"0.99", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedMgdl(c.typed), c.mgdl) << c.typed;
}

// The layout engine on the recording device. Metrics of the recording device:
// a character is height/2 units wide (bold +2), a line height*5/4 high. With
// 8- and 12-point fonts at 300 units per inch the heights are 33 and 50, so a
// regular character is 16 units wide and a line 41 high; the 5-point line gap
// is 21 units and the 50-point top margin 208.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_format.h"
#include "printing/print_layout.h"
#include "printing/recording_print_device.h"

using Op = CRecordingPrintDevice::Op;
using platform::PrintPenStyle;

namespace {

struct Placed {
    std::string text;
    int x, y;
    bool operator==(const Placed& o) const { return text == o.text && x == o.x && y == o.y; }
};
std::ostream& operator<<(std::ostream& os, const Placed& p) {
    return os << "\"" << p.text << "\"@" << p.x << "," << p.y;
}

const CRecordingPrintDevice::Record& FirstText(const CRecordingPrintDevice& device) {
    for (const auto& r : device.Records())
        if (r.op == Op::Text)
            return r;
    static const CRecordingPrintDevice::Record none;
    return none;
}

std::vector<Placed> PlacedTexts(const CRecordingPrintDevice& device) {
    std::vector<Placed> out;
    for (const auto& r : device.Records())
        if (r.op == Op::Text)
            out.push_back({r.text, r.x1, r.y1});
    return out;
}

// Header "H<page>" and footer "F<page>", left, in set 0.
void MarkPages(CPrintLayout* layout, int page, int header) {
    layout->PrintText(0, platform::Format("%c%d", header ? 'H' : 'F', page), PRINT_ALIGN_LEFT, true, 0);
}

class PrintLayoutTest : public ::testing::Test {
protected:
    void Begin(int width = 2400, int height = 3300) {
        device = std::make_unique<CRecordingPrintDevice>(width, height);
        ASSERT_EQ(layout.Open(device.get()), 0);
        ASSERT_EQ(layout.StartDoc("Quorvane"), 0);
        ASSERT_EQ(layout.AddFontSet("SYSTEM", 8, 12), 0);
        layout.SetMargins(50, 50, 50, 50);
        layout.SetLineGap(5);
        ASSERT_EQ(layout.StartPage(), 0);
    }
    CPrintLayout layout;
    std::unique_ptr<CRecordingPrintDevice> device;
};

} // namespace

TEST(PrintLayoutUnits, PointsAreConvertedAt300UnitsPerInchRounded) {
    CPrintLayout layout;
    const struct { int points, units; } cases[] = {{8, 33}, {12, 50}, {5, 21}, {10, 42}, {50, 208}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(layout.PointsToUnits(c.points), c.units) << c.points;
}

TEST_F(PrintLayoutTest, FontSetsAreFourFontsOfOneFaceAtBothSizes) {
    Begin();
    ASSERT_EQ(layout.AddFontSet("SYSTEM", 8, 8), 1);
    const int expected[4][2] = {{33, 400}, {33, 700}, {50, 400}, {50, 700}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(device->FontOf(i).face, "SYSTEM");
        EXPECT_EQ(device->FontOf(i).height, expected[i][0]);
        EXPECT_EQ(device->FontOf(i).weight, expected[i][1]);
    }
    EXPECT_EQ(device->FontOf(6).height, 33); // second set, second size 8 points
    EXPECT_EQ(layout.GetFontSet(), 1);
    EXPECT_EQ(device->SelectedFont(), 4);
    layout.SetFontStyle(0, 3);
    EXPECT_EQ(device->SelectedFont(), 3);
    EXPECT_EQ(layout.GetFontSet(), 1);
    EXPECT_EQ(layout.ResetFontSet(), 1);
    EXPECT_EQ(device->SelectedFont(), 3); // set 0 keeps its style
}

TEST_F(PrintLayoutTest, TextIsPlacedByAlignmentBetweenTheMargins) {
    Begin();
    // Available width 2300; "abcd" is 64 wide.
    layout.PrintText(0, "abcd", PRINT_ALIGN_CENTER, true, 0);
    layout.PrintText(0, "abcd", PRINT_ALIGN_RIGHT, true, 0);
    layout.PrintText(0, "abcd", PRINT_ALIGN_LEFT, false, 30);
    layout.PrintText(0, "abcd", 7, true, 0); // any other code is left
    layout.PrintText(0, "", PRINT_ALIGN_CENTER, true, 0);
    const std::vector<Placed> expected = {
        {"abcd", 1168, 208}, {"abcd", 2286, 270}, {"abcd", 80, 332}, {"abcd", 50, 332}};
    EXPECT_EQ(PlacedTexts(*device), expected);
    // The empty line drew nothing and moved by the gap plus the height of "A".
    EXPECT_EQ(layout.GetPosition(), 394 + 21 + 41);
}

TEST_F(PrintLayoutTest, StartPageAloneDrawsNoHeaderTheFirstOutputDoes) {
    Begin();
    layout.SetPageCallback(MarkPages);
    EXPECT_TRUE(device->Texts().empty());
    EXPECT_EQ(layout.GetPageCount(), 0);
    layout.PrintText(0, "x", PRINT_ALIGN_LEFT, true, 0);
    ASSERT_EQ(layout.EndPage(), 0);
    ASSERT_EQ(layout.EndDoc(), 0);
    const std::vector<Placed> expected = {{"H1", 50, 208}, {"x", 50, 270}, {"F1", 50, 332}};
    EXPECT_EQ(PlacedTexts(*device), expected);
    EXPECT_EQ(device->Records().back().op, Op::EndDoc);
    EXPECT_EQ(device->DocumentName(), "Quorvane");
}

TEST_F(PrintLayoutTest, LongTextsWrapAtASpaceNearTheEndOrInsideTheWord) {
    const struct {
        int pageWidth; // margins 50 and 50
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        // 200 available: a line grows to 13 characters (208 >= 200).
        {300, "abcdefghijklmnopqrstuvwxyz0123", {"abcdefghijklm", "nopqrstuvwxyz", "0123"}},
        {300, "hello world again", {"hello world ", "again"}},
        // 400 available: 25 characters; the space is 23 from the end, too far.
        {500, "ab " + std::string(30, 'x'), {"ab " + std::string(22, 'x'), std::string(8, 'x')}},
        // The space at index 5 of 25 characters is 20 from the end: the line ends with it...
        {500, "abcde " + std::string(30, 'x'), {"abcde ", std::string(25, 'x'), std::string(5, 'x')}},
        // ...at index 4 it is 21 from the end: the line breaks inside the word.
        {500, "abcd " + std::string(30, 'x'), {"abcd " + std::string(20, 'x'), std::string(10, 'x')}},
        // A text that fits is one line whatever its spaces.
        {500, "fits in one line", {"fits in one line"}},
    };
    for (const auto& c : cases) {
        Begin(c.pageWidth, 3300);
        layout.PrintText(0, c.text, PRINT_ALIGN_LEFT, true, 0);
        EXPECT_EQ(device->Texts(), c.lines) << c.text;
        const auto placed = PlacedTexts(*device);
        for (size_t i = 0; i < placed.size(); ++i)
            EXPECT_EQ(placed[i].y, 208 + static_cast<int>(i) * 62) << c.text;
    }
}

TEST_F(PrintLayoutTest, WrappingNeverCutsAUtf8Sequence) {
    Begin(300, 3300);
    // 16 characters of two and three bytes: lines of 13 and 3 characters.
    std::string text;
    std::vector<std::string> chars;
    for (int i = 0; i < 16; ++i)
        chars.push_back(i % 2 == 0 ? "\xC5\xBE" : "\xE2\x82\xAC"); // z caron, euro sign
    for (const auto& c : chars)
        text += c;
    layout.PrintText(0, text, PRINT_ALIGN_LEFT, true, 0);
    std::string first, second;
    for (int i = 0; i < 13; ++i)
        first += chars[i];
    for (int i = 13; i < 16; ++i)
        second += chars[i];
    EXPECT_EQ(device->Texts(), (std::vector<std::string>{first, second}));
}

TEST_F(PrintLayoutTest, AutomaticPageBreakDrawsFooterThenHeaderThenTheLine) {
    // Bottom limit 600 - 50 = 550: a line at 518 would end at 580.
    Begin(2400, 600);
    layout.SetPageCallback(MarkPages);
    for (int i = 1; i <= 5; ++i)
        layout.PrintText(0, platform::Format("L%d", i), PRINT_ALIGN_LEFT, true, 0);
    ASSERT_EQ(layout.EndPage(), 0);
    ASSERT_EQ(layout.EndDoc(), 0);
    const std::vector<Placed> expected = {{"H1", 50, 208}, {"L1", 50, 270}, {"L2", 50, 332},
                                          {"L3", 50, 394}, {"L4", 50, 456}, {"F1", 50, 518},
                                          {"H2", 50, 208}, {"L5", 50, 270}, {"F2", 50, 332}};
    EXPECT_EQ(PlacedTexts(*device), expected);
    EXPECT_EQ(device->CountOf(Op::StartPage), 2);
    EXPECT_EQ(device->CountOf(Op::EndPage), 2);
}

TEST_F(PrintLayoutTest, ALineEndingExactlyOnTheLimitStaysOnThePage) {
    // Lines at 208, 270, 332, 394 and 456, each 21 + 41 high: the fifth ends at 518.
    const struct {
        int pageHeight; // bottom margin 50
        int pages;
        int fifthAt;
    } cases[] = {{568, 1, 456}, {567, 2, 208}};
    for (const auto& c : cases) {
        Begin(2400, c.pageHeight);
        for (int i = 1; i <= 5; ++i)
            layout.PrintText(0, platform::Format("L%d", i), PRINT_ALIGN_LEFT, true, 0);
        EXPECT_EQ(device->CountOf(Op::StartPage), c.pages) << c.pageHeight;
        EXPECT_EQ(PlacedTexts(*device).back(), (Placed{"L5", 50, c.fifthAt})) << c.pageHeight;
    }
}

TEST_F(PrintLayoutTest, ARefusedPageEndsTheJobWithoutMoreOutput) {
    Begin(2400, 600);
    device->RefuseStartPage(2);
    layout.SetPageCallback(MarkPages);
    for (int i = 1; i <= 6; ++i)
        layout.PrintText(0, platform::Format("L%d", i), PRINT_ALIGN_LEFT, true, 0);
    layout.DrawRule(PrintPenStyle::Solid);
    layout.PrintRow(0, "a|b");
    EXPECT_TRUE(layout.Failed());
    EXPECT_EQ(layout.GetLastError(), CPrintLayout::kErrorPageRefused);
    EXPECT_EQ(layout.EndPage(), -1);
    EXPECT_EQ(layout.EndDoc(), -1);
    EXPECT_EQ(device->Texts(), (std::vector<std::string>{"H1", "L1", "L2", "L3", "L4", "F1"}));
    EXPECT_EQ(device->CountOf(Op::Line), 0);
    EXPECT_EQ(device->CountOf(Op::EndDoc), 0);
    EXPECT_EQ(device->Records().back().op, Op::AbortDoc);
}

TEST_F(PrintLayoutTest, RefusedJobStartOrEndIsReported) {
    CRecordingPrintDevice refusing;
    refusing.RefuseStartDoc(true);
    EXPECT_EQ(layout.Open(nullptr), -1);
    ASSERT_EQ(layout.Open(&refusing), 0);
    EXPECT_EQ(layout.StartDoc("Quorvane"), -1);
    EXPECT_EQ(layout.StartPage(), -1);
    EXPECT_TRUE(refusing.Records().empty() || refusing.Records().back().op == Op::AbortDoc);

    Begin();
    device->RefuseEndDoc(true);
    layout.PrintText(0, "x", PRINT_ALIGN_LEFT, true, 0);
    EXPECT_EQ(layout.EndPage(), 0);
    EXPECT_EQ(layout.EndDoc(), -1);
    EXPECT_TRUE(layout.Failed());
}

TEST_F(PrintLayoutTest, RowCellsBordersAndRulesAreWhereTheTableSays) {
    Begin();
    layout.SetColumns({{200, PRINT_ALIGN_CENTER}, {100, PRINT_ALIGN_LEFT}, {150, PRINT_ALIGN_RIGHT}});
    layout.SetColumnGap(40);
    layout.SetPenWidth(5);
    layout.SetRowRules(true);
    layout.SetCellBorders(true);
    // The fourth and fifth cells have no column and are dropped.
    layout.PrintRow(0, "ab|c|def|x|y");

    std::vector<Placed> texts;
    std::vector<platform::PrintRect> clips;
    std::vector<platform::PrintRect> lines;
    for (const auto& r : device->Records()) {
        if (r.op == Op::Text) {
            texts.push_back({r.text, r.x1, r.y1});
            ASSERT_TRUE(r.clipped);
            clips.push_back(r.clip);
        } else if (r.op == Op::Line) {
            lines.push_back({r.x1, r.y1, r.x2, r.y2});
            EXPECT_EQ(r.pen.width, 5);
            EXPECT_EQ(r.pen.style, PrintPenStyle::Solid);
        }
    }
    EXPECT_EQ(texts, (std::vector<Placed>{{"ab", 144, 208}, {"c", 300, 208}, {"def", 542, 208}}));
    EXPECT_EQ(clips, (std::vector<platform::PrintRect>{
                         {60, 208, 260, 270}, {300, 208, 400, 270}, {440, 208, 590, 270}}));
    EXPECT_EQ(lines, (std::vector<platform::PrintRect>{{50, 187, 50, 270},
                                                       {280, 187, 280, 270},
                                                       {280, 187, 280, 270},
                                                       {420, 187, 420, 270},
                                                       {420, 187, 420, 270},
                                                       {610, 187, 610, 270},
                                                       {50, 187, 610, 187},
                                                       {50, 270, 610, 270}}));
    EXPECT_EQ(layout.GetPosition(), 291);
    EXPECT_FALSE(device->HasClip());
    EXPECT_EQ(device->GetPen().width, 0); // the previous pen is back
}

TEST_F(PrintLayoutTest, CellEdgeCases) {
    Begin();
    layout.SetColumns({{200, PRINT_ALIGN_CENTER}, {100, PRINT_ALIGN_LEFT}});
    layout.SetColumnGap(40);
    layout.SetCellBorders(true);
    // Centred text wider than its column: 256 wide in 200, cut on both sides.
    layout.PrintRow(0, "abcdefghijklmnop|");
    ASSERT_EQ(device->CountOf(Op::Text), 1); // the empty cell draws no text...
    EXPECT_EQ(device->CountOf(Op::Line), 4); // ...but its borders
    EXPECT_EQ(FirstText(*device).x1, 32);
    EXPECT_EQ(FirstText(*device).clip.left, 60);
    EXPECT_EQ(FirstText(*device).clip.right, 260);
    EXPECT_EQ(layout.GetPosition(), 208); // no row rules: the position stays

    // A left-aligned first column without borders gets no part of the gap. (The
    // table format outlives the document.)
    Begin();
    layout.SetCellBorders(false);
    layout.SetColumns({{200, PRINT_ALIGN_LEFT}});
    layout.SetColumnGap(40);
    layout.PrintRow(0, "a");
    EXPECT_EQ(FirstText(*device).x1, 50);
}

namespace {
// A header that brings its own table format and colour and draws a thick rule.
void BusyHeader(CPrintLayout* layout, int page, int header) {
    layout->ResetFontSet();
    layout->SetTextColor(RGB(255, 0, 0));
    layout->SetColumns({{500, PRINT_ALIGN_LEFT}});
    layout->SetColumnGap(0);
    layout->DrawRule(PrintPenStyle::Solid, 9, RGB(1, 2, 3));
    layout->PrintText(0, platform::Format("%c%d", header ? 'H' : 'F', page), PRINT_ALIGN_LEFT, true, 0);
}
} // namespace

TEST_F(PrintLayoutTest, ARowPastTheBottomGoesWholeToTheNextPageWithItsFormat) {
    Begin(2400, 600);
    ASSERT_EQ(layout.AddFontSet("SYSTEM", 12, 8), 1); // style 1: font 5, bold, 50 high
    layout.SetColumns({{200, PRINT_ALIGN_CENTER}, {100, PRINT_ALIGN_CENTER}});
    layout.SetColumnGap(40);
    layout.SetPenWidth(5);
    layout.SetRowRules(true);
    layout.SetCellBorders(true);
    layout.SetFontStyle(1, 1);
    layout.SetPageCallback(BusyHeader);
    // Bottom limit 550; a bold 12-point row is 62 high. Page 1: rule at 208, H1 at
    // 229; row 1 at 291, its rules at 270 and 374; row 2 at 395 ends at 478; row 3 at
    // 499 would end at 582 and goes to page 2 after the footer (rule at 499, F1 at 520).
    layout.PrintRow(1, "a|b");
    layout.PrintRow(1, "c|d");
    layout.PrintRow(1, "e|f");

    std::vector<Placed> texts;
    for (const auto& r : device->Records())
        if (r.op == Op::Text) {
            texts.push_back({r.text, r.x1, r.y1});
            if (r.text.size() == 1) {
                EXPECT_EQ(r.font, 5) << r.text; // set 1, bold, both pages
                EXPECT_EQ(r.color, RGB(0, 0, 0)) << r.text;
            }
        }
    // 27 units per bold character: cells at 60 and 300 put "a" at 60 + 100 - 13 and
    // "b" at 300 + 50 - 13, on both pages.
    const std::vector<Placed> expected = {{"H1", 50, 229}, {"a", 147, 291}, {"b", 337, 291},
                                          {"c", 147, 395}, {"d", 337, 395}, {"F1", 50, 520},
                                          {"H2", 50, 229}, {"e", 147, 291}, {"f", 337, 291}};
    EXPECT_EQ(texts, expected);
    // The rows after the header draw with the table pen, not the header's rule pen.
    const auto& last = device->Records().back();
    ASSERT_EQ(last.op, Op::Line);
    EXPECT_EQ(last.pen.width, 5);
    EXPECT_EQ(last.x2, 50 + 300 + 2 * 40 - 10);
}

TEST_F(PrintLayoutTest, RulesGoWhereThePositionIsWithoutAPageBreak) {
    Begin(2400, 400);
    layout.SetMargins(-1, -1, -1, 100);
    for (int i = 0; i < 10; ++i)
        layout.DrawRule(PrintPenStyle::Solid);
    layout.DrawRule(PrintPenStyle::Dash, 5, RGB(230, 200, 20));
    EXPECT_EQ(device->CountOf(Op::StartPage), 1);
    const auto& r = device->Records();
    const auto& last = r.back();
    EXPECT_EQ(last.y1, 208 + 10 * 21); // below the bottom margin at 350
    EXPECT_EQ(last.x1, 50);
    EXPECT_EQ(last.x2, 2300);
    EXPECT_EQ(last.pen.color, RGB(230, 200, 20));
    EXPECT_EQ(last.pen.style, PrintPenStyle::Dash);
    EXPECT_EQ(r[2].pen.width, 0);
    EXPECT_EQ(device->GetPen().width, 0);
}

TEST_F(PrintLayoutTest, ASecondDocumentStartsAgainAtPageOneWithItsHeader) {
    Begin();
    layout.SetPageCallback(MarkPages);
    layout.PrintText(0, "one", PRINT_ALIGN_LEFT, true, 0);
    layout.EndPage();
    layout.EndDoc();
    CRecordingPrintDevice second;
    ASSERT_EQ(layout.Open(&second), 0);
    ASSERT_EQ(layout.StartDoc("Quorvane"), 0);
    EXPECT_EQ(layout.AddFontSet("SYSTEM", 8, 8), 0); // the old sets are gone
    layout.StartPage();
    layout.PrintText(0, "two", PRINT_ALIGN_LEFT, true, 0);
    EXPECT_EQ(second.Texts(), (std::vector<std::string>{"H1", "two"}));
}

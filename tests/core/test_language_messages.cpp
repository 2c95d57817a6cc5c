// The shipped language files in all four languages, and the "Messages" section:
// the program's texts beyond the ten sections, loaded the same way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/profile_ini.h"
#include "tests/core/built_in_texts.h"
#include "tests/test_support.h"

namespace {

// QV_SOURCE_DIR is prefixed, so the shipped files are read from the source tree.
const std::string kShippedDir = QV_SOURCE_DIR "/res/lang";
// Default passed to GetProfileText. A key missing from the file shows up as this marker, distinct
// from any real text and from the loaders' "-1".
const char* const kAbsent = "<absent>";

struct Language {
    int number;
    const char* file;
};
const Language kLanguages[] = {
    {1, "lang_english.ini"}, {2, "lang_czech.ini"}, {3, "lang_deutsch.ini"}, {4, "lang_francais.ini"}};

// Counts non-overlapping matches, because the search resumes after each whole match:
// countOf("\r\n\r\n", "\r\n") is 2.
std::size_t countOf(const std::string& s, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + part.size()))
        ++n;
    return n;
}

// Loads into g_langMessages; puts back what it held and the data folder.
class MessageTexts : public ::testing::Test {
protected:
    // Saves the data folder and the message record. TearDown writes both back, so later tests see
    // the state they started with.
    void SetUp() override {
        m_savedDir = g_strProgramDataDir;
        m_saved = g_langMessages;
    }
    void TearDown() override {
        g_strProgramDataDir = m_savedDir;
        g_langMessages = m_saved;
    }

    qvtest::TempDir m_dir;

private:
    CString m_savedDir;
    CLangMessages m_saved;
};

TEST(FourLanguages, EveryKeyOfEverySectionIsInEveryFile) {
    // Fresh records: their walk gives the sections and keys the program reads.
    qvtest::BuiltInTexts texts;
    CLangMessages messages;
    std::vector<LangSectionRef> sections = texts.sections();
    // The ten built-in sections plus the Messages section, giving 212 keys plus
    // CLangMessages::kEntries.
    sections.push_back(LangSection(messages));
    std::size_t keys = 0;
    for (const LangSectionRef& s : sections)
        keys += s.entries.size();
    EXPECT_EQ(keys, 212u + CLangMessages::kEntries);
    for (const Language& lang : kLanguages) {
        SCOPED_TRACE(lang.file);
        const std::string file = kShippedDir + "/" + lang.file;
        for (const LangSectionRef& s : sections) {
            for (const LangEntryRef& e : s.entries) {
                // A stored "-1" would load just like a missing key, so a file may not hold it
                // either.
                const std::string value = platform::GetProfileText(s.name, e.key, kAbsent, file, 2000);
                SCOPED_TRACE(std::string(s.name) + " / " + e.key);
                EXPECT_NE(value, kAbsent);
                EXPECT_NE(value, "-1");
                EXPECT_FALSE(value.empty());
            }
        }
    }
}

TEST_F(MessageTexts, ShippedFilesGiveEnglishAsBuiltAndTranslationsOfTheSameShape) {
    CLangMessages english;
    const LangSectionRef expected = LangSection(english);
    g_strProgramDataDir = kShippedDir;
    for (const Language& lang : kLanguages) {
        SCOPED_TRACE(lang.file);
        g_langMessages = CLangMessages();
        // Poisons each entry first, so an entry the loader skips shows "<not loaded>" instead of a
        // leftover default.
        for (LangEntryRef& e : LangSection(g_langMessages).entries)
            *e.text = "<not loaded>";
        g_dataManager.LoadMessageTexts(lang.number);
        const LangSectionRef loaded = LangSection(g_langMessages);
        ASSERT_EQ(loaded.entries.size(), static_cast<std::size_t>(CLangMessages::kEntries));
        // Loaded and built-in entries are paired by index. This relies on LangSection walking both
        // records in the same order.
        for (std::size_t i = 0; i < loaded.entries.size(); ++i) {
            const std::string& text = *loaded.entries[i].text;
            const std::string& en = *expected.entries[i].text;
            SCOPED_TRACE(loaded.entries[i].key + ": " + text);
            if (lang.number == 1) {
                EXPECT_EQ(text, en);
                continue;
            }
            // Every message has words to translate; none is a proper name or number.
            EXPECT_NE(text, en) << "left in English";
            EXPECT_EQ(countOf(text, "%1"), countOf(en, "%1"));
            EXPECT_EQ(countOf(text, "\r\n"), countOf(en, "\r\n"));
            EXPECT_EQ(countOf(text, "\r"), countOf(text, "\r\n"));
            EXPECT_EQ(text.find("\\\\"), std::string::npos);
        }
    }
    // The one that names a backslash holds one, in every language.
    for (const Language& lang : kLanguages) {
        g_dataManager.LoadMessageTexts(lang.number);
        // This message must contain "/ " and exactly one backslash in every language.
        EXPECT_NE(g_langMessages.m_strUserIdNotFileName.find("/ "), std::string::npos) << lang.file;
        EXPECT_EQ(countOf(g_langMessages.m_strUserIdNotFileName, "\\"), 1u) << lang.file;
    }
}

TEST_F(MessageTexts, LongTextsWholeAMissingKeyMinusOneAndNoLanguageMinusOneEverywhere) {
    g_strProgramDataDir = m_dir.path();
    std::string longText;
    for (int i = 0; i < 30; ++i)
        longText += "zprava " + std::to_string(i) + ","; // 10 pieces of 9 bytes, 20 of 10
    // 10 × 9 + 20 × 10 = 290 bytes, far beyond the 99-byte cut that the table texts get, so
    // messages must be kept whole.
    ASSERT_EQ(longText.size(), 290u);
    // The file holds the escape \r\n as four characters, and the loader must turn it into CR LF.
    qvtest::WriteWholeFile(m_dir.file("lang_czech.ini"),
                           "[Messages]\r\nPrinting failed=" + longText +
                               "\r\nFile too large=Soubor %1 je p\xC5\x99\xC3\xAD li\xC5\xA1 "
                               "velk\xC3\xBD.\\r\\nJe ponech\xC3\xA1n.\r\n");
    g_dataManager.LoadMessageTexts(2);
    EXPECT_EQ(g_langMessages.m_strPrintingFailed, longText);
    EXPECT_EQ(g_langMessages.m_strFileTooLarge,
              "Soubor %1 je p\xC5\x99\xC3\xAD li\xC5\xA1 velk\xC3\xBD.\r\nJe ponech\xC3\xA1n.");
    // Keys left out of the file come back as "-1".
    EXPECT_EQ(g_langMessages.m_strFileDamaged, "-1");
    EXPECT_EQ(g_langMessages.m_strInstallationNotWritten, "-1");

    // Languages 0, 5 and -1 name no file, so every message entry reads "-1".
    for (int lang : {0, 5, -1}) {
        g_langMessages = CLangMessages();
        g_dataManager.LoadMessageTexts(lang);
        for (const LangEntryRef& e : LangSection(g_langMessages).entries)
            EXPECT_EQ(*e.text, "-1") << "language " << lang << " key " << e.key;
    }
}

// FillText replaces every "%1" and nothing else: %2, a bare % and 100% stay as written. The
// inserted value is not scanned again, so a value containing %1 is kept literally.
TEST(FillText, PutsTheValueForEachPlaceholderOnly) {
    const struct {
        const char* text;
        const char* value;
        const char* filled;
    } cases[] = {
        {"The file %1 could not be read.", "/d/anna.vxr", "The file /d/anna.vxr could not be read."},
        {"Register Open Error = %1", "2", "Register Open Error = 2"},
        {"%1 and %1", "x", "x and x"},
        {"No placeholder", "x", "No placeholder"},
        {"%2 and 100% and %", "x", "%2 and 100% and %"},
        // A value that looks like a placeholder is not filled again.
        {"[%1]", "%1%s", "[%1%s]"},
        {"%1", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillText(c.text, c.value), c.filled) << c.text;
}

} // namespace

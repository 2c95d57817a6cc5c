/*
 * Tests the language tables: the built-in English records and the section walk over them (ten
 * sections, 212 keys), the g_dataManager loaders that read per-language ini files from
 * g_strProgramDataDir into the global records, and LoadLanguageList, which reads lang_info.ini for
 * the count, current language and names. The LanguageLoad fixture saves every global these calls
 * touch and restores it after each test. Tests poison every text before loading, so entries a
 * loader skipped stay distinct from loaded texts and from the "-1" given for missing keys. Helpers
 * build or cut ini text in memory and write it into a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/profile_ini.h"
#include "platform/text_format.h"
#include "tests/core/built_in_texts.h"
#include "tests/test_support.h"

namespace {

const std::string kShippedDir = QV_SOURCE_DIR "/res/lang";
// A value no shipped file holds; poisonAll writes it into every entry before a load.
const char* const kPoison = "<not loaded>";

using qvtest::BuiltInTexts;

// Linear search by name. It throws instead of returning, so a missing section fails the test
// without a dangling reference.
const LangSectionRef& sectionNamed(const std::vector<LangSectionRef>& all, const std::string& name) {
    for (const LangSectionRef& s : all)
        if (name == s.name)
            return s;
    throw std::runtime_error("no section " + name);
}

bool isValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length: below 0x80 is one byte, 110xxxxx two, 1110xxxx
        // three, 11110xxx four. Any other lead, including a stray continuation byte, gives 0 and
        // fails.
        std::size_t n = c < 0x80             ? 1
                        : (c & 0xE0) == 0xC0 ? 2
                        : (c & 0xF0) == 0xE0 ? 3
                        : (c & 0xF8) == 0xF0 ? 4
                                             : 0;
        // A sequence running past the end fails. Each following byte must match 10xxxxxx; for
        // example, C3 A9 passes because A9 & C0 is 80.
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

std::size_t countOf(const std::string& s, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + part.size()))
        ++n;
    return n;
}

bool startsWith(const std::string& s, const std::string& p) {
    // compare clamps the count to the string's length, so a string shorter than p gives a mismatch
    // instead of an error.
    return s.compare(0, p.size(), p) == 0;
}
bool endsWith(const std::string& s, const std::string& p) {
    // The size guard is needed because s.size() - p.size() would wrap around for a shorter s.
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// The file's text without the line "key=..." of the given section (or without the
// whole section when key is empty).
std::string withoutKey(const std::string& text, const std::string& section, const std::string& key) {
    std::istringstream in(text);
    std::string line, out, current;
    while (std::getline(in, line)) {
        std::string bare = line;
        // Drops a trailing CR for matching only. A kept line is copied with its CR, joined by
        // "\n".
        if (!bare.empty() && bare.back() == '\r')
            bare.pop_back();
        if (!bare.empty() && bare[0] == '[')
            current = bare.substr(1, bare.find(']') - 1);
        bool inSection = current == section;
        std::size_t eq = bare.find('=');
        // A key matches only when the text before the first '=' equals it exactly, so "10" does
        // not drop "1" or "100".
        bool drop = inSection && (key.empty() || (eq != std::string::npos && bare.substr(0, eq) == key));
        if (!drop)
            out += line + "\n";
    }
    return out;
}

std::string ini(const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries) {
    // Values go in raw with CR LF line ends, so escapes and quotes in a value reach the loader
    // unchanged.
    std::string text = "[" + section + "]\r\n";
    for (const auto& e : entries)
        text += e.first + "=" + e.second + "\r\n";
    return text;
}

} // namespace

TEST(LanguageTablesBuiltIn, SectionsWalkEveryFieldOnceInEntryOrder) {
    BuiltInTexts texts;
    std::vector<LangSectionRef> all = texts.sections();
    // 20 + 19 + 7 + 23 + 8 + 54 + 20 + 7 + 4 + 50 = 212, the total checked below.
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"Total Set", 20},      {"Summary Set", 19},  {"By date Set", 7},  {"By time Set", 23},
        {"By Mealtime Set", 8}, {"Question Set", 54}, {"Total Print", 20}, {"Manual input", 7},
        {"Manager", 4},         {"System ETC", 50}};
    ASSERT_EQ(all.size(), expected.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const LangSectionRef& s = all[i];
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.name, expected[i].first);
        ASSERT_EQ(s.entries.size(), expected[i].second);
        total += s.entries.size();
        // Consecutive fields of one record: each field once, in declaration order.
        for (std::size_t e = 1; e < s.entries.size(); ++e)
            EXPECT_EQ(s.entries[e].text, s.entries[e - 1].text + 1) << "entry " << e;
        // Lookups ignore case, so keys must differ beyond case.
        std::set<std::string> keys;
        for (const LangEntryRef& e : s.entries)
            EXPECT_TRUE(keys.insert(platform::ToLowerAscii(e.key)).second) << e.key;
    }
    EXPECT_EQ(total, 212u);
    const LangSectionRef& q = sectionNamed(all, "Question Set");
    // Question keys are the numbers 1 to 54 as text, and key n points at m_strText[n - 1].
    for (int n = 1; n <= 54; ++n) {
        EXPECT_EQ(q.entries[n - 1].key, std::to_string(n));
        EXPECT_EQ(q.entries[n - 1].text, &texts.question.m_strText[n - 1]);
    }
    // CLangSystemEtc must be exactly 50 CStrings, with no other member or padding, so its 50
    // entries cover the whole record.
    EXPECT_EQ(sizeof(CLangSystemEtc), 50 * sizeof(CString));
}

TEST(LanguageTablesBuiltIn, KeysAndEnglishTextsWhereTheyDiffer) {
    BuiltInTexts texts;
    std::vector<LangSectionRef> all = texts.sections();
    struct Case {
        const char* section;
        int entry;
        const char* key;
        const char* text;
    };
    // Entry numbers are zero-based indexes into the section's entries; Manual input entry 0 is its
    // first key.
    const Case cases[] = {
        {"Total Set", 1, "early morning", "dawn(early morning)"},
        {"Total Set", 19, "Blood Glucose results", "Results"},
        {"Summary Set", 3, "Excess target", "Excess"},
        {"Summary Set", 10, "before meal in the morning", "before meal\r\n(morning)"},
        {"Summary Set", 18, "count", "count"},
        {"By date Set", 6, "Item", "Item"},
        {"By time Set", 1, "early morning", "dawn"},
        {"By time Set", 14, "Label1", "(M: Morning , A: Afternoon , E: Evening)"},
        {"By time Set", 22, "Short Before Bed", "Short Before Bed"},
        {"By Mealtime Set", 2, "fasting", "fasting"},
        {"Total Print", 4, "before/after meal", " before/after meal"},
        {"Total Print", 19, "After Lunch", "After Lunch"},
        {"Manual input", 0, "total", "total"},
        {"Manager", 3, "Selected File Merge (Data File)", "Selected File Merge (Data File)"},
        {"System ETC", 29, "Not chosen", "Not chosen"},
        {"System ETC", 47, "CSV Seperator", "CSV Seperator"},
        {"System ETC", 49, "User input values", "User input values"},
        {"Question Set", 9, "10", "\r\nPleaes enter the user name."},
        {"Question Set", 20, "21", "\r\nDo you want to receive the blood gluose results from meter?"},
        {"Question Set", 36, "37", "More than 100 are full-blood data\r\n"},
        {"Question Set", 53, "54", "There isn't any glucose data."},
    };
    for (const Case& c : cases) {
        const LangSectionRef& s = sectionNamed(all, c.section);
        SCOPED_TRACE(std::string(c.section) + " " + std::to_string(c.entry));
        EXPECT_EQ(s.entries.at(c.entry).key, c.key);
        // at() throws on a wrong index, instead of reading past the entries.
        EXPECT_EQ(*s.entries.at(c.entry).text, c.text);
    }
    EXPECT_EQ(texts.total.m_strResults, "Results");
    EXPECT_EQ(texts.systemEtc.m_strCsvSeparator, "CSV Seperator");
}

// Loads into the real globals; everything the loaders touch is put back afterwards.
class LanguageLoad : public ::testing::Test {
protected:
    // Texts are copied in the order LangGlobalSections walks them. TearDown writes them back by
    // the same running index, so the walk must not change in between.
    void SetUp() override {
        m_savedDir = g_strProgramDataDir;
        m_savedLang = g_nCurrentLang;
        m_savedName = g_strCurrentLangName;
        m_savedList = g_dataManager.m_vecLanguages;
        for (const LangSectionRef& s : LangGlobalSections())
            for (const LangEntryRef& e : s.entries)
                m_savedTexts.push_back(*e.text);
    }
    void TearDown() override {
        g_strProgramDataDir = m_savedDir;
        g_nCurrentLang = m_savedLang;
        g_strCurrentLangName = m_savedName;
        g_dataManager.m_vecLanguages = m_savedList;
        std::size_t i = 0;
        for (const LangSectionRef& s : LangGlobalSections())
            for (const LangEntryRef& e : s.entries)
                *e.text = m_savedTexts[i++];
    }

    static void poisonAll() {
        for (const LangSectionRef& s : LangGlobalSections())
            for (const LangEntryRef& e : s.entries)
                *e.text = kPoison;
    }
    // These five loaders together cover the ten sections, as EachLoaderFillsOnlyItsSections
    // checks.
    static void loadAll(int lang) {
        g_dataManager.LoadTotalSetTexts(lang);
        g_dataManager.LoadSummarySetTexts(lang);
        g_dataManager.LoadQuestionTexts(lang);
        g_dataManager.LoadGraphTexts(lang);
        g_dataManager.LoadGeneralTexts(lang);
    }
    // What the program does at start-up.
    static void startUp() {
        // Must run first: it sets g_nCurrentLang, which loadAll then uses.
        g_dataManager.LoadLanguageList();
        loadAll(g_nCurrentLang);
    }
    void useTempDir() { g_strProgramDataDir = m_dir.path(); }
    void writeFile(const std::string& name, const std::string& text) {
        qvtest::WriteWholeFile(m_dir.file(name), text);
    }
    void copyShipped(const std::string& name) {
        writeFile(name, qvtest::ReadWholeFile(kShippedDir + "/" + name));
    }

    qvtest::TempDir m_dir;

private:
    CString m_savedDir, m_savedName;
    int m_savedLang = -1;
    std::vector<CString> m_savedList;
    std::vector<CString> m_savedTexts;
};

TEST_F(LanguageLoad, ShippedEnglishFileLoadsBackToTheBuiltInTexts) {
    g_strProgramDataDir = kShippedDir;
    poisonAll();
    loadAll(1);
    BuiltInTexts english;
    // The shipped file separates CSV fields with a comma; the built-in text
    // stays the key's own words for a missing file.
    english.systemEtc.m_strCsvSeparator = ",";
    std::vector<LangSectionRef> expected = english.sections();
    std::vector<LangSectionRef> loaded = LangGlobalSections();
    std::size_t compared = 0;
    for (std::size_t s = 0; s < expected.size(); ++s)
        for (std::size_t e = 0; e < expected[s].entries.size(); ++e, ++compared)
            EXPECT_EQ(*loaded[s].entries[e].text, *expected[s].entries[e].text)
                << loaded[s].name << " key " << loaded[s].entries[e].key;
    // Exactly the 212 built-in entries must have been compared.
    EXPECT_EQ(compared, 212u);
}

TEST_F(LanguageLoad, ShippedTranslationsAreCompleteAndKeepTheEnglishShape) {
    BuiltInTexts english;
    std::vector<LangSectionRef> expected = english.sections();
    const std::pair<int, const char*> languages[] = {
        {2, "lang_czech.ini"}, {3, "lang_deutsch.ini"}, {4, "lang_francais.ini"}};
    g_strProgramDataDir = kShippedDir;
    for (const auto& lang : languages) {
        SCOPED_TRACE(lang.second);
        const std::string file = kShippedDir + "/" + lang.second;
        poisonAll();
        loadAll(lang.first);
        std::vector<LangSectionRef> loaded = LangGlobalSections();
        for (std::size_t s = 0; s < loaded.size(); ++s) {
            for (std::size_t e = 0; e < loaded[s].entries.size(); ++e) {
                const std::string& text = *loaded[s].entries[e].text;
                const std::string& en = *expected[s].entries[e].text;
                SCOPED_TRACE(std::string(loaded[s].name) + " key " + loaded[s].entries[e].key + ": " + text);
                EXPECT_NE(text, "-1");
                EXPECT_NE(text, kPoison);
                EXPECT_FALSE(text.empty());
                EXPECT_TRUE(isValidUtf8(text));
                EXPECT_EQ(text.find('\\'), std::string::npos);
                // Translations keep the English shape: the same CR LF count with no lone CR or LF,
                // a line break at the start or end only where English has one, the same leading
                // blank, and the same number of % signs.
                EXPECT_EQ(countOf(text, "\r\n"), countOf(en, "\r\n"));
                EXPECT_EQ(countOf(text, "\r"), countOf(text, "\r\n"));
                EXPECT_EQ(countOf(text, "\n"), countOf(text, "\r\n"));
                EXPECT_EQ(startsWith(text, "\r\n"), startsWith(en, "\r\n"));
                EXPECT_EQ(endsWith(text, "\r\n"), endsWith(en, "\r\n"));
                EXPECT_EQ(startsWith(text, " "), startsWith(en, " "));
                EXPECT_EQ(countOf(text, "%"), countOf(en, "%"));
                // Not cut by the 100-byte buffer: the file's value fits in 99 bytes.
                std::string raw =
                    platform::GetProfileText(loaded[s].name, loaded[s].entries[e].key, "-1", file, 1000);
                EXPECT_LE(raw.size(), 99u);
                // Only question texts must differ from English; short labels may rightly match in
                // another language.
                if (std::string(loaded[s].name) == "Question Set") {
                    EXPECT_NE(text, en) << "left in English";
                }
            }
        }
    }
}

TEST_F(LanguageLoad, ShippedLanguageListNamesFourLanguages) {
    g_strProgramDataDir = kShippedDir;
    // The left-over entry and the cleared name show that LoadLanguageList replaces both.
    g_dataManager.m_vecLanguages = {"left over"};
    g_strCurrentLangName.clear();
    g_dataManager.LoadLanguageList();
    EXPECT_EQ(g_nCurrentLang, 1);
    EXPECT_EQ(g_dataManager.m_vecLanguages, (std::vector<CString>{"English",
                                                                  "\xC4\x8C"
                                                                  "e\xC5\xA1tina",
                                                                  "Deutsch",
                                                                  "Fran\xC3\xA7"
                                                                  "ais"}));
    EXPECT_EQ(g_strCurrentLangName, "English");
}

TEST_F(LanguageLoad, CurrentLanguageChoosesTheFileAndTheName) {
    useTempDir();
    for (const char* f : {"lang_english.ini", "lang_czech.ini", "lang_deutsch.ini", "lang_francais.ini"})
        copyShipped(f);
    const struct {
        int lang;
        const char* name;
        const char* close;
    } cases[] = {{1, "English", "Close"},
                 {2, "Cz", "Zav\xC5\x99\xC3\xADt"},
                 {3, "De",
                  "Schlie\xC3\x9F"
                  "en"},
                 {4, "Fr", "Fermer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        // The current name comes from the "User Set" entry numbered current_lang. The texts come
        // from the matching copied file, checked through its m_strClose.
        writeFile("lang_info.ini", "[Lang Count]\r\ntotal_cnt=4\r\ncurrent_lang=" + std::to_string(c.lang) +
                                       "\r\n[User Set]\r\n1=English\r\n2=Cz\r\n3=De\r\n4=Fr\r\n");
        poisonAll();
        startUp();
        EXPECT_EQ(g_nCurrentLang, c.lang);
        EXPECT_EQ(g_strCurrentLangName, c.name);
        EXPECT_EQ(g_langSystemEtc.m_strClose, c.close);
    }
}

TEST_F(LanguageLoad, MissingKeyOrSectionGivesMinusOneOnlyThere) {
    useTempDir();
    const std::string englishText = qvtest::ReadWholeFile(kShippedDir + "/lang_english.ini");
    const struct {
        const char* section;
        const char* key; // empty: the whole section is missing
    } cases[] = {{"Total Set", "Date"},
                 {"By date Set", "Date"},
                 {"Question Set", "10"},
                 {"Question Set", "1"},
                 {"By time Set", "Short Before Bed"},
                 {"System ETC", "CSV Seperator"},
                 {"Manager", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        std::string text = withoutKey(englishText, c.section, c.key);
        // The size check proves the key or section was found and removed, so the case tests a real
        // absence.
        ASSERT_NE(text.size(), englishText.size());
        writeFile("lang_english.ini", text);
        poisonAll();
        loadAll(1);
        BuiltInTexts english;
        english.systemEtc.m_strCsvSeparator = ","; // as the shipped file sets it
        std::vector<LangSectionRef> expected = english.sections();
        std::vector<LangSectionRef> loaded = LangGlobalSections();
        int missing = 0;
        for (std::size_t s = 0; s < loaded.size(); ++s)
            for (std::size_t e = 0; e < loaded[s].entries.size(); ++e) {
                bool gone = c.section == std::string(loaded[s].name) &&
                            (*c.key == '\0' || loaded[s].entries[e].key == c.key);
                missing += gone;
                EXPECT_EQ(*loaded[s].entries[e].text, gone ? "-1" : *expected[s].entries[e].text)
                    << loaded[s].name << " key " << loaded[s].entries[e].key;
            }
        // Removing the whole Manager section takes its four entries, while a single key takes
        // exactly one.
        EXPECT_EQ(missing, *c.key ? 1 : 4);
    }
}

TEST_F(LanguageLoad, NoUsableLanguageGivesMinusOneEverywhere) {
    useTempDir();
    copyShipped("lang_english.ini");
    const struct {
        const char* info; // nullptr: no lang_info.ini
        int lang;
    } cases[] = {{"[Lang Count]\r\ntotal_cnt=4\r\ncurrent_lang=5\r\n", 5},
                 {"[Lang Count]\r\ntotal_cnt=4\r\ncurrent_lang=0\r\n", 0},
                 {"[Lang Count]\r\ntotal_cnt=4\r\ncurrent_lang=English\r\n", 0},
                 {"[Lang Count]\r\ntotal_cnt=4\r\n", -1},
                 {nullptr, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info ? c.info : "no lang_info.ini");
        if (c.info)
            writeFile("lang_info.ini", c.info);
        else
            std::remove(m_dir.file("lang_info.ini").c_str());
        poisonAll();
        g_dataManager.m_vecLanguages = {"left over"};
        startUp();
        EXPECT_EQ(g_nCurrentLang, c.lang);
        for (const LangSectionRef& s : LangGlobalSections())
            for (const LangEntryRef& e : s.entries)
                ASSERT_EQ(*e.text, "-1") << s.name << " key " << e.key;
        if (!c.info) {
            EXPECT_TRUE(g_dataManager.m_vecLanguages.empty());
        }
    }
}

TEST_F(LanguageLoad, LanguageCountBoundsTheList) {
    useTempDir();
    copyShipped("lang_english.ini");
    const struct {
        const char* count;
        std::size_t listed;
    } cases[] = {{"0", 0}, {"-3", 0}, {"2", 2}, {"6", 6}, {"2147483647", 100}, {"99999999999999999999", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        writeFile("lang_info.ini", std::string("[Lang Count]\r\ntotal_cnt=") + c.count +
                                       "\r\ncurrent_lang=1\r\n[User Set]\r\n1=English\r\n2=Other\r\n");
        poisonAll();
        g_strCurrentLangName = "before";
        startUp();
        EXPECT_EQ(g_nCurrentLang, 1);
        ASSERT_EQ(g_dataManager.m_vecLanguages.size(), c.listed);
        // Names missing from "User Set" read "-1".
        for (std::size_t i = 2; i < c.listed; ++i)
            EXPECT_EQ(g_dataManager.m_vecLanguages[i], "-1");
        // With an empty list, the current name is not touched and keeps its earlier value.
        EXPECT_EQ(g_strCurrentLangName, c.listed ? "English" : "before");
        // The language is loaded whatever the count.
        EXPECT_EQ(g_langTotalSet.m_strEarlyMorning, "dawn(early morning)");
        EXPECT_EQ(g_langQuestionSet.m_strText[53], "There isn't any glucose data.");
    }
}

TEST_F(LanguageLoad, LongValuesAreCutTo99BytesWithoutSplittingACharacter) {
    useTempDir();
    const std::string e2 = "\xC3\xA9";         // é
    const std::string e3 = "\xE2\x82\xAC";     // €
    const std::string e4 = "\xF0\x9F\x98\x80"; // a four-byte character
    const struct {
        std::string value;
        std::string text;
    } cases[] = {
        {std::string(120, 'x'), std::string(99, 'x')},
        {std::string(99, 'y'), std::string(99, 'y')},
        {std::string(98, 'a') + e2 + "tail", std::string(98, 'a')},
        {std::string(97, 'a') + e2 + "tail", std::string(97, 'a') + e2},
        {std::string(97, 'b') + e3 + "tail", std::string(97, 'b')},
        {std::string(96, 'b') + e3 + "tail", std::string(96, 'b') + e3},
        {std::string(96, 'c') + e4, std::string(96, 'c')},
        {std::string(98, 'c') + e4, std::string(98, 'c')},
        {std::string(95, 'c') + e4 + "tail", std::string(95, 'c') + e4},
        {std::string(60, 'd') + e2 + e2, std::string(60, 'd') + e2 + e2},
    };
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        entries.push_back({std::to_string(i + 1), cases[i].value});
    writeFile("lang_english.ini", ini("Question Set", entries));
    // Key i + 1 fills entry i of the question texts; only this loader runs here.
    g_dataManager.LoadQuestionTexts(1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(g_langQuestionSet.m_strText[i], cases[i].text) << "key " << i + 1;
}

TEST_F(LanguageLoad, EscapesAndQuotesGiveBackBlanksAndLineBreaks) {
    useTempDir();
    const struct {
        const char* value;
        const char* text;
    } cases[] = {
        {"\\r\\nPlease set up the date again.", "\r\nPlease set up the date again."},
        {"More than 100\\r\\n", "More than 100\r\n"},
        {"\" before/after meal\"", " before/after meal"},
        {"\"trailing \"", "trailing "},
        {"a\\\\b", "a\\b"},
        {"\\\\r stays", "\\r stays"},
        {"C:\\temp\\x", "C:\\temp\\x"},
        {"ends in \\", "ends in \\"},
        {"", ""},
        {"  trimmed  ", "trimmed"},
    };
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        entries.push_back({std::to_string(i + 1), cases[i].value});
    writeFile("lang_english.ini", ini("Question Set", entries));
    g_dataManager.LoadQuestionTexts(1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(g_langQuestionSet.m_strText[i], cases[i].text) << "value " << cases[i].value;
}

TEST_F(LanguageLoad, QuestionKeyNFillsEntryNMinusOneAndReloadsAlone) {
    useTempDir();
    std::vector<std::pair<std::string, std::string>> entries;
    for (int n = 54; n >= 1; --n) // written backwards: the key decides, not the line
        entries.push_back({std::to_string(n), "text of key " + std::to_string(n)});
    writeFile("lang_english.ini", ini("Question Set", entries));
    poisonAll();
    // A second load gives the same texts and still leaves every other section poisoned.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        g_dataManager.LoadQuestionTexts(1);
        for (int n = 1; n <= 54; ++n)
            EXPECT_EQ(g_langQuestionSet.m_strText[n - 1], "text of key " + std::to_string(n));
        EXPECT_EQ(g_langQuestionSet.m_strText[9], "text of key 10");
        for (const LangSectionRef& s : LangGlobalSections()) {
            if (std::string(s.name) == "Question Set")
                continue;
            for (const LangEntryRef& e : s.entries)
                ASSERT_EQ(*e.text, kPoison) << s.name;
        }
    }
}

TEST_F(LanguageLoad, EachLoaderFillsOnlyItsSections) {
    // Each case loads language 3 from the shipped folder. Sections the loader owns must lose the
    // poison without reading "-1"; all others must keep the poison.
    g_strProgramDataDir = kShippedDir;
    const struct {
        const char* loader;
        std::function<void(int)> load;
        std::set<std::string> sections;
    } cases[] = {
        {"total set", [](int l) { g_dataManager.LoadTotalSetTexts(l); }, {"Total Set"}},
        {"summary set", [](int l) { g_dataManager.LoadSummarySetTexts(l); }, {"Summary Set"}},
        {"graphs",
         [](int l) { g_dataManager.LoadGraphTexts(l); },
         {"By date Set", "By time Set", "By Mealtime Set"}},
        {"questions", [](int l) { g_dataManager.LoadQuestionTexts(l); }, {"Question Set"}},
        {"general",
         [](int l) { g_dataManager.LoadGeneralTexts(l); },
         {"Manual input", "Total Print", "Manager", "System ETC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loader);
        poisonAll();
        c.load(3);
        for (const LangSectionRef& s : LangGlobalSections()) {
            bool mine = c.sections.count(s.name) != 0;
            for (const LangEntryRef& e : s.entries) {
                if (mine) {
                    EXPECT_TRUE(*e.text != kPoison && *e.text != "-1") << s.name << " key " << e.key;
                } else {
                    EXPECT_EQ(*e.text, kPoison) << s.name << " key " << e.key;
                }
            }
        }
    }
}

/*
 * Tests the profile reader and writer, whose calls take a section, a key, a default, a buffer with
 * its size, and a file path, like the Windows profile API. Reads trim blanks, strip one pair of
 * quotes, match names regardless of case and take the first of duplicate sections and keys;
 * results are cut to the buffer size less one. Writes put every line end as CRLF and change only
 * the line concerned. They refuse to touch a file that could not be read whole. CProfileDocument
 * loads a file once and must read the same as per-key reads.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/profile_document.h"
#include "platform/profile_ini.h"
#include "tests/core/read_fault.h"
#include "tests/test_support.h"

namespace {

using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

// Carries each reading rule the tests check: spacing and quoting variants, a duplicate key, a
// section with a padded name, a second [main] matching [Main], and a last section with LF line
// ends only.
const char* const kSample = "; leading comment\r\n"
                            "[Main]\r\n"
                            "  Key1 =  value one  \r\n"
                            "KEY2=\"quoted\"\r\n"
                            "key3='single'\r\n"
                            "key4=\"\"\r\n"
                            "key5=\r\n"
                            "key6=\"unbalanced\r\n"
                            "key7=a;b # no comment\r\n"
                            "key8=  \"  inner blanks  \"  \r\n"
                            "key9=\"\"twice\"\"\r\n"
                            "key10=a\\tb\r\n"
                            "dup=first\r\n"
                            "dup=second\r\n"
                            "[  Spaced Section  ]\r\n"
                            "inner=1\r\n"
                            "[main]\r\n"
                            "key1=second section\r\n"
                            "late=only in the second\r\n"
                            "[Unix]\n"
                            "lf=line feed only\n";

std::string Read(const std::string& file, const char* section, const char* key, const char* def = "DEF",
                 DWORD size = 256, DWORD* ret = nullptr) {
    // The buffer has eight sentinel bytes past size, so a write beyond size shows as a changed
    // buf[size]. The result must end in a NUL at the returned length: with size 6 and value one, n
    // is 5 and buf[5] is the NUL.
    std::string buf(size + 8, '\x7f');
    DWORD n = GetPrivateProfileString(section, key, def, buf.data(), size, file.c_str());
    if (ret)
        *ret = n;
    EXPECT_EQ(buf[n], '\0');
    EXPECT_EQ(buf[size], '\x7f') << "wrote past the buffer";
    return std::string(buf.data(), n);
}

class ProfileIni : public ::testing::Test {
protected:
    std::string Path(const char* name = "test.ini") const { return m_dir.file(name); }
    // Writes kSample afresh into test.ini and returns its path, so each test starts from the same
    // file.
    std::string Sample() const {
        std::string p = Path();
        qvtest::WriteWholeFile(p, kSample);
        return p;
    }
    qvtest::TempDir m_dir;
};

TEST_F(ProfileIni, ReadSemantics) {
    const std::string file = Sample();
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Main", "Key1", "value one"}, // blanks trimmed around name and value
        {"MAIN", "key1", "value one"}, // names match case-insensitively
        {"main", "key2", "quoted"},    // one pair of quotes stripped
        {"Main", "key3", "single"},
        {"Main", "key4", ""},
        {"Main", "key5", ""}, // "key=" is "", not the default
        {"Main", "key6", "\"unbalanced"},
        {"Main", "key7", "a;b # no comment"}, // no inline comments
        {"Main", "key8", "  inner blanks  "},
        {"Main", "key9", "\"twice\""}, // only one pair
        {"Main", "key10", "a\\tb"},    // no escapes
        {"Main", "dup", "first"},      // first duplicate key wins
        {"Main", "late", "DEF"},       // first duplicate section wins
        {"spaced section", "inner", "1"},
        {"Unix", "lf", "line feed only"},
        {"Main", "missing", "DEF"},
        {"Missing", "key1", "DEF"},
        {"Main", "; leading comment", "DEF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(Read(file, c.section, c.key), c.expected);
    }
    EXPECT_EQ(Read(Path("missing.ini"), "Main", "key1"), "DEF");
    EXPECT_EQ(Read(file, "Main", "missing", "dflt   "), "dflt"); // trailing blanks of the default dropped
    EXPECT_EQ(Read(file, "Main", "missing", nullptr), "");
}

TEST_F(ProfileIni, OutputIsCutToBufferSizeLessOne) {
    const std::string file = Sample();
    struct Case {
        DWORD size;
        const char* key;
        const char* expected;
    };
    // The size counts the closing NUL. value one has 9 characters, so 10 holds it whole and 9
    // gives value on. The default is cut the same way, DEF to DE at size 3, and n counts the
    // characters copied.
    const Case cases[] = {
        {6, "key1", "value"}, {10, "key1", "value one"}, {9, "key1", "value on"},
        {1, "key1", ""},      {4, "missing", "DEF"},     {3, "missing", "DE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        DWORD n = 0;
        EXPECT_EQ(Read(file, "Main", c.key, "DEF", c.size, &n), c.expected);
        EXPECT_EQ(n, std::string(c.expected).size());
    }
    char untouched = 'x';
    // With size 0 nothing is written, not even a NUL, and 0 is returned.
    EXPECT_EQ(GetPrivateProfileString("Main", "key1", "DEF", &untouched, 0, file.c_str()), 0u);
    EXPECT_EQ(untouched, 'x');
    // Here a limit of 5 yields five characters, one more than a buffer of size 5 gives from
    // GetPrivateProfileString.
    EXPECT_EQ(platform::GetProfileText("Main", "key1", "", file, 5), "value");
}

// Many keys read from one loaded file give what a read of the file per key gives.
TEST_F(ProfileIni, ReadsFromALoadedFileAsFromTheFile) {
    const std::string file = Sample();
    platform::CProfileDocument doc;
    ASSERT_TRUE(doc.Load(file));
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        DWORD size;
        const char* expected;
    };
    const Case cases[] = {
        {"MAIN", "key1", "DEF", 256, "value one"}, {"Main", "key2", "DEF", 256, "quoted"},
        {"Main", "key5", "DEF", 256, ""},          {"Main", "late", "DEF", 256, "DEF"},
        {"Main", "key1", "DEF", 6, "value"},       {"Main", "missing", "dflt   ", 256, "dflt"},
        {"Main", "missing", "DEF", 3, "DE"},       {"Main", "missing", nullptr, 256, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "/" + std::to_string(c.size));
        std::string buf(c.size + 8, '\x7f');
        const DWORD n = platform::GetProfileStringFrom(doc, c.section, c.key, c.def, buf.data(), c.size);
        EXPECT_EQ(std::string(buf.data(), n), c.expected);
        EXPECT_EQ(buf[n], '\0');
        EXPECT_EQ(buf[c.size], '\x7f') << "wrote past the buffer";
        // Each result is also compared with a read from the file itself using the same arguments.
        EXPECT_EQ(std::string(buf.data(), n), Read(file, c.section, c.key, c.def, c.size));
    }
}

TEST_F(ProfileIni, ListsSectionsAndKeys) {
    const std::string file = Path();
    qvtest::WriteWholeFile(file, "[A]\r\nx=1\r\ny=2\r\n[Bb]\r\nz=3\r\n");
    // A null section lists the section names and a null key lists the keys, each followed by a
    // NUL. The count leaves out the final NUL, so A and Bb give 5.
    EXPECT_EQ(Read(file, nullptr, nullptr, "", 64), std::string("A\0Bb\0", 5));
    EXPECT_EQ(Read(file, "a", nullptr, "", 64), std::string("x\0y\0", 4));
    // A cut list still ends in two NULs.
    char buf[5] = {'#', '#', '#', '#', '#'};
    // A 4-byte buffer cannot hold A, Bb and the ending. The function returns 2, the size less two,
    // and fills A, NUL, NUL, NUL, while byte 4 keeps its #.
    DWORD n = GetPrivateProfileString(nullptr, nullptr, "", buf, 4, file.c_str());
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(std::string(buf, 4), std::string("A\0\0\0", 4));
    EXPECT_EQ(buf[4], '#');
}

TEST_F(ProfileIni, ReadsIntegers) {
    const std::string file = Path();
    qvtest::WriteWholeFile(file, "[S]\r\na=42\r\nb= 7abc \r\nc=-5\r\nd=x\r\n");
    // Leading digits are taken after blanks, so 7abc gives 7. A value with no digits gives 0, and
    // a missing key gives the default 9.
    EXPECT_EQ(platform::GetPrivateProfileInt("S", "a", 9, file.c_str()), 42u);
    EXPECT_EQ(platform::GetPrivateProfileInt("s", "B", 9, file.c_str()), 7u);
    EXPECT_EQ(platform::GetPrivateProfileInt("S", "c", 9, file.c_str()), 0u); // negative gives 0
    EXPECT_EQ(platform::GetPrivateProfileInt("S", "d", 9, file.c_str()), 0u);
    EXPECT_EQ(platform::GetPrivateProfileInt("S", "missing", 9, file.c_str()), 9u);
}

TEST_F(ProfileIni, WriteCreatesFileButNotFolder) {
    const std::string file = Path("new.ini");
    EXPECT_TRUE(WritePrivateProfileString("User Count", "cnt", "1", file.c_str()));
    // A new file holds just the section header and the key, each ended with CRLF.
    EXPECT_EQ(qvtest::ReadWholeFile(file), "[User Count]\r\ncnt=1\r\n");

    const std::string nested = m_dir.file("no/such/folder/x.ini");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", nested.c_str()));
    // No folder on the path is created, so the write fails.
    EXPECT_FALSE(qvtest::FileExists(m_dir.file("no")));
}

TEST_F(ProfileIni, WriteEditsKeepEveryOtherLine) {
    const std::string file = Path();
    const std::string original = "; top comment\r\n"
                                 "[A]\r\n"
                                 "x = 1\r\n"
                                 "; comment in A\r\n"
                                 "y=2\r\n"
                                 "\r\n"
                                 "[B]\r\n"
                                 "z=3\r\n"
                                 "[a]\r\n"
                                 "x=dup section\r\n";
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
        const char* expected;
    };
    // Keys and sections match regardless of case, and only the first [A] is edited, not [a]. A
    // replaced line is written as key=value and loses its old spacing. A new key goes after the
    // section's last key and before its blank line; a new section goes at the end. Deleting a
    // section removes its header and keys. Deleting a missing key or section still succeeds and
    // leaves the file as it was.
    const Case cases[] = {
        {"replace in place, first section", "a", "X", "10",
         "; top comment\r\n[A]\r\nx=10\r\n; comment in A\r\ny=2\r\n\r\n[B]\r\nz=3\r\n[a]\r\nx=dup "
         "section\r\n"},
        {"append key to its section", "A", "w", "new",
         "; top comment\r\n[A]\r\nx = 1\r\n; comment in A\r\ny=2\r\nw=new\r\n\r\n[B]\r\nz=3\r\n[a]\r\nx=dup "
         "section\r\n"},
        {"append section at the end", "C", "k", "v",
         "; top comment\r\n[A]\r\nx = 1\r\n; comment in A\r\ny=2\r\n\r\n[B]\r\nz=3\r\n[a]\r\nx=dup "
         "section\r\n"
         "[C]\r\nk=v\r\n"},
        {"delete key", "A", "y", nullptr,
         "; top comment\r\n[A]\r\nx = 1\r\n; comment in A\r\n\r\n[B]\r\nz=3\r\n[a]\r\nx=dup section\r\n"},
        {"delete section", "B", nullptr, nullptr,
         "; top comment\r\n[A]\r\nx = 1\r\n; comment in A\r\ny=2\r\n\r\n[a]\r\nx=dup section\r\n"},
        {"delete missing key", "B", "none", nullptr, nullptr},
        {"delete missing section", "None", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::WriteWholeFile(file, original);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file.c_str()));
        EXPECT_EQ(qvtest::ReadWholeFile(file), c.expected ? c.expected : original);
    }
}

TEST_F(ProfileIni, WriteTurnsLineEndsIntoCrLfAndReadsBack) {
    const std::string file = Path();
    qvtest::WriteWholeFile(file, "[S]\na=1\nb=2");
    EXPECT_TRUE(WritePrivateProfileString("S", "a", " spaced ", file.c_str()));
    // Every line end becomes CRLF and the missing last one is added. The value is stored with its
    // blanks, while a read trims them again and strips the quotes around kept.
    EXPECT_EQ(qvtest::ReadWholeFile(file), "[S]\r\na= spaced \r\nb=2\r\n");
    EXPECT_EQ(Read(file, "S", "a"), "spaced");
    EXPECT_TRUE(WritePrivateProfileString("S", "q", "\"kept\"", file.c_str()));
    EXPECT_EQ(Read(file, "S", "q"), "kept");
}

TEST_F(ProfileIni, RefusesToRewriteAFileItCouldNotReadWhole) {
    // A file larger than the reader's bound would lose its tail on a rewrite.
    const std::string file = Path("huge.ini");
    qvtest::WriteWholeFile(file, "[S]\r\na=1\r\n");
    // truncate extends the file to 17 MiB of zero bytes, beyond the reader's bound; the write must
    // fail and the size stay as it was.
    ASSERT_EQ(::truncate(file.c_str(), 17 * 1024 * 1024), 0);
    EXPECT_FALSE(WritePrivateProfileString("S", "a", "2", file.c_str()));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 17 * 1024 * 1024);

    // A file that may not be read is not replaced either (permission bits do not bind root).
    if (::geteuid() != 0) {
        const std::string locked = Path("locked.ini");
        qvtest::WriteWholeFile(locked, "[S]\r\na=1\r\n");
        // The mode is put back to 0600 afterwards only so that the test can read the file back.
        ASSERT_EQ(::chmod(locked.c_str(), 0200), 0);
        EXPECT_FALSE(WritePrivateProfileString("S", "b", "2", locked.c_str()));
        ::chmod(locked.c_str(), 0600);
        EXPECT_EQ(qvtest::ReadWholeFile(locked), "[S]\r\na=1\r\n");
    }
}

TEST_F(ProfileIni, ReadOnlyFileIsLeftUnchanged) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not bind root";
    const std::string file = Path();
    qvtest::WriteWholeFile(file, "[S]\r\na=1\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_FALSE(WritePrivateProfileString("S", "a", "2", file.c_str()));
    EXPECT_EQ(qvtest::ReadWholeFile(file), "[S]\r\na=1\r\n");
}

TEST_F(ProfileIni, WritesKeepABlankLastLine) {
    const std::string file = Path();
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // Blank lines at the end are kept. A new key goes before them and a new section after them,
    // and a file without a trailing blank line does not gain one.
    const Case cases[] = {
        {"[S]\r\na=1\r\n\r\n", "S", "a", "2", "[S]\r\na=2\r\n\r\n"},
        {"[S]\r\na=1\r\n\r\n", "S", "b", "2", "[S]\r\na=1\r\nb=2\r\n\r\n"},
        {"[S]\r\na=1\r\n\r\n\r\n", "T", "c", "3", "[S]\r\na=1\r\n\r\n\r\n[T]\r\nc=3\r\n"},
        {"[S]\r\na=1\r\n", "S", "a", "2", "[S]\r\na=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        qvtest::WriteWholeFile(file, c.before);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file.c_str()));
        EXPECT_EQ(qvtest::ReadWholeFile(file), c.after);
    }
}

TEST_F(ProfileIni, AFileWhoseReadFailsIsNotRewritten) {
    const std::string file = Path();
    const std::string original =
        "[User Count]\r\ncnt=2\r\ncurrent_user=anna\r\n[User Set]\r\nno1=anna\r\nno2=ben\r\n";
    qvtest::WriteWholeFile(file, original);
    {
        qvtest::ReadFailure failing(file);
        // While the read fails, the write is refused and a read falls back to the default 0;
        // afterwards the file is found as it was.
        EXPECT_FALSE(WritePrivateProfileString("User Count", "current_user", "ben", file.c_str()));
        EXPECT_EQ(Read(file, "User Count", "cnt", "0"), "0");
    }
    EXPECT_EQ(qvtest::ReadWholeFile(file), original);
}

} // namespace

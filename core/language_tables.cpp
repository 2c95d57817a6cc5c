/*
 * Defines the language records and, for each record type, a table that pairs every language-file
 * key with a pointer to the member holding its text. makeSection binds such a table to one record
 * and yields a LangSectionRef whose entries point into that record, so a loader can overwrite
 * texts key by key without knowing the record's layout. The Question Set has no table; its keys
 * are the entry numbers. LangGlobalSections gathers ten of these sections, and g_langMessages is
 * reached only through its own LangSection call. FillText replaces "%1" and "%2" placeholders in
 * one left-to-right pass.
 */
#include "core/language_tables.h"

#include <cstddef>
#include <string>

// Definition order is construction order.
CLangTotalSet g_langTotalSet;
CLangSummarySet g_langSummarySet;
CLangByDateSet g_langByDateSet;
CLangByTimeSet g_langByTimeSet;
CLangByMealtimeSet g_langByMealtimeSet;
CLangQuestionSet g_langQuestionSet;
CLangTotalPrint g_langTotalPrint;
CLangManualInput g_langManualInput;
CLangManager g_langManager;
CLangSystemEtc g_langSystemEtc;
CLangMessages g_langMessages;

namespace {

// A row of a key table holds the key as the language file names it and the pointer-to-member of
// the CString field that takes its text. A whole table describes one section in entry order.
template <class R> struct KeyField {
    const char* key;
    CString R::*field;
};

// Binds each pointer-to-member to the given record r. The entries therefore hold addresses inside
// r and are valid only while r lives, which for the globals is the whole program. The entries keep
// the table's row order.
template <class R, std::size_t N>
LangSectionRef makeSection(const char* name, R& r, const KeyField<R> (&table)[N]) {
    // The build fails when a table has more or fewer rows than the record's kEntries. For example,
    // a 19-row table for CLangTotalSet (kEntries 20) does not compile, so a new field needs both
    // its key row here and a raised count.
    static_assert(N == static_cast<std::size_t>(R::kEntries), "one key per entry");
    LangSectionRef s{name, {}};
    s.entries.reserve(N);
    for (const KeyField<R>& k : table)
        s.entries.push_back({k.key, &(r.*k.field)});
    return s;
}

using TS = CLangTotalSet;
// The rows follow CLangTotalSet's field order, which gives the entry numbers. A key and the
// field's default text are independent: the key "Blood Glucose results" at entry 19 fills a field
// whose default is "Results".
const KeyField<TS> kTotalSetKeys[] = {
    {"Date", &TS::m_strDate},
    {"early morning", &TS::m_strEarlyMorning},
    {"before meal in the morning", &TS::m_strBeforeMealMorning},
    {"after meal in the morning", &TS::m_strAfterMealMorning},
    {"before meal in the afternoon", &TS::m_strBeforeMealAfternoon},
    {"after meal in the afternoon", &TS::m_strAfterMealAfternoon},
    {"before meal in the evening", &TS::m_strBeforeMealEvening},
    {"after meal in the evening", &TS::m_strAfterMealEvening},
    {"before sleep", &TS::m_strBeforeSleep},
    {"average", &TS::m_strAverage},
    {"total", &TS::m_strTotal},
    {"not chosen", &TS::m_strNotChosen},
    {"before meal", &TS::m_strBeforeMeal},
    {"after meal", &TS::m_strAfterMeal},
    {"after exercise", &TS::m_strAfterExercise},
    {"after medicine", &TS::m_strAfterMedicine},
    {"control solution", &TS::m_strControlSolution},
    {"Time", &TS::m_strTime},
    {"Before/After meal", &TS::m_strBeforeAfterMeal},
    {"Blood Glucose results", &TS::m_strResults},
};

using SS = CLangSummarySet;
// Keys such as "early morning" and "average" also appear in kTotalSetKeys. Each table is bound to
// its own section name, so a key identifies an entry only together with that name.
const KeyField<SS> kSummarySetKeys[] = {
    {"blood glucose results range", &SS::m_strResultsRange},
    {"average blood glucose result", &SS::m_strAverageResult},
    {"measuring number of times", &SS::m_strMeasuringTimes},
    {"Excess target", &SS::m_strExcessTarget},
    {"target", &SS::m_strTarget},
    {"Below target", &SS::m_strBelowTarget},
    {"Short Excess", &SS::m_strShortExcess},
    {"Short Target", &SS::m_strShortTarget},
    {"Short Below", &SS::m_strShortBelow},
    {"early morning", &SS::m_strEarlyMorning},
    {"before meal in the morning", &SS::m_strBeforeMealMorning},
    {"after meal in the morning", &SS::m_strAfterMealMorning},
    {"before meal in the afternoon", &SS::m_strBeforeMealAfternoon},
    {"after meal in the afternoon", &SS::m_strAfterMealAfternoon},
    {"before meal in the evening", &SS::m_strBeforeMealEvening},
    {"after meal in the evening", &SS::m_strAfterMealEvening},
    {"before sleep", &SS::m_strBeforeSleep},
    {"average", &SS::m_strAverage},
    {"count", &SS::m_strCount},
};

using BD = CLangByDateSet;
// The seven rows match CLangByDateSet's kEntries of 7. Adding a field to that record without a row
// here stops the build at the static_assert.
const KeyField<BD> kByDateSetKeys[] = {
    {"Blood glucose results graph by date", &BD::m_strTitle},
    {"High", &BD::m_strHigh},
    {"Normal", &BD::m_strNormal},
    {"Low", &BD::m_strLow},
    {"Blood Glucose", &BD::m_strBloodGlucose},
    {"Date", &BD::m_strDate},
    {"Item", &BD::m_strItem},
};

using BT = CLangByTimeSet;
// The row position, not the key, gives the entry number: "Label1" is entry 14, and the eight
// "Short ..." keys fill entries 15 to 22.
const KeyField<BT> kByTimeSetKeys[] = {
    {"Blood glucose results graph by time", &BT::m_strTitle},
    {"early morning", &BT::m_strEarlyMorning},
    {"before meal in the morning", &BT::m_strBeforeMealMorning},
    {"after meal in the morning", &BT::m_strAfterMealMorning},
    {"before meal in the afternoon", &BT::m_strBeforeMealAfternoon},
    {"after meal in the afternoon", &BT::m_strAfterMealAfternoon},
    {"before meal in the evening", &BT::m_strBeforeMealEvening},
    {"after meal in the evening", &BT::m_strAfterMealEvening},
    {"before sleep", &BT::m_strBeforeSleep},
    {"maximum", &BT::m_strMaximum},
    {"average", &BT::m_strAverage},
    {"minimum", &BT::m_strMinimum},
    {"Blood Glucose", &BT::m_strBloodGlucose},
    {"Date", &BT::m_strDate},
    {"Label1", &BT::m_strLabel1},
    {"Short Dawn", &BT::m_strShortDawn},
    {"Short Before Breakfast", &BT::m_strShortBeforeBreakfast},
    {"Short After Breakfast", &BT::m_strShortAfterBreakfast},
    {"Short Before Lunch", &BT::m_strShortBeforeLunch},
    {"Short After Lunch", &BT::m_strShortAfterLunch},
    {"Short Before Dinner", &BT::m_strShortBeforeDinner},
    {"Short After Dinner", &BT::m_strShortAfterDinner},
    {"Short Before Bed", &BT::m_strShortBeforeBed},
};

using BM = CLangByMealtimeSet;
// The eight rows are in field order. The key "bedtime" also appears in kTotalPrintKeys, but it
// fills a different record there.
const KeyField<BM> kByMealtimeSetKeys[] = {
    {"Blood glucose results graph by mealtime", &BM::m_strTitle},
    {"total", &BM::m_strTotal},
    {"fasting", &BM::m_strFasting},
    {"before meal", &BM::m_strBeforeMeal},
    {"after meal", &BM::m_strAfterMeal},
    {"bedtime", &BM::m_strBedtime},
    {"Blood Glucose", &BM::m_strBloodGlucose},
    {"Date", &BM::m_strDate},
};

using TP = CLangTotalPrint;
// The key "before/after meal" has no leading blank, while the default text of m_strBeforeAfterMeal
// has one. The single letters "B" and "A" are complete keys of this section.
const KeyField<TP> kTotalPrintKeys[] = {
    {"total data", &TP::m_strTotalData},
    {"summary data", &TP::m_strSummaryData},
    {"by date", &TP::m_strByDate},
    {"by time", &TP::m_strByTime},
    {"before/after meal", &TP::m_strBeforeAfterMeal},
    {"Patient name", &TP::m_strPatientName},
    {"Term", &TP::m_strTerm},
    {"Blood Glucose Report", &TP::m_strBloodGlucoseReport},
    {"B", &TP::m_strB},
    {"A", &TP::m_strA},
    {"breakfast", &TP::m_strBreakfast},
    {"lunch", &TP::m_strLunch},
    {"dinner", &TP::m_strDinner},
    {"bedtime", &TP::m_strBedtime},
    {"Short Dawn", &TP::m_strShortDawn},
    {"Short Average", &TP::m_strShortAverage},
    {"Results", &TP::m_strResults},
    {"range", &TP::m_strRange},
    {"times", &TP::m_strTimes},
    {"After Lunch", &TP::m_strAfterLunch},
};

using MI = CLangManualInput;
// These are the same seven meal keys as entries 10 to 16 of the Total Set, but they are bound to
// CLangManualInput, so the manual-input dialog's labels can be given different texts.
const KeyField<MI> kManualInputKeys[] = {
    {"total", &MI::m_strTotal},
    {"not chosen", &MI::m_strNotChosen},
    {"before meal", &MI::m_strBeforeMeal},
    {"after meal", &MI::m_strAfterMeal},
    {"after exercise", &MI::m_strAfterExercise},
    {"after medicine", &MI::m_strAfterMedicine},
    {"control solution", &MI::m_strControlSolution},
};

using MG = CLangManager;
// Each key is identical to its field's default text, one row per field, four in all.
const KeyField<MG> kManagerKeys[] = {
    {"Send to E-mail (Excel compatible)", &MG::m_strSendToEmail},
    {"File Export (Excel compatible)", &MG::m_strFileExport},
    {"Selected File Export (Data File)", &MG::m_strSelectedFileExport},
    {"Selected File Merge (Data File)", &MG::m_strSelectedFileMerge},
};

using SE = CLangSystemEtc;
// Rows 8 to 23 are the period choices from "1 week" to "3 years", in the order the record declares
// them. Their order here fixes the entry numbers 8 to 23 that the header lists.
const KeyField<SE> kSystemEtcKeys[] = {
    {"Male", &SE::m_strMale},
    {"Female", &SE::m_strFemale},
    {"Velmora Glucose Management Software", &SE::m_strSoftwareName},
    {"Setting user information", &SE::m_strSettingUserInfo},
    {"User add", &SE::m_strUserAdd},
    {"Get your blood glucose data", &SE::m_strGetBloodGlucoseData},
    {"Close", &SE::m_strClose},
    {"Data save", &SE::m_strDataSave},
    {"1 week", &SE::m_str1Week},
    {"2 weeks", &SE::m_str2Weeks},
    {"3 weeks", &SE::m_str3Weeks},
    {"4 weeks", &SE::m_str4Weeks},
    {"5 weeks", &SE::m_str5Weeks},
    {"6 weeks", &SE::m_str6Weeks},
    {"7 weeks", &SE::m_str7Weeks},
    {"8 weeks", &SE::m_str8Weeks},
    {"9 weeks", &SE::m_str9Weeks},
    {"10 weeks", &SE::m_str10Weeks},
    {"11 weeks", &SE::m_str11Weeks},
    {"12 weeks", &SE::m_str12Weeks},
    {"24 weeks", &SE::m_str24Weeks},
    {"1 year", &SE::m_str1Year},
    {"2 years", &SE::m_str2Years},
    {"3 years", &SE::m_str3Years},
    {"Time Format", &SE::m_strTimeFormat},
    {"Diagnosis", &SE::m_strDiagnosis},
    {"Type of Diabetes", &SE::m_strTypeOfDiabetes},
    {"Diagnosed Date", &SE::m_strDiagnosedDate},
    {"Complications", &SE::m_strComplications},
    {"Not chosen", &SE::m_strNotChosen},
    {"Type I", &SE::m_strTypeI},
    {"Type II", &SE::m_strTypeII},
    {"Gestational", &SE::m_strGestational},
    {"Other", &SE::m_strOther},
    {"Language", &SE::m_strLanguage},
    {"Patient", &SE::m_strPatient},
    {"Name", &SE::m_strName},
    {"Gender", &SE::m_strGender},
    {"Date of Birth", &SE::m_strDateOfBirth},
    {"icon", &SE::m_strIcon},
    {"Measuring value", &SE::m_strMeasuringValue},
    {"Number", &SE::m_strNumber},
    {"e-mail", &SE::m_strEmail},
    {"From", &SE::m_strFrom},
    {"To", &SE::m_strTo},
    {"Units", &SE::m_strUnits},
    {"Date Format", &SE::m_strDateFormat},
    {"CSV Seperator", &SE::m_strCsvSeparator},
    {"Data Manager", &SE::m_strDataManager},
    {"User input values", &SE::m_strUserInputValues},
};

using MS = CLangMessages;
// The CLangMessages fields carry no entry numbers in the header, so the row order here is their
// entry order, and the static_assert ties it to kEntries of 50. Several keys differ from the field
// names: "Mail address refused" fills m_strMailBadAddress and "Name Select ID" fills
// m_strNameSelectUser.
const KeyField<MS> kMessagesKeys[] = {
    {"Make user information", &MS::m_strMakeUserInfo},
    {"Register open error", &MS::m_strRegisterOpenError},
    {"Register read error", &MS::m_strRegisterReadError},
    {"Register write error", &MS::m_strRegisterWriteError},
    {"User ID not a file name", &MS::m_strUserIdNotFileName},
    {"New user not saved", &MS::m_strNewUserNotSaved},
    {"Changed data not saved", &MS::m_strChangedDataNotSaved},
    {"User list not written", &MS::m_strUserListNotWritten},
    {"Direct input not saved", &MS::m_strDirectInputNotSaved},
    {"Readings not saved", &MS::m_strReadingsNotSaved},
    {"Deletion not saved", &MS::m_strDeletionNotSaved},
    {"Download not written", &MS::m_strDownloadNotWritten},
    {"Records left out", &MS::m_strRecordsLeftOut},
    {"File too large", &MS::m_strFileTooLarge},
    {"File damaged", &MS::m_strFileDamaged},
    {"File unreadable", &MS::m_strFileUnreadable},
    {"File partial record", &MS::m_strFilePartialRecord},
    {"File empty list", &MS::m_strFileEmptyList},
    {"PDF not written", &MS::m_strPdfNotWritten},
    {"PDF not made", &MS::m_strPdfNotMade},
    {"Parts list unusable", &MS::m_strPartsListUnusable},
    {"User info not opened", &MS::m_strUserInfoNotOpened},
    {"CSV not written", &MS::m_strCsvNotWritten},
    {"Mail address refused", &MS::m_strMailBadAddress},
    {"Mail not loaded", &MS::m_strMailNotLoaded},
    {"Mail not sent", &MS::m_strMailNotSent},
    {"No mail client", &MS::m_strNoMailClient},
    {"No mail client caption", &MS::m_strNoMailClientCaption},
    {"Printer not started", &MS::m_strPrinterNotStarted},
    {"Printing failed", &MS::m_strPrintingFailed},
    {"Unregistration done", &MS::m_strUnregistrationDone},
    {"Installation not written", &MS::m_strInstallationNotWritten},
    {"Folder unusable", &MS::m_strFolderUnusable},
    {"No thread", &MS::m_strNoThread},
    {"Name Home", &MS::m_strNameHome},
    {"Name Start date", &MS::m_strNameStartDate},
    {"Name End date", &MS::m_strNameEndDate},
    {"Name Search", &MS::m_strNameSearch},
    {"Name Print", &MS::m_strNamePrint},
    {"Name Cancel", &MS::m_strNameCancel},
    {"Name Find Port", &MS::m_strNameFindPort},
    {"Name Port", &MS::m_strNamePort},
    {"Name Model", &MS::m_strNameModel},
    {"Name Select ID", &MS::m_strNameSelectUser},
    {"Name Delete User", &MS::m_strNameDeleteUser},
    {"Name Save", &MS::m_strNameSave},
    {"Name User ID", &MS::m_strNameUserId},
    {"Name Add", &MS::m_strNameAdd},
    {"Name Browse", &MS::m_strNameBrowse},
    {"Tray notice", &MS::m_strTrayNotice},
};

} // namespace

// Each overload pairs a record with its section name in the language file and its key table. The
// names are string literals, so the returned name pointer stays valid after the call.
LangSectionRef LangSection(CLangTotalSet& r) {
    return makeSection("Total Set", r, kTotalSetKeys);
}
LangSectionRef LangSection(CLangSummarySet& r) {
    return makeSection("Summary Set", r, kSummarySetKeys);
}
LangSectionRef LangSection(CLangByDateSet& r) {
    return makeSection("By date Set", r, kByDateSetKeys);
}
LangSectionRef LangSection(CLangByTimeSet& r) {
    return makeSection("By time Set", r, kByTimeSetKeys);
}
LangSectionRef LangSection(CLangByMealtimeSet& r) {
    return makeSection("By Mealtime Set", r, kByMealtimeSetKeys);
}
LangSectionRef LangSection(CLangTotalPrint& r) {
    return makeSection("Total Print", r, kTotalPrintKeys);
}
LangSectionRef LangSection(CLangManualInput& r) {
    return makeSection("Manual input", r, kManualInputKeys);
}
LangSectionRef LangSection(CLangManager& r) {
    return makeSection("Manager", r, kManagerKeys);
}
LangSectionRef LangSection(CLangSystemEtc& r) {
    return makeSection("System ETC", r, kSystemEtcKeys);
}
// This call is the only route to the Messages section, since LangGlobalSections leaves
// g_langMessages out.
LangSectionRef LangSection(CLangMessages& r) {
    return makeSection("Messages", r, kMessagesKeys);
}

// Key N is entry N - 1.
LangSectionRef LangSection(CLangQuestionSet& r) {
    // Keys are the decimal numbers 1 to 54 built from the index, so i = 0 gives key "1" bound to
    // m_strText[0]. The loop count is kEntries itself, so no table count can disagree with it.
    LangSectionRef s{"Question Set", {}};
    s.entries.reserve(CLangQuestionSet::kEntries);
    for (int i = 0; i < CLangQuestionSet::kEntries; ++i)
        s.entries.push_back({std::to_string(i + 1), &r.m_strText[i]});
    return s;
}

// Returns the sections in the header's declaration order, with the Question Set sixth. Each call
// rebuilds the vectors, and every entry points into a global record, so a text written through an
// entry is what the screens read afterwards.
std::vector<LangSectionRef> LangGlobalSections() {
    return {LangSection(g_langTotalSet),   LangSection(g_langSummarySet),    LangSection(g_langByDateSet),
            LangSection(g_langByTimeSet),  LangSection(g_langByMealtimeSet), LangSection(g_langQuestionSet),
            LangSection(g_langTotalPrint), LangSection(g_langManualInput),   LangSection(g_langManager),
            LangSection(g_langSystemEtc)};
}

// Delegates to the two-value form with "%2" as the second value, so only "%1" changes. For
// example, "File %1 (%2)" with "a.csv" gives "File a.csv (%2)".
CString FillText(const CString& text, const CString& value) {
    // A "%2" filled with itself stays as it stood.
    return FillText(text, value, "%2");
}

// Scans the text once; where "%1" or "%2" begins, it appends the matching value and skips the
// digit, and otherwise it copies the character. Inserted values are never rescanned, so a value
// containing "%1" stays as it is. For example, "%2 of %1" with "3" and "5" gives "5 of 3".
CString FillText(const CString& text, const CString& value1, const CString& value2) {
    CString out;
    // Reserves room for one copy of each value; text with more placeholders simply grows the
    // string.
    out.reserve(text.size() + value1.size() + value2.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // At the last character, compare checks only that one character against the two-character
        // pattern and fails, so text[i + 1] is read only after a full match. A lone "%" or a "%3"
        // is copied unchanged.
        if (text.compare(i, 2, "%1") == 0 || text.compare(i, 2, "%2") == 0) {
            out += text[i + 1] == '1' ? value1 : value2;
            // Moves past the digit that belongs to the placeholder just replaced.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

#pragma once
// The language texts: ten records of strings, one per section of the language
// files. Each is built with the English texts below and overwritten from the
// chosen language file by the loaders of CDataManager (data_manager_lang.cpp).
// Screens read the fields directly.
//
// The comment on each field gives its entry number in the section and its key in
// the language file. "\r\n" in a text is carriage return + line feed.

#include <vector>

#include "platform/win_types.h"

// "Total Set": list headings of the all-data view, download view and list dialog.
class CLangTotalSet {
public:
    static constexpr int kEntries = 20;
    CString m_strDate = "Date";                                  //  0 "Date"
    CString m_strEarlyMorning = "dawn(early morning)";           //  1 "early morning"
    CString m_strBeforeMealMorning = "before meal(morning)";     //  2 "before meal in the morning"
    CString m_strAfterMealMorning = "after meal(morning)";       //  3 "after meal in the morning"
    CString m_strBeforeMealAfternoon = "before meal(afternoon)"; //  4 "before meal in the afternoon"
    CString m_strAfterMealAfternoon = "after meal(afternoon)";   //  5 "after meal in the afternoon"
    CString m_strBeforeMealEvening = "before meal(evening)";     //  6 "before meal in the evening"
    CString m_strAfterMealEvening = "after meal(evening)";       //  7 "after meal in the evening"
    CString m_strBeforeSleep = "before sleep";                   //  8 "before sleep"
    CString m_strAverage = "average";                            //  9 "average"
    CString m_strTotal = "total";                                // 10 "total"
    CString m_strNotChosen = "not chosen";                       // 11 "not chosen"
    CString m_strBeforeMeal = "before meal";                     // 12 "before meal"
    CString m_strAfterMeal = "after meal";                       // 13 "after meal"
    CString m_strAfterExercise = "after exercise";               // 14 "after exercise"
    CString m_strAfterMedicine = "after medicine";               // 15 "after medicine"
    CString m_strControlSolution = "control solution";           // 16 "control solution"
    CString m_strTime = "Time";                                  // 17 "Time"
    CString m_strBeforeAfterMeal = "Before/After meal";          // 18 "Before/After meal"
    CString m_strResults = "Results";                            // 19 "Blood Glucose results"
};

// "Summary Set": the summary view and the summary parts of the report.
class CLangSummarySet {
public:
    static constexpr int kEntries = 19;
    CString m_strResultsRange = "Results range";                     //  0 "blood glucose results range"
    CString m_strAverageResult = "Average";                          //  1 "average blood glucose result"
    CString m_strMeasuringTimes = "measuring number of times";       //  2 "measuring number of times"
    CString m_strExcessTarget = "Excess";                            //  3 "Excess target"
    CString m_strTarget = "target";                                  //  4 "target"
    CString m_strBelowTarget = "Below";                              //  5 "Below target"
    CString m_strShortExcess = "Short Excess";                       //  6 "Short Excess"
    CString m_strShortTarget = "Short Target";                       //  7 "Short Target"
    CString m_strShortBelow = "Short Below";                         //  8 "Short Below"
    CString m_strEarlyMorning = "dawn(early morning)";               //  9 "early morning"
    CString m_strBeforeMealMorning = "before meal\r\n(morning)";     // 10 "before meal in the morning"
    CString m_strAfterMealMorning = "after meal\r\n(morning)";       // 11 "after meal in the morning"
    CString m_strBeforeMealAfternoon = "before meal\r\n(afternoon)"; // 12 "before meal in the afternoon"
    CString m_strAfterMealAfternoon = "after meal\r\n(afternoon)";   // 13 "after meal in the afternoon"
    CString m_strBeforeMealEvening = "before meal\r\n(evening)";     // 14 "before meal in the evening"
    CString m_strAfterMealEvening = "after meal\r\n(evening)";       // 15 "after meal in the evening"
    CString m_strBeforeSleep = "before sleep";                       // 16 "before sleep"
    CString m_strAverage = "average";                                // 17 "average"
    CString m_strCount = "count";                                    // 18 "count"
};

// "By date Set": the graph by date.
class CLangByDateSet {
public:
    static constexpr int kEntries = 7;
    CString m_strTitle = "Blood glucose results graph by date"; // 0 "Blood glucose results graph by date"
    CString m_strHigh = "High";                                 // 1 "High"
    CString m_strNormal = "Normal";                             // 2 "Normal"
    CString m_strLow = "Low";                                   // 3 "Low"
    CString m_strBloodGlucose = "Blood Glucose";                // 4 "Blood Glucose"
    CString m_strDate = "Date";                                 // 5 "Date"
    CString m_strItem = "Item";                                 // 6 "Item"
};

// "By time Set": the graph by time of day.
class CLangByTimeSet {
public:
    static constexpr int kEntries = 23;
    CString m_strTitle = "Blood glucose results graph by time"; //  0 "Blood glucose results graph by time"
    CString m_strEarlyMorning = "dawn";                         //  1 "early morning"
    CString m_strBeforeMealMorning = "before meal(M)";          //  2 "before meal in the morning"
    CString m_strAfterMealMorning = "after meal(M)";            //  3 "after meal in the morning"
    CString m_strBeforeMealAfternoon = "before meal(A)";        //  4 "before meal in the afternoon"
    CString m_strAfterMealAfternoon = "after meal(A)";          //  5 "after meal in the afternoon"
    CString m_strBeforeMealEvening = "before meal(E)";          //  6 "before meal in the evening"
    CString m_strAfterMealEvening = "after meal(E)";            //  7 "after meal in the evening"
    CString m_strBeforeSleep = "before sleep";                  //  8 "before sleep"
    CString m_strMaximum = "maximum";                           //  9 "maximum"
    CString m_strAverage = "average";                           // 10 "average"
    CString m_strMinimum = "minimum";                           // 11 "minimum"
    CString m_strBloodGlucose = "Blood Glucose";                // 12 "Blood Glucose"
    CString m_strDate = "Date";                                 // 13 "Date"
    CString m_strLabel1 = "(M: Morning , A: Afternoon , E: Evening)"; // 14 "Label1"
    CString m_strShortDawn = "Short Dawn";                            // 15 "Short Dawn"
    CString m_strShortBeforeBreakfast = "Short Before Breakfast";     // 16 "Short Before Breakfast"
    CString m_strShortAfterBreakfast = "Short After Breakfast";       // 17 "Short After Breakfast"
    CString m_strShortBeforeLunch = "Short Before Lunch";             // 18 "Short Before Lunch"
    CString m_strShortAfterLunch = "Short After Lunch";               // 19 "Short After Lunch"
    CString m_strShortBeforeDinner = "Short Before Dinner";           // 20 "Short Before Dinner"
    CString m_strShortAfterDinner = "Short After Dinner";             // 21 "Short After Dinner"
    CString m_strShortBeforeBed = "Short Before Bed";                 // 22 "Short Before Bed"
};

// "By Mealtime Set": the graph by mealtime.
class CLangByMealtimeSet {
public:
    static constexpr int kEntries = 8;
    CString m_strTitle =
        "Blood glucose results graph by mealtime"; // 0 "Blood glucose results graph by mealtime"
    CString m_strTotal = "total";                  // 1 "total"
    CString m_strFasting = "fasting";              // 2 "fasting"
    CString m_strBeforeMeal = "before meal";       // 3 "before meal"
    CString m_strAfterMeal = "after meal";         // 4 "after meal"
    CString m_strBedtime = "bedtime";              // 5 "bedtime"
    CString m_strBloodGlucose = "Blood Glucose";   // 6 "Blood Glucose"
    CString m_strDate = "Date";                    // 7 "Date"
};

// "Question Set": message-box texts. Key N (1 to 54) is m_strText[N - 1]; texts
// that begin with "\r\n" are the second half of a joined message.
class CLangQuestionSet {
public:
    static constexpr int kEntries = 54;
    CString m_strText[kEntries] = {
        "The starting date & ending date set-up is wrong.",                // key 1
        "\r\nPlease set up the date again.",                               // key 2
        "365 data can be searched in maximum.",                            // key 3
        "No data",                                                         // key 4
        "The data receiving is cancel by user.",                           // key 5
        "Please start again after close the program.",                     // key 6
        "The user ID is not entered.",                                     // key 7
        "\r\nPlease enter the user ID.",                                   // key 8
        "The user name is not entered.",                                   // key 9
        "\r\nPleaes enter the user name.",                                 // key 10
        "Do you want to add the direct input data?",                       // key 11
        "The direct input data is added properly.",                        // key 12
        "Do you want to save the changed data?",                           // key 13
        "The changed data is saved properly.",                             // key 14
        "Do you want to delete the current user data?",                    // key 15
        "the user data is deleted completely.",                            // key 16
        "The basic user data cannot be deleted.",                          // key 17
        "Communication port connecting failure.",                          // key 18
        "\r\nPlease check the communication port again.",                  // key 19
        "is connected.",                                                   // key 20
        "\r\nDo you want to receive the blood gluose results from meter?", // key 21
        "Receiving the data",                                              // key 22
        "Communication Error Message",                                     // key 23
        "Receiving the data from the meter is not working.",               // key 24
        "\r\nPlease check the USB cable between the PC and meter.",        // key 25
        "The meter is not connected with PC.",                             // key 26
        "\r\nPlease check the meter communication port again.",            // key 27
        "Please close the window and start again.",                        // key 28
        "Receiving data is completed & checking the effectiveness",        // key 29
        "Checking the effectiveness is completed.",                        // key 30
        "Receiving data is completed.",                                    // key 31
        "No new data from meter.",                                         // key 32
        "Data receiving from meter will be started.",                      // key 33
        "Error Message",                                                   // key 34
        "Error. Test results data is incorrect data.",                     // key 35
        "Do you want to delete the selected data?",                        // key 36
        "More than 100 are full-blood data\r\n",                           // key 37
        "Would you like to print the whole blood data?",                   // key 38
        "Do you want to add a new user?",                                  // key 39
        "There is the same user ID.",                                      // key 40
        "\r\nPlease enter your user ID again.",                            // key 41
        "Birth data input out of range.",                                  // key 42
        "\r\nPlease re-enter.(1700 ~ 2099)",                               // key 43
        "blood glucose data input out of range.",                          // key 44
        "\r\nPlease re-enter.(10 ~ 600)",                                  // key 45
        "Breakfast time settings are incorrect.",                          // key 46
        "Lunch time settings are incorrect.",                              // key 47
        "Dinner time settings are incorrect.",                             // key 48
        "\r\nPlease re-enter.",                                            // key 49
        "The low blood glucose level settings are incorrect.",             // key 50
        "The High blood glucose level settings are incorrect.",            // key 51
        "Diagnosed data input out of range.",                              // key 52
        "\r\nPlease re-enter.(1700 ~ 2099)",                               // key 53
        "There isn't any glucose data.",                                   // key 54
    };
};

// "Total Print": the print dialog and the printed report.
class CLangTotalPrint {
public:
    static constexpr int kEntries = 20;
    CString m_strTotalData = "total data";                    //  0 "total data"
    CString m_strSummaryData = "summary data";                //  1 "summary data"
    CString m_strByDate = "by date";                          //  2 "by date"
    CString m_strByTime = "by time";                          //  3 "by time"
    CString m_strBeforeAfterMeal = " before/after meal";      //  4 "before/after meal" (leading blank)
    CString m_strPatientName = "Patient name";                //  5 "Patient name"
    CString m_strTerm = "Term";                               //  6 "Term"
    CString m_strBloodGlucoseReport = "Blood Glucose Report"; //  7 "Blood Glucose Report"
    CString m_strB = "B";                                     //  8 "B" (before)
    CString m_strA = "A";                                     //  9 "A" (after)
    CString m_strBreakfast = "breakfast";                     // 10 "breakfast"
    CString m_strLunch = "lunch";                             // 11 "lunch"
    CString m_strDinner = "dinner";                           // 12 "dinner"
    CString m_strBedtime = "bedtime";                         // 13 "bedtime"
    CString m_strShortDawn = "Short Dawn";                    // 14 "Short Dawn"
    CString m_strShortAverage = "Short Average";              // 15 "Short Average"
    CString m_strResults = "Results";                         // 16 "Results"
    CString m_strRange = "range";                             // 17 "range"
    CString m_strTimes = "times";                             // 18 "times"
    CString m_strAfterLunch = "After Lunch";                  // 19 "After Lunch"
};

// "Manual input": meal labels of the manual-input dialog.
class CLangManualInput {
public:
    static constexpr int kEntries = 7;
    CString m_strTotal = "total";                      // 0 "total"
    CString m_strNotChosen = "not chosen";             // 1 "not chosen"
    CString m_strBeforeMeal = "before meal";           // 2 "before meal"
    CString m_strAfterMeal = "after meal";             // 3 "after meal"
    CString m_strAfterExercise = "after exercise";     // 4 "after exercise"
    CString m_strAfterMedicine = "after medicine";     // 5 "after medicine"
    CString m_strControlSolution = "control solution"; // 6 "control solution"
};

// "Manager": the data manager dialog.
class CLangManager {
public:
    static constexpr int kEntries = 4;
    CString m_strSendToEmail = "Send to E-mail (Excel compatible)"; // 0 "Send to E-mail (Excel compatible)"
    CString m_strFileExport = "File Export (Excel compatible)";     // 1 "File Export (Excel compatible)"
    CString m_strSelectedFileExport =
        "Selected File Export (Data File)"; // 2 "Selected File Export (Data File)"
    CString m_strSelectedFileMerge = "Selected File Merge (Data File)"; // 3 "Selected File Merge (Data File)"
};

// "System ETC": captions, combo-box items, profile labels, CSV texts.
class CLangSystemEtc {
public:
    static constexpr int kEntries = 50;
    CString m_strMale = "Male";     //  0 "Male"
    CString m_strFemale = "Female"; //  1 "Female"
    CString m_strSoftwareName =
        "Velmora Glucose Management Software";                 //  2 "Velmora Glucose Management Software"
    CString m_strSettingUserInfo = "Setting user information"; //  3 "Setting user information"
    CString m_strUserAdd = "User add";                         //  4 "User add"
    CString m_strGetBloodGlucoseData = "Get your blood glucose data"; //  5 "Get your blood glucose data"
    CString m_strClose = "Close";                                     //  6 "Close"
    CString m_strDataSave = "Data save";                              //  7 "Data save"
    CString m_str1Week = "1 week";                                    //  8 "1 week"
    CString m_str2Weeks = "2 weeks";                                  //  9 "2 weeks"
    CString m_str3Weeks = "3 weeks";                                  // 10 "3 weeks"
    CString m_str4Weeks = "4 weeks";                                  // 11 "4 weeks"
    CString m_str5Weeks = "5 weeks";                                  // 12 "5 weeks"
    CString m_str6Weeks = "6 weeks";                                  // 13 "6 weeks"
    CString m_str7Weeks = "7 weeks";                                  // 14 "7 weeks"
    CString m_str8Weeks = "8 weeks";                                  // 15 "8 weeks"
    CString m_str9Weeks = "9 weeks";                                  // 16 "9 weeks"
    CString m_str10Weeks = "10 weeks";                                // 17 "10 weeks"
    CString m_str11Weeks = "11 weeks";                                // 18 "11 weeks"
    CString m_str12Weeks = "12 weeks";                                // 19 "12 weeks"
    CString m_str24Weeks = "24 weeks";                                // 20 "24 weeks"
    CString m_str1Year = "1 year";                                    // 21 "1 year"
    CString m_str2Years = "2 years";                                  // 22 "2 years"
    CString m_str3Years = "3 years";                                  // 23 "3 years"
    CString m_strTimeFormat = "Time Format";                          // 24 "Time Format"
    CString m_strDiagnosis = "Diagnosis";                             // 25 "Diagnosis"
    CString m_strTypeOfDiabetes = "Type of Diabetes";                 // 26 "Type of Diabetes"
    CString m_strDiagnosedDate = "Diagnosed Date";                    // 27 "Diagnosed Date"
    CString m_strComplications = "Complications";                     // 28 "Complications"
    CString m_strNotChosen = "Not chosen";                            // 29 "Not chosen"
    CString m_strTypeI = "Type I";                                    // 30 "Type I"
    CString m_strTypeII = "Type II";                                  // 31 "Type II"
    CString m_strGestational = "Gestational";                         // 32 "Gestational"
    CString m_strOther = "Other";                                     // 33 "Other"
    CString m_strLanguage = "Language";                               // 34 "Language"
    CString m_strPatient = "Patient";                                 // 35 "Patient"
    CString m_strName = "Name";                                       // 36 "Name"
    CString m_strGender = "Gender";                                   // 37 "Gender"
    CString m_strDateOfBirth = "Date of Birth";                       // 38 "Date of Birth"
    CString m_strIcon = "icon";                                       // 39 "icon"
    CString m_strMeasuringValue = "Measuring value";                  // 40 "Measuring value"
    CString m_strNumber = "Number";                                   // 41 "Number"
    CString m_strEmail = "e-mail";                                    // 42 "e-mail"
    CString m_strFrom = "From";                                       // 43 "From"
    CString m_strTo = "To";                                           // 44 "To"
    CString m_strUnits = "Units";                                     // 45 "Units"
    CString m_strDateFormat = "Date Format";                          // 46 "Date Format"
    CString m_strCsvSeparator = "CSV Seperator";        // 47 "CSV Seperator" (the CSV field separator)
    CString m_strDataManager = "Data Manager";          // 48 "Data Manager"
    CString m_strUserInputValues = "User input values"; // 49 "User input values"
};

// "Messages": the program's other message texts, those the ten sections above
// do not hold (failures to read or write files, print and mail failures, ...),
// and the names a screen reader reads for controls whose words are only in a
// picture. Loaded like them, but through a 1,000-byte buffer, as several are
// longer than 99 bytes. "%1" stands for a value filled in by FillText.
class CLangMessages {
public:
    static constexpr int kEntries = 50;
    CString m_strMakeUserInfo = "Please, make the user information.";
    CString m_strRegisterOpenError = "Register Open Error = %1";
    CString m_strRegisterReadError = "Register Read Error";
    CString m_strRegisterWriteError = "Failed to write registry";
    CString m_strUserIdNotFileName =
        "The user ID cannot be used as a file name (no / or \\, no leading dot or "
        "blanks, at most 64 characters).";
    CString m_strNewUserNotSaved = "The new user could not be saved.\r\nPlease check the user data folder.";
    CString m_strChangedDataNotSaved =
        "The changed data could not be saved.\r\nPlease check the user data folder.";
    CString m_strUserListNotWritten = "The user list could not be written.\r\nThe user data is not deleted.";
    CString m_strDirectInputNotSaved =
        "The direct input data could not be saved.\r\nPlease check the user data folder.";
    CString m_strReadingsNotSaved =
        "The blood glucose data could not be saved.\r\nPlease check the user data folder.";
    CString m_strDeletionNotSaved = "The blood glucose data could not be saved.";
    CString m_strDownloadNotWritten =
        "The downloaded data could not be written to %1.\r\nPlease check the user data folder.";
    CString m_strRecordsLeftOut =
        "Records from the meter left out: %1.\r\nOne of their fields could not be read as it was sent.";
    CString m_strFileTooLarge = "The file %1 is too large to be read.\r\nIt is kept as it is: nothing is "
                                "saved to it until it can be read.";
    CString m_strFileDamaged =
        "The file %1 holds data that is not in the file's format.\r\nIt is kept as it is: "
        "nothing is saved to it until it can be read.";
    CString m_strFileUnreadable =
        "The file %1 could not be read.\r\nIt is kept as it is: nothing is saved to it until it can be read.";
    CString m_strFilePartialRecord =
        "The file %1 ends in a partial record, which was not read.\r\nIt is kept as it "
        "is: nothing is saved to it until it can be read.";
    CString m_strFileEmptyList =
        "The file %1 is empty, though user files lie beside it.\r\nIt is kept as it is: "
        "nothing is saved to it until it can be read.";
    CString m_strPdfNotWritten =
        "The PDF file %1 could not be written whole, so none was kept; a file of that name "
        "from before is left as it was.";
    // %1 the file, %2 the system's reason.
    CString m_strPdfNotMade = "The PDF file %1 cannot be written there (%2).\r\nA file of that name from "
                              "before is left as it was.";
    // %1 the list, %2 the system's reason.
    CString m_strPartsListUnusable =
        "The list %1 of the files that unfinished saves leave behind cannot be read or written "
        "(%2).\r\nIt is kept as it is, and no file is saved until the list can be used.";
    CString m_strUserInfoNotOpened = "Failed to open the user info file";
    CString m_strCsvNotWritten = "Failed to write the CSV file";
    CString m_strMailBadAddress =
        "The e-mail address (To) in the user settings cannot be used.\r\nPlease enter "
        "one address such as name@example.org.";
    CString m_strMailNotLoaded = "Unable to load mail system support.";
    CString m_strMailNotSent = "Send Mail failed to send message.";
    CString m_strNoMailClient = "No Mail Client S/W";
    CString m_strNoMailClientCaption = "Waring";
    CString m_strPrinterNotStarted = "Failed Initializing Printer";
    CString m_strPrintingFailed =
        "Printing failed: the printer stopped taking pages. The printout is incomplete.";
    CString m_strUnregistrationDone = "Program unregistration has been completed.";
    CString m_strInstallationNotWritten = "The installation settings (InstDll) could not be "
                                          "written.\r\nPlease run Kestrix with administrator rights.";
    // At start, before anything is read: %1 the folder, %2 the system's reason.
    CString m_strFolderUnusable = "The folder %1 cannot be used: no lock file can be made or locked there "
                                  "(%2).\n Will automatically terminate the program.";
    // %1 the system's reason.
    CString m_strNoThread = "The program cannot run: no thread can be started (%1).\n Will automatically "
                            "terminate the program.";
    // Control names.
    CString m_strNameHome = "Home";
    CString m_strNameStartDate = "Start date";
    CString m_strNameEndDate = "End date";
    CString m_strNameSearch = "Search";
    CString m_strNamePrint = "Print";
    CString m_strNameCancel = "Cancel";
    CString m_strNameFindPort = "Find Port";
    CString m_strNamePort = "Port";
    CString m_strNameModel = "Model";
    CString m_strNameSelectUser = "Select ID to store the received data.";
    CString m_strNameDeleteUser = "Delete User";
    CString m_strNameSave = "Save";
    CString m_strNameUserId = "ID";
    CString m_strNameAdd = "Add";
    CString m_strNameBrowse = "Browse";
    // Kestrix's notification-area tip, under its caption.
    CString m_strTrayNotice = "Removing the program's component registrations";
};

// Built in this order before the program starts; alive until it ends.
extern CLangTotalSet g_langTotalSet;
extern CLangSummarySet g_langSummarySet;
extern CLangByDateSet g_langByDateSet;
extern CLangByTimeSet g_langByTimeSet;
extern CLangByMealtimeSet g_langByMealtimeSet;
extern CLangQuestionSet g_langQuestionSet;

// The "Question Set" text of key N (1 to 54).
inline const CString& QuestionText(int key) {
    return g_langQuestionSet.m_strText[key - 1];
}
extern CLangTotalPrint g_langTotalPrint;
extern CLangManualInput g_langManualInput;
extern CLangManager g_langManager;
extern CLangSystemEtc g_langSystemEtc;
extern CLangMessages g_langMessages;

// The text with each "%1" replaced by the value.
CString FillText(const CString& text, const CString& value);
// The same with "%1" and "%2".
CString FillText(const CString& text, const CString& value1, const CString& value2);

// Walking a record entry by entry (the loaders; tests): the section's name in the
// language file and, in entry order, each key with the field that holds its text.
struct LangEntryRef {
    CString key;
    CString* text;
};

struct LangSectionRef {
    const char* name;
    std::vector<LangEntryRef> entries;
};

LangSectionRef LangSection(CLangTotalSet& r);
LangSectionRef LangSection(CLangSummarySet& r);
LangSectionRef LangSection(CLangByDateSet& r);
LangSectionRef LangSection(CLangByTimeSet& r);
LangSectionRef LangSection(CLangByMealtimeSet& r);
LangSectionRef LangSection(CLangQuestionSet& r);
LangSectionRef LangSection(CLangTotalPrint& r);
LangSectionRef LangSection(CLangManualInput& r);
LangSectionRef LangSection(CLangManager& r);
LangSectionRef LangSection(CLangSystemEtc& r);
LangSectionRef LangSection(CLangMessages& r);

// The ten global records, in the order above.
std::vector<LangSectionRef> LangGlobalSections();

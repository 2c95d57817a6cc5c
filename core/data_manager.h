#pragma once
// The one object that holds the current user's data while the program runs.
// Its operations are spread over several sources, one per concern:
//   data_manager.cpp           construction, unit conversion, ReadingGreater,
//                              AddReading, DeleteReading, what is known of the readings
//   data_manager_readings.cpp  LoadReadings, SaveReadings
//   data_manager_users.cpp     LoadUserList and the user-list writers
//   data_manager_profile.cpp   LoadUserInfo, SaveUserInfo, CreateUserInfo
//   data_manager_stats.cpp     CalcStatistics
//   data_manager_lang.cpp      the language loaders
//   data_manager_ports.cpp     DetectPorts
//   data_manager_download.cpp  CheckReceivedData, MergeDownloadedReadings

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "core/reading_record.h"
#include "core/user_profile.h"
#include "platform/win_types.h"

class CDataManager {
public:
    CDataManager();
    virtual ~CDataManager();
    CDataManager(const CDataManager&) = delete;
    CDataManager& operator=(const CDataManager&) = delete;

    // Unit conversion (mmol/L is a display and input unit only). A typed mmol/L
    // value becomes the nearest whole mg/dL (0 below 1.0).
    static int MmolToMgdl(double x);
    static double MgdlToMmol(int a);
    // The same in tenths of mmol/L, the digits "%2.1f" shows of it (55 for 5.5).
    static int MgdlToMmolTenths(int a);

    // Readings file <ID>.vxr of the current user. A file that cannot be read
    // whole or is over the size ceiling loads as no readings; one that holds what
    // no record can hold, or ends in a partial record, loads as it reads. Each is
    // reported and refused to every writer until it loads cleanly.
    void LoadReadings();
    // Returns false when nothing was written (file read-only, folder missing, bad
    // ID, file not loaded cleanly); the caller reports it.
    bool SaveReadings();

    // User list user_info.ini, read once and written once per operation. A list
    // that cannot be read whole, or is empty while user files lie beside it, is
    // reported and never rewritten until it loads cleanly. Without a listed
    // "current_user" the first listed user is current (nobody for an empty list).
    void LoadUserList();
    // An ID that can be listed and name files: a plain file name, without blanks
    // or a pair of quotes around it (the list's reader would strip them).
    static bool IsStorableUserId(const CString& id);
    // Appends a user to the list and the file; false when the file was not written.
    bool AddUserToList(const CString& id);
    // Removes the current user, makes the first remaining one current and
    // replaces the file; false when the file was not written.
    bool DeleteCurrentUserFromList();
    // Writes "current_user" (on closing the main window); false when not written.
    bool WriteCurrentUser();

    // Profile <ID>.info. The save and create report false when nothing was written;
    // a profile that could not be read whole is reported and not saved over.
    // Creating the profile of an unlisted ID first moves that ID's old files
    // aside, so a new user never inherits a deleted user's readings.
    void LoadUserInfo();
    bool SaveUserInfo();
    bool CreateUserInfo(const char* userId);

    // Statistics of the chosen period (statistics_tables.h); 1, or -1 without readings.
    int CalcStatistics();

    // A reading typed in by hand, put in its place in ReadingGreater order, and
    // the reading at position taken out; each saves the readings. When the save
    // fails the readings are as they were and false is returned: the caller says so.
    bool AddReading(const ReadingRecord& reading);
    bool DeleteReading(std::size_t position);

    // The current user's readings, newest first (ReadingGreater order).
    const std::vector<ReadingRecord>& Readings() const { return m_vecReadings; }
    // Puts these readings, as given, in place of the current ones (for tests and
    // benchmarks, which set up readings without a file).
    void ReplaceReadings(std::vector<ReadingRecord> readings);

    // What is known of the readings, found once and kept until they change:
    // FindNewestReading's answer, and whether they are in ReadingGreater order.
    // The readings change only through the data manager (load, save, add,
    // delete, merge, replace), which counts a revision each time.
    const ReadingRecord* NewestReading();
    // Of readings in ReadingGreater order with record codes of one length, where
    // each record code's group begins, in order (the statistics may then search
    // for the period instead of scanning every reading); else nullptr.
    const std::vector<std::size_t>* SearchGroups();

    // Language texts.
    void LoadLanguageList();
    void LoadTotalSetTexts(int lang);
    void LoadSummarySetTexts(int lang);
    void LoadGraphTexts(int lang);
    void LoadQuestionTexts(int lang);
    void LoadGeneralTexts(int lang);
    // The "Messages" section, at start-up after the ten others.
    void LoadMessageTexts(int lang);

    // Meter download.
    void DetectPorts();
    // The check keeps the readings it converted; the merge takes exactly those.
    int CheckReceivedData();
    int MergeDownloadedReadings();

    UserProfile m_profile;
    UserProfile m_newProfile;
    std::vector<ReadingRecord> m_vecDownloaded;
    std::vector<ReadingRecord> m_vecMergeWork;
    std::vector<CString> m_vecPeriodDates;
    std::vector<CString> m_vecUserIds;
    std::vector<ReadingRecord> m_vecPeriodReadings;
    std::vector<CString> m_vecLanguages;

private:
    void ReadingsChanged() { ++m_readingsRevision; }
    // In ReadingGreater order; changed only by the readings' loader and writers above.
    std::vector<ReadingRecord> m_vecReadings;

    enum class LoadProblem { None, Unreadable, TooLarge, Damaged, PartialRecord, EmptyList };
    // Records how a file loaded; a problem is reported to the user, naming the file.
    void NoteLoad(const CString& path, LoadProblem problem);
    // False for a file whose last load failed: writing it would lose what it holds.
    bool MayRewrite(const CString& path) const;

    std::set<CString> m_setUnloadedFiles;
    struct ReadingsKnowledge {
        unsigned long revision = 0; // of the readings it describes
        int searchable = -1;        // -1 not known yet
        bool newestKnown = false;
        std::ptrdiff_t newestIndex = -1;
        std::vector<std::size_t> groupStarts; // empty: not found yet
    };
    // Starts afresh when the readings changed since m_known was found.
    ReadingsKnowledge& Known();
    bool SearchableIn(ReadingsKnowledge& known) const;
    const std::vector<std::size_t>& GroupStartsIn(ReadingsKnowledge& known) const;
    // Counted from 1, so that the knowledge of no revision is never taken for it.
    unsigned long m_readingsRevision = 1;
    ReadingsKnowledge m_known;
    // The converted records of the last download that passed the check.
    std::string m_strCheckedDownload;
};

extern CDataManager g_dataManager;

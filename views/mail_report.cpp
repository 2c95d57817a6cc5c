#include "views/mail_report.h"

#include <QCursor>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/qt/message_box.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/process_spawn.h"
#include "platform/text_format.h"
#include "views/csv_report.h"

namespace {

// A fixed-width profile text up to its NUL, never past its width.
template <std::size_t N>
CString profileText(const char (&field)[N]) {
    return CString(field, strnlen(field, N));
}

// An address shorter than a@b.c is taken as not entered.
CString addressOrPlaceholder(const CString& address) {
    return address.size() >= 5 ? address : CString(kMailPlaceholderAddress);
}

} // namespace

CMapiMailer::CMapiMailer(QWidget* parent) : m_pParent(parent) {
    const char* named = std::getenv(kMailProgramVariable);
    if (named && *named) {
        m_strProgram = platform::FindOnPath(named);
        if (m_strProgram.empty())
            m_nError = platform::FileExists(named) ? ERR_ENTRY : ERR_LOAD;
    } else {
        m_strProgram = platform::FindOnPath("xdg-email");
        if (m_strProgram.empty())
            m_nError = ERR_LOAD;
    }
    if (m_nError == ERR_LOAD)
        AfxMessageBox(kMailLoadFailedText, MB_OK, m_pParent);
    else if (m_nError == ERR_ENTRY)
        AfxMessageBox(kMailInvalidProgramText, MB_OK, m_pParent);
}

BOOL CMapiMailer::AddRecipient(const char* lpszName) {
    try {
        m_vecRecipients.push_back(lpszName ? CString(lpszName) : CString());
    } catch (const std::bad_alloc&) {
        m_nError = ERR_RECIPIENT;
        return FALSE;
    }
    return TRUE;
}

BOOL CMapiMailer::AddAttachment(const char* lpszPath, const char* lpszFileName) {
    try {
        Attachment a;
        a.path = lpszPath ? lpszPath : "";
        if (lpszFileName)
            a.displayName = lpszFileName;
        m_vecAttachments.push_back(std::move(a));
    } catch (const std::bad_alloc&) {
        m_nError = ERR_ATTACHMENT;
        return FALSE;
    }
    return TRUE;
}

std::vector<CString> CMapiMailer::BuildArguments() const {
    // Each attachment stands in for one blank at the end of the body.
    CString note = m_strBody + CString(m_vecAttachments.size(), ' ');
    std::vector<CString> argv{m_strProgram, "--utf8"};
    // xdg-email refuses an option with an empty value.
    if (!m_strSubject.empty())
        argv.insert(argv.end(), {"--subject", m_strSubject});
    if (!note.empty())
        argv.insert(argv.end(), {"--body", note});
    for (const Attachment& a : m_vecAttachments)
        argv.insert(argv.end(), {"--attach", a.path});
    for (const CString& r : m_vecRecipients)
        if (!r.empty())
            argv.insert(argv.end(), {"--to", r});
    return argv;
}

const char* CMapiMailer::ResultMessage(int exitCode) {
    switch (exitCode) {
    case 0:
        return "";
    case -1: // the program could not be started
    case 3:  // xdg-email found no way to reach a mail client
        return kMailLoadFailedText;
    default: // syntax, missing file, failed action, no permission, killed
        return kMailSendFailedText;
    }
}

BOOL CMapiMailer::Send(unsigned long flFlags) {
    (void)flFlags; // the mail client always shows its compose window
    if (m_nError == ERR_LOAD || m_nError == ERR_ENTRY)
        return FALSE;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const int base = static_cast<int>(m_strBody.size());
    for (std::size_t i = 0; i < m_vecAttachments.size(); ++i)
        m_vecAttachments[i].position = base + static_cast<int>(i);
    m_strNoteText = m_strBody + CString(m_vecAttachments.size(), ' ');
    int code = platform::SpawnAndWait(BuildArguments());
    QGuiApplication::restoreOverrideCursor();
    const char* message = ResultMessage(code);
    if (*message) {
        AfxMessageBox(message, MB_OK, m_pParent);
        return FALSE;
    }
    return TRUE;
}

CString MailReportPath() {
    if (!platform::IsSafeFileComponent(g_strCurrentUser))
        return CString();
    return g_strUserDataDir + "/Mail/" + g_strCurrentUser + ".csv";
}

int SendMailReport(QWidget* parent) {
    CMapiMailer mailer(parent);
    const UserProfile& profile = g_dataManager.m_profile;

    // The report's folder; the file write below reports it when it cannot be made.
    platform::EnsureFolder(g_strUserDataDir + "/Mail");

    CString to = addressOrPlaceholder(profileText(profile.m_szMailTo));
    mailer.AddRecipient(to.c_str());
    mailer.SetOriginator(addressOrPlaceholder(profileText(profile.m_szMailFrom)));
    mailer.SetSubject(platform::Format(kMailSubjectFormat, profileText(profile.m_szName).c_str()));

    CString path = MailReportPath();
    if (path.empty()) {
        AfxMessageBox(kCsvWriteFailedText, MB_OK, parent);
        return 0;
    }
    CsvPatientFields fields;
    if (!ReadCsvPatientFields(UserFilePath(g_strCurrentUser, ".info"), fields))
        return 0;
    CString block = BuildCsvPatientBlock(fields, g_strCurrentUser);

    if (g_dataManager.m_vecReadings.empty()) {
        // The patient block alone stays in the report file; nothing is sent.
        if (!platform::WriteFileAtomic(path, block))
            AfxMessageBox(kCsvWriteFailedText, MB_OK, parent);
        else
            AfxMessageBox(g_langQuestionSet.m_strText[54 - 1], MB_OK, parent);
        return 0;
    }
    CString report = block + BuildCsvReadingsPart(g_dataManager.m_vecReadings, profile,
                                                  COleDateTime::GetCurrentTime());
    if (!platform::WriteFileAtomic(path, report)) {
        AfxMessageBox(kCsvWriteFailedText, MB_OK, parent);
        return 0;
    }

    if (platform::CanReadFile(path) && !mailer.AddAttachment(path.c_str(), nullptr)) {
        QvMessageBox(kMailNoClientText, kMailNoClientCaption, MB_OK, parent);
        return 0;
    }
    mailer.SetBody(kMailBodyText);
    return mailer.Send(MAPI_DIALOG) ? 1 : 0;
}

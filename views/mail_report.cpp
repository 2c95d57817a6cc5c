#include "views/mail_report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <memory>
#include <new>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/process_spawn.h"
#include "platform/qt/message_box.h"
#include "platform/text_format.h"
#include "report/csv_report.h"

namespace {

// A fixed-width profile text up to its NUL, never past its width.
template <std::size_t N> CString profileText(const char (&field)[N]) {
    return CString(field, strnlen(field, N));
}

// How often a running mail program is looked at, while its result counts and after.
constexpr int kPollMs = 100;
constexpr int kReapMs = 1000;

int g_nHandOverMs = 5000;
int g_nPendingHandOvers = 0;

// Looks at a started mail program from a timer until it has ended: an exit code
// that comes within the hand-over time shows its message, a later one is only
// reaped.
void WatchHandOver(int pid, QWidget* parent) {
    struct Watch {
        QElapsedTimer clock;
        bool counted = true; // in g_nPendingHandOvers
        QPointer<QWidget> messageOwner;
    };
    auto watch = std::make_shared<Watch>();
    watch->clock.start();
    watch->messageOwner = parent;
    ++g_nPendingHandOvers;
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [pid, watch, timer] {
        int code = -1;
        const int ended = platform::PollChild(pid, code);
        if (ended == 0) {
            if (watch->counted && watch->clock.elapsed() >= g_nHandOverMs) {
                // Still running: the mail client has the message.
                watch->counted = false;
                --g_nPendingHandOvers;
                timer->setInterval(kReapMs);
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        if (!watch->counted)
            return;
        watch->counted = false;
        --g_nPendingHandOvers;
        const CString message = ended == 1 ? CMapiMailer::ResultMessage(code) : CString();
        if (!message.empty())
            AfxMessageBox(message, MB_OK, watch->messageOwner.data());
    });
    timer->start(kPollMs);
}

// An address shorter than a@b.c is taken as not entered.
CString addressOrPlaceholder(const CString& address) {
    return address.size() >= 5 ? address : CString(kMailPlaceholderAddress);
}

} // namespace

CMapiMailer::CMapiMailer(QWidget* parent) : m_pParent(parent) {
    m_strProgram = platform::FindOnPath("xdg-email");
    if (m_strProgram.empty()) {
        m_nError = ERR_LOAD;
        AfxMessageBox(g_langMessages.m_strMailNotLoaded, MB_OK, m_pParent);
    }
}

bool CMapiMailer::IsUsableMailAddress(const CString& address) {
    if (address.empty() || address[0] == '-')
        return false;
    int at = 0;
    for (unsigned char c : address) {
        if (c <= ' ' || c == 0x7f || c == '"' || c == '\'' || c == ',' || c == '<' || c == '>')
            return false;
        at += c == '@';
    }
    return at == 1;
}

int CMapiMailer::PendingHandOvers() {
    return g_nPendingHandOvers;
}
void CMapiMailer::SetHandOverTime(int ms) {
    g_nHandOverMs = ms;
}
int CMapiMailer::GetHandOverTime() {
    return g_nHandOverMs;
}

BOOL CMapiMailer::AddRecipient(const char* lpszName) {
    const CString name = lpszName ? lpszName : "";
    if (name != kMailPlaceholderAddress && !IsUsableMailAddress(name)) {
        m_nError = ERR_RECIPIENT;
        return FALSE;
    }
    try {
        m_vecRecipients.push_back(name);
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

CString CMapiMailer::ResultMessage(int exitCode) {
    switch (exitCode) {
    case 0:
        return CString();
    case -1: // the program could not be started
    case 3:  // xdg-email found no way to reach a mail client
        return g_langMessages.m_strMailNotLoaded;
    default: // syntax, missing file, failed action, no permission, killed
        return g_langMessages.m_strMailNotSent;
    }
}

BOOL CMapiMailer::Send(unsigned long flFlags) {
    (void)flFlags; // the mail client always shows its compose window
    if (m_nError == ERR_LOAD || m_nError == ERR_ENTRY)
        return FALSE;
    const int base = static_cast<int>(m_strBody.size());
    for (std::size_t i = 0; i < m_vecAttachments.size(); ++i)
        m_vecAttachments[i].position = base + static_cast<int>(i);
    m_strNoteText = m_strBody + CString(m_vecAttachments.size(), ' ');
    const int pid = platform::SpawnChild(BuildArguments());
    if (pid < 0) {
        AfxMessageBox(ResultMessage(-1), MB_OK, m_pParent);
        return FALSE;
    }
    WatchHandOver(pid, m_pParent);
    return TRUE;
}

CString MailReportPath() {
    if (!platform::IsSafeFileComponent(g_strCurrentUser))
        return CString();
    return g_strUserDataDir + "/Mail/" + g_strCurrentUser + ".csv";
}

int SendMailReport(QWidget* parent) {
    const UserProfile& profile = g_dataManager.m_profile;
    // An address that would not reach the mail client as one address stops here.
    const CString to = addressOrPlaceholder(profileText(profile.m_szMailTo));
    if (to != kMailPlaceholderAddress && !CMapiMailer::IsUsableMailAddress(to)) {
        AfxMessageBox(g_langMessages.m_strMailBadAddress, MB_OK | MB_ICONEXCLAMATION, parent);
        return 0;
    }
    CMapiMailer mailer(parent);

    // The report's folder; the file write below reports it when it cannot be made.
    platform::EnsureFolder(g_strUserDataDir + "/Mail");

    mailer.AddRecipient(to.c_str());
    mailer.SetOriginator(addressOrPlaceholder(profileText(profile.m_szMailFrom)));
    mailer.SetSubject(platform::Format(kMailSubjectFormat, profileText(profile.m_szName).c_str()));

    CString path = MailReportPath();
    if (path.empty()) {
        AfxMessageBox(g_langMessages.m_strCsvNotWritten, MB_OK, parent);
        return 0;
    }
    CsvPatientFields fields;
    if (!ReadCsvPatientFields(UserFilePath(g_strCurrentUser, ".info"), fields))
        return 0;
    CString block = BuildCsvPatientBlock(fields, g_strCurrentUser);

    if (g_dataManager.Readings().empty()) {
        // The patient block alone stays in the report file; nothing is sent.
        if (!platform::WriteFileAtomic(path, block))
            AfxMessageBox(g_langMessages.m_strCsvNotWritten, MB_OK, parent);
        else
            AfxMessageBox(QuestionText(54), MB_OK, parent);
        return 0;
    }
    CString report =
        block + BuildCsvReadingsPart(g_dataManager.Readings(), profile, COleDateTime::GetCurrentTime());
    if (!platform::WriteFileAtomic(path, report)) {
        AfxMessageBox(g_langMessages.m_strCsvNotWritten, MB_OK, parent);
        return 0;
    }

    if (platform::CanReadFile(path) && !mailer.AddAttachment(path.c_str(), nullptr)) {
        QvMessageBox(g_langMessages.m_strNoMailClient, g_langMessages.m_strNoMailClientCaption, MB_OK,
                     parent);
        return 0;
    }
    mailer.SetBody(kMailBodyText);
    return mailer.Send(MAPI_DIALOG) ? 1 : 0;
}

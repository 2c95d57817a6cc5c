#pragma once
// The e-mail report: the current user's CSV report written to
// <user data>/Mail/<ID>.csv and handed, as the attachment of a prepared message,
// to the desktop's mail client, which shows its own compose window.
//
// The mail client is reached through xdg-email, found on PATH and started with an
// argument vector (never a shell). The window never waits for it: xdg-email may
// not return before the mail client closes. Its exit code is read when it comes
// and decides the message shown; one that has not come after a few seconds is
// taken as handed over. xdg-email has no sender option: the mail client fills in
// the sender itself.

#include <vector>

#include "platform/win_types.h"

class QWidget;

// Send flags; the mail client always shows its compose window.
inline constexpr unsigned long MAPI_LOGON_UI = 0x00000001;
inline constexpr unsigned long MAPI_DIALOG = 0x00000008;

// Fixed texts of the report message.
inline constexpr const char* kMailSubjectFormat = "%s's Report(Blood glucose data)";
inline constexpr const char* kMailBodyText =
    "<<Remark>> Please save the attached files to <.\\DATA\\MAIL> folder.";
inline constexpr const char* kMailPlaceholderAddress = "insert email address";

// One message for the mail client, built for one report.
class CMapiMailer {
public:
    enum Error {
        ERR_NONE = 0,
        ERR_LOAD = 1,      // no xdg-email on PATH
        ERR_ENTRY = 2,     // kept for the code's meaning; a program found on PATH can be run
        ERR_RECIPIENT = 3, // out of memory, or an address that is not usable
        ERR_ATTACHMENT = 5,
    };

    struct Attachment {
        CString path;
        CString displayName;
        int position = 0; // the body character it stands in for
    };

    // Looks xdg-email up on PATH; without it shows the load message (parent is
    // the owner of every message box).
    explicit CMapiMailer(QWidget* parent = nullptr);
    ~CMapiMailer() = default;
    CMapiMailer(const CMapiMailer&) = delete;
    CMapiMailer& operator=(const CMapiMailer&) = delete;

    // Refuses (ERR_RECIPIENT) an address that IsUsableMailAddress refuses, except
    // the placeholder shown when no address was entered.
    BOOL AddRecipient(const char* lpszName);
    BOOL AddAttachment(const char* lpszPath, const char* lpszFileName = nullptr);
    void SetSubject(const CString& subject) { m_strSubject = subject; }
    void SetOriginator(const CString& name) { m_strOriginator = name; }
    void SetBody(const CString& body) { m_strBody = body; }

    // Starts the mail program with the message and returns at once: TRUE when it
    // was started. Its exit code, when it comes within the hand-over time, shows
    // the matching message; later it is only reaped. Without a mail program, or
    // when it cannot be started, shows the load message and returns FALSE.
    BOOL Send(unsigned long flFlags);

    int GetError() const { return m_nError; }
    const CString& GetProgram() const { return m_strProgram; }
    const CString& GetSubject() const { return m_strSubject; }
    const CString& GetOriginator() const { return m_strOriginator; }
    const CString& GetNoteText() const { return m_strNoteText; }
    const std::vector<CString>& GetRecipients() const { return m_vecRecipients; }
    const std::vector<Attachment>& GetAttachments() const { return m_vecAttachments; }
    // The argument vector Send would start (program first).
    std::vector<CString> BuildArguments() const;

    // The message for a mail program's exit code (-1: it could not be started);
    // "" when the message was taken.
    static CString ResultMessage(int exitCode);

    // One address as a mail client takes it on its command line: exactly one
    // "@", no blanks, quotes, commas, angle brackets or control characters, and
    // no leading "-" (which a program would read as an option).
    static bool IsUsableMailAddress(const CString& address);

    // Hand-overs whose exit code is still awaited.
    static int PendingHandOvers();
    // How long an exit code is awaited before the message counts as handed over
    // (milliseconds; tests shorten it).
    static void SetHandOverTime(int ms);
    static int GetHandOverTime();

private:
    QWidget* m_pParent;
    CString m_strProgram;
    int m_nError = ERR_NONE;
    CString m_strSubject;
    CString m_strOriginator; // the mail client fills in the sender itself
    CString m_strBody;
    CString m_strNoteText; // the body as handed over, one blank per attachment
    std::vector<CString> m_vecRecipients;
    std::vector<Attachment> m_vecAttachments;
};

// <user data>/Mail/<ID>.csv for the current user; "" when the ID may not name a file.
CString MailReportPath();

// The e-mail button. Returns 1 when the message was handed to the mail program,
// 0 when nothing was started (a message, if any, has been shown). A To address
// that is entered but not usable is refused first.
int SendMailReport(QWidget* parent = nullptr);

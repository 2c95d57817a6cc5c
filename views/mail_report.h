#pragma once
// The e-mail report: the current user's CSV report written to
// <user data>/Mail/<ID>.csv and handed, as the attachment of a prepared message,
// to the desktop's mail client, which shows its own compose window.
//
// The mail client is reached through xdg-email, started with an argument vector
// (never a shell) and waited for; its exit code decides the message shown.
// QUORVANE_MAIL_PROGRAM, read each time a mailer is built, names another program
// to run in its place (tests use a script that records its arguments).

#include <vector>

#include "platform/win_types.h"

class QWidget;

// Send flags; the mail client always shows its compose window.
inline constexpr unsigned long MAPI_LOGON_UI = 0x00000001;
inline constexpr unsigned long MAPI_DIALOG = 0x00000008;

// The mailer's messages.
inline constexpr const char* kMailLoadFailedText = "Unable to load mail system support.";
inline constexpr const char* kMailInvalidProgramText = "Mail system program is invalid.";
inline constexpr const char* kMailSendFailedText = "Send Mail failed to send message.";
inline constexpr const char* kMailNoClientText = "No Mail Client S/W";
inline constexpr const char* kMailNoClientCaption = "Waring";

// Fixed texts of the report message.
inline constexpr const char* kMailSubjectFormat = "%s's Report(Blood glucose data)";
inline constexpr const char* kMailBodyText = "<<Remark>> Please save the attached files to <.\\DATA\\MAIL> folder.";
inline constexpr const char* kMailPlaceholderAddress = "insert email address";

// Names the mail program in place of xdg-email (tests).
inline constexpr const char* kMailProgramVariable = "QUORVANE_MAIL_PROGRAM";

// One message for the mail client, built for one report.
class CMapiMailer {
public:
    enum Error {
        ERR_NONE = 0,
        ERR_LOAD = 1,       // no mail program found
        ERR_ENTRY = 2,      // the named mail program cannot be run
        ERR_RECIPIENT = 3,
        ERR_ATTACHMENT = 5,
    };

    struct Attachment {
        CString path;
        CString displayName;
        int position = 0; // the body character it stands in for
    };

    // Looks the mail program up; when none is usable shows the load message
    // (parent is the owner of every message box).
    explicit CMapiMailer(QWidget* parent = nullptr);
    ~CMapiMailer() = default;
    CMapiMailer(const CMapiMailer&) = delete;
    CMapiMailer& operator=(const CMapiMailer&) = delete;

    BOOL AddRecipient(const char* lpszName);
    BOOL AddAttachment(const char* lpszPath, const char* lpszFileName = nullptr);
    void SetSubject(const CString& subject) { m_strSubject = subject; }
    void SetOriginator(const CString& name) { m_strOriginator = name; }
    void SetBody(const CString& body) { m_strBody = body; }

    // Hands the message to the mail program and waits for it. TRUE when it took
    // the message; otherwise shows the matching message and returns FALSE. Without
    // a mail program returns FALSE at once.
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
    static const char* ResultMessage(int exitCode);

private:
    QWidget* m_pParent;
    CString m_strProgram;
    int m_nError = ERR_NONE;
    CString m_strSubject;
    CString m_strOriginator; // the mail client fills in the sender itself
    CString m_strBody;
    CString m_strNoteText;   // the body as handed over, one blank per attachment
    std::vector<CString> m_vecRecipients;
    std::vector<Attachment> m_vecAttachments;
};

// <user data>/Mail/<ID>.csv for the current user; "" when the ID may not name a file.
CString MailReportPath();

// The e-mail button. Returns 1 when the message went to the mail client, 0 when
// nothing was sent (a message, if any, has been shown).
int SendMailReport(QWidget* parent = nullptr);

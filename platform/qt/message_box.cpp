/*
 * Shows modal message boxes through QMessageBox. The low bits of type choose the buttons, and the
 * next bits choose the icon. The button that was pressed comes back as a Windows-style ID code.
 */
#include "platform/qt/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/qt/platform_qt.h"

int AfxMessageBox(const CString& text, UINT type, QWidget* parent) {
    return QvMessageBox(text, "Quorvane", type, parent);
}

int QvMessageBox(const CString& text, const CString& caption, UINT type, QWidget* parent) {
    QString shown = QStr(text);
    // The program's texts break lines with CR LF. Turning these into LF makes each break show
    // once, with no stray CR.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(parent);
    box.setWindowTitle(QStr(caption));
    box.setText(shown);
    // Only the second hex digit of type picks the icon. Without an icon flag, a yes/no box gets
    // the question icon and any other box gets a warning.
    switch (type & 0xF0) {
    case MB_ICONSTOP:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon((type & 0xF) == MB_YESNO ? QMessageBox::Question : QMessageBox::Warning);
        break;
    }
    switch (type & 0xF) {
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Ok:
        return IDOK;
    default:
        // Any other result, such as the box closing without one of its listed buttons, counts as
        // No for a yes/no box and as Cancel otherwise.
        return (type & 0xF) == MB_YESNO ? IDNO : IDCANCEL;
    }
}

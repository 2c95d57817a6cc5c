#pragma once
// Message boxes with the program's texts (CR LF breaks kept as line breaks).

#include "platform/win_types.h"

class QWidget;

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a modal message box and returns the button pressed.
int QvMessageBox(const CString& text, const CString& caption, UINT type = MB_OK, QWidget* parent = nullptr);
// The same, titled with the program's name.
int AfxMessageBox(const CString& text, UINT type = MB_OK, QWidget* parent = nullptr);

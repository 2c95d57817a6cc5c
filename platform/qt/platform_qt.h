#pragma once
// Qt-backed platform stand-ins.

#include <QString>

#include "platform/win_types.h"

// The program's byte strings are UTF-8.
inline QString QStr(const CString& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
inline CString CStr(const QString& s) { return s.toUtf8().toStdString(); }

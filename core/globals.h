#pragma once
// The program's shared globals, built before the application object starts and
// alive until the program ends: the meter exchange's work strings, the port the
// search found, the program's folders, the current user, the file dialog's last
// folder and the language.

#include <atomic>

#include "platform/win_types.h"

// Device names of the serial ports 1 to 100, in the Windows form the download
// dialog turns a port name into ("COM9", "\\.\COM10").
extern CString g_portDeviceNames[100];
extern CString g_strSelectedPort;

// Work strings of the meter exchange: the received text, the field being parsed
// and the record payload; and the record count of the last reply.
extern CString g_strReplyText;
extern CString g_strCountField;
extern CString g_strPayload;
extern int g_nRecordCount;

// The adapter the port search recognised.
extern CString g_strDetectedPort;
extern CString g_strDetectedFriendlyName;
extern CString g_strDetectedBus;
extern std::atomic<int> g_bPortFound;

extern CString g_strProgramDataDir; // executable folder + "/DATA"
extern CString g_strCurrentUser;
extern CString g_strUserDataDir; // application data + "/Dayvella"

// The file dialog's kind of file ("CSV", "VXR") and the folder it was last left in.
extern CString g_strOpenExt;
extern CString g_strLastFolder;

extern int g_nCurrentLang; // 1 English, 2 Czech, 3 German, 4 French, -1 unknown
extern CString g_strCurrentLangName;

extern int g_nRecordLength; // 22

// 1 from the frame's creation until the user closes it; the worker, the exchange
// handlers and the exchange timer stop acting when it is 0.
extern std::atomic<int> g_bAppAlive;
// 1 while the worker thread may run.
extern std::atomic<int> g_bWorkerRun;

// Builds a user's file path: g_strUserDataDir + "/" + id + extension. Returns ""
// when the id may not become part of a path; nothing is then read or written.
CString UserFilePath(const CString& id, const char* extension);

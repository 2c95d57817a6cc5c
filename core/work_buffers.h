#pragma once
// Per-call work objects of the data manager, held by a shared pointer for the
// duration of one call.

#include <cstddef>
#include <memory>
#include <string>

inline constexpr std::size_t WORK_BUFFER_SIZE = 1000000;

// One zero-filled buffer for the readings serialised as 22-character records.
class CCalcResultCtrl {
public:
    CCalcResultCtrl();
    ~CCalcResultCtrl();
    CCalcResultCtrl(const CCalcResultCtrl&) = delete;
    CCalcResultCtrl& operator=(const CCalcResultCtrl&) = delete;

    char* m_pBuffer = nullptr; // WORK_BUFFER_SIZE bytes, zero-filled
    int m_nRecords = 0;        // records in the buffer
    char m_szRecord[23] = {};  // scratch copy of one record
    char m_szField[23] = {};   // scratch copy of one field
    int m_bValid = 0;          // 1 after a successful construction

    // Copies text into the buffer, cut to the buffer's size; returns the bytes copied.
    std::size_t Fill(const std::string& text);
};

// Three zero-filled buffers: raw copy, converted text, record source.
class CWixlaAllocCtrl {
public:
    CWixlaAllocCtrl();
    ~CWixlaAllocCtrl();
    CWixlaAllocCtrl(const CWixlaAllocCtrl&) = delete;
    CWixlaAllocCtrl& operator=(const CWixlaAllocCtrl&) = delete;

    char* m_pRaw = nullptr;
    char* m_pConverted = nullptr;
    char* m_pSource = nullptr;
    int m_bValid = 0;
};

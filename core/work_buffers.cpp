#include "core/work_buffers.h"

#include <cstring>
#include <new>

CCalcResultCtrl::CCalcResultCtrl() {
    m_pBuffer = new (std::nothrow) char[WORK_BUFFER_SIZE]();
    m_bValid = m_pBuffer ? 1 : 0;
}

CCalcResultCtrl::~CCalcResultCtrl() { delete[] m_pBuffer; }

std::size_t CCalcResultCtrl::Fill(const std::string& text) {
    if (!m_pBuffer)
        return 0;
    std::size_t n = text.size() < WORK_BUFFER_SIZE ? text.size() : WORK_BUFFER_SIZE;
    std::memcpy(m_pBuffer, text.data(), n);
    if (n < WORK_BUFFER_SIZE)
        std::memset(m_pBuffer + n, 0, WORK_BUFFER_SIZE - n);
    return n;
}

CWixlaAllocCtrl::CWixlaAllocCtrl() {
    m_pRaw = new (std::nothrow) char[WORK_BUFFER_SIZE]();
    m_pConverted = new (std::nothrow) char[WORK_BUFFER_SIZE]();
    m_pSource = new (std::nothrow) char[WORK_BUFFER_SIZE]();
    m_bValid = (m_pRaw && m_pConverted && m_pSource) ? 1 : 0;
}

CWixlaAllocCtrl::~CWixlaAllocCtrl() {
    delete[] m_pRaw;
    delete[] m_pConverted;
    delete[] m_pSource;
}

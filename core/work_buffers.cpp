/*
 * Allocates the zero-filled work buffers with calloc and frees them with free. m_bValid records
 * whether every allocation succeeded.
 */
#include "core/work_buffers.h"

#include <cstdlib>
#include <cstring>

CCalcResultCtrl::CCalcResultCtrl() {
    m_pBuffer = static_cast<char*>(std::calloc(WORK_BUFFER_SIZE, 1));
    m_bValid = m_pBuffer ? 1 : 0;
}

CCalcResultCtrl::~CCalcResultCtrl() {
    std::free(m_pBuffer);
}

std::size_t CCalcResultCtrl::Fill(const std::string& text) {
    if (!m_pBuffer)
        return 0;
    // Copies at most WORK_BUFFER_SIZE bytes and zeroes the rest, so a shorter text ends in NULs; a
    // text of full size leaves no NUL.
    std::size_t n = text.size() < WORK_BUFFER_SIZE ? text.size() : WORK_BUFFER_SIZE;
    std::memcpy(m_pBuffer, text.data(), n);
    if (n < WORK_BUFFER_SIZE)
        std::memset(m_pBuffer + n, 0, WORK_BUFFER_SIZE - n);
    return n;
}

CWixlaAllocCtrl::CWixlaAllocCtrl() {
    m_pRaw = static_cast<char*>(std::calloc(WORK_BUFFER_SIZE, 1));
    m_pConverted = static_cast<char*>(std::calloc(WORK_BUFFER_SIZE, 1));
    m_pSource = static_cast<char*>(std::calloc(WORK_BUFFER_SIZE, 1));
    // Valid only when all three allocations succeeded; free on a null pointer does nothing, so the
    // destructor also handles a partial failure.
    m_bValid = (m_pRaw && m_pConverted && m_pSource) ? 1 : 0;
}

CWixlaAllocCtrl::~CWixlaAllocCtrl() {
    std::free(m_pRaw);
    std::free(m_pConverted);
    std::free(m_pSource);
}

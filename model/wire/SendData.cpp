/*
 * Holds one frame and cuts it into USB reports. Set buffer and length, then call NextHidReport
 * until it returns 0, copying out the shared report each time.
 */
#include "model/wire/SendData.h"

#include "model/state/WireState.h"

#include <algorithm>
#include <cstring>
#include <utility>

BYTE g_byHidOutReport[kHidReportSize];

std::span<const BYTE, kHidReportSize> HidOutReport()
{
    return g_byHidOutReport;
}

void ClearHidOutReport()
{
    std::memset(g_byHidOutReport, 0, sizeof g_byHidOutReport);
}

SendData::SendData() = default;
SendData::~SendData() = default;

void SendData::SetBuffer(std::vector<BYTE> buffer)
{
    m_buffer = std::move(buffer);
}

void SendData::SetLength(int length)
{
    m_nLength = length;
}

std::span<const BYTE> SendData::Frame() const
{
    // A negative length counts as 0, and a length of 100 over an 80-byte buffer yields 80.
    return std::span<const BYTE>(m_buffer).first(std::min<std::size_t>(std::max(m_nLength, 0), m_buffer.size()));
}

int SendData::NextHidReport()
{
    const std::span<const BYTE> frame = Frame();
    if (m_nChunkPos >= int(frame.size()))
        return 0;
    // Cleared first so a short last chunk carries no bytes of the previous one: 100 bytes leave as
    // 64, then 36.
    std::memset(g_byHidOutReport, 0, sizeof g_byHidOutReport);
    const int n = std::min(kHidReportData, int(frame.size()) - m_nChunkPos);
    std::memcpy(g_byHidOutReport + 1, frame.data() + m_nChunkPos, std::size_t(n));
    m_nChunkPos += n;
    return 1;
}

#include "link/ReplyAssembler.h"

#include "link/LinkRuntime.h"
#include "model/SharedGlobals.h"
#include "model/wire/SendFrame.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cstring>

Q_DECLARE_LOGGING_CATEGORY(lcReply)

namespace {

constexpr int kLengthAt = ReplyFrame::Stored(ReplyFrame::kLength);
constexpr int kLengthKnown = kLengthAt + 2; // bytes kept once n is in
constexpr int kResetSpan = 300;             // frame bytes a reset clears

} // namespace

bool ReplyAssembler::Feed(const BYTE* bytes, int count)
{
    count = std::clamp(count, 0, kReplyBufferSize);
    int i = 0;
    while (i < count) {
        if (!m_bSynced) {
            // Look for exactly three 0x71 directly before 0xEE; the count
            // carries over from the previous feed.
            for (; i < count; ++i) {
                const BYTE b = bytes[i];
                if (b == SendFrame::kSync) {
                    ++m_nPreamble;
                    g_bySendStatus[SendStatus::kMark] = 1;
                    g_bySendStatus[SendStatus::kMark + 1] = 0;
                } else if (b == SendFrame::kStart && m_nPreamble == 3) {
                    m_bSynced = true;
                    m_nPreamble = 0;
                    break;
                } else {
                    m_nPreamble = 0;
                }
            }
            if (!m_bSynced)
                return false;
        }
        for (; i < count; ++i) {
            m_byFrame[m_nWriteIndex++] = bytes[i];
            if (m_nWriteIndex == kLengthKnown) {
                m_nExpected = m_byFrame[kLengthAt] + 256 * m_byFrame[kLengthAt + 1] + ReplyFrame::kOverhead;
                if (m_nExpected > kReplyBufferSize) {
                    // Longer than any reply: drop it and look for the next frame.
                    qCWarning(lcReply) << "reply of" << m_nExpected << "bytes rejected";
                    Reset();
                    g_bySendStatus[SendStatus::kBad] = 1;
                    ++i;
                    break;
                }
            }
            if (m_nWriteIndex >= kLengthKnown && m_nWriteIndex == m_nExpected) {
                // Complete; whatever follows in this feed is dropped.
                g_bySendStatus[SendStatus::kComplete] = 1;
                return true;
            }
        }
    }
    return false;
}

void ReplyAssembler::Reset()
{
    m_nWriteIndex = 0;
    m_bSynced = false;
    m_nPreamble = 0;
    m_nExpected = 0;
    std::memset(m_byFrame, 0, kResetSpan);
}

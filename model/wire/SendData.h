#pragma once
// One outgoing packet: the finished frame it owns, its length, and the few
// flags the exchange and the progress display need. A builder creates it;
// the caller owns it until it appends it to the pending queue of PendingQueue,
// which deletes it when it is popped or cleared. Over USB the frame leaves in
// 64-byte chunks of output reports (NextHidReport); over TCP it leaves whole.
#include "platform/WinTypes.h"

#include <span>
#include <vector>

// The USB output report: byte 0 the report id 0, bytes 1..64 data. One report
// is prepared at a time, by the thread doing the exchange.
constexpr int kHidReportSize = 65;
constexpr int kHidReportData = kHidReportSize - 1;
// The report in the making, as the exchange copies it out.
std::span<const BYTE, kHidReportSize> HidOutReport();
// The report = 0 (a closed device has no report in the making).
void ClearHidOutReport();

class SendData
{
public:
    SendData();
    ~SendData();
    SendData(const SendData&) = delete;
    SendData& operator=(const SendData&) = delete;

    // Takes ownership of the frame bytes.
    void SetBuffer(std::vector<BYTE> buffer);
    void SetLength(int length);

    const BYTE* GetBuffer() const { return m_buffer.data(); }
    BYTE* GetBuffer() { return m_buffer.data(); }
    int GetLength() const { return m_nLength; }
    // The frame as bytes: the first GetLength() bytes of the buffer (never
    // more than it holds; empty while there is none).
    std::span<const BYTE> Frame() const;

    // Send attempts, counted by the TCP and firmware writers.
    void SetRetryCount(int n) { m_nRetryCount = n; }
    int GetRetryCount() const { return m_nRetryCount; }

    // A packet of a counted transfer, and its place in it (the progress
    // position when its reply arrives; firmware packets carry their own count).
    void SetBatch(int flag) { m_bBatch = flag; }
    int GetBatch() const { return m_bBatch; }
    void SetSequence(int n) { m_nSequence = n; }
    int GetSequence() const { return m_nSequence; }
    // The last packet of a read transfer.
    void SetLastPacket(int flag) { m_bLastOfRead = flag; }
    int GetLastPacket() const { return m_bLastOfRead; }
    // The last packet of a write transfer.
    void SetLastWrite(int flag) { m_bLastOfWrite = flag; }
    int GetLastWrite() const { return m_bLastOfWrite; }

    // Index of the next frame byte to go into a USB report.
    int GetChunkPos() const { return m_nChunkPos; }

    // Firmware command code of an update packet, 0 for every other packet.
    void SetCommandCode(int code) { m_nCommandCode = code; }
    int GetCommandCode() const { return m_nCommandCode; }
    // A long command: its reply is awaited longer and its outcome reported.
    void SetLongWait(int flag) { m_bLongWait = flag; }
    int GetLongWait() const { return m_bLongWait; }
    // The device answered the packet with a resend request.
    void SetResend(int flag) { m_bResend = flag; }
    int GetResend() const { return m_bResend; }

    // Fills g_byHidOutReport with the next frame bytes from the chunk position
    // (report bytes 1..64, zero behind the end of the frame, report id 0).
    // Returns 1 when it did, 0 when the whole frame has been handed out.
    int NextHidReport();
    // The frame goes out again from its first byte.
    void Rewind() { m_nChunkPos = 0; }

private:
    std::vector<BYTE> m_buffer;
    int m_nLength = 0;
    int m_nRetryCount = 0;
    int m_bBatch = 0;
    int m_nSequence = 0;
    int m_bLastOfRead = 0;
    int m_bLastOfWrite = 0;
    int m_nChunkPos = 0;
    int m_nCommandCode = 0;
    int m_bLongWait = 0;
    int m_bResend = 0;
};

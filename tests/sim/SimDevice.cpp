/*
 * Turns a stream of request bytes into device replies, keeping the device's state as it goes. Fed
 * bytes pass through the scanner, which cuts whole frames; each is checked and logged, answered
 * from the device's own images and system items, then bent by the matching faults and queued for
 * TakeReply. Exchange is the same path for a caller that has already cut a frame, and returns the
 * reply instead of queueing it. Requests the device has no sensible answer for still get a Q, and
 * a counter records them. The remaining functions build and cut frames for tests.
 */
#include "sim/SimDevice.h"

#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendFrame.h"

#include <algorithm>
#include <cstring>

namespace qxsim {

namespace {

// The protocol as the device sees it, written out on its own so that the
// simulator does not share the program's frame code.
constexpr BYTE kSync = 0x71, kStart = 0xEE, kEnd = 0xAA;
constexpr BYTE kWrite = 0xA1, kRead = 0xA2;
// Reply types: Q acknowledges without data, S carries data, and R is sent only when a fault asks
// for it.
constexpr BYTE kQ = 0x51, kR = 0x52, kS = 0x53;
// As wire byte 9 of a channel read this returns a block and changes nothing, whereas 0 on a stored
// preset is a recall.
constexpr BYTE kStoredRead = 0x77;
// The overhead is the header plus the checksum and end bytes, so a frame with 8 data bytes is 24
// long.
constexpr int kHeader = 14, kOverhead = 16;

// Where a class and channel live in a preset image. A negative offset means there is no such
// record, and callers must test it before adding it to an address.
struct Place {
    int offset = -1;
    int size = 0;      // the whole record
    int writeSize = 0; // what a block write carries
};

// The channel comes from a wire byte and cannot be negative, so the upper bound is enough. Classes
// 1 and 2 have a single record, at channel 0. A block write of class 2 carries 96 bytes, a length
// kept apart from the record's own size.
Place RecordOf(int cls, int channel)
{
    switch (cls) {
    case 1:
        if (channel == 0)
            return {PresetImage::kMicOffset, PresetImage::kMicSize, PresetImage::kMicSize};
        break;
    case 2:
        if (channel == 0)
            return {PresetImage::kEffectOffset, PresetImage::kEffectSize, 96};
        break;
    case 3:
        if (channel < PresetImage::kInputCount)
            return {PresetImage::kInputOffset + PresetImage::kInputSize * channel, PresetImage::kInputSize,
                    PresetImage::kInputSize};
        break;
    case 4:
        if (channel < PresetImage::kOutputCount)
            return {PresetImage::kOutputOffset + PresetImage::kOutputSize * channel, PresetImage::kOutputSize,
                    PresetImage::kOutputSize};
        break;
    default:
        break;
    }
    return {};
}

Bytes Slice(const BYTE* from, int size)
{
    return Bytes(from, from + size);
}

// Must follow any change to bytes 4 onward that should still pass the check. The old checksum lies
// outside the summed range, so it need not be cleared first.
void Resum(Bytes& reply)
{
    if (reply.size() >= std::size_t(kOverhead))
        reply[reply.size() - 2] = FrameChecksum(reply);
}

} // namespace

BYTE FrameChecksum(std::span<const BYTE> frame)
{
    BYTE sum = 0;
    // Written as i + 2 < size because size - 2 would wrap around on a frame shorter than two
    // bytes. An empty 16-byte frame sums bytes 4 to 13.
    for (std::size_t i = 4; i + 2 < frame.size(); ++i)
        sum ^= frame[i];
    return sum;
}

// The length goes low byte first: 300 data bytes give 0x2C, 0x01. A zero holds the checksum's
// place until the end byte is on, since Resum finds it as the second to last byte.
Bytes MakeReply(BYTE type, BYTE preset, BYTE cls, BYTE wire8, BYTE wire9, std::span<const BYTE> data)
{
    const int n = int(data.size());
    Bytes frame = {kSync, kSync, kSync, kStart, type, 0x01, preset, cls, wire8, wire9, 0, 0, LOBYTE(n), HIBYTE(n)};
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(0);
    frame.push_back(kEnd);
    Resum(frame);
    return frame;
}

// The offset is made of leading zero bytes and held to 0..63, so the data starts in the first
// report. 100 bytes at offset 10 make a 110-byte stream: one full report, then one with 46 bytes
// and 18 zeros.
std::vector<std::array<BYTE, 65>> CutReports(std::span<const BYTE> bytes, int firstOffset)
{
    Bytes stream(std::size_t(std::clamp(firstOffset, 0, 63)), 0);
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    std::vector<std::array<BYTE, 65>> reports;
    for (std::size_t at = 0; at < stream.size(); at += 64) {
        std::array<BYTE, 65> report{};
        const std::size_t n = std::min<std::size_t>(64, stream.size() - at);
        std::copy_n(stream.begin() + std::ptrdiff_t(at), n, report.begin() + 1);
        reports.push_back(report);
    }
    return reports;
}

std::vector<Bytes> CutChunks(std::span<const BYTE> bytes, std::span<const int> sizes)
{
    std::vector<Bytes> chunks;
    std::size_t at = 0;
    for (std::size_t k = 0; at < bytes.size(); ++k) {
        // Twelve bytes with sizes 3 and 5 give chunks of 3, 5 and 4. With no sizes the chunks are
        // 64 bytes; a size below 1 counts as 1, or the loop would never advance.
        const int size = sizes.empty() ? 64 : sizes[std::min(k, sizes.size() - 1)];
        const std::size_t n = std::min<std::size_t>(std::size_t(std::max(size, 1)), bytes.size() - at);
        chunks.emplace_back(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + n));
        at += n;
    }
    return chunks;
}

SimDevice::SimDevice()
    : current(g_CurPresetImage), identity(kDeviceTag, kDeviceTag + kDeviceTagLength)
{
    // These copies take as many elements as the source has, so the model's arrays must not be
    // larger than the device's. The status bytes are not copied and start at zero.
    std::copy(std::begin(g_StoredPresets), std::end(g_StoredPresets), stored.begin());
    std::ranges::copy(g_bySysItem2, item2.begin());
    std::ranges::copy(g_bySysItem5, item5.begin());
    std::ranges::copy(g_byOutputMap, item6.begin());
    item52 = g_byPresetSelect;
    std::copy_n(g_SysModeBlock, item64.size(), item64.begin());
}

// The pointer leads into the device itself, so writing through it changes the state. Preset bytes
// above 6 give nullptr, which callers must test.
PresetImage* SimDevice::Image(int preset)
{
    if (preset == 0)
        return &current;
    if (preset >= 1 && preset <= kStoredCount)
        return &stored[std::size_t(preset - 1)];
    return nullptr;
}

void SimDevice::Feed(std::span<const BYTE> bytes)
{
    // The firmware record sees the raw bytes before any frame is cut from them. The callback runs
    // inside this call, so replies are queued in frame order: none for a partial frame, several if
    // several were completed.
    firmware.ObserveBytes(bytes);
    m_scanner.Feed(bytes, [this](const Bytes& frame) {
        if (std::optional<Bytes> reply = Exchange(frame))
            m_replies.push_back(std::move(*reply));
    });
}

// The caller must supply 65 readable bytes. Zero padding behind a frame goes in too, and the
// scanner drops it while looking for the next preamble.
void SimDevice::FeedReport(const BYTE* report)
{
    Feed(std::span<const BYTE>(report + 1, 64));
}

Bytes SimDevice::TakeReply()
{
    if (m_replies.empty())
        return {};
    Bytes reply = std::move(m_replies.front());
    m_replies.pop_front();
    return reply;
}

// Leaves the images, queued replies, faults and firmware record as they are.
void SimDevice::ClearLog()
{
    m_log.clear();
    m_bad = 0;
    m_unexpected = 0;
}

void SimFrameScanner::Feed(std::span<const BYTE> bytes, const std::function<void(const Bytes&)>& onFrame)
{
    static constexpr BYTE kPreamble[] = {kSync, kSync, kSync, kStart};
    m_in.insert(m_in.end(), bytes.begin(), bytes.end());
    for (;;) {
        const auto found = std::search(m_in.begin(), m_in.end(), std::begin(kPreamble), std::end(kPreamble));
        if (found == m_in.end()) {
            // Keep what may be the start of a preamble.
            if (m_in.size() > 3)
                m_in.erase(m_in.begin(), m_in.end() - 3);
            return;
        }
        // From here the buffer starts at the preamble, so wire offsets are buffer indexes. The
        // length bytes at 12 and 13 can be read once the whole header is in.
        m_in.erase(m_in.begin(), found);
        if (m_in.size() < std::size_t(kHeader))
            return;
        const int n = m_in[12] | m_in[13] << 8;
        const std::size_t length = std::size_t(n + kOverhead);
        if (m_in.size() < length)
            return;
        const Bytes frame(m_in.begin(), m_in.begin() + std::ptrdiff_t(length));
        // The frame is taken out of the buffer before the callback runs, and the loop then looks
        // for another in what is left.
        m_in.erase(m_in.begin(), m_in.begin() + std::ptrdiff_t(length));
        onFrame(frame);
    }
}

std::optional<Bytes> SimDevice::Exchange(const Bytes& frame)
{
    const std::size_t length = frame.size();
    // The length test must come first, as the other two index back from the end. A bad frame
    // reaches neither the log nor the images, and gets no reply.
    if (length < std::size_t(kOverhead) || frame[length - 1] != kEnd || frame[length - 2] != FrameChecksum(frame)) {
        ++m_bad;
        firmware.ObserveBadFrame();
        return std::nullopt;
    }
    firmware.ObserveFrame(frame);
    // The data length is taken from the frame's size, which for a scanned frame equals the length
    // on the wire. Bytes 5, 10 and 11 survive only in the header copy.
    SimRequest request{frame[4], frame[6], frame[7], frame[8], frame[9], int(length) - kOverhead,
                       Bytes(frame.begin() + kHeader, frame.end() - 2), Bytes(frame.begin(), frame.begin() + kHeader)};
    m_log.push_back(request);
    return Handle(request);
}

std::optional<Bytes> SimDevice::Handle(const SimRequest& request)
{
    bool unexpected = false;
    // The request is carried out before any fault is considered, so a write takes effect even when
    // its reply is then suppressed or spoiled.
    Bytes reply = Answer(request, unexpected);
    if (unexpected)
        ++m_unexpected;

    // Every matching fault spends one of its counts here, even if another one then hides its
    // effect: silence and ack matching the same request both count down. Used-up faults stay in
    // the list at 0. The pointers refer into m_faults, which must not change while they are in
    // use.
    std::vector<const SimFault*> active;
    for (SimFault& fault : m_faults) {
        if (fault.count == 0 || (fault.match && !fault.match(request)))
            continue;
        if (fault.count > 0)
            --fault.count;
        active.push_back(&fault);
    }
    auto applies = [&](SimFault::Kind kind) -> const SimFault* {
        for (const SimFault* fault : active)
            if (fault->kind == kind)
                return fault;
        return nullptr;
    };

    if (applies(SimFault::kSilence))
        return std::nullopt;
    const bool read = request.command == kRead;
    // At most one of these replaces the answer, in this order of precedence. The empty-data fault
    // is for reads, while the oversize one also applies to writes.
    if (applies(SimFault::kResend))
        reply = MakeReply(kR, request.preset, request.cls, request.wire8, request.wire9, {});
    else if (applies(SimFault::kAck))
        reply = MakeReply(kQ, request.preset, request.cls, request.wire8, request.wire9, {});
    else if (read && applies(SimFault::kEmptyData))
        reply = MakeReply(kS, request.preset, request.cls, request.wire8, request.wire9, {});
    else if (const SimFault* f = applies(SimFault::kOversize))
        reply = MakeReply(kS, request.preset, request.cls, request.wire8, request.wire9,
                          Bytes(std::size_t(f->value), 0));
    // The echo and item-52 changes come before the checksum is redone, so the reply stays well
    // formed and only its content is wrong.
    if (const SimFault* f = applies(SimFault::kEchoChannel))
        reply[8] = BYTE(f->value);
    if (const SimFault* f = applies(SimFault::kEchoPreset))
        reply[6] = BYTE(f->value);
    // Nothing here checks that the request was for item 52, so the fault's match has to select it.
    // The size test keeps the change off the checksum of a reply without data.
    if (const SimFault* f = applies(SimFault::kItem52Value); f && reply.size() > std::size_t(kOverhead))
        reply[kHeader] = BYTE(f->value);
    Resum(reply);
    // Damage from here on comes after the checksum is redone, so it is not covered up.
    if (applies(SimFault::kBadChecksum))
        reply[reply.size() - 2] ^= 0xFF;
    if (const SimFault* f = applies(SimFault::kGarble); f && f->value >= 0 && std::size_t(f->value) < reply.size())
        reply[std::size_t(f->value)] ^= 0xFF;
    if (applies(SimFault::kHalfReply))
        reply.resize(reply.size() / 2);
    // Strays go in last, so the byte positions used above are those of the reply itself, and
    // halving does not cut the strays.
    if (const SimFault* f = applies(SimFault::kStrayBefore))
        reply.insert(reply.begin(), f->bytes.begin(), f->bytes.end());
    if (const SimFault* f = applies(SimFault::kStrayAfter))
        reply.insert(reply.end(), f->bytes.begin(), f->bytes.end());
    return reply;
}

Bytes SimDevice::Answer(const SimRequest& request, bool& unexpected)
{
    if (request.command == kRead)
        return ReadAnswer(request, unexpected);
    if (request.command == kWrite)
        return WriteAnswer(request, unexpected);
    // Any other command is acknowledged without touching the state or counting as unexpected.
    return MakeReply(kQ, request.preset, request.cls, request.wire8, request.wire9, {});
}

Bytes SimDevice::ReadAnswer(const SimRequest& r, bool& unexpected)
{
    auto answer = [&](std::span<const BYTE> data) { return MakeReply(kS, r.preset, r.cls, r.wire8, r.wire9, data); };
    const Bytes ack = MakeReply(kQ, r.preset, r.cls, r.wire8, r.wire9, {});

    if (r.cls == 9) {
        switch (r.wire8) {
        case 204:
            return answer(Bytes{0});
        case 4:
            return answer(identity);
        case 0: {
            const PresetImage* image = Image(r.preset);
            if (!image)
                break;
            // Fifteen name bytes and a forced zero, so the 16 bytes sent are terminated whatever
            // the image holds.
            Bytes name = Slice(image->bytes + PresetImage::kNameOffset, 15);
            name.push_back(0);
            return answer(name);
        }
        case 2:
            return answer(item2);
        case 5:
            return answer(item5);
        case 6:
            return answer(item6);
        case 52:
            return answer(Bytes{item52});
        case 64:
            return answer(item64);
        case 3: {
            Bytes data(status.begin(), status.end());
            // The item 2 bytes go into the outgoing copy, not into status, and before the resize:
            // a status length of 10 cuts them off again.
            if (statusFollowsItem2) {
                data[14] = item2[0];
                data[15] = item2[4];
            }
            data.resize(std::size_t(std::max(statusLength, 0)), 0);
            return answer(data);
        }
        default:
            return ack;
        }
        // Reached only by a name read whose preset has no image; unknown items were acknowledged
        // above without being counted.
        unexpected = true;
        return ack;
    }
    if (r.cls == 3 || r.cls == 4) {
        const Place place = RecordOf(r.cls, r.wire8);
        PresetImage* image = Image(r.preset);
        if (place.offset < 0 || !image) {
            unexpected = true;
            return ack;
        }
        // A recall copies just the one channel's block, so a whole preset takes a read per
        // channel. Preset 0 with wire byte 9 at 0 is no recall and gets a plain Q.
        if (r.wire9 == 0 && r.preset >= 1) {
            // Recall: the stored block becomes the current one, and the
            // preset counts as the one selected (item 52), as a store with
            // its selection does; the program writes no selection of its own
            // after a recall, and reads it back at the next connect.
            std::memcpy(current.bytes + place.offset, image->bytes + place.offset, std::size_t(place.size));
            item52 = r.preset;
        } else if (r.wire9 != kStoredRead)
            return ack;
        return answer(Slice(image->bytes + place.offset, place.size));
    }
    return ack;
}

Bytes SimDevice::WriteAnswer(const SimRequest& r, bool& unexpected)
{
    // Every write gets this Q, even one that stored nothing; the unexpected count is the only sign
    // of a refusal.
    const Bytes ack = MakeReply(kQ, r.preset, r.cls, r.wire8, r.wire9, {});
    PresetImage* image = Image(r.preset);
    const BYTE* data = r.payload.data();

    if (r.cls >= 1 && r.cls <= 4) {
        const Place place = RecordOf(r.cls, r.wire8);
        // An 8-byte write addresses one slot of the record: wire byte 9 at 2 covers bytes 16 to
        // 23. A write of the full block length ignores that byte and starts at the record's
        // beginning.
        const int slot = r.wire9 * 8;
        if (place.offset >= 0 && image && r.n == 8 && slot + 8 <= place.size)
            std::memcpy(image->bytes + place.offset + slot, data, 8);
        else if (place.offset >= 0 && image && r.n == place.writeSize)
            std::memcpy(image->bytes + place.offset, data, std::size_t(place.writeSize));
        else
            unexpected = true;
        return ack;
    }
    if (r.cls != 9)
        return ack;

    // Copies only when the length matches exactly; otherwise the item keeps its old value and the
    // request counts as unexpected.
    auto store = [&](std::span<BYTE> to) {
        if (r.n == int(to.size()))
            std::copy_n(data, to.size(), to.begin());
        else
            unexpected = true;
    };
    switch (r.wire8) {
    case 0:
        if (image)
            store(std::span<BYTE>(image->bytes + PresetImage::kNameOffset, PresetImage::kNameSize));
        else
            unexpected = true;
        break;
    case 2:
        store(item2);
        break;
    case 5:
        store(item5);
        break;
    case 6:
        store(item6);
        break;
    case 52:
        store(std::span<BYTE>(&item52, 1));
        break;
    case 64:
        store(item64);
        break;
    // The length is checked, but the data is not kept.
    case 65:
        if (r.n != 8)
            unexpected = true;
        break;
    default:
        break;
    }
    return ack;
}

std::vector<SimRequest> StateReadRequests()
{
    // The length, payload and header stay at their defaults, so compare these with logged requests
    // through SameRequestHeader, not with ==.
    std::vector<SimRequest> requests;
    const auto read = [&](int cls, int wire8, int preset, int wire9) {
        SimRequest r;
        r.command = SendFrame::kRead;
        r.cls = BYTE(cls);
        r.wire8 = BYTE(wire8);
        r.preset = BYTE(preset);
        r.wire9 = BYTE(wire9);
        requests.push_back(r);
    };
    read(SendFrame::kClassSystem, SendFrame::kHandshakeItem, 0, 0);
    read(SendFrame::kClassSystem, SendFrame::kIdentityItem, 0, 0);
    for (int p = 1; p <= 6; ++p)
        read(SendFrame::kClassSystem, SendFrame::kNameItem, p, 0);
    for (const int item : {0, 52, 2, 5, 6})
        read(SendFrame::kClassSystem, item, 0, 0);
    // Wire byte 9 must be 0x77 here: with 0 on preset 0 the device would send a Q and no data.
    for (int i = 0; i < 6; ++i)
        read(3, i, 0, 0x77);
    for (int i = 0; i < 8; ++i)
        read(SendFrame::kClassOutput, i, 0, 0x77);
    return requests;
}

bool SameRequestHeader(const SimRequest& a, const SimRequest& b)
{
    return a.command == b.command && a.cls == b.cls && a.wire8 == b.wire8 && a.preset == b.preset
           && a.wire9 == b.wire9;
}

} // namespace qxsim

/*
 * Carries written reports through one shared simulated device and puts its replies in the writing
 * handle's queue, each with the time it becomes readable. One mutex guards the simulator, the
 * device table and the handles' queues, and one condition variable wakes blocked reads when input
 * arrives or a device changes. A handle works only while its path is present with the generation
 * it was opened at. No timer brings a departed device back: Enumerate and Open do that when they
 * find its time has come.
 */
#include "sim/FakeHidBackend.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qxsim {

// One open device: its own queue of input reports, as each hidraw handle has.
class FakeHidBackend::Handle : public qx::HidDevice
{
public:
    // The handle keeps a reference and locks the fake's mutex even in its destructor, so the fake
    // must outlive it.
    Handle(FakeHidBackend& fake, const QString& path, int generation)
        : m_fake(fake), m_path(path), m_generation(generation)
    {
    }

    ~Handle() override
    {
        std::lock_guard lock(m_fake.m_mutex);
        ++m_fake.m_closes;
    }

    int Write(const BYTE* report, int length) override
    {
        std::lock_guard lock(m_fake.m_mutex);
        // A refused write returns before the counter, so it takes no report number and never
        // reaches the simulator.
        if (!m_fake.IsLive(m_path, m_generation) || length != kReportSize)
            return -1;
        const int index = ++m_fake.m_reports;
        if (IsHandshake(report))
            m_fake.m_handshakeReports.push_back(index);
        SimDevice& sim = m_fake.m_sim;
        // The log size before feeding marks where this report's requests begin; a report that
        // completes none leaves the loop nothing to do.
        const std::size_t logged = sim.Log().size();
        sim.FeedReport(report);
        const auto now = Clock::now();
        for (std::size_t k = logged; k < sim.Log().size(); ++k) {
            const SimRequest& request = sim.Log()[k];
            m_fake.m_frames.push_back({request, now, index});
            const bool leaves = m_fake.m_departure.armed && IsUpdateFrame(request, 0x36);
            // Each request gets at most one reply, in order.
            if (!sim.HasReply()) {
                // Leave makes this handle dead, yet the current Write still returns length; the
                // next call is the first to fail.
                if (leaves)
                    m_fake.Leave(m_path);
                continue;
            }
            // Leaving now would make Read return -1 before the answer got out, so the departure
            // waits for the queue to empty.
            if (leaves)
                m_leaveAfterRead = true;
            const Bytes reply = sim.TakeReply();
            auto readyAt = now + std::chrono::milliseconds(m_fake.DelayFor(request));
            // With size 20 and pause 5, a 50-byte reply becomes reports holding 20, 20 and 10
            // bytes, readable at readyAt, 5 ms and 10 ms later. The cap of 64 is the room in one
            // report.
            if (m_fake.m_chunkSize > 0) {
                const std::size_t size = std::size_t(std::min(m_fake.m_chunkSize, 64));
                for (std::size_t from = 0; from < reply.size(); from += size) {
                    Report input{};
                    std::copy_n(reply.begin() + std::ptrdiff_t(from), std::min(size, reply.size() - from),
                                input.data.begin());
                    input.readyAt = readyAt;
                    m_input.push_back(input);
                    readyAt += std::chrono::milliseconds(m_fake.m_chunkPause);
                }
                continue;
            }
            for (const auto& cut : CutReports(reply)) {
                Report input{};
                std::copy(cut.begin() + 1, cut.end(), input.data.begin());
                input.readyAt = readyAt;
                m_input.push_back(input);
            }
        }
        m_fake.m_changed.notify_all();
        return length;
    }

    int Read(BYTE* data, int size, int timeoutMs) override
    {
        std::unique_lock lock(m_fake.m_mutex);
        // The deadline is set once, so wake-ups don't extend the wait. A negative timeout acts as
        // 0: one look, no waiting.
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        for (;;) {
            // Checked again after each wake-up, so a removal ends a blocked read with -1 even when
            // input is still queued.
            if (!m_fake.IsLive(m_path, m_generation))
                return -1;
            const auto now = Clock::now();
            if (!m_input.empty() && m_input.front().readyAt <= now) {
                // A buffer shorter than the report gets its first bytes; the rest goes with the
                // pop.
                const int n = std::min(size, int(m_input.front().data.size()));
                std::memcpy(data, m_input.front().data.data(), std::size_t(n));
                m_input.pop_front();
                if (m_leaveAfterRead && m_input.empty()) {
                    m_leaveAfterRead = false;
                    m_fake.Leave(m_path);
                }
                return n;
            }
            if (now >= deadline)
                return 0;
            auto until = deadline;
            // Only the front report sets the wake-up, which keeps replies in order: one ready at
            // once still waits behind one delayed by 50 ms.
            if (!m_input.empty())
                until = std::min(until, m_input.front().readyAt);
            m_fake.m_changed.wait_until(lock, until);
        }
    }

    void Drain() override
    {
        std::lock_guard lock(m_fake.m_mutex);
        const auto now = Clock::now();
        // Reports still under delay stay queued and can turn up in a later Read.
        while (!m_input.empty() && m_input.front().readyAt <= now)
            m_input.pop_front();
    }

private:
    static bool IsHandshake(const BYTE* report)
    {
        // Starts at 1 because byte 0 is not part of the payload; a single differing pair rules the
        // handshake out.
        for (int i = 1; i < kReportSize; i += 2) {
            if (report[i] != 0x43 || report[i + 1] != 0x11)
                return false;
        }
        return true;
    }

    FakeHidBackend& m_fake;
    QString m_path;
    int m_generation;
    std::deque<Report> m_input;    // guarded by the fake's mutex
    bool m_leaveAfterRead = false; // the same
};

FakeHidBackend::FakeHidBackend() = default;
FakeHidBackend::~FakeHidBackend() = default;

void FakeHidBackend::AddDevice(const QString& path, int vendor, int product, int release)
{
    std::lock_guard lock(m_mutex);
    Device& device = m_devices[path];
    device.info = {path, vendor, product, release};
    device.present = true;
    // Raised even if the path is already present, so adding it again cuts off the handles open on
    // it.
    ++device.generation;
    m_changed.notify_all();
}

void FakeHidBackend::RemoveDevice(const QString& path)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_devices.find(path);
    // The entry stays in the map to keep its generation. If it were erased, a new plug-in would
    // start at 1 again and a handle from the first one would come back to life.
    if (it != m_devices.end())
        it->second.present = false;
    m_changed.notify_all();
}

void FakeHidBackend::DelayReplies(int ms, SimFault::Match match)
{
    std::lock_guard lock(m_mutex);
    m_delays.emplace_back(std::move(match), ms);
}

void FakeHidBackend::SetReplyChunks(int size, int pauseMs)
{
    std::lock_guard lock(m_mutex);
    m_chunkSize = std::max(size, 0);
    m_chunkPause = std::max(pauseMs, 0);
}

bool FakeHidBackend::IsLive(const QString& path, int generation) const
{
    const auto it = m_devices.find(path);
    return it != m_devices.end() && it->second.present && it->second.generation == generation;
}

int FakeHidBackend::DelayFor(const SimRequest& request) const
{
    int ms = 0;
    for (const auto& [match, delay] : m_delays) {
        // Delays don't add up: 20 ms for all requests and 50 ms for a matching one give 50, not
        // 70.
        if (!match || match(request))
            ms = std::max(ms, delay);
    }
    return ms;
}

void FakeHidBackend::LeaveAfterApply(int reappearMs, const QString& newPath, bool never)
{
    std::lock_guard lock(m_mutex);
    m_departure = {true, reappearMs, newPath, never};
}

void FakeHidBackend::SetOpenGate(std::function<bool(const QString&)> gate)
{
    std::lock_guard lock(m_mutex);
    m_openGate = std::move(gate);
}

void FakeHidBackend::Leave(const QString& path)
{
    const auto it = m_devices.find(path);
    if (it == m_devices.end())
        return;
    it->second.present = false;
    // Taking the departure also disarms it, so a later apply frame has no effect until
    // LeaveAfterApply is called again.
    const Departure departure = std::exchange(m_departure, {});
    if (!departure.never) {
        qx::HidDeviceInfo info = it->second.info;
        info.path = departure.newPath.isEmpty() ? path : departure.newPath;
        // The time away counts from here, which for an answered apply frame is when the last
        // queued report was read.
        m_return = {true, Clock::now() + std::chrono::milliseconds(departure.reappearMs), info.path, info};
    }
    m_changed.notify_all();
}

void FakeHidBackend::ComeBack()
{
    if (!m_return.due || Clock::now() < m_return.at)
        return;
    m_return.due = false;
    // A new path gets a fresh entry and the old one stays absent. On the same path the raised
    // generation keeps earlier handles dead.
    Device& device = m_devices[m_return.path];
    device.info = m_return.info;
    device.present = true;
    ++device.generation;
    m_changed.notify_all();
}

int FakeHidBackend::Opens() const
{
    std::lock_guard lock(m_mutex);
    return m_opens;
}

int FakeHidBackend::OpenCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_openCalls;
}

int FakeHidBackend::Closes() const
{
    std::lock_guard lock(m_mutex);
    return m_closes;
}

int FakeHidBackend::ReportsWritten() const
{
    std::lock_guard lock(m_mutex);
    return m_reports;
}

std::vector<FakeHidBackend::Frame> FakeHidBackend::Frames() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

std::vector<int> FakeHidBackend::HandshakeReports() const
{
    std::lock_guard lock(m_mutex);
    return m_handshakeReports;
}

int FakeHidBackend::FrameCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_frames.size());
}

void FakeHidBackend::ClearFrames()
{
    std::lock_guard lock(m_mutex);
    m_frames.clear();
    // The report counter is not reset: after 10 written reports, the next one is still number 11.
    m_handshakeReports.clear();
}

std::vector<qx::HidDeviceInfo> FakeHidBackend::Enumerate(int vendor, int product)
{
    std::lock_guard lock(m_mutex);
    ComeBack();
    std::vector<qx::HidDeviceInfo> found;
    for (const auto& [path, device] : m_devices) {
        if (device.present && device.info.vendor == vendor && device.info.product == product)
            found.push_back(device.info);
    }
    return found;
}

std::unique_ptr<qx::HidDevice> FakeHidBackend::Open(const QString& path)
{
    std::lock_guard lock(m_mutex);
    ComeBack();
    ++m_openCalls;
    const auto it = m_devices.find(path);
    // The gate is asked last, only for a present device. The mutex is held and not recursive, so a
    // gate that calls a locking method of the fake would deadlock.
    if (it == m_devices.end() || !it->second.present || (m_openGate && !m_openGate(path)))
        return nullptr;
    ++m_opens;
    return std::make_unique<Handle>(*this, path, it->second.generation);
}

} // namespace qxsim

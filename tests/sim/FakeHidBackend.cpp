#include "sim/FakeHidBackend.h"

#include <algorithm>
#include <cstring>

namespace qxsim {

// One open device: its own queue of input reports, as each hidraw handle has.
class FakeHidBackend::Handle : public qx::HidDevice
{
public:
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
        if (!m_fake.IsLive(m_path, m_generation) || length != kReportSize)
            return -1;
        ++m_fake.m_reports;
        SimDevice& sim = m_fake.m_sim;
        const std::size_t logged = sim.Log().size();
        sim.FeedReport(report);
        const auto now = Clock::now();
        for (std::size_t k = logged; k < sim.Log().size(); ++k) {
            const SimRequest& request = sim.Log()[k];
            m_fake.m_frames.push_back({request, now});
            // Each request gets at most one reply, in order.
            if (!sim.HasReply())
                continue;
            const Bytes reply = sim.TakeReply();
            const auto readyAt = now + std::chrono::milliseconds(m_fake.DelayFor(request));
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
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        for (;;) {
            if (!m_fake.IsLive(m_path, m_generation))
                return -1;
            const auto now = Clock::now();
            if (!m_input.empty() && m_input.front().readyAt <= now) {
                const int n = std::min(size, int(m_input.front().data.size()));
                std::memcpy(data, m_input.front().data.data(), std::size_t(n));
                m_input.pop_front();
                return n;
            }
            if (now >= deadline)
                return 0;
            auto until = deadline;
            if (!m_input.empty())
                until = std::min(until, m_input.front().readyAt);
            m_fake.m_changed.wait_until(lock, until);
        }
    }

    void Drain() override
    {
        std::lock_guard lock(m_fake.m_mutex);
        const auto now = Clock::now();
        while (!m_input.empty() && m_input.front().readyAt <= now)
            m_input.pop_front();
    }

private:
    FakeHidBackend& m_fake;
    QString m_path;
    int m_generation;
    std::deque<Report> m_input; // guarded by the fake's mutex
};

FakeHidBackend::FakeHidBackend() = default;
FakeHidBackend::~FakeHidBackend() = default;

void FakeHidBackend::AddDevice(const QString& path, int vendor, int product, int release)
{
    std::lock_guard lock(m_mutex);
    Device& device = m_devices[path];
    device.info = {path, vendor, product, release};
    device.present = true;
    ++device.generation;
    m_changed.notify_all();
}

void FakeHidBackend::RemoveDevice(const QString& path)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_devices.find(path);
    if (it != m_devices.end())
        it->second.present = false;
    m_changed.notify_all();
}

void FakeHidBackend::DelayReplies(int ms, SimFault::Match match)
{
    std::lock_guard lock(m_mutex);
    m_delays.emplace_back(std::move(match), ms);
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
        if (!match || match(request))
            ms = std::max(ms, delay);
    }
    return ms;
}

int FakeHidBackend::Opens() const
{
    std::lock_guard lock(m_mutex);
    return m_opens;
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

int FakeHidBackend::FrameCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_frames.size());
}

void FakeHidBackend::ClearFrames()
{
    std::lock_guard lock(m_mutex);
    m_frames.clear();
}

std::vector<qx::HidDeviceInfo> FakeHidBackend::Enumerate(int vendor, int product)
{
    std::lock_guard lock(m_mutex);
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
    const auto it = m_devices.find(path);
    if (it == m_devices.end() || !it->second.present)
        return nullptr;
    ++m_opens;
    return std::make_unique<Handle>(*this, path, it->second.generation);
}

} // namespace qxsim

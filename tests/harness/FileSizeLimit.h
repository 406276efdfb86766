#pragma once
// A full disk without root: while a FileSizeLimit lives, no file of the
// process grows past `bytes` (RLIMIT_FSIZE, soft limit only, so it can be
// raised back), and a write past it fails with EFBIG instead of raising
// SIGXFSZ, as a write to a full disk fails with ENOSPC. The limit holds for
// the whole process: the test that sets it runs nothing else meanwhile.
#include <algorithm>
#include <csignal>
#include <sys/resource.h>

namespace qxtest {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = m_old.rlim_max == RLIM_INFINITY ? bytes : std::min(bytes, m_old.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = SIG_DFL;
};

} // namespace qxtest

#pragma once
// Child processes in tests: what is left running (the children of this
// process, the members of a process group), and the tests that may not start
// one.
#include <QDir>
#include <QFile>
#include <QString>
#include <csignal>
#include <cerrno>
#include <unistd.h>
#include <vector>

// Qt starts a child with clone (CLONE_VM | CLONE_VFORK), which the thread
// checker takes for a fork inside the parent's own memory: from then on it
// refuses every new thread of the process and no longer checks the starting
// thread soundly. A test that starts a child therefore skips under it; it
// runs in the AddressSanitizer build.
#if defined(__SANITIZE_THREAD__)
#define QX_SKIP_CHILD_PROCESS_TEST() \
    GTEST_SKIP() << "starts a child process, which ThreadSanitizer cannot follow (run in the other builds)"
#else
#define QX_SKIP_CHILD_PROCESS_TEST() static_cast<void>(0)
#endif

namespace qxtest {

// The processes (zombies included) whose parent is this process.
inline std::vector<int> ChildPids()
{
    std::vector<int> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == int(::getpid()))
            children.push_back(pid);
    }
    return children;
}

// Whether no process is left in the group.
inline bool ProcessGroupGone(int group)
{
    return ::kill(-group, 0) != 0 && errno == ESRCH;
}

} // namespace qxtest

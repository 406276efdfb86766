#pragma once
// What is left running: the children of this process, the members of a
// process group.
#include <QDir>
#include <QFile>
#include <QString>
#include <csignal>
#include <cerrno>
#include <unistd.h>
#include <vector>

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

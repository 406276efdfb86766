/*
 * Swaps Qt's message handler for one that appends each message to a process-wide list, and puts
 * the previous handler back when the object goes. That handler, the constructor, the destructor
 * and the readers share the list under one mutex. The readers return copies, which later messages
 * do not change.
 */
#pragma once
// Captures the log lines (qDebug, qCInfo, qWarning...) of every thread for a
// scope, instead of printing them.
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <mutex>
#include <vector>

namespace qxtest {

class LogCapture {
public:
    struct Line {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogCapture()
    {
        std::lock_guard lock(Mutex());
        Lines_().clear();
        m_previous = qInstallMessageHandler(&LogCapture::Handle);
    }
    ~LogCapture()
    {
        // The handler is swapped back before the lines are cleared, so a message logged in between
        // does not land in the emptied list.
        qInstallMessageHandler(m_previous);
        std::lock_guard lock(Mutex());
        Lines_().clear();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const
    {
        std::lock_guard lock(Mutex());
        return Lines_();
    }
    // Lines whose category starts with prefix.
    std::vector<Line> Lines(const QString& prefix) const
    {
        std::vector<Line> lines = Lines();
        std::erase_if(lines, [&](const Line& l) { return !l.category.startsWith(prefix); });
        return lines;
    }
    // Lines of Qt's own categories ("qt.", "default"), warnings and worse.
    std::vector<Line> QtWarnings() const
    {
        std::vector<Line> lines = Lines();
        // The unwanted types are named one by one because QtInfoMsg has the highest value in
        // QtMsgType, so a "warning or above" comparison would let it through.
        std::erase_if(lines, [](const Line& l) {
            return l.category.startsWith(QLatin1String("quorix")) || l.type == QtDebugMsg || l.type == QtInfoMsg;
        });
        return lines;
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<Line>& Lines_()
    {
        static std::vector<Line> lines;
        return lines;
    }
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        std::lock_guard lock(Mutex());
        Lines_().push_back({type, QString::fromLatin1(context.category ? context.category : "default"), text});
    }

    QtMessageHandler m_previous = nullptr;
};

} // namespace qxtest

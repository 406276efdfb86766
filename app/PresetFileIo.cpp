#include "app/PresetFileIo.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SaveFileWriter : public CFileWriter {
public:
    bool Open(const QString& path) override
    {
        m_file.setFileName(path);
        return m_file.open(QIODevice::WriteOnly);
    }
    bool Write(const char* data, qint64 size) override { return m_file.write(data, size) == size; }
    bool Commit() override { return m_file.commit(); }
    void Cancel() override
    {
        if (!m_file.isOpen())
            return;
        m_file.cancelWriting();
        m_file.commit(); // after the cancel this only removes the temporary file
    }

private:
    QSaveFile m_file;
};

std::function<std::unique_ptr<CFileWriter>()>& Factory()
{
    static std::function<std::unique_ptr<CFileWriter>()> factory;
    return factory;
}

} // namespace

std::unique_ptr<CFileWriter> MakeSaveFileWriter()
{
    return std::make_unique<SaveFileWriter>();
}

void SetFileWriterFactory(std::function<std::unique_ptr<CFileWriter>()> factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<CFileWriter> MakeFileWriter()
{
    return Factory() ? Factory()() : MakeSaveFileWriter();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, int chunk)
{
    std::unique_ptr<CFileWriter> writer = MakeFileWriter();
    bool ok = writer->Open(path);
    for (qsizetype at = 0; ok && at < bytes.size(); at += chunk)
        ok = writer->Write(bytes.constData() + at, std::min<qsizetype>(chunk, bytes.size() - at));
    if (ok)
        ok = writer->Commit();
    if (!ok)
        writer->Cancel();
    return ok;
}

bool ReadRegularFile(const QString& path, qint64 limit, QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that opening a FIFO never waits for a writer; what is
    // opened is checked, not the name, so nothing can be swapped in between.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    QByteArray read;
    if (ok) {
        read.resize(qsizetype(std::min<qint64>(limit, qint64(info.st_size))));
        qsizetype got = 0;
        while (got < read.size()) {
            const ssize_t n = ::read(fd, read.data() + got, std::size_t(read.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        read.truncate(got);
    }
    ::close(fd);
    if (ok)
        bytes = std::move(read);
    return ok;
}

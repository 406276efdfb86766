/*
 * Writes a whole byte array through whichever writer the factory yields: opened, fed in chunks,
 * committed. At the first step that fails, the errno is taken before the writer is cancelled. The
 * production adapter keeps its checked file in an optional, so a Write or Commit before Open fails
 * and a Cancel does nothing.
 */
#include "app/PresetFileIo.h"

#include "platform/CheckedFile.h"

#include <algorithm>
#include <optional>

namespace {

class CheckedFileWriter : public FileWriter {
public:
    bool Open(const QString& path) override
    {
        m_file.emplace(path);
        return m_file->Open();
    }
    bool Write(const char* data, qint64 size) override { return m_file && m_file->Write(data, size); }
    bool Commit() override { return m_file && m_file->Commit(); }
    void Cancel() override
    {
        if (m_file)
            m_file->Discard();
    }
    int Error() const override { return m_file ? m_file->Error() : 0; }

private:
    std::optional<qx::CheckedFile> m_file;
};

std::function<std::unique_ptr<FileWriter>()>& Factory()
{
    static std::function<std::unique_ptr<FileWriter>()> factory;
    return factory;
}

} // namespace

std::unique_ptr<FileWriter> MakeSaveFileWriter()
{
    return std::make_unique<CheckedFileWriter>();
}

void SetFileWriterFactory(std::function<std::unique_ptr<FileWriter>()> factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<FileWriter> MakeFileWriter()
{
    return Factory() ? Factory()() : MakeSaveFileWriter();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, int* error, int chunk)
{
    std::unique_ptr<FileWriter> writer = MakeFileWriter();
    bool ok = writer->Open(path);
    // With the default chunk of 4096, 10000 bytes go out as 4096, 4096 and 1808. An empty array
    // skips the loop and is still committed. `chunk` must be above 0, or `at` would not advance.
    for (qsizetype at = 0; ok && at < bytes.size(); at += chunk)
        ok = writer->Write(bytes.constData() + at, std::min<qsizetype>(chunk, bytes.size() - at));
    if (ok)
        ok = writer->Commit();
    if (!ok) {
        if (error)
            *error = writer->Error();
        writer->Cancel();
    }
    return ok;
}

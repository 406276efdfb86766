#pragma once
// Reading and writing the PC preset files on disk, apart from their format.
//
// Reading takes only a regular file (a directory, a FIFO or a device counts
// as "cannot be opened", so nothing blocks the user interface) and at most
// the first `limit` bytes of it.
//
// Writing goes through a file writer: the production one is a QSaveFile,
// which writes a temporary file in the target folder and renames it into
// place on commit, so a failed save never leaves a half-written file and
// never damages the file it would have replaced. Tests install writers that
// fail at a chosen step.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class CFileWriter {
public:
    virtual ~CFileWriter() = default;
    virtual bool Open(const QString& path) = 0;
    virtual bool Write(const char* data, qint64 size) = 0;
    // Puts the written file in place; false when that failed.
    virtual bool Commit() = 0;
    // Drops what was written: the target stays as it was, no temporary file stays.
    virtual void Cancel() = 0;
};

// The production writer.
std::unique_ptr<CFileWriter> MakeSaveFileWriter();

// Who makes the writers of the file commands; {} puts the production writer back.
void SetFileWriterFactory(std::function<std::unique_ptr<CFileWriter>()> factory);
std::unique_ptr<CFileWriter> MakeFileWriter();

// The bytes in pieces of `chunk` (the archive buffer's size), then the commit.
// False, with the writer cancelled, at the first step that fails.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, int chunk = 4096);

// The first `limit` bytes of a regular file; false when the path is not a
// regular file or cannot be read.
bool ReadRegularFile(const QString& path, qint64 limit, QByteArray& bytes);

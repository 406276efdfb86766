#pragma once
// Writing the PC preset files on disk, apart from their format.
//
// Writing goes through a file writer: the production one is the program's
// checked write (platform/CheckedFile.h), which writes a temporary file in the
// target folder, checks every write and the flush, and renames it into place
// only then, so a failed save never leaves a half-written file and never
// damages the file it would have replaced. Tests install writers that fail at
// a chosen step. Reading is qx::ReadRegularFile (the same header).
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class FileWriter {
public:
    virtual ~FileWriter() = default;
    virtual bool Open(const QString& path) = 0;
    virtual bool Write(const char* data, qint64 size) = 0;
    // Puts the written file in place; false when that failed.
    virtual bool Commit() = 0;
    // Drops what was written: the target stays as it was, no temporary file stays.
    virtual void Cancel() = 0;
    // Why the step that failed failed: an errno (platform/FileError.h).
    virtual int Error() const = 0;
};

// The production writer.
std::unique_ptr<FileWriter> MakeSaveFileWriter();

// Who makes the writers of the file commands; {} puts the production writer back.
void SetFileWriterFactory(std::function<std::unique_ptr<FileWriter>()> factory);
std::unique_ptr<FileWriter> MakeFileWriter();

// The bytes in pieces of `chunk` (the archive buffer's size), then the commit.
// False, with the writer cancelled and its errno in *error, at the first step
// that fails.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, int* error = nullptr, int chunk = 4096);

#pragma once
// The one way the program writes a file. The bytes go to a new temporary file
// in the target's folder; every write, the flush to the disk and the close are
// checked, and only then is the temporary file renamed over the target. A
// failure at any step removes the temporary file and leaves the target exactly
// as it was, and keeps the errno of the call that failed (platform/FileError.h
// turns it into words). A full disk often shows only at the flush, never at
// the write: a file is not written until its flush is.
//
// A target that is a symbolic link is written through to the file it names; a
// target that exists and is no regular file (a folder, a FIFO, a device) is
// refused before anything is created, and so is one the process may not write
// (kErrReadOnlyFile; for root, a file with no write bit at all), although the
// folder's permission would let the rename replace it. The new file keeps the
// old one's owner, group and permission bits; when another user's file could
// not keep its owner, the save is refused (kErrOtherUsersFile) rather than
// take the file away from them. A new file gets the usual owner and bits (0666
// less the umask).
//
// The temporary file has a scratch name (platform/ScratchName.h), short
// whatever the target's name; each Open first removes the leftovers of
// writers that died in the same folder.
//
// One object per file, used by one thread at a time; any thread.
#include <QByteArray>
#include <QString>

namespace qx {

class CheckedFile {
public:
    explicit CheckedFile(const QString& target);
    // Discards what was not committed.
    ~CheckedFile();
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    // Refuse to replace a file that is there already: Commit fails with EEXIST.
    void SetNoReplace(bool noReplace) { m_bNoReplace = noReplace; }

    // Creates the temporary file. False (Error() tells why) when it cannot.
    bool Open();
    // Each write goes to the file at once; false at the first that fails,
    // after which nothing more is written and Commit fails.
    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Puts what was written on the disk; false when it cannot be.
    bool Flush();
    // The temporary file, between Open and Commit or Discard: what is on the
    // disk can be checked there before it replaces the target.
    const QString& TemporaryPath() const { return m_strTemp; }
    // Flushes (unless done), closes and renames over the target. On failure
    // the temporary file is removed and the target is as it was.
    bool Commit();
    // Removes the temporary file; the target is as it was.
    void Discard();

    // The errno of the call that failed, or the program's own reason
    // (kErrNotRegularFile, kErrReadOnlyFile, kErrOtherUsersFile); 0 when none did.
    int Error() const { return m_nError; }
    // The file that is replaced: the target, or the file a link names.
    const QString& Target() const { return m_strTarget; }

private:
    bool Fail(int code);
    // The old file's owner, group and bits on the temporary file; false when
    // another user's file would not stay theirs.
    bool KeepOwnerAndMode();

    QString m_strTarget;
    QString m_strTemp;
    int m_fd = -1;
    int m_nError = 0;
    unsigned m_nMode = 0;      // the old file's permission bits,
    unsigned m_nOwner = 0;     // owner
    unsigned m_nGroup = 0;     // and group
    bool m_bKeepMode = false;  // there is an old file
    bool m_bNoReplace = false;
    bool m_bFlushed = false;
    bool m_bFailed = false;
};

// Why the process may not replace the regular file at `path`, whose st_mode
// is `mode`, though the folder would let it: the file is read-only to it
// (kErrReadOnlyFile; for root, whom access() always lets through, a file with
// no write bit at all), the file system is (EROFS), or the check's errno; 0
// when it may.
int WriteRefusal(const QString& path, unsigned mode);

// The whole file through a CheckedFile. False on failure, with the errno in
// *error when given.
bool WriteFileChecked(const QString& path, const QByteArray& bytes, int* error = nullptr);

// The first `limit` bytes of a regular file. Opened without blocking, so a
// FIFO never waits for a writer, and checked after opening: a folder, FIFO or
// device is refused (kErrNotRegularFile). False on failure, with the errno in
// *error when given.
bool ReadRegularFile(const QString& path, qint64 limit, QByteArray& bytes, int* error = nullptr);

} // namespace qx

#pragma once
// The settings store: keys holding named string and integer values, in the
// manner of the per-user registry the program's settings were kept in.
//
// Keys are paths with '\' between their parts. A key given with the program's
// root ("Software\Quorix_PPQZ-VI1.00_GB2312.exe\PC_File") and the same key
// given relative to the root ("PC_File") are one key. Value names may hold
// any character (device paths with '/' and '\' included); names are
// case-sensitive.
//
// The store is an INI file that QSettings reads and writes:
// $QUORIX_SETTINGS_DIR/Quorix.ini when that variable is set (every test sets
// it), else Quorix/Quorix.ini in the user's configuration folder. Every call is
// safe from any thread, and every write is on disk when the call returns
// (outside a Batch, below); a call that changes nothing (a value written
// again, an empty key cleared) leaves the file untouched.
//
// The file is only ever replaced by a checked write (platform/CheckedFile.h),
// under the store's lock: an flock on "Quorix.ini.lock" beside the file, which
// the kernel releases when its holder ends, so a lock file a crash left (empty
// or not: it is never read) costs nothing; the lock file stays. Two programs
// writing at once lose nothing: QSettings writes the changed copy beside the
// file, the copy must read back whole, and only then does it go over the file.
// A write that fails leaves the file as it was, returns false and is reported
// (SetReportHandler). A change whose lock another program holds is waited for
// 200 ms at most (a window must not freeze); then it waits in memory, where
// every call sees it, and is written with the next change or, at the latest,
// by Flush at the run's end; only a failure of that write is reported.
//
// The file is read whole, up to 64 MiB, far beyond any settings file the
// program writes. A damaged file (platform/IniScan.h: a line the reader would
// swallow later lines with) is read as its clean lines only, and before it is
// first replaced it is copied whole beside itself as "Quorix.ini.damaged"
// (then ".damaged.1", ".2", ...; never over an earlier copy), which is
// reported. The file is never rewritten when it cannot be kept whole or must
// not be written: that run keeps its settings in memory only, and says so
// once:
// - a path that is no regular file (a FIFO, a device, a folder) is never
//   opened; the run starts from nothing (on stderr only);
// - a file larger than 64 MiB is not read; the run starts from nothing
//   (reported, kErrTooLarge);
// - a file the process may not write (access() says no; for root, a file
//   without any write bit) is read, and at the first change the run goes on
//   from what it holds (reported, kErrReadOnlyFile).
//
// Leftovers: the changed copy has a scratch name (platform/ScratchName.h);
// those a killed write left in the settings folder are removed when the store
// takes up its location and before each write. The store's working copies
// live in a scratch folder "quorix-settings-<pid>-XXXXXX" in the temporary
// folder, removed by EndRun (and by RemoveScratchFolderOnSignal); one whose
// run is gone is removed when the next run takes up its location.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qx::Settings {

inline constexpr char kRoot[] = "Software\\Quorix_PPQZ-VI1.00_GB2312.exe\\";
inline constexpr char kDirVariable[] = "QUORIX_SETTINGS_DIR";

// Reads kDirVariable again and uses the location it names from now on.
void ResetLocation();
// The file in use.
QString FilePath();

// A key exists once it was created or a value was written into it (also
// when its values were deleted again), until it is deleted.
bool KeyExists(const QString& key);
// Creates the key when it is absent; true when it exists afterwards.
bool CreateKey(const QString& key);
// Deletes the key with its values and sub-keys; true when it existed.
bool DeleteKey(const QString& key);
// Empties the key of its values and sub-keys and keeps it (creates it when
// absent): what deleting and creating it again leaves, in one write. False
// when the file cannot be written.
bool ClearKey(const QString& key);

// Writing a value creates its key. Writes return false when the file cannot
// be written.
bool WriteString(const QString& key, const QString& name, const QString& value);
// Several values of one key in one write.
bool WriteStrings(const QString& key, const std::vector<std::pair<QString, QString>>& values);
bool WriteInt(const QString& key, const QString& name, int value);

// Missing values read as nullopt (or the default). An integer read of a text
// that is not a whole decimal number is missing too.
std::optional<QString> ReadString(const QString& key, const QString& name);
QString ReadString(const QString& key, const QString& name, const QString& defaultValue);
std::optional<int> ReadInt(const QString& key, const QString& name);
int ReadInt(const QString& key, const QString& name, int defaultValue);

// The names of the values of a key (sorted), not those of its sub-keys.
QStringList ValueNames(const QString& key);
// Deletes one value; true when it existed.
bool DeleteValue(const QString& key, const QString& name);

// What the store tells the program, once per event: the file could not be
// written (the file, its folder and the errno, platform/FileError.h), or a
// damaged file was kept as a copy (the copy's path).
struct Report {
    enum class Kind { WriteFailed, DamagedCopy };
    Kind kind = Kind::WriteFailed;
    QString file;
    QString folder;
    int error = 0;
    QString copy;
};
// Called on the thread that made the call, after the store's lock is
// released; {} removes it. Without a handler a report goes to the log only.
void SetReportHandler(std::function<void(const Report&)> handler);

// Writes what waits for another program's lock, waiting longer for it than a
// change does (the run's end: nothing comes after it). False, reported, when
// it cannot be written.
bool Flush();
// The run's end: Flush, then the store lets go of its working copies and its
// scratch folder. The store may still be used (it starts again from the file).
bool EndRun();
// For a handler of a signal that ends the program: removes the scratch folder
// with calls a signal handler may make (no lock, no allocation).
void RemoveScratchFolderOnSignal() noexcept;

// While a Batch lives, the store keeps its file open: every call, from any
// thread, reads and changes that one copy, and the changes reach the disk in
// one write when the outermost batch ends (the first start writes the
// defaults of several keys; each write on its own waits for the disk twice).
// What a batch changed is written over the file as it is at the batch's end,
// so a change another program made meanwhile stays (held, like a change, while
// another program holds the lock). A write inside a batch
// fails only when its end cannot write the file, which is reported. A batch
// that finds the file damaged writes it at its end even when nothing changed.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

} // namespace qx::Settings

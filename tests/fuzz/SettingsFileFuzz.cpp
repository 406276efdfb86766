// Fuzz target of the settings file as the program finds it on disk: the line
// scan and its clean text, and the settings store reading such a file and
// writing into it. A whole file keeps every key; a damaged one is kept as a
// copy byte for byte and is replaced by a file that scans whole and holds the
// new value; nothing ever blocks or crashes.
#include "platform/IniScan.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

QTemporaryDir* g_folder = nullptr;

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    g_folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The scan: what it keeps is whole, and only clean key lines carry keys.
    const qx::IniScan scan = qx::ScanIni(bytes);
    const qx::IniScan kept = qx::ScanIni(qx::CleanIniText(scan));
    if (!kept.clean)
        std::abort();
    for (const qx::IniLine& line : scan.lines)
        if (!line.clean && !line.key.isEmpty())
            std::abort();

    // The store over such a file, in a folder of its own: the reader keeps
    // what it read of a name while the file's size and time stay the same.
    QTemporaryDir folder(g_folder->filePath(QStringLiteral("run")));
    ::setenv(qx::Settings::kDirVariable, QFile::encodeName(folder.path()).constData(), 1);
    qx::Settings::ResetLocation();
    const QString path = qx::Settings::FilePath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }
    qx::Settings::ReadString(QStringLiteral("DspMcu"), QStringLiteral("Language"));
    // A value no input holds: the write changes the file.
    static int run = 0;
    const QString value = QStringLiteral("run %1").arg(++run);
    if (!qx::Settings::WriteString(QStringLiteral("DspMcu"), QStringLiteral("Fuzz"), value))
        std::abort();
    if (qx::Settings::ReadString(QStringLiteral("DspMcu"), QStringLiteral("Fuzz")) != value)
        std::abort();
    if (!qx::ScanIni(ReadAll(path)).clean)
        std::abort(); // the file written is whole
    const bool copied = QFile::exists(path + QStringLiteral(".damaged"));
    if (copied && ReadAll(path + QStringLiteral(".damaged")) != bytes)
        std::abort(); // the copy is the file as it was
    if (!scan.clean && !copied)
        std::abort(); // a damaged file is never replaced without its copy
    return 0;
}

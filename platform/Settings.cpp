#include "platform/Settings.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <climits>
#include <memory>
#include <mutex>

namespace qx::Settings {

namespace {

// Marks a key that exists without values. Encoded names never start with
// "%k", so it cannot clash with a value name.
const QString kKeyMarker = QStringLiteral("%key");
// An empty value name (a key's default value).
const QString kEmptyName = QStringLiteral("%00");

Q_LOGGING_CATEGORY(lcSettings, "quorix.settings", QtInfoMsg)

std::mutex g_mutex;
QString g_path; // guarded by g_mutex; empty until first use
int g_batchDepth = 0;                 // guarded by g_mutex: open batches
std::unique_ptr<QSettings> g_batched; // guarded by g_mutex: the batches' copy, once used

QString LocationFromEnvironment()
{
    const QString dir = qEnvironmentVariable(kDirVariable);
    if (!dir.isEmpty())
        return QDir(dir).filePath(QStringLiteral("Quorix.ini"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Quorix/Quorix.ini");
}

// One key part or value name as a QSettings key: '/' and '\' would split it.
QString Encode(const QString& part)
{
    if (part.isEmpty())
        return kEmptyName;
    QString out;
    out.reserve(part.size());
    for (QChar c : part) {
        if (c == u'%')
            out += QStringLiteral("%25");
        else if (c == u'/')
            out += QStringLiteral("%2F");
        else if (c == u'\\')
            out += QStringLiteral("%5C");
        else
            out += c;
    }
    return out;
}

QString Decode(const QString& encoded)
{
    if (encoded == kEmptyName)
        return {};
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toUtf8()));
}

// The QSettings group of a key: relative to the root, parts encoded.
QString Group(const QString& key)
{
    QString path = key;
    const QString root = QString::fromLatin1(kRoot);
    const QString rootKey = root.chopped(1);
    if (path.startsWith(root, Qt::CaseInsensitive))
        path.remove(0, root.size());
    else if (path.compare(rootKey, Qt::CaseInsensitive) == 0)
        path.clear();
    QStringList parts;
    for (const QString& part : path.split(u'\\', Qt::SkipEmptyParts))
        parts << Encode(part);
    return parts.join(u'/');
}

bool HasContent(QSettings& s)
{
    return !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
}

// Sets an encoded name unless it holds the value already: a call that
// changes nothing leaves the file as it is (QSettings writes only changes).
void SetIfChanged(QSettings& s, const QString& encodedName, const QString& value)
{
    const QVariant old = s.value(encodedName);
    if (old.metaType() == QMetaType::fromType<QString>() && old.toString() == value)
        return;
    s.setValue(encodedName, value);
}

// Writes the file of s (its folder made first); false when it could not.
bool WriteOut(QSettings& s)
{
    QDir().mkpath(QFileInfo(s.fileName()).absolutePath());
    s.sync();
    return s.status() == QSettings::NoError;
}

// Runs f on the store's file, opened at the key's group, under the lock: the
// batches' copy while a batch is open.
template <typename F>
auto Access(const QString& key, F f)
{
    std::lock_guard lock(g_mutex);
    if (g_path.isEmpty())
        g_path = LocationFromEnvironment();
    if (g_batchDepth > 0) {
        if (!g_batched)
            g_batched = std::make_unique<QSettings>(g_path, QSettings::IniFormat);
        g_batched->beginGroup(Group(key));
        auto result = f(*g_batched);
        g_batched->endGroup();
        return result;
    }
    QSettings s(g_path, QSettings::IniFormat);
    s.beginGroup(Group(key));
    return f(s);
}

// Writes through f and syncs the file (at the batch's end while one is open);
// false when it could not be written.
template <typename F>
bool Modify(const QString& key, F f)
{
    return Access(key, [&](QSettings& s) {
        const bool result = f(s);
        return g_batchDepth > 0 ? result : WriteOut(s) && result;
    });
}

// Writes and closes the batches' copy. Under g_mutex.
void EndBatchedCopy()
{
    if (!g_batched)
        return;
    if (!WriteOut(*g_batched))
        qCWarning(lcSettings) << "the settings could not be written to" << g_batched->fileName();
    g_batched.reset();
}

} // namespace

void ResetLocation()
{
    std::lock_guard lock(g_mutex);
    EndBatchedCopy(); // what a batch changed belongs to the old location
    g_path = LocationFromEnvironment();
}

Batch::Batch()
{
    std::lock_guard lock(g_mutex);
    ++g_batchDepth;
}

Batch::~Batch()
{
    std::lock_guard lock(g_mutex);
    if (--g_batchDepth == 0)
        EndBatchedCopy();
}

QString FilePath()
{
    std::lock_guard lock(g_mutex);
    if (g_path.isEmpty())
        g_path = LocationFromEnvironment();
    return g_path;
}

bool KeyExists(const QString& key)
{
    return Access(key, HasContent);
}

bool CreateKey(const QString& key)
{
    return Modify(key, [](QSettings& s) {
        if (!HasContent(s))
            s.setValue(kKeyMarker, QString());
        return true;
    });
}

bool DeleteKey(const QString& key)
{
    return Modify(key, [](QSettings& s) {
        const bool existed = HasContent(s);
        s.remove(QString()); // everything in the group
        return existed;
    });
}

bool ClearKey(const QString& key)
{
    return Modify(key, [](QSettings& s) {
        const QStringList keys = s.childKeys();
        if (keys == QStringList{kKeyMarker} && s.childGroups().isEmpty())
            return true; // empty already
        s.remove(QString());
        s.setValue(kKeyMarker, QString());
        return true;
    });
}

bool WriteString(const QString& key, const QString& name, const QString& value)
{
    return WriteStrings(key, {{name, value}});
}

bool WriteStrings(const QString& key, const std::vector<std::pair<QString, QString>>& values)
{
    return Modify(key, [&](QSettings& s) {
        SetIfChanged(s, kKeyMarker, QString());
        for (const auto& [name, value] : values)
            SetIfChanged(s, Encode(name), value);
        return true;
    });
}

bool WriteInt(const QString& key, const QString& name, int value)
{
    return WriteString(key, name, QString::number(value));
}

std::optional<QString> ReadString(const QString& key, const QString& name)
{
    return Access(key, [&](QSettings& s) -> std::optional<QString> {
        const QVariant v = s.value(Encode(name));
        if (!v.isValid())
            return std::nullopt;
        return v.toString();
    });
}

QString ReadString(const QString& key, const QString& name, const QString& defaultValue)
{
    return ReadString(key, name).value_or(defaultValue);
}

std::optional<int> ReadInt(const QString& key, const QString& name)
{
    const std::optional<QString> text = ReadString(key, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const long value = ParseInt(*text, &ok);
    if (!ok || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return int(value);
}

int ReadInt(const QString& key, const QString& name, int defaultValue)
{
    return ReadInt(key, name).value_or(defaultValue);
}

QStringList ValueNames(const QString& key)
{
    return Access(key, [](QSettings& s) {
        QStringList names;
        for (const QString& k : s.childKeys())
            if (k != kKeyMarker)
                names << Decode(k);
        names.sort();
        return names;
    });
}

bool DeleteValue(const QString& key, const QString& name)
{
    return Modify(key, [&](QSettings& s) {
        const QString encoded = Encode(name);
        const bool existed = s.contains(encoded);
        s.remove(encoded);
        return existed;
    });
}

} // namespace qx::Settings

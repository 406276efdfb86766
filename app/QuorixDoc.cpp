#include "app/QuorixDoc.h"

#include "model/PresetFiles.h"
#include "model/PresetStore.h"
#include "model/SystemItems.h"
#include "platform/Archive.h"

#include <algorithm>

namespace {

// What a load reads of the archive: the rest of the file, up to the largest
// prefix a format needs; a longer file is read no further.
QByteArray ReadFileBytes(qx::Archive& ar)
{
    QByteArray bytes(qsizetype(std::min<std::int64_t>(ar.Remaining(), PresetFileFormat::kMaxFileRead)),
                     Qt::Uninitialized);
    if (!ar.ReadBytes(bytes.data(), bytes.size()))
        return {};
    return bytes;
}

} // namespace

QuorixDoc::QuorixDoc() = default;

QuorixDoc::~QuorixDoc() = default;

bool QuorixDoc::OnNewDocument()
{
    SetTitle(QString());
    return true;
}

int QuorixDoc::ExchangePresetFile(qx::Archive& ar)
{
    if (ar.IsStoring()) {
        m_deviceData.PackImage();
        const QByteArray bytes = PresetFileBytes(CurrentPresetImage());
        return ar.WriteBytes(bytes.constData(), bytes.size()) ? 1 : 0;
    }
    return LoadPresetFileBytes(m_deviceData, ReadFileBytes(ar)) ? 1 : 0;
}

int QuorixDoc::ExchangeAllPresetsFile(qx::Archive& ar)
{
    if (ar.IsStoring()) {
        m_deviceData.PackImage();
        const QByteArray bytes = AllPresetsFileBytes(StoredPresets(), CurrentPresetImage(), SystemBytes());
        return ar.WriteBytes(bytes.constData(), bytes.size()) ? 1 : 0;
    }
    return LoadAllPresetsFileBytes(m_deviceData, ReadFileBytes(ar)) ? 1 : 0;
}

#include "model/PresetStore.h"

#include <algorithm>
#include <cstring>

// Every mutable global here is given its load state by ResetGlobalData()
// (model/ModelLifecycle.h), not by an initialiser.

PresetImage g_CurPresetImage;
PresetImage g_StoredPresets[kStoredPresetCount];
const OutputRecordsView g_OutImage;

QString g_strCustomName;
QString& g_strDefaultPresetName = g_strCustomName;
QString g_strSentName;
QString g_strPresetDisplayName;

PresetImage* ImageOf(int preset)
{
    if (preset == 0)
        return &g_CurPresetImage;
    if (preset >= 1 && preset <= kStoredPresetCount)
        return &g_StoredPresets[preset - 1];
    return nullptr;
}

std::span<BYTE, PresetImage::kOutputSize> OutputRecordsView::operator[](int j) const
{
    return g_CurPresetImage.Output(j);
}

bool IsPresetNameTaken(int skip, const BYTE* name, int /*flag*/, int length)
{
    if (!name)
        return false;
    const auto bytes = std::size_t(std::clamp(length, 0, PresetImage::kNameSize));
    for (int j = 0; j < kStoredPresetCount; ++j) {
        if (j != skip && std::memcmp(name, g_StoredPresets[j].Name().data(), bytes) == 0)
            return true;
    }
    return false;
}

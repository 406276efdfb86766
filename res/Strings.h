#pragma once
// The program's string table: every text a window loads by id
// (qx::LoadString, platform/Resources.h). Ids are named in res/ResourceIds.h.
namespace qx {

// Registers every string with the resource lookups. Start-up calls it next to
// InstallArtwork; calling it again changes nothing.
void InstallStrings();

} // namespace qx

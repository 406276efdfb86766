#pragma once
// The program's artwork: every bitmap, PNG image and cursor is drawn by the
// painters in this folder and served by resource id through the resource
// lookups of platform/Resources.h (which make each image once and keep it).
//
// To add art: give the id a constant in res/ResourceIds.h, write a painter
// (following res/STYLE.md) and register it with its size in the family's
// Register... function, called from InstallArtwork. The artwork tests check
// every registered id against its declared size.
namespace qx {

// Registers every painter with the resource lookups. Start-up calls it before
// the first window is made; calling it again changes nothing.
void InstallArtwork();

} // namespace qx

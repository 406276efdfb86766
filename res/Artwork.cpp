/*
 * Runs each art family's register function once per process; std::call_once makes a second thread
 * wait for the first, so no caller returns before registration is complete.
 */
#include "res/Artwork.h"

#include "res/CoreArt.h"
#include "res/FrameArt.h"
#include "res/LevelArt.h"
#include "res/StripArt.h"
#include "res/ViewArt.h"
#include "res/OutputPageArt.h"
#include "res/VersionArt.h"

#include <mutex>

namespace qx {

void InstallArtwork()
{
    static std::once_flag once;
    std::call_once(once, [] {
        art::RegisterCoreArt();
        art::RegisterFrameArt();
        art::RegisterLevelArt();
        art::RegisterStripArt();
        art::RegisterViewArt();
        art::RegisterOutputPageArt();
        art::RegisterVersionArt();
    });
}

} // namespace qx

#include "res/Artwork.h"

#include "res/CoreArt.h"
#include "res/FrameArt.h"
#include "res/LevelArt.h"
#include "res/ViewArt.h"
#include "res/OutputPageArt.h"

#include <mutex>

namespace qx {

void InstallArtwork()
{
    static std::once_flag once;
    std::call_once(once, [] {
        art::RegisterCoreArt();
        art::RegisterFrameArt();
        art::RegisterLevelArt();
        art::RegisterViewArt();
        art::RegisterOutputPageArt();
    });
}

} // namespace qx

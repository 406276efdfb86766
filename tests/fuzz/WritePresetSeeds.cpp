// Writes the seed inputs of the preset-file fuzzer into the directory given:
// the files of PresetSeeds.h, in the input format of PresetFuzz.cpp.
#include "PresetSeeds.h"
#include "model/ModelLifecycle.h"
#include "model/state/ModelState.h"
#include "model/wire/LinkGlobals.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    ResetGlobalData();
    ResetLinkGlobals();
    InitAllData();
    DeviceData model;
    const QByteArray base = qxfixture::BaseImage(model);
    int k = 0;
    for (const presetseeds::Seed& seed : presetseeds::Seeds(base, g_SystemBytes)) {
        const std::string path = std::string(argv[1]) + "/preset-seed" + std::to_string(k++);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        const bool ok =
            f && std::fwrite(seed.input.constData(), 1, std::size_t(seed.input.size()), f) == std::size_t(seed.input.size());
        if (f)
            std::fclose(f);
        if (!ok) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}

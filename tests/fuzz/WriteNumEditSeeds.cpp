// Writes the seed inputs of the numeric-edit fuzzer into the directory given:
// the hostile texts and the texts of the facts, each for every setting with
// its own type in both languages, and each text for every display type under
// one of the degenerate settings.
#include "NumEditCases.h"

#include <cstdio>

namespace {

bool Write(const std::string& dir, int& k, const std::string& input)
{
    const std::string path = dir + "/seed" + std::to_string(k++);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(input.data(), 1, input.size(), f) == input.size();
    if (!ok)
        std::perror(path.c_str());
    if (f)
        std::fclose(f);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<std::string> texts = numcases::HostileTexts();
    const std::vector<std::string> facts = numcases::FactTexts();
    texts.insert(texts.end(), facts.begin(), facts.end());
    const auto& cases = numcases::Cases();
    int k = 0;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        for (std::size_t t = 0; t < texts.size(); ++t) {
            if (cases[c].type >= 0) {
                for (const bool chinese : {false, true})
                    if (!Write(dir, k, numcases::Encode(cases[c].type, c, chinese, true, 7, texts[t])))
                        return 1;
                continue;
            }
            // Every type meets each text under one of the degenerate settings.
            for (int type = 0; type < qx::numtypes::kTypeCount; ++type)
                if ((std::size_t(type) + t) % 5 == c % 5
                    && !Write(dir, k, numcases::Encode(type, c, false, true, 3, texts[t])))
                    return 1;
        }
    }
    return 0;
}

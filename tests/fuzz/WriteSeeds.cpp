// Writes the seed inputs of the reply fuzzer into the directory given.
#include "Seeds.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    int k = 0;
    for (const char* seed : fuzzseeds::kSeeds) {
        std::vector<unsigned char> bytes;
        for (const char* p = seed; *p;) {
            bytes.push_back(static_cast<unsigned char>(std::stoi(std::string(p, 2), nullptr, 16)));
            p += p[2] ? 3 : 2;
        }
        const std::string path = std::string(argv[1]) + "/seed" + std::to_string(k++);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            std::perror(path.c_str());
            return 1;
        }
        std::fclose(f);
    }
    return 0;
}

// Writes the seed inputs of the reply fuzzer into the directory given: each
// seed frame as a USB report run, a TCP run (also with the handshake gate up)
// and serial bytes, in the input format of ReplyFuzz.cpp.
#include "Seeds.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Parse(const char* hex)
{
    Bytes bytes;
    for (const char* p = hex; *p;) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += p[2] ? 3 : 2;
    }
    return bytes;
}

// The mode byte, then the frame in runs of at most `run` bytes, each behind
// its length byte (no length bytes for serial).
Bytes Wrap(const Bytes& frame, unsigned char mode, std::size_t run, bool lengths)
{
    Bytes input{mode};
    for (std::size_t at = 0; at < frame.size(); at += run) {
        const std::size_t n = std::min(run, frame.size() - at);
        if (lengths)
            input.push_back(static_cast<unsigned char>(n));
        input.insert(input.end(), frame.begin() + long(at), frame.begin() + long(at + n));
    }
    return input;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    int k = 0;
    for (const char* hex : fuzzseeds::kFrames) {
        const Bytes frame = Parse(hex);
        for (const Bytes& input : {Wrap(frame, 0, 64, true), Wrap(frame, 1, 255, true), Wrap(frame, 5, 255, true),
                                   Wrap(frame, 2, frame.size(), false)}) {
            const std::string path = std::string(argv[1]) + "/seed" + std::to_string(k++);
            std::FILE* f = std::fopen(path.c_str(), "wb");
            if (!f || std::fwrite(input.data(), 1, input.size(), f) != input.size()) {
                std::perror(path.c_str());
                return 1;
            }
            std::fclose(f);
        }
    }
    return 0;
}

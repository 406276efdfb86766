// Writes the seed inputs of the update-file fuzzer into the directory given,
// in the input format of UpdateFileFuzz.cpp: small files as they stand and
// DSP-form files behind a generated DSP part (first byte 1, 9, 17, ...),
// whose spare byte is chosen so that the fuzzer runs them.
#include "UpdateFileCheck.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Text(const char* text)
{
    return Bytes(text, text + std::char_traits<char>::length(text));
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes McuData(int n)
{
    Bytes d;
    for (int i = 0; i < n; ++i)
        d.push_back(static_cast<unsigned char>((7 * i + 1) % 256));
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const Bytes start = {0x01, 0x02, 0x03, 0x04};
    const std::vector<Bytes> seeds = {
        Join({{0x00}, Text("WMCU"), start, McuData(100)}),
        Join({{0x00}, Text("WMCU"), start}),
        Join({{0x00}, Text("WMCU"), start, McuData(96)}),
        Join({{0x00}, Text("WMCU"), {0x01, 0x02}}),
        Join({{0x02}, Text("WDSP"), McuData(40)}),
        Join({{0x01}, {0x5A}}),
        Join({{0x01}, {0x5A}, Text("WMCU"), start, McuData(100)}),
        Join({{0x09}, {0x5A}, Text("WMCU")}),
        Join({{0x11}, {0x5A}, Text("WMC")}),
        Join({{0x19}, {0x5A}, Text("XXXX"), McuData(60)}),
        Join({{0x03}, Text("WMCU"), start, McuData(49)}),
    };
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        Bytes seed = seeds[i];
        if (updatefuzz::IsDspForm(seed.data(), seed.size()) && seed.size() > 1)
            for (int spare = 0; spare < 256 && !updatefuzz::RunsDspForm(seed.data(), seed.size()); ++spare)
                seed[1] = static_cast<unsigned char>(spare);
        const std::string path = std::string(argv[1]) + "/seed-" + std::to_string(i);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return 1;
        std::fwrite(seed.data(), 1, seed.size(), file);
        std::fclose(file);
    }
    return 0;
}

// The checks of the update-file fuzzer (UpdateFileFuzz.cpp), built without
// the fuzzer's coverage and optimised: they walk every byte of some 6000
// frames per input and are no code under test.
#include "UpdateFileCheck.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace updatefuzz {

namespace {

// What the file holds, read here on its own terms.
struct Expected {
    Bytes dsp;
    Bytes mcu; // start block first
    bool hasDsp = false;
    bool hasMcu = false;
};

Expected Read(const Bytes& file)
{
    Expected e;
    auto tagAt = [&](std::size_t at, const char* tag) {
        return file.size() >= at + 4 && std::memcmp(file.data() + at, tag, 4) == 0;
    };
    if (file.size() < 0x40004) {
        e.hasMcu = true;
        e.mcu.assign(file.begin() + 4, file.end());
    } else {
        e.hasDsp = true;
        e.dsp.assign(file.begin() + 4, file.begin() + 4 + long(kDsp));
        if (tagAt(0x40004, "WMCU")) {
            e.hasMcu = true;
            e.mcu.assign(file.begin() + 0x40008, file.end());
        }
    }
    return e;
}

void CheckFrame(const Packet& p)
{
    const Bytes& f = p.frame;
    Require(f.size() >= 16);
    const int n = f[12] | f[13] << 8;
    Require(int(f.size()) == n + 16);
    Require(f[0] == 0x71 && f[1] == 0x71 && f[2] == 0x71 && f[3] == 0xEE);
    Require(f[4] == 0xA1 && f[7] == 9 && f[8] == BYTE(p.code));
    BYTE sum = 0;
    for (std::size_t i = 4; i + 2 < f.size(); ++i)
        sum ^= f[i];
    Require(f[f.size() - 2] == sum && f.back() == 0xAA);
}

} // namespace

void CheckUpdate(const Bytes& file, const std::vector<Packet>& packets)
{
    const Expected e = Read(file);
    const std::size_t data = e.hasMcu ? e.mcu.size() - 4 : 0;
    const std::size_t k = data == 0 ? 1 : (data + 47) / 48;
    Require(packets.size() <= 5958 + k + 5);
    for (const Packet& p : packets)
        CheckFrame(p);

    std::vector<int> expected = {255, 0x36};
    if (e.hasDsp) {
        expected.push_back(0x3A);
        expected.insert(expected.end(), 5958, 0x3B);
    }
    if (e.hasMcu) {
        expected.push_back(0x37);
        expected.insert(expected.end(), k, 0x38);
    }
    expected.push_back(0x39);
    Require(packets.size() == expected.size());
    for (std::size_t i = 0; i < packets.size(); ++i)
        Require(packets[i].code == expected[i]);

    Bytes dsp, mcuData;
    std::uint32_t address = 0;
    BYTE end = 0;
    for (const Packet& p : packets) {
        const BYTE* payload = p.frame.data() + 14;
        const std::size_t n = p.frame.size() - 16;
        switch (p.code) {
        case 0x3B:
            Require(std::uint32_t(payload[0] | payload[1] << 8 | payload[2] << 16 | std::uint32_t(payload[3]) << 24)
                    == address);
            address += 44;
            dsp.insert(dsp.end(), payload + 4, payload + n);
            break;
        case 0x37:
            Require(n == 4 && std::equal(payload, payload + 4, e.mcu.begin()));
            break;
        case 0x38:
            Require(n == 48);
            mcuData.insert(mcuData.end(), payload, payload + n);
            break;
        case 0x39:
            Require(n == 1);
            end = payload[0];
            break;
        default:
            break;
        }
    }
    if (e.hasDsp) {
        Require(dsp.size() >= kDsp && std::equal(e.dsp.begin(), e.dsp.end(), dsp.begin()));
        Require(std::all_of(dsp.begin() + long(kDsp), dsp.end(), [](BYTE b) { return b == 0; }));
    }
    BYTE checksum = 0x12;
    if (e.hasMcu) {
        Require(mcuData.size() >= data && std::equal(e.mcu.begin() + 4, e.mcu.end(), mcuData.begin()));
        Require(std::all_of(mcuData.begin() + long(data), mcuData.end(), [](BYTE b) { return b == 0xFF; }));
        for (std::size_t i = 4; i < e.mcu.size(); ++i)
            checksum ^= e.mcu[i];
    }
    Require(end == checksum);
}


const Bytes& GeneratedDsp(BYTE seed)
{
    static std::map<BYTE, Bytes> cache;
    Bytes& dsp = cache[seed];
    if (dsp.empty()) {
        dsp.resize(kDsp);
        std::uint32_t x = 0x9E3779B9u * (seed | 1u);
        for (BYTE& b : dsp) {
            x = x * 1664525u + 1013904223u;
            b = BYTE(x >> 24);
        }
    }
    return dsp;
}

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace updatefuzz

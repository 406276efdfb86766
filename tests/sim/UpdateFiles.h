#pragma once
// Firmware update files for tests, the benchmark and the simulated device's
// self-checks: MCU data d[i] = (7i + 1) mod 256 (100 bytes), DSP data
// p[i] = (13i + 5) mod 256 (0x3FFFF bytes) with 71 71 71 EE at p[100..103],
// so that the DSP data holds a frame preamble.
#include "platform/WinTypes.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstring>
#include <vector>

namespace qxsim {

using Bytes = std::vector<BYTE>;

constexpr int kDspPartSize = 0x3FFFF;

inline Bytes McuData()
{
    Bytes d(100);
    for (int i = 0; i < 100; ++i)
        d[std::size_t(i)] = BYTE((7 * i + 1) % 256);
    return d;
}

inline Bytes DspData()
{
    Bytes p(kDspPartSize);
    for (int i = 0; i < kDspPartSize; ++i)
        p[std::size_t(i)] = BYTE((13 * i + 5) % 256);
    const BYTE preamble[] = {0x71, 0x71, 0x71, 0xEE};
    std::memcpy(p.data() + 100, preamble, sizeof preamble);
    return p;
}

inline const BYTE kStartBlock[4] = {0x01, 0x02, 0x03, 0x04};

inline void Append(Bytes& to, const char* tag)
{
    to.insert(to.end(), tag, tag + std::strlen(tag));
}

// "WMCU", the start block 01 02 03 04 and d: 108 bytes.
inline Bytes McuOnlyFile()
{
    Bytes file;
    Append(file, "WMCU");
    file.insert(file.end(), std::begin(kStartBlock), std::end(kStartBlock));
    const Bytes d = McuData();
    file.insert(file.end(), d.begin(), d.end());
    return file;
}

// "WDSP", p and one spare byte: 0x40004 bytes.
inline Bytes DspOnlyFile()
{
    Bytes file;
    Append(file, "WDSP");
    const Bytes p = DspData();
    file.insert(file.end(), p.begin(), p.end());
    file.push_back(0x5A);
    return file;
}

// The DSP-only file, "WMCU", the start block and d: 262256 bytes.
inline Bytes DspMcuFile()
{
    Bytes file = DspOnlyFile();
    const Bytes mcu = McuOnlyFile();
    file.insert(file.end(), mcu.begin(), mcu.end());
    return file;
}

inline bool WriteFile(const QString& path, const Bytes& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

} // namespace qxsim

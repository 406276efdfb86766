// Fuzz target of the firmware update file's parser and the builders of the
// update packets. The first input byte chooses the file: 1 in its low three
// bits, "WDSP", 0x3FFFF bytes generated from the first byte, then the rest of
// the input (spare byte, maybe "WMCU" and an MCU part), so that the DSP form
// is reached without huge inputs; anything else, the rest of the input as it
// stands. (A DSP-form file builds some 6000 packets: it gets one input in
// eight, so that the small forms are explored as much.)
//
// A refused file queues nothing, not even the handshake. A loaded one is
// built to its end, and every packet is checked against the file as it is
// taken from the queue: each frame
// is n + 16 bytes with class 9, the recorded code in byte 8, a right XOR and
// 0xAA; the codes come in one of the three orders; DSP addresses step by 44
// and the DSP bytes are the file's, zeros after them; the start frame carries
// the start block; the data frames carry the MCU data, then 0xFF only; the
// end byte is 0x12 XOR the MCU data; at most 5958 + k + 5 packets.
#include "UpdateFileCheck.h"
#include "link/KTVCommand.h"
#include "link/UpdateFile.h"
#include "model/ModelLifecycle.h"
#include "model/wire/LinkGlobals.h"

#include <cstdint>

using namespace updatefuzz;

namespace {

CKTVCommand& Command()
{
    static CKTVCommand* command = [] {
        ResetGlobalData();
        InitAllData();
        ResetLinkGlobals();
        return new CKTVCommand; // lives for the whole run
    }();
    return *command;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CKTVCommand& cmd = Command();
    if (size == 0)
        return 0;
    Bytes file;
    if ((data[0] & 7) == 1) {
        const Bytes& dsp = GeneratedDsp(data[0]);
        file.reserve(4 + kDsp + size);
        const char* tag = "WDSP";
        file.insert(file.end(), tag, tag + 4);
        file.insert(file.end(), dsp.begin(), dsp.end());
    }
    file.insert(file.end(), data + 1, data + size);
    // Exact size, so that the sanitizer sees any read past the end.
    file.shrink_to_fit();

    const UpdateFileParts parts = ParseUpdateFile(file);
    CUpdateFile update;
    update.Load(parts);
    cmd.ClearPackets();
    // Each packet is checked as it leaves the queue, none is kept.
    UpdateCheck check(file);
    std::size_t taken = 0;
    for (int calls = 0; update.BuildNextUpdatePacket(cmd) > 0; ++calls) {
        Require(calls < 7000);
        while (const CSendData* head = cmd.GetHeadPacket()) {
            Require(parts.ok);
            check.Take(head->GetCommandCode(), head->Frame());
            cmd.PopPacket();
            ++taken;
        }
    }
    if (parts.ok)
        check.Finish();
    else
        Require(taken == 0);
    return 0;
}

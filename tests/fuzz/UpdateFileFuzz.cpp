// Fuzz target of the firmware update file's parser and the builders of the
// update packets. The first input byte chooses the file: 1 in its low three
// bits, "WDSP", 0x3FFFF bytes generated from the first byte, then the rest of
// the input (spare byte, maybe "WMCU" and an MCU part), so that the DSP form
// is reached without huge inputs; anything else, the rest of the input as it
// stands.
//
// Every file's parse is checked: a refused one loads nothing, a loaded one
// holds the file's parts and the checksum of its MCU data. A refused file
// queues nothing, not even the handshake. A loaded one is built to its end,
// and every packet is checked against the file as it is taken from the
// queue: each frame is n + 16 bytes with class 9, the recorded code in byte
// 8, a right XOR and 0xAA; the codes come in one of the three orders; DSP
// addresses step by 44 and the DSP bytes are the file's, zeros after them;
// the start frame carries the start block; the data frames carry the MCU
// data, then 0xFF only; the end byte is 0x12 XOR the MCU data; at most
// 5958 + k + 5 packets.
//
// A DSP-form file is 256 KiB and builds some 6000 packets, a hundred times
// the work of a small one, and the input decides only its tail, whose MCU
// packets come from the same builders as the small forms'. So one DSP-form
// input in 16 is run, chosen by a hash of the input (an input always runs the
// same way); the others end at once.
#include "UpdateFileCheck.h"
#include "link/PendingQueue.h"
#include "link/UpdateFile.h"
#include "model/ModelLifecycle.h"
#include "model/wire/LinkGlobals.h"

#include <cstdint>
#include <cstring>
#include <utility>

using namespace updatefuzz;

namespace {

PendingQueue& Command()
{
    static PendingQueue* command = [] {
        ResetGlobalData();
        InitAllData();
        ResetLinkGlobals();
        return new PendingQueue; // lives for the whole run
    }();
    return *command;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PendingQueue& cmd = Command();
    if (size == 0)
        return 0;
    const bool dspForm = IsDspForm(data, size);
    if (dspForm && !RunsDspForm(data, size))
        return 0;
    // Allocated at its exact size, so that the sanitizer sees any read past
    // the end. (Filled with memcpy: the sanitizer's memmove goes a byte at a
    // time.)
    const std::size_t head = dspForm ? 4 + kDsp : 0;
    Bytes file(head + size - 1);
    if (dspForm) {
        std::memcpy(file.data(), "WDSP", 4);
        std::memcpy(file.data() + 4, GeneratedDsp(data[0]).data(), kDsp);
    }
    if (size > 1)
        std::memcpy(file.data() + head, data + 1, size - 1);

    UpdateFileParts parts = ParseUpdateFile(file);
    const bool ok = parts.ok;
    UpdateFile update;
    update.Load(std::move(parts));
    UpdateCheck check(file);
    check.Loaded(ok, update.DspImage(), update.McuImage(), update.McuChecksum());

    cmd.ClearPackets();
    // Each packet is checked as it leaves the queue, none is kept.
    std::size_t taken = 0;
    for (int calls = 0; update.BuildNextUpdatePacket(cmd) > 0; ++calls) {
        Require(calls < 7000);
        while (const SendData* head = cmd.GetHeadPacket()) {
            Require(ok);
            check.Take(head->GetCommandCode(), head->Frame());
            cmd.PopPacket();
            ++taken;
        }
    }
    if (ok)
        check.Finish();
    else
        Require(taken == 0);
    return 0;
}

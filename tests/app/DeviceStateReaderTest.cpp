// The device-state reader on a link without a view: a read reaches the
// windows only through the reader's host, in order and under the send lock.
#include "app/DeviceStateReader.h"
#include "app/PresetViewHost.h"
#include "link/LinkRunUtil.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/ModelLock.h"
#include "model/OutputGroups.h"
#include "model/PresetStore.h"
#include "model/SystemItems.h"
#include "model/ScreenState.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "model/wire/LinkGlobals.h"

#include <string>
#include <vector>

namespace {

// Records each call, and whether g_csSendQueue was held for it.
class RecordingHost : public PresetViewHost {
public:
    void RefreshAllPages() override { Note("RefreshAllPages"); }
    void RefreshGroups() override { Note("RefreshGroups"); }
    // A call would be noted before the null is returned, so it would show up as an extra entry in
    // the list the test compares.
    OutputPage* GetOutputPage() override
    {
        Note("GetOutputPage");
        return nullptr;
    }
    void SetPresetName(const QString&) override { Note("SetPresetName"); }
    void ShowPresetNameAfterRead() override { Note("ShowPresetNameAfterRead"); }
    void ShowCurrentPresetName() override { Note("ShowCurrentPresetName"); }
    // The folder methods are not noted: calling them changes neither the list nor the lock flag.
    BOOL LoadFolderSetting(int) override { return TRUE; }
    BOOL SaveFolderSetting(int) override { return TRUE; }
    const QString& Folder(int) const override { return m_folder; }
    void SetFolder(int, const QString&) override {}

    std::vector<std::string> calls;
    // Stays true when nothing was called, so it means something only together with a check of
    // calls. One call without the lock turns it false for good.
    bool allUnderLock = true;

private:
    void Note(const char* call)
    {
        calls.emplace_back(call);
        allUnderLock = allUnderLock && g_csSendQueue.HeldByCurrentThread();
    }
    QString m_folder;
};

class DeviceStateReaderTest : public linkrun::LinkRunTest {};

} // namespace

TEST_F(DeviceStateReaderTest, APresetReadUnpacksTheImageAndReloadsTheWindowsThroughTheHost)
{
    RecordingHost host;
    DeviceStateReader reader(*data, *link, host);
    // 480 goes into the packed image and 300 then replaces it in the model, so reading 480 at the
    // end proves that the image was unpacked.
    data->GetOutput(2)->SetGain(480);
    {
        // The scope releases the model lock before the reader runs.
        ModelLock lock;
        data->PackImage();
    }
    data->GetOutput(2)->SetGain(300);
    // Each flag starts at the opposite of its expected value, so a read that left one untouched
    // would fail.
    g_nChangeMark = 0;
    g_bLongCommand = 1;
    g_bChangeSent = 1;

    reader.OnPresetRead(0);

    EXPECT_EQ(data->GetOutput(2)->GetGain(), 480);
    // Compares order and count too: a repeated or additional noted call fails.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"RefreshGroups", "RefreshAllPages", "ShowPresetNameAfterRead"}));
    EXPECT_TRUE(host.allUnderLock);
    EXPECT_FALSE(g_csSendQueue.HeldByCurrentThread());
    EXPECT_EQ(g_nChangeMark, 1) << "edits are marked from now on";
    EXPECT_EQ(g_bLongCommand, 0);
    EXPECT_EQ(g_bChangeSent, 0);
}

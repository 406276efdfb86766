// The preset file commands while the I/O side writes replies into the
// images, as it does under g_csSendQueue and the model lock: saves and loads
// of both formats race nothing (run under the thread checker too).
#include "AppTestUtil.h"

#include "app/PresetFileCommands.h"
#include "harness/ScriptedFileChooser.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"

#include <QTemporaryDir>
#include <atomic>
#include <thread>

namespace {

class PresetFilesOnThreads : public AppTest {};

} // namespace

TEST_F(PresetFilesOnThreads, SavesAndLoadsTakeTheLockTheReplySideHolds)
{
    StartUp();
    ProcessEvents();
    MainView* view = View();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    qxtest::ScriptedFileChooser chooser;

    // Block replies land in the input and output records of the images; the
    // same bytes every time, so that any unguarded read of them races.
    std::atomic<bool> stop{false};
    std::thread replies([&stop] {
        for (BYTE value = 0; !stop; ++value) {
            qx::ScopedLock lock(g_csSendQueue);
            ModelLock modelLock;
            for (int i = 0; i < PresetImage::kInputCount; ++i)
                g_CurPresetImage.Input(i)[0] = value;
            for (PresetImage& stored : g_StoredPresets)
                stored.Output(3)[8] = value;
        }
    });
    for (int round = 0; round < 4; ++round) {
        for (int save = 0; save < 5; ++save) {
            chooser.Answer({tmp.filePath("one.qzas")});
            EXPECT_EQ(view->PresetFiles().SavePresetToFile(), 1);
            view->PresetFiles().SetAllPresetsPath(tmp.filePath("all.qzaa"));
            EXPECT_EQ(view->PresetFiles().WriteAllPresetsFile(), 1);
        }
        chooser.Answer({tmp.filePath("one.qzas")});
        EXPECT_EQ(view->PresetFiles().LoadPresetFromFile(), 1);
        chooser.Answer({tmp.filePath("all.qzaa")});
        EXPECT_EQ(view->PresetFiles().LoadAllPresetsFile(), 1);
    }
    stop = true;
    replies.join();
}

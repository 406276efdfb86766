// The golden run: one fixed script of edits through the real windows against
// the seeded simulated device (every editor, a group, the master level,
// the noise threshold, machine presets, PC files), recording every frame the
// device received (status polls left out) and a digest of every file written.
// The record must equal tests/fixtures/golden-run.txt byte for byte, so a
// change of structure that changes a frame or a file fails here.
//
// Each plain edit runs while the test holds g_csSendQueue, so the I/O thread
// sees all of its changes at once and sends them in the scheduler's order,
// whatever the machine's speed; then the link is left to go idle.
//
// To record the file anew (after a change that is meant to change the wire):
//   QX_GOLDEN_WRITE=/path/to/golden-run.txt qx_tests_app --gtest_filter='GoldenRun.*'
#include "BuildPaths.h"
#include "TuningRunUtil.h"
#include "MachinePresetDlgTestUtil.h"

#include "controls/ComboButton.h"
#include "editors/ResponseGraph.h"
#include "editors/MasterLevelStrip.h"
#include "editors/MixerPage.h"
#include "editors/OutputPage.h"
#include "editors/MixStrip.h"
#include "harness/PresetFileFixture.h"
#include "model/state/ModelState.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <deque>

namespace {

using namespace tuning;

class GoldenRun : public TuningRunTest {
protected:
    // An edit that changes values only: run holding g_csSendQueue, then
    // recorded once the link is idle again.
    void Edit(const char* name, const std::function<void()>& act)
    {
        const int mark = Mark();
        {
            qx::ScopedLock hold(g_csSendQueue);
            act();
            DeliverPosted();
        }
        Settle(name, mark);
    }

    // A step that waits for the device itself (a transfer, a dialog): run as
    // it is, then recorded once the link is idle again. A step whose writes
    // the program sends in no fixed order (a queued transfer beside a change
    // flag the link may take first) is recorded sorted.
    enum class Order { kAsSent, kSorted };
    void Step(const char* name, const std::function<void()>& act, Order order = Order::kAsSent)
    {
        const int mark = Mark();
        act();
        Settle(name, mark, order);
    }

    // The frames since a mark, as hex lines; status polls and the writes of
    // the current preset's name (which follow the first block after a read,
    // whenever that is) left out.
    void Settle(const char* name, int mark, Order order = Order::kAsSent)
    {
        ASSERT_TRUE(WaitIdle()) << name;
        std::vector<std::string> lines;
        for (const SimRequest& r : Since(mark)) {
            if (IsSystemWrite(r, SendFrame::kNameItem) && r.preset == 0)
                continue;
            QByteArray frame(reinterpret_cast<const char*>(r.header.data()), int(r.header.size()));
            frame.append(reinterpret_cast<const char*>(r.payload.data()), int(r.payload.size()));
            lines.push_back(frame.toHex().toStdString());
        }
        if (order == Order::kSorted)
            std::sort(lines.begin(), lines.end());
        record += "# " + std::string(name) + '\n';
        for (const std::string& line : lines)
            record += line + '\n';
    }

    void RecordFile(const char* name, const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        record += QString::asprintf("# file %s %lld bytes sha256 ", name, qint64(bytes.size())).toStdString();
        record += QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
        record += '\n';
    }

    void TypeInto(NumEdit* edit, const QString& text) { Commit(edit, text); }

    OutputPage* Page() const { return view->GetOutputPage(); }
    OutputStrip* Strip(int output) const { return view->Strips().GetStrip(output); }
    MixStrip* MixStripOf(int output) const { return view->GetMixerPage()->GetStrip(output); }

    // A drop-down's row chosen as its list reports it.
    void Choose(int listId, int notifyId, int row)
    {
        Page()->List(listId)->SetCurSel(row);
        ASSERT_TRUE(qx::PostMessage(Page(), WM_DROP_SELCHANGE, WPARAM(notifyId), LPARAM(row)));
    }

    // Band i's handle on the graph dragged by (dx, dy) and let go; the
    // graph's notice timer told at once.
    void DragBand(int i, int dx, int dy)
    {
        ResponseGraph* graph = Page()->Graph();
        const CPoint c = graph->Plot().HandlesOf(*Output(g_nCurOutput)->GetBand(i)).handle.CenterPoint();
        const QPoint from(c.x, c.y), to = from + QPoint(dx, dy);
        qxtest::Move(graph, from + QPoint(1, 0)); // the pointer arrives over the handle
        qxtest::Move(graph, from);
        qxtest::Press(graph, from);
        for (int s = 1; s <= 4; ++s)
            qxtest::Move(graph, from + (to - from) * s / 4, Qt::LeftButton);
        qxtest::Release(graph, to);
        graph->OnTimer(3);
    }

    void StepKey(NumEdit* edit, Qt::Key key)
    {
        ASSERT_TRUE(qxtest::ShowActive(edit));
        edit->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(edit, key);
    }

    std::string record;
};

} // namespace

TEST_F(GoldenRun, TheScriptGivesTheRecordedFramesAndFiles)
{
    fake->AddDevice(viewrun::kPath);
    SeedDevice(*fake, SeedImage());
    const QString dir = SettingsDir();
    const QString single = QDir(dir).filePath(QStringLiteral("golden"));
    const QString all = QDir(dir).filePath(QStringLiteral("golden-all"));

    Step("connect and read", [&] { StartAndRead(); });

    // The output page on output 2.
    Edit("output 2 chosen by its title", [&] { Click(Strip(2)->TitleButton()); });
    Step("parametric mode", [&] {
        AnswerNextBox(IDYES);
        Click(Page()->Button(IDC_EQ_MODE));
        ASSERT_EQ(TakeBoxes().size(), 1u);
        DeliverPosted();
    }, Order::kSorted);
    Edit("band 5 gain", [&] { TypeInto(Page()->Edit(IDC_BAND_GAIN + 5), QStringLiteral("3.0")); });
    Edit("band 5 frequency", [&] { TypeInto(Page()->Edit(IDC_BAND_FREQ + 5), QStringLiteral("250")); });
    Edit("band 5 width stepped", [&] { StepKey(Page()->Edit(IDC_BAND_Q + 5), Qt::Key_Up); });
    Step("band 5 bypassed", [&] { Click(Page()->Button(IDC_BAND_BYPASS + 5)); DeliverPosted(); });
    Edit("high-pass frequency", [&] { TypeInto(Page()->Edit(IDC_HP_FREQ), QStringLiteral("80")); });
    Edit("low-pass frequency", [&] { TypeInto(Page()->Edit(IDC_LP_FREQ), QStringLiteral("5000")); });
    Edit("high-pass class", [&] { Choose(IDC_HP_CLASS, IDC_HP_CLASS_NOTIFY, 1); });
    Edit("low-pass slope", [&] { Choose(IDC_LP_SLOPE, IDC_LP_SLOPE_NOTIFY, 3); });
    Edit("band 14 dragged on the graph", [&] { DragBand(14, 25, -30); });

    // The strips.
    Edit("strip 4 level", [&] { TypeInto(Strip(4)->LevelEdit(), QStringLiteral("-6.0")); });
    Edit("strip 4 phase", [&] { Click(Strip(4)->PhaseButton()); });
    Edit("strip 4 off", [&] { Click(Strip(4)->OnButton()); });
    Edit("strip 6 delay", [&] { TypeInto(Strip(6)->DelayEdit(), QStringLiteral("2")); });
    Edit("strip 6 input 3", [&] { Click(Strip(6)->MixSwitch(3)); });

    // A group: output 2 starts it, output 5 joins and copies it; then
    // edits of output 2 reach both.
    Edit("output 2 starts a group", [&] { PressLink(2); });
    Edit("output 5 joins it", [&] { PressLink(5); });
    Edit("output 2 chosen again", [&] { Click(Strip(2)->TitleButton()); });
    Edit("linked band 12 gain", [&] { TypeInto(Page()->Edit(IDC_BAND_GAIN + 12), QStringLiteral("-4.5")); });
    Edit("linked high-pass frequency", [&] { TypeInto(Page()->Edit(IDC_HP_FREQ), QStringLiteral("100")); });
    Edit("linked band 17 dragged", [&] { DragBand(17, -20, 25); });
    Edit("linked band 5 back on", [&] { Click(Page()->Button(IDC_BAND_BYPASS + 5)); });
    Step("linked all bypass", [&] {
        AnswerNextBox(IDYES);
        Click(Page()->Button(IDC_ALL_BYPASS));
        ASSERT_EQ(TakeBoxes().size(), 1u);
        DeliverPosted();
    });

    // The mixer page.
    Edit("mixer shown", [&] { Click(view->Strips().GainStrip()->MixerButton()); });
    Edit("mix 3 row 2", [&] { TypeInto(MixStripOf(3)->Edit(1), QStringLiteral("0")); });
    Edit("mix 1 row 4", [&] { TypeInto(MixStripOf(1)->Edit(3), QStringLiteral("40")); });
    Edit("mixer hidden", [&] { Click(view->Strips().GainStrip()->MixerButton()); });

    // The Advanced dialog: the limiter of the group and the noise threshold.
    Step("advanced dialog", [&] {
        RunAdvanced([&](AdvancedDlg& dialog) {
            qx::ScopedLock hold(g_csSendQueue);
            ClickRow(dialog, 2);
            DragHandleTo(dialog, 100);
            Commit(dialog.Edit(IDC_ADV_ATTACK), QStringLiteral("10"));
            Commit(dialog.Edit(IDC_ADV_RELEASE), QStringLiteral("500"));
            ClickRow(dialog, 6);
            Commit(dialog.Edit(IDC_ADV_THRESHOLD), QStringLiteral("-6.0"));
            Commit(dialog.Edit(IDC_ADV_NOISE), QStringLiteral("-80"));
            DeliverPosted();
        });
    });

    // The master level.
    Edit("master level", [&] { TypeInto(view->Strips().GainStrip()->Edit(), QStringLiteral("-15")); });

    // Machine presets: stored as 2 "Tune", 4 recalled, 5 deleted.
    Step("machine preset 2 stored", [&] {
        std::deque<QString> names = {QStringLiteral("Tune")};
        RunMachinePresets(ID_SAVE_MACHINE_PRESET, [&](MachinePresetDlg& dialog) {
            dialog.m_namePrompt = qxtest::ScriptedNames(names);
            qxtest::DoubleClickCell(dialog, 2, 1);
            EXPECT_TRUE(WaitUntil(TransferEnded)) << "the store did not end";
        });
    });
    Step("machine preset 4 recalled", [&] {
        RunMachinePresets(ID_LOAD_MACHINE_PRESET, [&](MachinePresetDlg& dialog) {
            qxtest::ClickCell(dialog, 4, 1);
            Click(dialog.ActionButton());
            EXPECT_TRUE(WaitUntil(StateReadDone)) << "the recall did not end";
        });
    });
    Step("machine preset 5 deleted", [&] {
        RunMachinePresets(ID_DELETE_MACHINE_PRESET, [&](MachinePresetDlg& dialog) {
            AnswerNextBox(IDYES);
            qxtest::DoubleClickCell(dialog, 5, 1);
            DeliverPosted();
            EXPECT_EQ(TakeBoxes().size(), 1u);
            EXPECT_TRUE(WaitUntil(TransferEnded)) << "the delete did not end";
        });
    });

    // PC files: one preset saved, an edit, the file loaded back; then the
    // whole device saved.
    Step("preset file saved", [&] { RunFileCommand(ID_SAVE_PC_PRESET, single); });
    RecordFile("golden.qzas", single + QStringLiteral(".qzas"));
    Edit("strip 1 level", [&] { TypeInto(Strip(1)->LevelEdit(), QStringLiteral("-20.0")); });
    Step("preset file loaded", [&] {
        RunFileCommand(ID_LOAD_PC_PRESET, single + QStringLiteral(".qzas"));
        ASSERT_TRUE(WaitUntil(TransferEnded)) << "the file's transfer did not end";
    });
    Step("all presets saved", [&] {
        RunFileCommand(ID_SAVE_ALL_PRESETS, all);
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo(all + QStringLiteral(".qzaa")).isFile(); }));
    });
    RecordFile("golden-all.qzaa", all + QStringLiteral(".qzaa"));
    EXPECT_TRUE(ImagesAgree());
    TakeBoxes();
    record += "# device preset name " +
              fake->WithSim([](SimDevice& sim) { return qxfixture::NameField(sim.current); }).toHex().toStdString() + '\n';

    const QByteArray golden = QByteArray::fromStdString(record);
    if (const QByteArray out = qgetenv("QX_GOLDEN_WRITE"); !out.isEmpty()) {
        QFile file(QString::fromLocal8Bit(out));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(golden);
        return;
    }
    QFile file(QString::fromUtf8(qxbuild::kFixturesDir) + QStringLiteral("/golden-run.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no golden record";
    const QList<QByteArray> want = file.readAll().split('\n');
    const QList<QByteArray> got = golden.split('\n');
    QByteArray step;
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QByteArray w = want.value(i), g = got.value(i);
        if (w.startsWith('#'))
            step = w;
        ASSERT_EQ(g.toStdString(), w.toStdString()) << "line " << i + 1 << " in step " << step.toStdString();
    }
}

// The communication monitor and the UI hook that brings the update's texts
// and bar to the update dialog.
#include "harness/QxTest.h"
#include "linkui/CommMonitorDlg.h"
#include "linkui/UpdateUiHook.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <thread>

namespace {

using CommMonitorDlgTest = QxTest;

// The two flags after the text switch the time stamp and the line end on or off. With both set a
// line gets them; with both clear, successive pieces join into one line.
TEST_F(CommMonitorDlgTest, LogsWithStampsAndLineEnds)
{
    // Construction alone fills the two global edit pointers; the window stays hidden until
    // ShowClear.
    CommMonitorDlg dlg;
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Lock"));
    EXPECT_TRUE(g_pMonitorEdit1);
    EXPECT_TRUE(g_pMonitorEdit2);

    dlg.AppendSent(QStringLiteral("71 71"), 1, 1);
    const QStringList lines = dlg.SentLog()->toPlainText().split(u'\n');
    ASSERT_GE(lines.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^71 71 \\(延时\\(秒\\)=\\d+\\.\\d{6} \\)$")).match(lines[0]).hasMatch())
        << lines[0].toStdString();

    dlg.AppendReceived(QStringLiteral("51"), 0, 0);
    dlg.AppendReceived(QStringLiteral(" 52"), 0, 0);
    EXPECT_EQ(dlg.ReceivedLog()->toPlainText(), QStringLiteral("51 52"));

    QTest::mouseClick(dlg.ClearButton(), Qt::LeftButton);
    EXPECT_TRUE(dlg.SentLog()->toPlainText().isEmpty());
    EXPECT_TRUE(dlg.ReceivedLog()->toPlainText().isEmpty());

    // Both logs need text again, or the emptiness after ShowClear would prove nothing.
    dlg.AppendSent(QStringLiteral("x"), 0, 1);
    dlg.AppendReceived(QStringLiteral("y"), 0, 1);
    dlg.ShowClear();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.SentLog()->toPlainText().isEmpty());
    EXPECT_TRUE(dlg.ReceivedLog()->toPlainText().isEmpty());
}

// The globals outlive the dialog, so they must read as null once it is destroyed.
TEST_F(CommMonitorDlgTest, TheSmallEditsAreForgottenWithTheWindow)
{
    {
        CommMonitorDlg dlg;
        EXPECT_TRUE(g_pMonitorEdit1);
    }
    EXPECT_FALSE(g_pMonitorEdit1);
    EXPECT_FALSE(g_pMonitorEdit2);
}

TEST_F(CommMonitorDlgTest, TheUpdateHookQueuesToTheUserInterfaceThread)
{
    std::vector<int> transfer;
    // The vector needs no lock: the callback runs in ProcessEvents on this thread, after the
    // worker was joined.
    UpdateUiHook hook([&](int pos) { transfer.push_back(pos); });
    std::thread worker([&] {
        for (int pos = 1; pos <= 100; ++pos)
            hook.SetUpdatePos(pos);
        hook.SetTransferPos(7);
        hook.SetUpdateText(QStringLiteral("Programming Do not interrupt"));
    });
    worker.join();
    EXPECT_TRUE(transfer.empty()); // nothing ran on the worker
    ProcessEvents();
    // The hundred SetUpdatePos calls and the text must not reach the transfer callback; just the 7
    // does.
    EXPECT_EQ(transfer, std::vector<int>{7});
}

} // namespace

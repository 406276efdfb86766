// The message-box service.
#include "platform/MsgBox.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

// One box as the sink saw it, with the thread it was asked on, so a test can tell a direct call
// from one handed to the UI thread.
struct Call {
    QString text;
    UINT type;
    int mode;
    QThread* thread;
};

// Installs a sink that records each box and answers `answer`; restores the
// previous sink afterwards.
class RecordingSink {
public:
    // The previous sink is saved before the new one replaces it. The lambda holds this, so the
    // object must stay in place while its sink is installed; the destructor puts the old sink
    // back.
    explicit RecordingSink(int answer) : m_previous(qx::CurrentMessageBoxSink())
    {
        qx::SetMessageBoxSink([this, answer](const QString& text, UINT type, int mode) {
            calls.push_back({text, type, mode, QThread::currentThread()});
            return answer;
        });
    }
    ~RecordingSink() { qx::SetMessageBoxSink(m_previous); }

    std::vector<Call> calls;

private:
    qx::MessageBoxPresenter m_previous;
};

QThread* UiThread() { return QCoreApplication::instance()->thread(); }

} // namespace

TEST(MsgBox, DefaultAnswersByType)
{
    struct Case { UINT type; int answer; };
    // Cancel is the default wherever the type offers it; otherwise yes/no answers no and
    // abort/retry/ignore answers abort. The last case adds an icon flag to MB_YESNO and still gets
    // IDNO, so only the button bits of the type count.
    for (const Case c : {Case{MB_OK, IDOK}, Case{MB_OKCANCEL, IDCANCEL}, Case{MB_ABORTRETRYIGNORE, IDABORT},
                         Case{MB_YESNOCANCEL, IDCANCEL}, Case{MB_YESNO, IDNO}, Case{MB_RETRYCANCEL, IDCANCEL},
                         Case{MB_QUIT, IDCANCEL}, Case{MB_YESNO | MB_ICONEXCLAMATION, IDNO}})
        EXPECT_EQ(qx::DefaultAnswer(c.type), c.answer) << c.type;
}

TEST(MsgBox, OnTheUiThreadTheSinkAnswersAtOnceInsteadOfThePresenter)
{
    int presented = 0;
    // The presenter counts its calls and answers IDOK, which differs from the sink's IDYES, so the
    // answer also tells which of the two was used.
    qx::SetMessageBoxPresenter([&](const QString&, UINT, int) { return ++presented, IDOK; });
    {
        RecordingSink sink(IDYES);
        EXPECT_EQ(qx::DoMessageBox("Whether Restore All EQ?", MB_YESNO, -3), IDYES);
        ASSERT_EQ(sink.calls.size(), 1u);
        EXPECT_EQ(sink.calls[0].text, "Whether Restore All EQ?");
        EXPECT_EQ(sink.calls[0].type, MB_YESNO);
        EXPECT_EQ(sink.calls[0].mode, -3);
    }
    EXPECT_EQ(presented, 0);
    // The sink that was installed before the test is put back at the end, since the settings are
    // global and later tests share them.
    const qx::MessageBoxPresenter previous = qx::CurrentMessageBoxSink();
    qx::SetMessageBoxSink({});
    EXPECT_EQ(qx::DoMessageBox("Char len error!", MB_OK, 2001), IDOK);
    EXPECT_EQ(presented, 1) << "without a sink the presenter shows the box";
    qx::SetMessageBoxPresenter({});
    EXPECT_EQ(qx::DoMessageBox("nobody answers", MB_YESNO), IDNO) << "no presenter: the default answer";
    qx::SetMessageBoxSink(previous);
}

TEST(MsgBox, AWorkerThreadGetsTheDefaultAtOnceAndTheBoxIsShownOnTheUiThread)
{
    RecordingSink sink(IDYES);
    int answer = 0;
    // The join shows that the worker isn't kept waiting for the UI thread, which is blocked here
    // and handles no events. The worker gets IDNO, the default, although the sink would say IDYES.
    std::thread([&] { answer = qx::DoMessageBox("Char len error!", MB_YESNO, 2000); }).join();
    EXPECT_EQ(answer, IDNO);
    EXPECT_TRUE(sink.calls.empty()) << "nothing may be shown from the worker";

    // The box waits as a posted event, and delivering it here runs the sink on the UI thread. Its
    // answer has nowhere to go by then.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].text, "Char len error!");
    EXPECT_EQ(sink.calls[0].mode, 2000);
    EXPECT_EQ(sink.calls[0].thread, UiThread());
}

TEST(MsgBox, ACaptionReachesCaptionedSinksAndPresentersAndSurvivesARestore)
{
    // Sinks come with three or four arguments, and both kinds are held in the same type.
    const qx::MessageBoxPresenter outer = qx::CurrentMessageBoxSink();
    std::vector<QString> captions;
    qx::SetMessageBoxSink([&](const QString&, UINT, int, const QString& caption) {
        captions.push_back(caption);
        return IDOK;
    });
    qx::DoMessageBox("Not find help file!", MB_OK, 0, "Help");
    qx::DoMessageBox("plain");
    {
        // Its destructor must bring back the four-argument sink with the caption still passed on;
        // a restore that narrowed it to three arguments would lose 帮助 below.
        RecordingSink plain(IDOK); // a three-argument sink in between
        EXPECT_EQ(qx::DoMessageBox("x", MB_OK, 0, "ignored"), IDOK);
        EXPECT_EQ(plain.calls.size(), 1u);
    }
    qx::DoMessageBox("after the restore", MB_OK, 0, "帮助");
    // The box without a caption gives an empty string, and "ignored" is missing because the plain
    // sink took that box.
    EXPECT_EQ(captions, (std::vector<QString>{"Help", "", "帮助"}));

    qx::SetMessageBoxSink({});
    QString presented;
    qx::SetMessageBoxPresenter([&](const QString&, UINT, int, const QString& caption) {
        presented = caption;
        return IDOK;
    });
    qx::DoMessageBox("to the presenter", MB_OK, 0, "Help");
    EXPECT_EQ(presented, "Help");
    qx::SetMessageBoxPresenter({});
    qx::SetMessageBoxSink(outer);
}

// A closable box: the closer its sink registers is called by Close, and the
// ask answers what Close gave, whatever the sink answers after. A plain box
// shown inside it (the notice of what closed it) neither takes its closer
// nor is closed by it; a close while nothing is open does nothing.
TEST(MsgBox, AClosableBoxClosesFromOutsideWithTheAnswerGiven)
{
    const qx::MessageBoxPresenter outer = qx::CurrentMessageBoxSink();
    qx::ClosableMessageBox question;
    std::vector<std::pair<QString, int>> closes; // which box's closer, with what
    qx::SetMessageBoxSink([&](const QString& text, UINT, int) {
        // The text is copied into the closer because it is only a reference to the sink's
        // argument, and the closer may be kept longer than that. The inner "done" box registers
        // one as well, which must not replace the question's.
        qx::SetOpenBoxCloser([&closes, text](int answer) { closes.emplace_back(text, answer); });
        if (text == "quit?") {
            EXPECT_TRUE(question.IsOpen());
            // Close is called while Ask is still running the sink, as it would be from outside
            // during a box's own event loop.
            question.Close(IDNO);
            question.Close(IDCANCEL); // once closed, it stays closed with its first answer
            EXPECT_EQ(qx::DoMessageBox("done", MB_OK), IDYES);
        }
        return IDYES;
    });
    // The sink returns IDYES in the end, but the answer given to Close wins.
    EXPECT_EQ(question.Ask("quit?", MB_YESNO | MB_DEFBUTTON2, -4), IDNO);
    // A single entry proves three things: the second Close did nothing, the inner box's closer was
    // never called, and the first answer reached the question's own closer.
    EXPECT_EQ(closes, (std::vector<std::pair<QString, int>>{{"quit?", IDNO}}));
    EXPECT_FALSE(question.IsOpen());

    // No box is open now, so the count must stay at 1, and the answer must not be stored for the
    // next Ask.
    question.Close(IDNO);
    EXPECT_EQ(closes.size(), 1u);
    EXPECT_EQ(question.Ask("quit?", MB_YESNO), IDNO) << "asked again, closed again";
    // This sink registers no closer and closes nothing, so a leftover IDNO from the earlier rounds
    // would show here.
    qx::SetMessageBoxSink([](const QString&, UINT, int) { return IDYES; });
    EXPECT_EQ(question.Ask("quit?", MB_YESNO), IDYES) << "nobody closed it: the user's answer";
    qx::SetMessageBoxSink(outer);
}

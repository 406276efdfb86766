/*
 * Shields a test run from the user's settings, the network and real dialogs in two layers.
 * InstallProcessGuards sets run-wide handlers that fail a test on an unscripted request. QxTest
 * then swaps the message-box handler for one that records boxes and hands out queued answers, and
 * its TearDown puts the strict handlers and the run's settings folder back. The guards have to be
 * installed before the first SetUp, which overwrites the variable that folder is read from.
 */
#include "harness/QxTest.h"
#include "model/ModelLifecycle.h"
#include "model/wire/LinkGlobals.h"
#include "platform/Clipboard.h"
#include "platform/FileChooser.h"
#include "platform/MsgBox.h"
#include "platform/NetGuard.h"
#include "platform/Popup.h"
#include "platform/QtTranslation.h"
#include "platform/Settings.h"
#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// The settings folder of the whole run; a fixture's own folder is given back
// to it at the end of the test.
QString g_runSettingsDir;

void PointSettingsAt(const QString& dir)
{
    ::setenv(qx::Settings::kDirVariable, dir.toLocal8Bit().constData(), 1);
    qx::Settings::ResetLocation();
}

// ADD_FAILURE does not stop the test, so the caller still gets an answer and carries on.
int StrictSink(const QString& text, UINT type, int mode)
{
    ADD_FAILURE() << "unexpected message box outside a fixture: \"" << text.toStdString() << "\" type " << type
                  << " mode " << mode;
    return qx::DefaultAnswer(type);
}

// A file dialog that a test did not script answers "cancelled" and fails it.
qx::FileChooserAnswer StrictChooser(const qx::FileChooserRequest& request)
{
    ADD_FAILURE() << "unscripted file chooser: \"" << request.title.toStdString() << "\" mode "
                  << int(request.mode) << " filters \"" << request.filters.join(u';').toStdString() << "\"";
    return {};
}

// A popup menu that a test did not script fails it.
UINT StrictPopupRunner(const std::vector<qx::PopupItem>& items, const QPoint&)
{
    ADD_FAILURE() << "unexpected popup menu of " << items.size()
                  << " items: a test must script its menus with qx::SetPopupRunner";
    return 0;
}

} // namespace

namespace qxtest {

void InstallProcessGuards()
{
    g_runSettingsDir = QString::fromLocal8Bit(qgetenv(qx::Settings::kDirVariable));
    qx::NetGuard::SetPolicy([](const QString& host, int port) {
        if (qx::NetGuard::IsLoopback(host))
            return true;
        ADD_FAILURE() << "a test tried to reach " << host.toStdString() << " port " << port
                      << ": tests may only reach the loopback";
        return false;
    });
    qx::SetMessageBoxSink(StrictSink);
    qx::SetFileChooser(StrictChooser);
    // No test shows a real menu or touches the user's clipboard.
    qx::SetPopupRunner(StrictPopupRunner);
    qx::UseInProcessClipboard(true);
}

void RemoveProcessGuards()
{
    qx::NetGuard::SetPolicy({});
    qx::SetMessageBoxSink({});
    qx::SetFileChooser({});
    qx::SetPopupRunner({});
}

} // namespace qxtest

void QxTest::SetUp()
{
    // A failed assertion returns from SetUp here; googletest then skips the test body but still
    // runs TearDown.
    ASSERT_TRUE(m_settingsDir.isValid());
    m_settingsPath = m_settingsDir.path();
    PointSettingsAt(m_settingsPath);

    ResetGlobalData();
    ResetLinkGlobals();
    InitAllData();
    // The language goes back to English above; Qt's texts and formats go with it.
    qx::UseQtTranslation(false);

    m_boxForbidden = {};
    qx::SetMessageBoxSink([this](const QString& text, UINT type, int mode, const QString& caption) {
        if (m_boxForbidden && m_boxForbidden())
            ADD_FAILURE() << "message box \"" << text.toStdString() << "\" asked for " << m_boxForbiddenWhy.toStdString();
        // The forbidden check above runs without the lock. Answers leave the queue in the order
        // given: after AnswerNextBox(6) and AnswerNextBox(7), the first box gets 6, the second 7
        // and a third its type's default.
        std::lock_guard lock(m_mutex);
        m_boxes.push_back({text, type, mode, caption});
        if (!m_answers.empty()) {
            int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        }
        return qx::DefaultAnswer(type);
    });
}

void QxTest::TearDown()
{
    // This has to precede the lock: a box delivered here enters the sink, which takes the same
    // non-recursive mutex.
    ProcessEvents(); // boxes posted from worker threads reach the sink here
    std::lock_guard lock(m_mutex);
    for (const RecordedBox& box : m_boxes)
        ADD_FAILURE() << "message box not expected by the test: \"" << box.text.toStdString() << "\" type "
                      << box.type << " mode " << box.mode;
    m_boxes.clear();
    // The fixture's sink captures this, so it must be replaced before the fixture is destroyed.
    qx::SetMessageBoxSink(StrictSink);
    qx::SetFileChooser(StrictChooser);
    PointSettingsAt(g_runSettingsDir);
}

// Both members are read by the sink outside m_mutex, so set them before starting threads that may
// show a box.
void QxTest::ForbidBoxesWhen(std::function<bool()> forbidden, QString why)
{
    m_boxForbidden = std::move(forbidden);
    m_boxForbiddenWhy = std::move(why);
}

std::vector<RecordedBox> QxTest::TakeBoxes()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_boxes, {});
}

void QxTest::AnswerNextBox(int answer)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

void QxTest::ProcessEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The condition is tested before the deadline, so one that already holds succeeds even with ms at
// 0. The deadline is looked at only between polls, so a slow done() or event handler can overrun
// it.
bool QxTest::WaitFor(const std::function<bool()>& done, bool runEvents, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (runEvents)
            ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

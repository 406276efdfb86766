#pragma once
// The fixture of the shell's tests: QxTest, an injected en_US locale, and the
// application object back in its state before start-up around every test.
#include "app/PelionApp.h"
#include "harness/QxTest.h"
#include "model/SharedGlobals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <functional>

class AppTest : public QxTest {
protected:
    void SetUp() override
    {
        QxTest::SetUp();
        theApp.ResetState();
        SetLocaleSource([] { return QLocale(QStringLiteral("en_US")); });
    }

    void TearDown() override
    {
        theApp.ResetState();
        QxTest::TearDown();
    }

    // Starts the program with these arguments; fails the test when it does not.
    void StartUp(const QStringList& arguments = {})
    {
        theApp.SetArguments(arguments);
        ASSERT_TRUE(theApp.InitInstance());
        ASSERT_NE(theApp.GetMainWnd(), nullptr);
    }

    // Runs f once the event loop runs and keeps it running until f returns
    // true, then lets Run() go on. Used to act on a modal box while it is open.
    static void WhenLoopRuns(std::function<bool()> f)
    {
        QTimer::singleShot(0, [f] {
            if (!f())
                WhenLoopRuns(f);
        });
    }
};

// The leak checker of the test build sees leaks made inside our own message
// handlers: the suppression file must not hide them behind Qt's frames.
#include "BuildPaths.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

TEST(LeakCheck, ALeakInAPostedMessageHandlerIsReported)
{
#if !defined(QX_LEAK_CHECKED)
    GTEST_SKIP() << "this build has no leak checker (only the AddressSanitizer build has one)";
#else
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With abort_on_error=0 the checker ends the helper with an exit code instead of a signal,
    // which the NormalExit check below relies on.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=1:abort_on_error=0"));
    env.insert(QStringLiteral("LSAN_OPTIONS"),
               QStringLiteral("suppressions=") + QString::fromUtf8(qxbuild::kLsanSuppressions)
                   + QStringLiteral(":print_suppressions=0"));
    QProcess helper;
    helper.setProcessEnvironment(env);
    // The sanitizer reports on stderr, so both channels are merged to be read as one text.
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(QString::fromUtf8(qxbuild::kLeakHelper), {});
    ASSERT_TRUE(helper.waitForStarted());
    ASSERT_TRUE(helper.waitForFinished(60000)) << "hang guard";
    const QString output = QString::fromLocal8Bit(helper.readAll());
    // This line shows that the helper ran to its end, so a crash on the way can't pass for a leak
    // report.
    EXPECT_TRUE(output.contains(QLatin1String("leak_from_handler: done"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("ERROR: LeakSanitizer"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("400 byte(s)"))) << output.toStdString();
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    // LeakSanitizer turns the exit code non-zero once it has reported a leak.
    EXPECT_NE(helper.exitCode(), 0);
#endif
}

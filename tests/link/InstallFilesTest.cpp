// The files installed beside the program name the device by the same ids the
// link opens it by: a wrong id in the udev rule or in the metainfo's modalias
// gives a device that never opens (or is never offered), with no error
// anywhere. And the package carries the version the program shows.
#include "BuildPaths.h"
#include "link/DeviceEndpoint.h"
#include "res/SharedLooks.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

namespace {

QString ReadSourceFile(const QString& relative)
{
    QFile file(QString::fromUtf8(qxbuild::kSourceDir) + u'/' + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(InstallFiles, DeviceIdsAreTheLinksIds)
{
    // udev compares the sysfs attributes as strings: four lower-case hex
    // digits. The kernel's modalias spells them in upper case.
    struct Case {
        const char* file;
        const char* pattern; // captures vendor, product, release
        const char* digits;
    };
    const Case cases[] = {
        {"platform/linux/70-quorix.rules",
         R"re(ATTRS\{idVendor\}=="([^"]*)".*ATTRS\{idProduct\}=="([^"]*)".*ATTRS\{bcdDevice\}=="([^"]*)")re", "%04x"},
        {"platform/linux/" QX_APP_ID ".metainfo.xml.in",
         R"re(<modalias>usb:v(\w*)p(\w*)d(\w*)\*</modalias>)re", "%04X"},
    };
    const int ids[3] = {g_nUsbVendorId, g_nUsbProductId, g_nUsbVersion};
    for (const Case& c : cases) {
        const QString text = ReadSourceFile(QString::fromLatin1(c.file));
        auto matches = QRegularExpression(QString::fromLatin1(c.pattern)).globalMatch(text);
        int count = 0;
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            ++count;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(match.captured(k + 1).toStdString(), QString::asprintf(c.digits, ids[k]).toStdString())
                    << c.file;
        }
        EXPECT_EQ(count, 1) << c.file << ": one device entry";
    }
}

TEST(InstallFiles, PackageVersionIsTheVersionShown)
{
    const QString version = QStringLiteral(QX_PROGRAM_VERSION);
    EXPECT_TRUE(g_strSoftwareVersionEn.endsWith(QStringLiteral("VI") + version)) << qPrintable(g_strSoftwareVersionEn);
    EXPECT_TRUE(g_strSoftwareVersionCn.endsWith(QStringLiteral("VI") + version)) << qPrintable(g_strSoftwareVersionCn);
    // The files the build fills in with the version (the changelog's entry
    // with the package's, which begins with it).
    struct Case {
        const char* file;
        const char* mark;
    };
    for (const Case& c : {Case{"platform/linux/quorix.1.in", "@PROJECT_VERSION@"},
                          Case{"platform/linux/quorix-sim.1.in", "@PROJECT_VERSION@"},
                          Case{"platform/linux/" QX_APP_ID ".metainfo.xml.in", "<release version=\"@PROJECT_VERSION@\""},
                          Case{"platform/linux/deb/changelog.in", "quorix (@QX_DEB_VERSION@) "}})
        EXPECT_TRUE(ReadSourceFile(QString::fromLatin1(c.file)).contains(QString::fromLatin1(c.mark))) << c.file;
}

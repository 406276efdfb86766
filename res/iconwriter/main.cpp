// qx_icon_writer: writes the program's icon into an icon theme folder at every
// size the desktop looks for, so that the installed icon is the one the
// window shows, drawn by the same code.
//
//   qx_icon_writer THEME_DIR NAME
//
// writes THEME_DIR/<N>x<N>/apps/NAME.png for each size N. Exits 0, or 1 when
// a file cannot be written. It draws into images only: no display is needed.
#include "res/FrameArt.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qx_icon_writer THEME_DIR NAME\n");
        return 2;
    }
    const QString theme = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (const int size : qx::art::kProgramIconSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(theme).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(folder, name);
        if (!QDir().mkpath(folder) || !qx::art::PaintProgramIcon(size).save(file, "PNG")) {
            std::fprintf(stderr, "qx_icon_writer: could not write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}

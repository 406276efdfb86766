// Placeholder entry point until the program's start-up lands.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Quorix: the tuning program is being built; this is a placeholder window."));
    label.resize(640, 120);
    label.show();
    return app.exec();
}

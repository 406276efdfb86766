// The yardstick of start_bench: the smallest Qt Widgets program that does what
// `quorix --grab FILE` does. A borderless window of the program's size with one
// label; as soon as the event loop runs, the visible part (the program's
// 2-pixel edge taken off) is saved as FILE and the program ends.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--grab"));
    if (at < 0 || at + 1 >= arguments.size()) {
        std::fprintf(stderr, "usage: hello_grab --grab FILE.png\n");
        return 2;
    }
    const QString file = arguments.at(at + 1);

    constexpr int kWidth = 1254, kHeight = 709, kEdge = 2;
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Hello, world"), &window), 0, Qt::AlignCenter);
    window.show();

    int status = 0;
    QTimer::singleShot(0, [&] {
        if (!window.grab(window.rect().adjusted(kEdge, kEdge, -kEdge, -kEdge)).save(file, "PNG"))
            status = 1;
        window.close();
    });
    application.exec();
    return status;
}

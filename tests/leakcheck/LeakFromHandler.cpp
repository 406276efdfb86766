// leak_from_handler: leaks from a posted-message handler, then quits.
//
// The leak checker must report it: a suppression that names a whole library
// the event loop runs through (Qt, GLib) would hide every leak our own
// handlers make, since each of them has that library's frames below it.
#include "platform/Wnd.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {

int* g_lost = nullptr;

class Leaker : public qx::Wnd
{
public:
    LRESULT OnMessage(UINT msg, WPARAM, LPARAM) override
    {
        if (msg == WM_USER + 1) {
            g_lost = new int[100];
            g_lost[0] = 1;
            g_lost = nullptr; // the last pointer to it is gone
            QCoreApplication::quit();
        }
        return 0;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Leaker leaker;
    qx::PostMessage(&leaker, WM_USER + 1, 0, 0);
    QTimer::singleShot(10000, &app, [] {
        std::fprintf(stderr, "leak_from_handler: the posted message never arrived\n");
        QCoreApplication::exit(2);
    });
    const int status = app.exec();
    std::fprintf(stderr, "leak_from_handler: done\n");
    return status;
}

#include "controls/PreTranslate.h"

#include "platform/Keys.h"
#include "platform/Wnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace qx {

namespace {

// Qt offers an ignored key press to the parent of its receiver, and the
// application's filters see it again there: the walk runs for the first
// receiver only.
class KeyWalkFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // The receiver first: a window port's wake-up events are made on
        // other threads, and only the port may look at them (under its lock).
        if (!object->isWidgetType() || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = static_cast<QWidget*>(object);
        const bool passedOn = event == m_event && widget == m_nextReceiver && key->key() == m_key;
        m_event = event;
        m_key = key->key();
        m_nextReceiver = widget->isWindow() ? nullptr : widget->parentWidget();
        if (passedOn)
            return false;
        if (!PreTranslateKey(widget, VirtualKeyFromQt(key->key())))
            return false;
        m_event = nullptr; // ended here: nothing is passed on
        return true;
    }

private:
    const QEvent* m_event = nullptr;
    const QWidget* m_nextReceiver = nullptr;
    int m_key = 0;
};

} // namespace

void InstallKeyPreTranslation()
{
    static QPointer<KeyWalkFilter> s_filter;
    if (s_filter || !qApp)
        return;
    s_filter = new KeyWalkFilter(qApp);
    qApp->installEventFilter(s_filter);
}

bool PreTranslateKey(QWidget* target, int virtualKey)
{
    MSG msg;
    msg.message = WM_KEYDOWN;
    msg.wParam = WPARAM(virtualKey);
    msg.target = target;
    for (QWidget* w = target; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (!msg.hwnd)
            msg.hwnd = dynamic_cast<Wnd*>(w);
    }
    const QPointer<QWidget> alive(target);
    for (QWidget* w = target; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (auto* wnd = dynamic_cast<Wnd*>(w); wnd && wnd->PreTranslateMessage(&msg))
            return true;
        if (!alive)
            return true; // a window closed the target under the key
    }
    return false;
}

} // namespace qx

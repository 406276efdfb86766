#pragma once
// The fixture and input helpers of the control tests. Input is sent as
// synthetic events straight to the widget; the real pointer never moves.
#include "harness/QxTest.h"
#include "res/Artwork.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

class ControlsTest : public QxTest {
protected:
    void SetUp() override
    {
        QxTest::SetUp();
        qx::InstallArtwork();
    }
};

namespace qxtest {

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(w, &event);
}

inline void Press(QWidget* w, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, modifiers);
}

inline void Release(QWidget* w, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendMouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, modifiers);
}

inline void DoubleClick(QWidget* w, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendMouse(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton, modifiers);
}

inline void Move(QWidget* w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, buttons, modifiers);
}

inline void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &release);
}

inline void Wheel(QWidget* w, int delta)
{
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent event(pos, QPointF(w->mapToGlobal(pos.toPoint())), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// The pointer enters w at pos, or leaves it (synthetic: the real pointer never moves).
inline void Enter(QWidget* w, QPoint pos = {})
{
    const QPointF local(pos);
    QEnterEvent event(local, local, QPointF(w->mapToGlobal(pos)));
    QApplication::sendEvent(w, &event);
}

inline void Leave(QWidget* w)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

// A right-button press at pos.
inline void RightPress(QWidget* w, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendMouse(w, QEvent::MouseButtonPress, pos, Qt::RightButton, Qt::RightButton, modifiers);
}

// Types each character of text as a key carrying it.
inline void Type(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : int(c.unicode());
        Key(w, c.unicode() < 0x80 ? key : Qt::Key_unknown, Qt::NoModifier, QString(c));
    }
}

// Shows the window of w, makes it active and waits until it is.
inline bool ShowActive(QWidget* w)
{
    QWidget* window = w->window();
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The widget as drawn, one pixel per pixel.
inline QImage Grab(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The largest difference of two colours in one channel.
inline int ColourDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The colour a caption is painted in, read back from a button as drawn: of
// the pixels where it differs from its bare face (same size), the one
// farthest from the face, where a stroke covers the pixel most. Strokes that
// cover a whole pixel give the colour itself; strokes thinner than a pixel
// only near it. Black when the sizes differ.
inline QRgb CaptionColour(const QImage& button, const QImage& face)
{
    if (button.size() != face.size())
        return qRgb(0, 0, 0);
    const QImage b = button.convertToFormat(QImage::Format_RGB32);
    const QImage f = face.convertToFormat(QImage::Format_RGB32);
    QRgb colour = f.pixel(0, 0);
    int farthest = 0;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            const int d = ColourDistance(b.pixel(x, y), f.pixel(x, y));
            if (d > farthest) {
                farthest = d;
                colour = b.pixel(x, y);
            }
        }
    }
    return colour | 0xFF000000;
}

} // namespace qxtest

#pragma once
// The base of the library's labels: a widget with a control id, a window
// text, the static style bits the screen gives it, and no background of its
// own (the parent shows through unless the label paints over it).
#include "platform/Wnd.h"

#include <QString>
#include <QWidget>

class StaticCtrl : public QWidget, public qx::Wnd {
    Q_OBJECT
public:
    explicit StaticCtrl(QWidget* parent = nullptr, int id = 0, const QRect& rect = {},
                         UINT style = 0);

    // Sets the window text (also when it is the same) and calls OnTextChanged.
    void SetWindowText(const QString& text);
    const QString& GetWindowText() const { return m_strWindowText; }

    UINT GetStyle() const { return m_nStyle; }
    void SetStyle(UINT style) { m_nStyle = style; }

signals:
    // Every time the window text is set.
    void windowTextSet(const QString& text);

protected:
    // After the window text was set; the default repaints the label.
    virtual void OnTextChanged();

private:
    QString m_strWindowText;
    UINT m_nStyle;
};

#pragma once
// A label without a background: the parent's skin shows through its text.
// The text format comes from the label's static style.
#include "controls/StaticCtrl.h"

class TransparentStatic : public StaticCtrl {
    Q_OBJECT
public:
    explicit TransparentStatic(QWidget* parent = nullptr, int id = 0, const QRect& rect = {},
                                UINT style = 0);

    void SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_crText; }
    // Sets the window text only when it differs from the last text given.
    virtual void SetText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The parent repaints the background behind the new text.
    void OnTextChanged() override;

private:
    COLORREF m_crText = 0;
    QString m_strLastText;
};

#pragma once
// The curve-visibility strip beside the response graph: eight toggle buttons,
// "CH1" to "CH8". Button k switches the grey curve of output k - 1 on the
// graph (CurveShown, never saved) and has the output page redraw; the
// button of the output being edited changes its flag and look but not the
// graph, which never draws the current output in grey.
//
// The strip is a plain child panel: it has no default button, Enter and
// Escape toggle nothing (they move the focus to the strip), and it never
// closes. User-interface thread only.
#include "platform/Wnd.h"

#include <QImage>
#include <QWidget>
#include <array>

class BitButton;
class OutputPage;

class CurveVisibilityStrip : public QWidget, public qx::Wnd {
public:
    static constexpr int IDD = 877;
    static constexpr int kButtonCount = 8;

    explicit CurveVisibilityStrip(QWidget* parent = nullptr);

    void SetOwner(OutputPage* owner) { m_pOwner = owner; }
    OutputPage* GetOwner() const { return m_pOwner; }
    // Button k = 1..8 (control id k); null for another k.
    BitButton* Button(int k) const;
    // The click of button k = 1..8.
    void Toggle(int k);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    OutputPage* m_pOwner = nullptr;
    QImage m_bmBack;
    std::array<BitButton*, kButtonCount> m_buttons{}; // button k at k - 1
};

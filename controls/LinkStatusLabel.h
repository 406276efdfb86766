#pragma once
// The link-status text: one line centred on a dark field (the right 19 pixels
// left out), steady or blinking between two colours every kBlinkTimerMs. The
// main view keeps the state of the device link in it.
//
// The text is drawn over the fill in the font given with SetFont, or in the
// stand-in for the system's stock font (qx::SystemFontDescription). Its look
// does not depend on the template's kind.
#include "controls/ButtonBase.h"

#include <QFont>
#include <optional>

class LinkStatusLabel : public ButtonBase {
public:
    static constexpr UINT kBlinkTimer = 1000;
    static constexpr UINT kBlinkTimerMs = 1001;
    static constexpr int kRightMargin = 19;

    explicit LinkStatusLabel(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~LinkStatusLabel() override;

    void Attach(UINT style) override;
    int GetKind() const { return m_nKind; }

    // Sets the window text and repaints; the visibility stays as it is.
    void SetText(const QString& text);
    // Blinking from the first phase; the first tick shows the second.
    void StartBlink();
    // Steady again, drawn at once.
    void StopBlink();
    // A copy of the font; null goes back to the stock font.
    void SetFont(const QFont* font);

    BOOL IsBlinking() const { return m_bBlink; }
    COLORREF GetFillColor() const { return m_crFill; }
    // What the next paint uses.
    COLORREF PaintTextColor() const;
    QRect TextRect() const;

    void OnTimer(UINT id) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nKind = qx::button::kOwnerDrawn;
    COLORREF m_crText = RGB(250, 250, 250);
    COLORREF m_crBlink1 = RGB(250, 250, 250);
    COLORREF m_crBlink2 = RGB(255, 0, 0);
    COLORREF m_crFill = RGB(76, 76, 76);
    std::optional<QFont> m_font;
    QFont m_stockFont;
    BOOL m_bBlink = FALSE;
    bool m_bSecondPhase = false;
};

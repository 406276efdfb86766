#pragma once
// A group box that paints its own etched frame with a bold caption set into
// the top edge. It only shows: it takes no focus and no mouse input (clicks
// reach the controls inside its frame), and it sits below its siblings.
//
// The frame rectangle is worked out when the box is attached, from its size
// then and its extended style; later moves and resizes do not change it.
// Painting touches nothing but the box itself.
#include "controls/ButtonRules.h"
#include "platform/Wnd.h"

#include <QFont>
#include <QWidget>

class QzLogFont;

class QzGroupBox : public QWidget, public qx::Wnd {
public:
    static constexpr COLORREF kFillColour = RGB(167, 198, 239);

    explicit QzGroupBox(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~QzGroupBox() override;

    // Attaches with the template's style and extended style: caption from the
    // window text, alignment, frame rectangle, frame kind; then repaints.
    void Attach(UINT style, UINT exStyle = 0);

    // Stores the caption as the window text; redraw paints the box at once.
    void SetText(const QString& text, BOOL redraw = TRUE);
    void SetWindowText(const QString& text) { SetText(text, FALSE); }
    QString GetWindowText() const { return m_strCaption; }

    // Members no screen uses.
    // The enabled frame colours; 0 keeps the disabled colour for that line.
    void SetFrameColors(COLORREF shadow, COLORREF highlight, BOOL redraw = TRUE);
    void GetFrameColors(COLORREF& shadow, COLORREF& highlight) const;
    void SetCaptionColor(COLORREF colour, BOOL redraw = TRUE);
    COLORREF GetCaptionColor() const { return m_crCaption; }
    // The caption font from a description in tenths of a point; none gives
    // 8-point "MS Sans Serif" of weight 400.
    void SetCaptionFont(const QzLogFont* description = nullptr);
    const QFont& GetCaptionFont() const { return m_captionFont; }
    // kGroupLeft, kGroupRight or kGroupCentre; anything else is left.
    void SetCaptionAlignment(UINT alignment);
    UINT GetCaptionAlignment() const { return m_nAlign; }
    void SetCaptionInset(int pixels);
    void SetCaptionLift(int pixels);
    // Where the caption has only the band from the box's top to `bottom`
    // (a control placed close under the top): the caption's font shrinks
    // until a whole line fits in the band, and the line is centred in it.
    void FitCaptionAbove(int bottom);
    const QFont& CaptionFont() const { return m_captionFont; }
    // The rectangle the caption's line takes, in the box's coordinates.
    QRect CaptionLineRect() const;
    // kFrameDefault, kFrameRaised or kFrameSingle; anything else is the default.
    void SetFrameKind(UINT kind);
    UINT GetFrameKind() const { return m_nFrameKind; }
    void SetFill(BOOL on);

    const CRect& GetFrame() const { return m_rcFrame; }
    bool HasCaptionHidden() const { return m_bNoCaption; }
    // The top line and the caption's gap in it, as the next paint draws them.
    int TopLine() const;
    qx::button::CaptionGap CaptionGap() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool IsOwnEnabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void Repaint(BOOL redraw);

    COLORREF m_crShadow, m_crHighlight;                  // enabled
    COLORREF m_crShadowDisabled, m_crHighlightDisabled;
    bool m_bNoCaption = false;
    int m_nLineWidth = 1;
    COLORREF m_crCaption = 0;
    QFont m_captionFont;
    QString m_strCaption;
    UINT m_nAlign = qx::button::kGroupLeft;
    int m_nInset = 8;
    int m_nLift = 0;
    UINT m_nFrameKind = qx::button::kFrameDefault;
    CRect m_rcFrame;
    bool m_bFill = false;
};

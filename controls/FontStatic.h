#pragma once
// A label that paints its window text in "Arial" at its own height, colour
// and alignment, optionally on a filled background.
#include "controls/StaticCtrl.h"
#include "controls/TextFormat.h"

class FontStatic : public StaticCtrl {
    Q_OBJECT
public:
    static constexpr UINT kBlinkTimer = 1001;
    static constexpr UINT kBlinkTimerMs = 1000;

    // Style flags of SetFontStyle.
    static constexpr UINT kRegular = 0x01;   // clears bold
    static constexpr UINT kItalic = 0x02;
    static constexpr UINT kUnderline = 0x04;
    static constexpr UINT kStrikeOut = 0x08;
    static constexpr UINT kFifth = 0x10;
    static constexpr UINT kAlignCentre = 0x20;
    static constexpr UINT kAlignLeft = 0x40;
    static constexpr UINT kAlignRight = 0x80;

    // The label gets the notify style in addition to the style given.
    explicit FontStatic(QWidget* parent = nullptr, int id = 0, const QRect& rect = {},
                         UINT style = SS_LEFT);

    // Stores face and height; only when colour differs from the text colour:
    // stores it, applies the flags and repaints the parent under the label.
    void SetFontStyle(const QString& face, int height, COLORREF colour, UINT flags);
    void SetBkColor(COLORREF colour);
    void SetTextColor(COLORREF colour);
    void SetText(const QString& text);
    void SetAlignLeft(BOOL on);
    void SetAlignRight(BOOL on);
    void SetFontSize(int height);
    void InvalidateParentArea();

    // The number display: SetNumber shows value - offset as "%d" and the unit.
    void SetNumberFormat(int minimum, int maximum, int offset, const QString& unit);
    void SetNumber(int value);

    // Blinking: the text alternates between red and 0xFAFAFA every second.
    void StartBlink();
    void StopBlink();

    COLORREF GetTextColor() const { return m_crText; }
    COLORREF GetBkColor() const { return m_crBk; }
    int GetFontHeight() const { return m_nFontHeight; }
    // The draw-text format painting uses now.
    UINT TextFormat() const;
    // The colour the text is painted in now (blinking included).
    COLORREF PaintTextColor() const;

    void OnTimer(UINT id) override;

    BOOL m_bMultiLine = FALSE; // word-wrapped from the top left, whatever the alignment

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BYTE m_bBold = 1, m_bItalic = 0, m_bUnderline = 0, m_bStrikeOut = 0, m_bFifth = 0;
    BYTE m_bBkFill = 0;
    BOOL m_bAlignCentre = TRUE;
    BOOL m_bAlignLeft = FALSE;
    BOOL m_bAlignRight = FALSE;
    QString m_strText = QStringLiteral("Arial");
    COLORREF m_crText = 0;
    COLORREF m_crBk;
    int m_nFontHeight = 14;
    int m_nNumMin = 0, m_nNumMax = 0, m_nNumOffset = 0;
    QString m_strUnit;
    UINT m_nAttachStyle; // the style the label was created with
    BOOL m_bBlink = FALSE;
    int m_nBlinkPhase = 0;
};

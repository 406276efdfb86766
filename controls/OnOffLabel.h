#pragma once
// An on/off indicator label: "On" in white on grey, or "OFF" in red on a
// light ground, in heavy Arial, with the hand cursor.
#include "controls/StaticCtrl.h"

class OnOffLabel : public StaticCtrl {
    Q_OBJECT
public:
    explicit OnOffLabel(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});

    void SetState(BOOL on);
    BOOL GetState() const { return m_bOn; }
    void SetOnColors(COLORREF text, COLORREF background);
    void SetOffColors(COLORREF text, COLORREF background);
    void SetTexts(const QString& on, const QString& off);
    void SetFontHeight(int height);
    void SetFontWeight(int weight);

    // The text and colours of the present state.
    const QString& StateText() const { return m_bOn ? m_strOn : m_strOff; }
    COLORREF StateTextColor() const { return m_bOn ? m_crOnText : m_crOffText; }
    COLORREF StateBkColor() const { return m_bOn ? m_crOnBk : m_crOffBk; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BOOL m_bOn = TRUE;
    QString m_strOn = QStringLiteral("On");
    QString m_strOff = QStringLiteral("OFF");
    COLORREF m_crOnText = 0xFFFFFF, m_crOnBk = 0x6D6964;
    COLORREF m_crOffText = 0x0000FF, m_crOffBk = 0xCDC9C8;
    int m_nFontHeight = 16;
    int m_nFontWeight = 900;
};

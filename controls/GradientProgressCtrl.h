#pragma once
// The progress bar of the transfer and update windows: a red-to-blue
// gradient up to the position, the button face beyond it, and optionally the
// percentage, legible on both.
//
// SetPos, GetPos and GetUpper are safe from any thread: the position is
// atomic and the repaint is queued to the user-interface thread. Everything
// else is for the user-interface thread.
#include "platform/Wnd.h"

#include <QColor>
#include <QWidget>
#include <atomic>

class GradientProgressCtrl : public QWidget, public qx::Wnd {
public:
    explicit GradientProgressCtrl(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});

    // The range; the position moves to the lower bound.
    void SetRange(int lower, int upper);
    void SetRange32(int lower, int upper) { SetRange(lower, upper); }
    int GetLower() const { return m_nLower; }
    int GetUpper() const { return m_nUpper; }

    // A position above the upper bound becomes the upper bound. Returns
    // whether the repaint could be queued.
    BOOL SetPos(int position);
    int GetPos() const { return m_nPos; }

    void SetStep(int step);
    int StepIt(); // position + step; returns the previous position

    void SetStartColor(COLORREF colour);
    void SetEndColor(COLORREF colour);
    void SetBkColor(COLORREF colour);
    void SetTextColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_crBk; }
    void ShowPercent(BOOL show);
    void SetVertical(bool vertical);

protected:
    void paintEvent(QPaintEvent* event) override;
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The colour of the text drawn over a fill of the given colour: white
    // on a dark one, black on a light one.
    static QColor TextColourOn(const QColor& fill);
    int DrawGradient(QPainter& p, const QRect& client, int end) const;
    // The gradient's colour at a pixel along the bar.
    QColor FillColourAt(int pixel, int extent) const;

    int m_nLower = 0;
    std::atomic<int> m_nUpper{100};
    int m_nStep = 10;
    std::atomic<int> m_nPos{0};
    COLORREF m_crStart = 0x0000FF; // red
    COLORREF m_crEnd = 0xFF0000;   // blue
    COLORREF m_crBk;
    COLORREF m_crText = 0;
    BOOL m_bShowPercent = FALSE;
    bool m_bVertical = false;
    std::atomic<bool> m_bRepaintQueued{false};
};

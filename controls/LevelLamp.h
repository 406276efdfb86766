#pragma once
// A 12-segment level lamp: segments 0..8 light green with the level, and the
// three top segments (9, 10, 11) are set by flag bits of the level word.
#include "platform/Wnd.h"

#include <QWidget>
#include <array>

class LevelLamp : public QWidget, public qx::Wnd {
public:
    static constexpr int kSegments = 12;

    explicit LevelLamp(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});

    // Segment size and places from the client size.
    void CalcLayout();
    // Low 4 bits: segments 0..v-1 lit (v at most 9); 0x40, 0x20, 0x10 light
    // segments 9, 10, 11. Repaints only when a segment changed.
    void SetLevel(UINT level);
    // All segments off.
    void Reset();

    bool IsLit(int segment) const { return m_bLit[std::size_t(segment)]; }
    QRect SegmentRect(int segment) const;
    static COLORREF LitColor(int segment);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<bool, kSegments> m_bLit;
    int m_nSegWidth = 0, m_nSegHeight = 0;
};

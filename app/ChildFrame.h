#pragma once
// The child frame: a plain window in the main frame's child area that holds
// the view. It has no caption, border or sizing frame of its own.
#include <QWidget>

class ChildFrame : public QWidget {
public:
    // Created at (0, 0) with the size below; the view's initial update shrinks
    // it to the view.
    static constexpr int kWidth = 1254;
    static constexpr int kHeight = 775;

    explicit ChildFrame(QWidget* clientArea);

    // Shrinks the frame to fit size; never makes it larger.
    void ShrinkTo(const QSize& size);
};

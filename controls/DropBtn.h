#pragma once
// A stand-alone drop-down button that draws its own face: the system button
// face with a raised one-pixel edge, the caption, and a filled down-triangle
// in its right 16 pixels. Its list, its choice and its notices are those of
// every drop-down button (DropDownButton).
#include "controls/DropDownButton.h"

class DropBtn : public qx::DropDownButton {
public:
    static constexpr int kArrowWidth = 16;

    explicit DropBtn(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~DropBtn() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

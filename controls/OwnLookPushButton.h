#pragma once
// A standard push button whose look follows its own enabled state only: a
// dialog that a transfer disables keeps its buttons as they were, and only a
// button disabled itself greys.
#include "controls/Control.h"

#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace qx {

class OwnLookPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.palette = OwnLookPalette(*this);
        option.state.setFlag(QStyle::State_Enabled, IsOwnEnabled(*this));
        painter.drawControl(QStyle::CE_PushButton, option);
    }
};

} // namespace qx

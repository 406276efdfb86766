/*
 * Opens at a fixed size; shrinking caps width and height separately.
 */
#include "app/ChildFrame.h"

ChildFrame::ChildFrame(QWidget* clientArea) : QWidget(clientArea)
{
    setGeometry(0, 0, kWidth, kHeight);
}

void ChildFrame::ShrinkTo(const QSize& size)
{
    resize(size.boundedTo(this->size()));
}

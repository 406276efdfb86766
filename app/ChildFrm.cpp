/*
 * Starts at kWidth by kHeight; boundedTo limits each dimension by itself.
 */
#include "app/ChildFrm.h"

CChildFrame::CChildFrame(QWidget* clientArea) : QWidget(clientArea)
{
    setGeometry(0, 0, kWidth, kHeight);
}

void CChildFrame::ShrinkTo(const QSize& size)
{
    resize(size.boundedTo(this->size()));
}

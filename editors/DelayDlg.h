#pragma once
// The delay-unit selector beside the output page's band rows: three lamps for
// milliseconds, centimetres and inches, of which the lit one says the unit
// every delay is shown in. The page art names the units beside the lamps.
//
// This is the selector's stand-in: it keeps the three lit flags and paints a
// flat panel with a dark square at each lamp; the page lights milliseconds
// when it creates it. The lamps it will hold sit at the places the page's
// layout gives (OutputPageLayout::DelayLamp).
#include "platform/Wnd.h"

#include <QWidget>

class CDelayDlg : public QWidget, public qx::Wnd {
public:
    explicit CDelayDlg(QWidget* parent = nullptr);

    void SetMsLit(BOOL lit) { SetLit(0, lit); }
    void SetCmLit(BOOL lit) { SetLit(1, lit); }
    void SetInchLit(BOOL lit) { SetLit(2, lit); }
    BOOL IsMsLit() const { return m_bLit[0]; }
    BOOL IsCmLit() const { return m_bLit[1]; }
    BOOL IsInchLit() const { return m_bLit[2]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SetLit(int unit, BOOL lit);

    BOOL m_bLit[3] = {FALSE, FALSE, FALSE};
};

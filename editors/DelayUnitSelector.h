#pragma once
// The delay-unit selector beside the output page's band rows: three lamps,
// milliseconds, centimetres and inches, of which the lit one tells the unit
// every delay is shown in. The page's art names the units beside the lamps.
//
// A click lights its lamp, puts the other two out and posts
// WM_CHOICE_CHANGED (the selector's id, 1 ms, 2 cm, 3 inch) to the parent,
// also when the lamp was lit already. The selector only reports: the page
// passes the choice on to the view, whose strip bar switches the strips.
// Stored delays never change with the unit. User-interface thread only.
#include "platform/Wnd.h"

#include <QPixmap>
#include <QWidget>
#include <array>

class BitButton;

class DelayUnitSelector : public QWidget, public qx::Wnd {
public:
    static constexpr int kUnits = 3;

    explicit DelayUnitSelector(QWidget* parent = nullptr);
    ~DelayUnitSelector() override;

    // Store the lamp's flag and show it; nothing is posted.
    void SetMsLit(BOOL lit) { SetLit(0, lit); }
    void SetCmLit(BOOL lit) { SetLit(1, lit); }
    void SetInchLit(BOOL lit) { SetLit(2, lit); }
    BOOL IsMsLit() const { return m_bLit[0]; }
    BOOL IsCmLit() const { return m_bLit[1]; }
    BOOL IsInchLit() const { return m_bLit[2]; }

    BitButton* Lamp(int unit) const; // 0..2

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Enter and Escape move the focus to the selector and go no further.
    BOOL PreTranslateMessage(qx::MSG* pMsg) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SetLit(int unit, BOOL lit);
    void Choose(int unit);

    std::array<BOOL, kUnits> m_bLit{};
    std::array<BitButton*, kUnits> m_pLamp{};
    QPixmap m_pmBackground;
};

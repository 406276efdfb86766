#pragma once
// A standard check box or radio button (by its template style) whose text is
// drawn in a colour of its own over the parent's background.
//
// Auto kinds check themselves on a click, and auto radio buttons are exclusive
// among their siblings; the other kinds only report the click. SetCheck sets
// this button alone, as the system's check message does.
#include "controls/ButtonBase.h"

class ButtonRadio : public ButtonBase {
public:
    explicit ButtonRadio(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~ButtonRadio() override;

    void Attach(UINT style) override;
    qx::button::Form GetForm() const { return m_form; }

    void SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_crText; }
    // The colour the next paint gives the text.
    COLORREF PaintTextColor() const;

    void SetCheck(int check);
    int GetCheck() const { return isChecked() ? 1 : 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool SecondPressClicks() const override { return m_form == qx::button::Form::CheckBox; }
    void nextCheckState() override;

private:
    COLORREF m_crText = 0;
    qx::button::Form m_form = qx::button::Form::Push;
    bool m_bAuto = false;
};

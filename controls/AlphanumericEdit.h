#pragma once
// An edit that only ever holds ASCII letters and digits: every other
// character is dropped, whether typed, pasted, dropped or set from code.
// Keyboard shortcuts keep their meaning. Whether it masks what is typed is
// its creator's choice (setEchoMode).
#include "controls/GbkEdit.h"

class AlphanumericEdit : public qx::GbkEdit {
public:
    explicit AlphanumericEdit(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~AlphanumericEdit() override;

    static bool IsAllowed(char32_t character);

protected:
    QString Accept(char32_t character, int textBytes, Source source) const override;
    QString AcceptFromCode(const QString& text) const override;
};

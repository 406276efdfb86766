#pragma once
// An edit for single-byte text fields that meets double-byte (GBK)
// characters in one of two ways:
//  - alignment on (the start): every double-byte character is kept on an
//    even byte position. A typed one (and each character of an input-method
//    commit) that would start at an odd position gets a space before it; one
//    that does not fit whole with that space is refused whole. Pasted text
//    goes in as it is, and leaving the field pads it (OnKillFocus).
//  - alignment off: double-byte characters are refused, whatever way they
//    come; the single-byte characters of a paste are kept. The machine-preset
//    name dialog uses it so, with a limit of 13 bytes.
// Characters GBK cannot hold are refused in both modes. Text set from code is
// shown as given (see GbkEdit).
#include "controls/GbkEdit.h"

class ChEnEdit : public qx::GbkEdit {
public:
    explicit ChEnEdit(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~ChEnEdit() override;

    void SetAlignDbcs(int align);
    int GetAlignDbcs() const { return m_bAlignDbcs; }

    // The byte length of the text (the edit's one line).
    int IsEven() const;

    // Alignment on: pads every run of single-byte characters that ends at a
    // double-byte character to an even length. Returns the padded text.
    static QString AlignDbcs(const QString& text);

protected:
    QString Accept(char32_t character, int textBytes, Source source) const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_bAlignDbcs = 1;
};

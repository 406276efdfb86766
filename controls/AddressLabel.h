#pragma once
// A label that opens its own text (an address) when clicked, drawn in red
// while the pointer is over it.
#include "controls/StaticCtrl.h"

#include <QCursor>
#include <QFont>
#include <functional>
#include <optional>

class AddressLabel : public StaticCtrl {
    Q_OBJECT
public:
    using Opener = std::function<void(const QString& target)>;

    explicit AddressLabel(QWidget* parent = nullptr, int id = 0, const QRect& rect = {},
                     UINT style = 0);

    // How links are opened; {} restores the default (the desktop's handler).
    static void SetOpener(Opener opener);

    // Clears the hover look and repaints.
    void ClearHover();
    bool IsHover() const { return m_bHover; }
    // The colour the text is painted in now.
    COLORREF TextColor() const { return m_bHover ? m_crHover : m_crText; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont m_fontUnderline, m_fontPlain; // kept for the link's callers; painting uses the window font
    BOOL m_bHover = FALSE;
    COLORREF m_crText = 0;
    COLORREF m_crHover = 0x0000FF;
    COLORREF m_crBk = 0xE5E5E5;
    std::optional<QCursor> m_hHandCursor;
};

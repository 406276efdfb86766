#pragma once
// Where the message box puts its text and buttons, decided from the text, the
// box's font and the screen before anything is shown (controls/MessageBox.h).
//
// The template's box (183 by 78 dialog units) is the smallest; a longer text
// widens the box up to a readable line length within the screen, then wraps.
// A path too long for a line is broken after its separators (or anywhere, for
// a name longer than a line); only when the text would still not fit on the
// screen is a path shortened in its middle. The rest of the text (the reason
// a file failed, above all) is never shortened. Pure: no widget, any thread.
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class MessageBoxLayout {
public:
    // The template, in dialog units of the box's font.
    static constexpr int kMinWidthDlu = 183, kMinHeightDlu = 78;
    static constexpr int kTextTopDlu = 25, kMinTextHeightDlu = 27;
    static constexpr int kSideMarginDlu = 7;   // between the text and either edge
    static constexpr int kButtonGapDlu = 4;    // between the text and the buttons
    static constexpr int kButtonHeightDlu = 14;
    static constexpr int kBottomMarginDlu = 8; // below the buttons
    // A line holds at most about this many average characters.
    static constexpr int kReadableLineChars = 90;

    // text: the message; font: the box's; screen: the room the box may take
    // (the screen's available area).
    MessageBoxLayout(const QString& text, const QFont& font, const QRect& screen);

    // The text as shown: one line per line of the box ('\n' between them).
    const QString& Shown() const { return m_shown; }
    QSize BoxSize() const { return m_box; }
    QRect TextRect() const { return m_text; }
    // The buttons' top edge, and how far right of the template's places
    // they move so that they stay centred in a wider box.
    int ButtonTop() const { return m_buttonTop; }
    int ButtonShift() const { return m_buttonShift; }
    // Whether a path had to be shortened to fit on the screen.
    bool PathShortened() const { return m_shortened; }

    // The text broken into lines no wider than width: at spaces and wherever
    // the language allows, a long path after its separators, a word longer
    // than a line anywhere. Lines joined by '\n'.
    static QString BreakIntoLines(const QString& text, const QFont& font, int width);

private:
    QString m_shown;
    QSize m_box;
    QRect m_text;
    int m_buttonTop = 0;
    int m_buttonShift = 0;
    bool m_shortened = false;
};

#pragma once
// A two-state bitmap button: the state (1 or 0), set only by the owning
// screen, chooses one of two sets of normal, hover and pressed bitmaps.
// Screens read the state back to know whether a function is on; a click only
// sends BN_CLICKED. Captions live in the art: the button draws none.
//
// A state change or new bitmaps show at once. When the chosen bitmap id is 0
// (or unknown to the artwork) the button keeps the picture it drew last; at
// first there is none and the parent shows through. The button takes the size
// of the bitmap it shows.
//
// With hover notices on, WM_CTRL_HOVER (mouse key flags, control id) is sent
// once per entry of the mouse. With auto-repeat on, a held left button posts
// WM_XPBTN_REPEAT (control id, count 1, 2, ...) every kRepeatTimerMs.
#include "controls/ButtonBase.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <array>

class TwoStateButton : public ButtonBase {
public:
    static constexpr UINT kRepeatTimer = 7;
    static constexpr UINT kRepeatTimerMs = 80;
    // The wave played by the hover sound, whatever name was given.
    static constexpr const char* kHoverWave = "IDR_WAVE1";

    explicit TwoStateButton(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~TwoStateButton() override;

    // State 1 normal, hover and pressed, then state 0's; draws at once.
    void SetBitmaps(UINT normal1, UINT hover1, UINT pressed1, UINT normal0, UINT hover0,
                    UINT pressed0);
    // Draws at once.
    void SetState(int state);
    int GetState() const { return m_nState; }

    // Members no screen uses.
    void SetAutoRepeat(BOOL on);
    // Entering the button beeps when name is empty, and plays the wave
    // kHoverWave for any other name; without a name nothing sounds.
    void SetHoverSound(BOOL on, const char* name = nullptr);
    void SetDisabledLookBitmaps(UINT state1, UINT state0);
    // Draws the disabled-look bitmap of the state, and disables the button
    // (enables it again when off).
    void SetDisabledLook(BOOL on);
    void SetFixedLookBitmaps(UINT state0, UINT state1);
    // Draws the fixed-look bitmap of the state whatever the mouse does.
    void SetFixedLook(BOOL on);
    // A label (not owned) repainted after each drawing while the button has a
    // caption.
    void SetCompanionLabel(QWidget* label);
    void SetCaptionColors(COLORREF normal, COLORREF hover, COLORREF pressed);
    std::array<COLORREF, 3> GetCaptionColors() const { return m_crCaption; }
    void SetCaptionFont(const QFont& font);
    const QFont& GetCaptionFont() const { return m_captionFont; }
    // A caption used instead of the window text when use is on.
    void SetStoredCaption(const QString& caption, BOOL use);
    QString GetCaption() const;
    void SetHover(BOOL hover);
    BOOL GetHover() const { return IsHover(); }
    int GetRepeatCount() const { return m_nRepeat; }

    // The bitmap id the state and the mouse choose (0: keep the last picture).
    UINT ChosenBitmap() const;
    const qx::button::XPBitmaps& GetBitmaps() const { return m_ids; }

    void OnTimer(UINT id) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void OnLookChanged() override { Draw(false); }
    void OnHoverChanged() override;
    void OnLeftPress() override;
    void OnLeftRelease() override;
    void CancelHold() override;

private:
    // Chooses the picture and the size; now repaints before returning.
    void Draw(bool now);
    void StopRepeat();

    std::array<COLORREF, 3> m_crCaption = {0, 255, 255};
    qx::button::XPBitmaps m_ids;
    bool m_bHoverSound = false;
    int m_nState = 1;
    bool m_bFixedLook = false;
    QFont m_captionFont;
    QString m_strCaption;
    bool m_bUseCaption = false;
    QString m_strSoundName;
    bool m_bSoundNameSet = false;
    bool m_bDisabledLook = false;
    bool m_bAutoRepeat = false;
    QPointer<QWidget> m_companionLabel;
    int m_nRepeat = 0;
    // The picture on show, kept while the chosen id is 0.
    UINT m_nShownId = 0;
    QPixmap m_pmShown;
};

#pragma once
// The master-level strip: the master-volume panel left of the channel strips. A
// fader and an edit set the device's master level (positions kMasterLevelMin..
// kMasterLevelMax, model/SystemItems.h: shown as -60..+6 dB, 0 = OFF), and
// the Mixer button swaps the output page for
// the mixer page. Like the channel strips it writes nothing into the model:
// it posts to its owner, the main view, whose strip bar stores the level and
// swaps the pages.
//
//   WM_GAIN_LEVEL (posted; 737, the position): a fader drag (every moving
//     notice) or release, a committed edit, a spin step;
//   WM_MIXER_TOGGLE (posted; 737, new state): a click on the Mixer button, which
//     then shows that state (1 down: the mixer page).
//
// Enter and Escape move the focus to the strip and go no further, so an edit
// being typed in commits and the strip never acts as a dialog.
//
// User-interface thread only.
#include "model/SystemItems.h"
#include "platform/Wnd.h"

#include <QPixmap>
#include <QWidget>
#include <array>

class BitButton;
class BitmapSlider;
class DeviceData;
class NumEdit;
class NumSpin;

class MasterLevelStrip : public QWidget, public qx::Wnd {
public:
    static constexpr int IDD = 737; // template number, and the id the strip reports with
    static constexpr int kWidth = 103, kHeight = 242;

    // Creates the strip with its controls and runs its initial step.
    explicit MasterLevelStrip(QWidget* parent = nullptr);
    ~MasterLevelStrip() override;

    void SetOwner(qx::Wnd* owner) { m_pOwner = owner; }
    qx::Wnd* GetOwner() const { return m_pOwner; }
    void SetData(DeviceData* data) { m_pData = data; }

    void SetBackground(int bitmapId);
    int GetBackground() const { return m_nBackground; }
    // Forwarded to the fader; the thumbs are drawn colour-keyed.
    void SetFaderChannelBitmap(int channel, int activeChannel);
    void SetFaderThumbBitmap(int thumb, int activeThumb);
    void SetFaderRange(int lower, int upper);
    std::array<int, 2> GetFaderRange() const { return m_faderRange; }
    // The Mixer button's looks of the current language; the edit's "OFF".
    void ApplyLanguage();

    // The fader, then the edit, show the position limited to the master
    // level's range. Posts nothing.
    void SetLevel(int position);
    // The fader's position.
    int GetLevel() const;
    // The Mixer button: down while the mixer page is shown. Posts nothing.
    void SetMixerState(BOOL down);
    BOOL GetMixerState() const;

    BitmapSlider* Fader() const { return m_fader; }
    NumEdit* Edit() const { return m_edit; }
    NumSpin* Spin() const { return m_spin; }
    BitButton* MixerButton() const { return m_mixer; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(qx::MSG* pMsg) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnInitDialog();
    void OnFader(UINT msg);
    void OnLevelCommand();
    void OnMixerClicked();
    void Post(UINT msg, LPARAM lParam);

    qx::Wnd* m_pOwner = nullptr;
    DeviceData* m_pData = nullptr;
    int m_nBackground = 0;
    QPixmap m_background;
    std::array<int, 2> m_faderRange{kMasterLevelMin, kMasterLevelMax};

    BitmapSlider* m_fader = nullptr; // 2816
    NumEdit* m_edit = nullptr;       // 2812
    NumSpin* m_spin = nullptr;       // 2814, never shown
    BitButton* m_mixer = nullptr;    // 2819
};

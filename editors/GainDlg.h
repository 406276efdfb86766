#pragma once
// The gain strip (template 737: the master level and the Mixer button),
// standing in until the strip is built. It keeps what the view gives it.
#include "editors/StandIn.h"

#include <array>

class CKTV_Data;

class CGainDlg : public CStandInPanel {
public:
    static constexpr int IDD = 737;
    static constexpr int kWidth = 103, kHeight = 242;

    explicit CGainDlg(QWidget* parent = nullptr);

    void SetOwner(qx::Wnd* owner) { m_pOwner = owner; }
    qx::Wnd* GetOwner() const { return m_pOwner; }
    void SetData(CKTV_Data* data) { m_pData = data; }

    void SetBackground(int bitmapId) { m_nBackground = bitmapId; }
    int GetBackground() const { return m_nBackground; }
    void SetFaderChannelBitmap(int channel, int activeChannel) { m_faderChannel = {channel, activeChannel}; }
    void SetFaderThumbBitmap(int thumb, int activeThumb) { m_faderThumb = {thumb, activeThumb}; }
    void SetFaderRange(int lower, int upper) { m_faderRange = {lower, upper}; }
    std::array<int, 2> GetFaderRange() const { return m_faderRange; }
    void ApplyLanguage() {}

    // The master level position 0..66 on the fader and the edit.
    void SetLevel(int position) { m_nLevel = position; }
    int GetLevel() const { return m_nLevel; }
    // The Mixer button: down while the mixer page is shown.
    void SetMixerState(BOOL down) { m_bMixerDown = down; }
    BOOL GetMixerState() const { return m_bMixerDown; }

private:
    qx::Wnd* m_pOwner = nullptr;
    CKTV_Data* m_pData = nullptr;
    int m_nBackground = 0;
    std::array<int, 2> m_faderChannel{};
    std::array<int, 2> m_faderThumb{};
    std::array<int, 2> m_faderRange{0, 66};
    int m_nLevel = 0;
    BOOL m_bMixerDown = FALSE;
};

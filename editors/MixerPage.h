#pragma once
// The mixer page: eight mix strips, one per output, in the place of the
// output page while the master-level strip's Mixer button is down. It places and
// reloads its strips and passes their change messages on to its owner, the
// main view:
//
//   WM_MIX_CHANGED from a strip -> WM_MIX_CHANGED_FWD (posted, the same
//   parameters) to the owner.
//
// The page draws its background (the row and channel labels) at its top-left
// and the page ground below it; the language chooses the background at every
// paint. User-interface thread only.
#include "editors/MixStrip.h"
#include "platform/Resources.h"
#include "platform/Wnd.h"

#include <QPixmap>
#include <QWidget>
#include <array>

class DeviceData;

class MixerPage : public QWidget, public qx::Wnd {
public:
    static constexpr int IDD = 903;
    static constexpr int kWidth = 1250, kHeight = 673;
    static constexpr int kStripCount = 8;

    explicit MixerPage(QWidget* parent = nullptr);
    ~MixerPage() override;

    void SetOwner(qx::Wnd* owner) { m_pOwner = owner; }
    void SetData(DeviceData* data) { m_pData = data; }

    // Creates and places the eight strips (x 140 i + 127 for i < 4, else
    // 140 i + 126; y 12), then RefreshAll.
    void InitStrips();
    // Every strip reloads its rows from the current image.
    void RefreshAll();
    void ApplyLanguage();

    // The strip of output 0..7, or null.
    MixStrip* GetStrip(int output) const;
    // Where strip i sits on the page.
    static QRect StripRect(int i);

    LRESULT OnMixChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qx::Wnd* m_pOwner = nullptr;
    DeviceData* m_pData = nullptr;
    std::array<MixStrip*, kStripCount> m_strips{};
    qx::ShownBitmap m_background; // 905 in Chinese, else 906
};

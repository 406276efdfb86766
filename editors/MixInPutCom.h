#pragma once
// The mixer page (template 903): eight mix strips, one per output, standing
// in until the page is built. It places its strips, reloads them from the
// current image and passes their change messages on to the view.
#include "editors/RouteMixCom.h"
#include "editors/StandIn.h"

#include <array>

class CKTV_Data;

class CMixInPutCom : public CStandInPanel {
public:
    static constexpr int IDD = 903;
    static constexpr int kWidth = 1250, kHeight = 673;

    explicit CMixInPutCom(QWidget* parent = nullptr);

    void SetOwner(qx::Wnd* owner) { m_pOwner = owner; }
    void SetData(CKTV_Data* data) { m_pData = data; }

    // Creates and places the eight strips (x 140 i + 127 for i < 4, else
    // 140 i + 126; y 12), then RefreshAll.
    void InitStrips();
    // Every strip reloads its rows from the current image.
    void RefreshAll();
    void ApplyLanguage() {}

    // The strip of output 0..7, or null.
    CRouteMixCom* GetStrip(int output) const;

    // WM_MIX_CHANGED from a strip: posted on to the owner as
    // WM_MIX_CHANGED_FWD with the same parameters.
    LRESULT OnMixChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    qx::Wnd* m_pOwner = nullptr;
    CKTV_Data* m_pData = nullptr;
    std::array<CRouteMixCom*, 8> m_strips{};
};

#pragma once
// One equaliser band or crossover filter of a channel: a parametric band
// (PEQ), a low or high shelf, or the channel's high-pass or low-pass filter.
//
// A band holds what the device receives for it, the frequency last sent to
// the device (which trails the set frequency by at most one octave per send),
// its change flag for the change scheduler, its magnitude response and the
// geometry that the response graph draws and hit-tests. Graph coordinates:
// the curve area starts 40 pixels from the left and 10 from the top, and every
// stored point, handle and box is already shifted by (+40, +10).
//
// Threads: bands belong to the UI thread, except that the change scheduler
// steps and packs them on the I/O thread. Every write of a value the device
// receives (frequency, sent frequency, gain, flat, forced bypass, bandwidth,
// class, slope, type) and of the change flag happens under the model lock;
// the geometry and the response are UI-thread state. The linked fader is
// called on the UI thread, after the model lock is released.
#include "model/FilterResponse.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>

class ILinkedFader;
namespace qx {
class Archive;
}

class CFilter
{
public:
    // Band types.
    static constexpr int kPeq = 0;
    static constexpr int kLowShelf = 1;
    static constexpr int kHighShelf = 2;
    static constexpr int kHighPass = 3;
    static constexpr int kLowPass = 4;

    // Crossover classes.
    static constexpr int kLinkwitzRiley = 0;
    static constexpr int kBessel = 1;
    static constexpr int kButterworth = 2;

    static constexpr int kSlopeOff = 7;        // crossover slope code "OFF"
    static constexpr int kZeroGainCode = 200;  // gain code of 0 dB
    static constexpr int kMaxBandwidthStep = 295;
    static constexpr int kAreaPoints = kResponsePoints + 2;
    static constexpr int kArchiveSize = 48;    // bytes Serialize writes

    CFilter();
    virtual ~CFilter();
    CFilter(const CFilter&) = delete;
    CFilter& operator=(const CFilter&) = delete;

    // --- Graph state, read and set by the response graph -------------------
    CRect m_rcHandle;                 // 16 x 16 band or cut-off handle
    CRect m_rcWidthLeft;              // 8 x 8 bandwidth handles
    CRect m_rcWidthRight;
    CPoint m_ptArea[kAreaPoints];     // 0 dB anchor, the 241 response points, 0 dB anchor
    CRect m_rcInfo;                   // where the label is drawn
    int m_bHover = 0;
    int m_bHoverLeft = 0;
    int m_bHoverRight = 0;
    int m_bDragging = 0;
    int m_bDraggingLeft = 0;
    int m_bDraggingRight = 0;

    // --- Setters -------------------------------------------------------------
    // user: nonzero for an edit by the user (the change flag takes
    // g_nChangeMark and the sent frequency trails), zero while the model is
    // built or loaded.
    void SetFreq(int hz, int user);
    void SetSendFreq(int hz);
    void SetGain(int step);              // 0..400: step * 0.1 - 20 dB
    void SetBandwidth(int step);         // 0..295: step * 0.01 + 0.05 octaves
    void SetSlope(int code, int user);
    void SetFilterClass(int filterClass, int user);
    void SetType(int type);
    void SetBypass(int flag);
    void ForceBypass(int flag);
    void Reset(int hz);
    void SetFreqLock(int flag);
    void SetEqBand(int flag);
    void SetSlopeSet(int slopeSet);
    void SetBandIndex(int index);
    void SetDragMode(int mode);
    // Links the band's gain fader (nullptr unlinks). The band does not own it.
    void SetLinkedEdit(ILinkedFader* fader);
    // Moves the sent frequency one octave step toward the frequency.
    void StepSendFreq(int value);
    void SetPlotRect(const CRect& rect);
    // Copies the device values of other; the sent frequency becomes other's
    // frequency. Band index, frequency lock, slope set, drag mode and EQ-band
    // flag stay. No mark.
    void CopyFrom(const CFilter& other);
    // Kind 0 PEQ; 1, 2 low shelf 6 / 12 dB/oct; 3, 4 high shelf 6 / 12 dB/oct.
    // A low shelf is kept at or below 2000 Hz, a high shelf at or above it.
    void SetShelfKind(int kind);
    // Store the value only.
    void SetGainRaw(double dB);
    void SetBandwidthRaw(double octaves);

    // --- Getters -------------------------------------------------------------
    int GetType() const { return m_nType; }
    int GetFreq() const { return m_nFreq; }
    int GetFrequency() const { return m_nFreq; }
    int GetSendFreq() const;
    int GetFilterClass() const { return m_nClass; }
    int GetSlope() const { return m_nSlope; }
    int GetChanged() const;
    int GetFreqLock() const { return m_bFreqLock; }
    int GetBandIndex() const { return m_nBandIndex; }
    int GetSlopeSet() const { return m_nSlopeSet; }
    int GetDragMode() const { return m_nDragMode; }
    int IsEqBand() const { return m_bEqBand; }
    double GetGain() const { return m_dGain; }
    double GetBandwidth() const { return m_dBandwidth; }
    int IsFlat() const { return m_bFlat; }
    int IsForceBypassed() const { return m_bForceBypass; }
    // The forced-bypass flag when it is set, else the flat flag.
    int IsBypassed() const { return m_bForceBypass ? m_bForceBypass : m_bFlat; }
    BYTE GetTypeByte() const { return BYTE(m_nType); }
    BYTE GetSlopeByte() const { return BYTE(m_nSlope); }
    BYTE GetBandIndexByte() const { return BYTE(m_nBandIndex); }
    ILinkedFader* GetLinkedEdit() const { return m_pLinkedFader; }
    int GetPlotWidth() const { return m_nPlotWidth; }
    int GetPlotHeight() const { return m_nPlotHeight; }
    const FilterResponse& GetResponse() const { return m_dResponse; }
    const QString& GetLabel() const { return m_strLabel; }

    // --- Device codes --------------------------------------------------------
    // 200 while bypassed, else trunc((gain + 20) * 10 + 0.5): 0..400.
    int GetGainCode() const;
    // The code of the stored gain, whether the band is bypassed or not (equal
    // to GetGainCode while the band is active or flat at exactly 0 dB).
    int RawGainCode() const;
    // The bandwidth step 0..295.
    int GetBandwidthCode() const;
    // 0 PEQ, 1 + slope for a low shelf, 3 + slope for a high shelf.
    int GetShelfCode() const;

    // --- Texts (Chinese where the program has them, by g_bChinese) ----------
    QString GetFreqText() const;
    QString GetGainText() const;
    QString GetBandwidthText() const;
    QString GetQText() const;
    QString GetClassText() const;
    QString GetShelfSlopeText() const;
    QString GetSlopeText() const;
    QString GetTypeText() const;
    // Builds, stores and returns the graph label.
    QString BuildLabel();

    // --- Graph operations (graph-window pixels) ------------------------------
    void BeginDrag(CPoint point);
    void BeginDrag(int x, int y) { BeginDrag(CPoint(x, y)); }
    void BeginWidthDrag(int x);
    void BeginWidthDrag(int x, int /*y*/) { BeginWidthDrag(x); }
    // PEQ and shelves: 1 when the frequency or the gain code changed.
    int DragBand(CPoint point);
    int DragBand(int x, int y) { return DragBand(CPoint(x, y)); }
    int DragBandwidth(int x);
    int DragBandwidth(int x, int /*y*/) { return DragBandwidth(x); }
    // High-pass and low-pass: limit is the other crossover's frequency.
    int DragCutoff(CPoint point, int limit);
    int DragCutoff(int x, int y, int limit) { return DragCutoff(CPoint(x, y), limit); }

    // --- Layouts -------------------------------------------------------------
    void LayoutBandHandle();   // EQ bands: handle, label box, bandwidth handles
    void LayoutWidthHandles();
    void LayoutCutoffHandle(); // high-pass and low-pass

    // --- Response ------------------------------------------------------------
    void CalcResponse();
    void CalcPeq();
    void CalcShelf();
    void CalcHighPass();
    void CalcLowPass();

    // --- Storage -------------------------------------------------------------
    // The ten stored fields, in archive order.
    struct StoredFields
    {
        std::int32_t type, freq, sendFreq;
        double gain;
        std::int32_t forceBypass, flat;
        double bandwidth;
        std::int32_t filterClass, slope, bandIndex;
    };
    // Stores or loads the 48 bytes; a failed load changes nothing.
    bool Serialize(qx::Archive& ar);
    // The two halves of a load, so that an owner can load several bands all
    // or nothing.
    static bool ReadStored(qx::Archive& ar, StoredFields& fields);
    void ApplyStored(const StoredFields& fields);

private:
    friend class ILinkedFader; // unlinks itself when it goes away

    StoredFields Stored() const;
    FilterShape Shape() const;
    void SetResponse(const FilterResponse& values);
    void ZeroResponse();
    void Relayout();
    bool IsZeroGain() const { return RawGainCode() == kZeroGainCode; }
    void TellFader(bool gain, int value);
    QString GainLabelText() const;

    FilterResponse m_dResponse{};
    CPoint m_ptDragOffset;
    int m_nWidthOffsetLeft = 0;
    int m_nWidthOffsetRight = 0;
    ILinkedFader* m_pLinkedFader = nullptr;
    int m_nType = kPeq;
    int m_nFreq = 1000;
    int m_nSendFreq = 20;
    int m_nDragMode = 0;
    double m_dGain = 0.0;
    int m_bFlat = 1;
    int m_bForceBypass = 0;
    int m_bSavedForceBypass = 0;
    double m_dBandwidth = 1.17;
    int m_nClass = kLinkwitzRiley;
    int m_nSlope = 2;
    int m_nBandIndex = 0;
    int m_nPlotWidth = 0;
    int m_nPlotHeight = 0;
    int m_bEqBand = 1;
    int m_nChanged = 0;
    int m_nSlopeSet = 0;
    int m_bFreqLock = 1;
    QString m_strLabel;
};

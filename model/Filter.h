#pragma once
// One equaliser band or crossover filter of a channel: a parametric band
// (PEQ), a low or high shelf, or the channel's high-pass or low-pass filter.
//
// A band holds what the device receives for it, the frequency last sent to
// the device (which trails the set frequency by at most one octave per send),
// its change flag for the change scheduler and its magnitude response. Where
// the graph draws its handles, and what a drag of them sets, is the graph's
// (editors/GraphHandles.h); a drag writes through the setters here.
//
// The response is computed when it is read: every setter that changes it
// records the band's shape and marks the response stale, and GetResponse
// computes it from the shape recorded last. So a burst of edits (a file
// load, a drag) costs one computation, at the next drawing.
//
// Threads: bands belong to the UI thread, except that the change scheduler
// steps and packs them on the I/O thread. Every write of a value the device
// receives (frequency, sent frequency, gain, flat, forced bypass, bandwidth,
// class, slope, type), of the change flag and of the recorded shape happens
// under the model lock; the stale mark is atomic, and the response is
// computed under the model lock by its reader, the UI thread (the sent
// frequency, which the I/O thread steps, is not part of it). The following fader
// is called on the UI thread, after the model lock is released.
#include "model/FilterResponse.h"
#include "platform/WinTypes.h"

#include <QString>
#include <atomic>

class IBandFollower;
namespace qx {
class Archive;
}

class Filter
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
    static constexpr int kArchiveSize = 48;    // bytes Serialize writes

    Filter();
    virtual ~Filter();
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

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
    // Sets the fader that follows the band's gain (nullptr: none). The band
    // does not own it.
    void SetFollower(IBandFollower* fader);
    // Moves the sent frequency one octave step toward the frequency.
    void StepSendFreq(int value);
    // Copies the device values of other; the sent frequency becomes other's
    // frequency. Band index, frequency lock, slope set, drag mode and EQ-band
    // flag stay. No mark.
    void CopyFrom(const Filter& other);
    // Kind 0 PEQ; 1, 2 low shelf 6 / 12 dB/oct; 3, 4 high shelf 6 / 12 dB/oct.
    // A low shelf is kept at or below 2000 Hz, a high shelf at or above it.
    void SetShelfKind(int kind);
    // Store the value only.
    void SetGainRaw(double dB);
    void SetBandwidthRaw(double octaves);
    // The graph's move of the band's handle: the gain takes the code at once
    // (0 dB sets flat, any other gain clears flat and forced bypass); the
    // frequency goes through SetFreq (which marks) when it or the gain code
    // changed, or always when `always`; a low shelf left above 2000 Hz or a
    // high shelf below it is set to 2000 Hz. The following fader hears the gain
    // code. Returns 1 when SetFreq was called with the frequency.
    int MoveTo(int hz, int gainCode, bool always);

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
    IBandFollower* GetFollower() const { return m_pFollower; }
    // Computed now when stale (under the model lock). Read on the UI thread.
    const FilterResponse& GetResponse() const;
    const QString& GetLabel() const { return m_strLabel; }

    // --- Device codes --------------------------------------------------------
    // trunc((dB + 20) * 10 + 0.5), limited to the int range (NaN: 0).
    static int GainCodeOf(double dB);
    // trunc((octaves - 0.05) / 0.01 + 0.05), likewise.
    static int BandwidthCodeOf(double octaves);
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

    // --- Response ------------------------------------------------------------
    // Records the band's shape for its response and marks it stale (a shape
    // of no known type keeps the one recorded before). Every setter that
    // changes the response calls it, under the model lock.
    void CalcResponse();
    // The four shapes, computed at once.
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
    friend class IBandFollower; // takes itself off the band when it goes away

    StoredFields Stored() const;
    FilterShape Shape() const;
    void SetResponse(const FilterResponse& values);
    bool IsZeroGain() const { return RawGainCode() == kZeroGainCode; }
    void TellFader(bool gain, int value);
    QString GainLabelText() const;

    mutable FilterResponse m_dResponse{};
    FilterShape m_responseShape;                   // what the response is computed from
    mutable std::atomic<bool> m_bResponseStale{false};
    IBandFollower* m_pFollower = nullptr;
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
    int m_bEqBand = 1;
    int m_nChanged = 0;
    int m_nSlopeSet = 0;
    int m_bFreqLock = 1;
    QString m_strLabel;
};

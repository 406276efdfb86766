#pragma once
// The vertical fader of the program: a channel (track) bitmap and a thumb
// bitmap from the artwork, moved with the mouse, the keys and the wheel.
//
// The position is stored inverted: the stored value counts from the top end
// of the travel (0 = top) over 0..maximum, the value a screen reads is
// maximum - stored (+ 80 in scale mode 10), and the messages to the parent
// carry the stored value:
//   WM_SLIDER_MOVING (posted; id, stored): every 50 ms of a drag in which the
//     thumb moved, and when the slider gains the focus;
//   WM_SLIDER_MOVED (posted; id, stored): at the left button's release, after
//     each moving key and after every wheel turn;
//   WM_CTRL_HOVER (sent; mouse key flags, id): on a move to a new point while
//     no drag runs, when hover notices are on.
#include "controls/SliderBuddy.h"
#include "controls/SliderMath.h"
#include "model/BandFollower.h"
#include "platform/Wnd.h"

#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

class BitmapSlider : public QWidget, public qx::Wnd, public IBandFollower {
public:
    static constexpr UINT kDragTimer = 5;      // WM_SLIDER_MOVING while dragging
    static constexpr UINT kDragTimerMs = 50;
    static constexpr COLORREF kKeyFromPixel = 0xFF000000; // take the key from pixel x, y

    explicit BitmapSlider(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~BitmapSlider() override;

    // Bitmaps by resource id. id 0 unloads. activeId 0 means none. With
    // transparent, the colour (or, for kKeyFromPixel, the colour of pixel
    // x, y) is see-through. FALSE when a bitmap cannot be loaded.
    BOOL SetChannelBitmap(UINT id, UINT activeId, BOOL transparent = FALSE,
                          COLORREF colour = kKeyFromPixel, int x = 0, int y = 0);
    BOOL SetThumbBitmap(UINT id, UINT activeId, BOOL transparent = FALSE,
                        COLORREF colour = kKeyFromPixel, int x = 0, int y = 0);
    // The thumb drawn while the slider is disabled; its mask (key at pixel
    // 0, 0) then serves the normal, active and disabled thumbs.
    BOOL SetDisabledThumbBitmap(UINT id);

    void SetRange(int minimum, int maximum, BOOL redraw = FALSE); // 0..maximum
    void SetMargins(int left, int top, int right, int bottom);
    void SetScaleMode(int mode);
    void SetPos(int value) override;        // not limited: the caller passes a value of the range
    int GetPos() const;
    void SetPosFromFreq(int hz) override;   // modes 1 and 2 map the frequency; every mode limits
    void SetNotifyMouseMove(BOOL notify);
    void SetBuddyEdit(ISliderBuddy* buddy);
    void SetHighlight(BOOL on);
    void EnableSlider(BOOL enable);
    BOOL IsSliderEnabled() const { return m_bEnable; }

    // Members no screen uses.
    int GetStoredPos() const { return m_nPos; }
    void SetStoredPos(int stored) { SetPosClamped(stored); }
    double GetPosFreq() const;              // the frequency-table entry of the position
    void SetPageSize(int page);
    int GetPageSize() const { return m_nPage; }

    int GetRangeMax() const { return m_nMax; }
    // The ids of the thumb bitmaps loaded (-1 and 0 when none).
    int GetThumbBitmapId() const { return m_nThumbId; }
    int GetActiveThumbBitmapId() const { return m_nActiveThumbId; }
    int GetScaleMode() const { return m_nScaleMode; }
    bool IsHighlighted() const { return m_bFocus; }
    bool IsDragging() const { return m_bLButtonDown; }

    // The arithmetic of the current bitmaps and margins.
    qx::slider::Geometry Geometry() const;
    int PosToPixel(int stored) const;
    int PixelToPos(int y) const;
    // Limits stored to the range, stores it and repaints.
    void SetPosClamped(int stored);

    void OnTimer(UINT id) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Art {
        QImage image;
        QImage mask; // Alpha8: 0 see-through, 255 drawn; null draws the image as it is
    };
    static bool LoadArt(UINT id, Art& art, bool transparent, COLORREF colour, int x, int y);
    static QImage PrepareMask(QImage& image, QRgb key);
    static void DrawTransparentBitmap(QPainter& p, const QRect& target, const Art& art,
                                      const QImage& mask, QPoint source);
    void Notify(UINT msg);
    ISliderBuddy* Buddy() const;

    ISliderBuddy* m_pBuddyEdit = nullptr;
    QPointer<QObject> m_buddyGuard;
    int m_nScaleMode = qx::slider::kScalePlain;
    std::optional<QCursor> m_hHandCursor;
    bool m_bNotifyMouseMove = false;
    std::optional<QPoint> m_ptLastMouse;
    int m_nMax = 100;
    int m_nPos = 0;
    int m_nPage = 13;
    int m_nWidth = 0, m_nHeight = 0;           // channel
    int m_nThumbWidth = 0, m_nThumbHeight = 0;
    int m_nMarginLeft = 0, m_nMarginRight = 0, m_nMarginTop = 0, m_nMarginBottom = 0;
    int m_nMouseOffset = 0;
    int m_nWheelRemainder = 0;
    bool m_bMoved = false;
    bool m_bChannelActive = false, m_bThumbActive = false;
    bool m_bTransparentChannel = false, m_bTransparentThumb = false;
    bool m_bThumb = false, m_bChannel = false;
    bool m_bLButtonDown = false;               // dragging
    bool m_bFocus = false;                     // highlighted
    bool m_bEnable = true;
    Art m_channel, m_channelActive, m_thumb, m_thumbActive, m_thumbDisabled;
    int m_nThumbId = -1;
    int m_nActiveThumbId = 0;
};

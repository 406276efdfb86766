#pragma once
// An image button drawn from PNG images with transparency over its parent:
// hover, pressed and checked looks, two disabled looks, and optionally a
// second set of the six enabled looks for the second language (shown while
// Chinese() is set). The checked flag is the owning screen's; a click only
// sends BN_CLICKED. It draws no caption.
//
// The pictures of all looks are composed once, at the first paint, over a
// transparent ground: a look without an image repeats the picture composed
// before it (kPngComposeOrder), the first one is transparent. A paint then
// only draws the chosen picture, and the parent beneath always shows through
// its transparent pixels, whatever the parent paints now. Images set after the
// composition make the next paint compose again; a language switch does not.
#include "controls/ButtonBase.h"
#include "controls/PngImage.h"

#include <QPixmap>
#include <array>
#include <memory>

class BtnPng : public ButtonBase {
public:
    explicit BtnPng(QWidget* parent = nullptr, int id = 0, const QRect& rect = {});
    ~BtnPng() override;

    // Every kind is painted by the class; kinds 2 and 4 paint nothing.
    void Attach(UINT style) override;
    int GetKind() const { return m_nKind; }

    // The unchecked images. The button takes the normal image's size and comes
    // to the top of its siblings; a normal image that does not load leaves the
    // size as it is.
    void SetImages(UINT normal, UINT hover, UINT pressed);
    void SetCheckedImages(UINT normal, UINT hover, UINT pressed);
    // The second-language set: the six enabled looks.
    void SetImages6(UINT normal, UINT hover, UINT pressed, UINT checkedNormal, UINT checkedHover,
                    UINT checkedPressed);
    // Repaints (after a language switch); never composes again.
    void Redraw();

    // Nothing when the value is the same; unchecking takes the hover look off
    // the hover partners.
    void SetCheck(BOOL check);
    BOOL GetCheck() const { return m_bChecked; }
    void SetTag(int tag);
    int GetTag() const { return m_nTag; }
    void SetHoverPartnerButtons(BtnPng* first, BtnPng* second);

    // Members no screen uses.
    // The disabled images; the button takes the first one's size like SetImages.
    void SetDisabledImages(UINT unchecked, UINT checked);
    // A rotate-flip type applied to every image as it is composed (see
    // qx::button::RotateFlip).
    void SetRotateFlip(int type);

    // The picture the next paint draws (qx::button::PngPicture), a composed
    // picture (null before the composition), and how often the pictures were
    // composed.
    int Picture() const;
    QImage ComposedPicture(int picture) const;
    int CompositionCount() const { return m_nCompositions; }
    bool IsSecondSetLoaded() const { return m_bSecondSet; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void OnHoverChanged() override;

private:
    void LoadImage(int picture, UINT id);
    // Takes the size of an image, if it loaded, and comes to the top.
    void TakeSizeOf(int picture);
    void Compose();
    void Discard();

    std::array<std::unique_ptr<PngResourceImage>, qx::button::kPngPictures> m_images;
    std::array<QPixmap, qx::button::kPngPictures> m_pictures;
    bool m_bComposed = false;
    int m_nCompositions = 0;
    BOOL m_bChecked = FALSE;
    int m_nKind = qx::button::kOwnerDrawn;
    bool m_bSecondSet = false;
    QSize m_imageSize;
    int m_nRotateFlip = 0;
    int m_nTag = -1;
};

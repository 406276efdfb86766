/*
 * Keeps one loaded image per look and turns them into ready pixmaps that painting picks from. The
 * image setters fill m_images and call Discard; the next paint runs Compose to rebuild m_pictures,
 * then draws the one Picture names. That choice is made at paint time from the enabled, checked,
 * hover and pressed flags and the language, so a state change needs no more than update().
 */
#include "controls/BtnPng.h"

#include "controls/UiThread.h"
#include "model/SharedGlobals.h"

#include <QPainter>

using namespace qx;
using namespace qx::button;

BtnPng::BtnPng(QWidget* parent, int id, const QRect& rect)
    : ButtonBase(parent, id, rect, true, HoverNotice::EveryMove), m_imageSize(size())
{
    Attach(BS_PUSHBUTTON);
}

BtnPng::~BtnPng() = default;

void BtnPng::Attach(UINT style)
{
    QX_UI_THREAD_ONLY();
    ButtonBase::Attach(style);
    // The kind decides whether paintEvent draws: style 0xB has both low bits set and gives kind 2,
    // style 9 gives kind 4, and both leave the button unpainted.
    m_nKind = KindFromStyle(style);
    update();
}

// --- Images -----------------------------------------------------------------------

void BtnPng::LoadImage(int picture, UINT id)
{
    auto image = std::make_unique<PngResourceImage>();
    image->Load(id);
    // The slot is filled even when the load yields a null image. Compose treats such a slot as a
    // transparent picture, whereas an empty slot repeats the picture before it.
    m_images[std::size_t(picture)] = std::move(image);
}

// LoadImage must have filled the slot first, since the pointer is dereferenced unchecked.
// m_imageSize is also the canvas size for Compose, so every look is stretched to it.
void BtnPng::TakeSizeOf(int picture)
{
    const PngResourceImage& image = *m_images[std::size_t(picture)];
    if (!image.IsNull()) {
        m_imageSize = image.Image().size();
        resize(m_imageSize);
    } else {
        m_imageSize = size(); // nothing to size by: the button keeps its size
    }
    raise();
}

void BtnPng::SetImages(UINT normal, UINT hover, UINT pressed)
{
    QX_UI_THREAD_ONLY();
    LoadImage(kPngNormal, normal);
    LoadImage(kPngHover, hover);
    LoadImage(kPngPressed, pressed);
    TakeSizeOf(kPngNormal);
    Discard();
}

void BtnPng::SetCheckedImages(UINT normal, UINT hover, UINT pressed)
{
    QX_UI_THREAD_ONLY();
    LoadImage(kPngCheckedNormal, normal);
    LoadImage(kPngCheckedHover, hover);
    LoadImage(kPngCheckedPressed, pressed);
    Discard();
}

void BtnPng::SetImages6(UINT normal, UINT hover, UINT pressed, UINT checkedNormal,
                         UINT checkedHover, UINT checkedPressed)
{
    QX_UI_THREAD_ONLY();
    const UINT ids[] = {normal, hover, pressed, checkedNormal, checkedHover, checkedPressed};
    // The ids must stand in enum order: i = 4 fills slot 6 + 4 = 10, kPngSecondCheckedHover.
    for (int i = 0; i < 6; ++i)
        LoadImage(kPngSecondNormal + i, ids[i]);
    m_bSecondSet = true;
    Discard();
}

void BtnPng::SetDisabledImages(UINT unchecked, UINT checked)
{
    QX_UI_THREAD_ONLY();
    LoadImage(kPngDisabledUnchecked, unchecked);
    LoadImage(kPngDisabledChecked, checked);
    TakeSizeOf(kPngDisabledUnchecked);
    Discard();
}

void BtnPng::SetRotateFlip(int type)
{
    QX_UI_THREAD_ONLY();
    m_nRotateFlip = type;
}

void BtnPng::Discard()
{
    m_bComposed = false;
    m_pictures = {};
    update();
}

// One canvas is carried through the loop and cleared only when a slot holds an image. With just
// normal and hover set, the pressed, checked and disabled pictures all come out as copies of
// hover.
void BtnPng::Compose()
{
    QImage canvas(m_imageSize, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    for (int picture : kPngComposeOrder) {
        const bool second = picture >= kPngSecondNormal && picture <= kPngSecondCheckedPressed;
        // The skipped pixmaps stay null, which is harmless because Picture never picks the second
        // set while m_bSecondSet is false.
        if (second && !m_bSecondSet)
            continue;
        if (const auto& image = m_images[std::size_t(picture)]) {
            canvas.fill(Qt::transparent);
            if (!image->IsNull()) {
                QPainter painter(&canvas);
                // Turning comes before scaling: a 40x20 image turned by 90 degrees becomes 20x40
                // and is then stretched back into a 40x20 canvas.
                painter.drawImage(QRect(QPoint(0, 0), m_imageSize), RotateFlip(image->Image(), m_nRotateFlip));
            }
        }
        m_pictures[std::size_t(picture)] = QPixmap::fromImage(canvas);
    }
    m_bComposed = true;
    ++m_nCompositions;
}

QImage BtnPng::ComposedPicture(int picture) const
{
    if (picture < 0 || picture >= kPngPictures)
        return {};
    return m_pictures[std::size_t(picture)].toImage();
}

// --- State ------------------------------------------------------------------------

int BtnPng::Picture() const
{
    return ChoosePngPicture(IsOwnEnabled(), m_bChecked, IsHover(), IsPressed(), m_bSecondSet && Chinese());
}

void BtnPng::Redraw()
{
    QX_UI_THREAD_ONLY();
    update();
}

void BtnPng::SetCheck(BOOL check)
{
    QX_UI_THREAD_ONLY();
    // Any nonzero value becomes TRUE, so that 2 after 1 counts as no change.
    const BOOL value = check ? TRUE : FALSE;
    if (value == m_bChecked)
        return;
    m_bChecked = value;
    ApplyPartnerHover(m_bChecked, false);
    update();
}

void BtnPng::SetTag(int tag)
{
    QX_UI_THREAD_ONLY();
    m_nTag = tag;
}

void BtnPng::SetHoverPartnerButtons(BtnPng* first, BtnPng* second)
{
    QX_UI_THREAD_ONLY();
    SetHoverPartners(first, second);
}

void BtnPng::OnHoverChanged()
{
    ApplyPartnerHover(m_bChecked, IsHover());
    update();
}

void BtnPng::paintEvent(QPaintEvent*)
{
    if (m_nKind != kOwnerDrawn)
        return;
    if (!m_bComposed)
        Compose();
    QPainter(this).drawPixmap(0, 0, m_pictures[std::size_t(Picture())]);
}

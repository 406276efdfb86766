/*
 * Draws the still pictures behind the level editors with QPainter and registers each painter under
 * a bitmap id. The painters take much of their geometry from LevelArt.h (the control places,
 * FaderArt, MixRowPanel), so wells, captions and scales line up with the controls set on top of
 * them. Small helpers draw text, etched frames, wells and fader caps, and the Paint functions
 * combine them on a new canvas, sharing nothing but constants. RegisterLevelArt hands over id,
 * size and painter; the size given there has to equal the canvas the painter makes.
 */
#include "res/LevelArt.h"

#include "platform/Resources.h"
#include "res/ArtKit.h"
#include "res/ResourceIds.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qx::art {

namespace {

// The flat fill of the row panels and the strips' fader ground: the faders'
// channels are drawn in the same colour so that they sit in the panels seamlessly.
constexpr QRgb kRowPanel = 0xFF262B32;
constexpr QRgb kFrameTitle = pal::kAccent;
constexpr QRgb kOrange = 0xFFF57C00;
constexpr QRgb kGreen = 0xFF1E9E3A;

QFont CaptionFont(bool chinese, int pixelSize, bool bold = true)
{
    // Chinese text needs a family that has its glyphs. It is also never bold: the bold argument
    // counts for English only, so a caller's bold = true has no effect on a Chinese caption.
    QFont font(chinese ? QStringLiteral("WenQuanYi Zen Hei") : QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold && !chinese);
    return font;
}

void Text(QPainter& p, const QRect& rect, const QString& text, bool chinese, int pixelSize, QRgb colour,
          int flags = Qt::AlignCenter, bool bold = true)
{
    // Font and pen are put back afterwards, so a caption in the middle of a painter's work does
    // not change the lines drawn after it.
    p.save();
    p.setFont(CaptionFont(chinese, pixelSize, bold));
    p.setPen(QColor::fromRgb(colour));
    p.drawText(rect, flags, text);
    p.restore();
}

// A one-pixel etched outline: a dark line with a light one inside it.
void Etch(QPainter& p, const QRect& rect)
{
    p.save();
    p.setPen(QColor::fromRgb(pal::kBevelDark));
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // so the -1 keeps the dark line inside rect. The light line is inset by one, hence -2 on its
    // far sides.
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    p.setPen(QColor::fromRgb(Shade(pal::kPanel, 1.6)));
    p.drawRect(rect.adjusted(1, 1, -2, -2));
    p.restore();
}

// A sunken well one pixel around a control's place.
void ControlWell(QPainter& p, const QRect& control)
{
    // The ring lies outside the control, which would otherwise cover it: an edit at 17, 222 of 60
    // x 16 gets a ring from 16, 221 of 62 x 18. The light lines come second and so take the
    // bottom-left and top-right corners.
    const QRect r = control.adjusted(-1, -1, 1, 1);
    p.save();
    p.setPen(QColor::fromRgb(pal::kBevelDark));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor::fromRgb(pal::kBevelLight));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.restore();
}

// An etched frame with its title cut into the top line near the left.
void TitledFrame(QPainter& p, const QRect& rect, const QString& title, bool chinese)
{
    Etch(p, rect);
    const QFont font = CaptionFont(chinese, chinese ? 13 : 12);
    // The width is measured with the same font and size that Text uses below; change one and the
    // gap no longer fits the title. The extra 10 leaves 5 pixels on each side of the centred text.
    const int width = QFontMetrics(font).horizontalAdvance(title) + 10;
    const QRect titleRect(rect.left() + 10, rect.top() - 8, width, 16);
    // Two rows are cleared because the etched top edge is two lines, the dark one on rect.top()
    // and the light one below it. The title box reaches 8 pixels above the frame, so a frame needs
    // that much room over it, and the fill matches only a ground of pal::kPanel.
    Fill(p, QRect(titleRect.left(), rect.top(), titleRect.width(), 2), pal::kPanel);
    Text(p, titleRect, title, chinese, chinese ? 13 : 12, kFrameTitle);
}

// A caption centred over a control of the Advanced dialog.
QRect CaptionOver(const QRect& control)
{
    // The caption takes the rows from top - 19 to top - 4. For an edit at y 222 that is 203 to
    // 218, which leaves two clear rows above the well's ring at 221.
    return QRect(control.center().x() - 52, control.top() - 19, 104, 16);
}

// A rounded cap of any size on the colour key, drawn pixel by pixel (no edge
// blends into the key): a vertical metal gradient, a rim, and a centre line.
QImage PaintCap(int width, int height, QRgb rim, QRgb line)
{
    QImage image = KeyedCanvas(width, height);
    // The centre line is on row height / 2, the same half thumb height that FaderArt::CentreOf
    // adds, so the line points at the scale's tick for the current value.
    const int centre = height / 2;
    for (int y = 0; y < height; ++y) {
        // The first and last rows are shortened by 2 pixels at each end and their neighbours by 1,
        // which rounds the corners. The pixels left out keep the canvas's key colour.
        const int inset = (y == 0 || y == height - 1) ? 2 : (y == 1 || y == height - 2) ? 1 : 0;
        // t runs from 0 on the top row to 1 on the bottom row, so the body's shade falls from 1.35
        // to 0.75. The division needs a height of at least 2.
        const double t = double(y) / (height - 1);
        const QRgb body = Shade(0xFF5A616C, 1.35 - 0.6 * t);
        for (int x = inset; x < width - inset; ++x) {
            const bool edge = x == inset || x == width - 1 - inset || y == 0 || y == height - 1;
            QRgb pixel = body;
            if (edge)
                pixel = rim;
            else if (y == centre)
                pixel = line;
            image.setPixel(x, y, pixel);
        }
    }
    return image;
}

} // namespace

// ---------------------------------------------------------------------------
// The Advanced dialog

QImage PaintAdvancedBackground(bool chinese)
{
    using namespace advanced;
    QImage image = OpaqueCanvas(660, 256, pal::kPanel);
    QPainter p(&image);
    // The captions hold Chinese characters as UTF-8 bytes, so both languages go through fromUtf8.
    auto say = [chinese](const char* cn, const char* en) {
        return chinese ? QString::fromUtf8(cn) : QString::fromUtf8(en);
    };

    // The limiter: list, curve and the four edits in one frame.
    TitledFrame(p, QRect(8, 10, 444, 238), say("输出电平限制", "Output level limit"), chinese);
    // The wells come from the places the dialog's controls use. kNoise gets its well with its own
    // frame further down, and kQuit gets none because the button's picture brings its own face.
    for (const QRect& r : {kList, kCurve, kAttack, kRelease, kThreshold, kVoltage})
        ControlWell(p, r);
    struct Caption {
        QRect control;
        const char* cn;
        const char* en;
    };
    for (const Caption& c : {Caption{kAttack, "启动时间", "Attack time"}, Caption{kRelease, "释放时间", "Release time"},
                             Caption{kThreshold, "阈值(dBu)", "Threshold (dBu)"},
                             Caption{kVoltage, "阈值电平", "Threshold level"}})
        Text(p, CaptionOver(c.control), say(c.cn, c.en), chinese, chinese ? 12 : 11, pal::kText);

    // The input option: the noise threshold.
    TitledFrame(p, QRect(460, 10, 192, 52), say("输入选项", "Input option"), chinese);
    ControlWell(p, kNoise);
    // The caption is right-aligned and stops 6 pixels before the edit: from x 466 it is 560 - 472
    // = 88 wide and ends at 553. It shares the edit's top and height, so the two are level.
    Text(p, QRect(466, kNoise.top(), kNoise.left() - 472, kNoise.height()), say("噪声阈值", "Noise threshold"),
         chinese, chinese ? 12 : 11, pal::kText, Qt::AlignRight | Qt::AlignVCenter);

    // The EQ curve display and its description.
    const QRect eq(460, 72, 192, 136);
    TitledFrame(p, eq, say("EQ曲线辅助显示", "EQ curve display"), chinese);
    const QRect text = eq.adjusted(10, 14, -10, -8);
    Text(p, QRect(text.left(), text.top(), text.width(), 16), say("说明:", "Description:"), chinese,
         chinese ? 12 : 11, pal::kText, Qt::AlignLeft | Qt::AlignVCenter);
    // The body starts 18 pixels under the heading's top and 12 further in. It is the one text here
    // that wraps, and it is set dimmed and not bold to stand back from the captions.
    Text(p, text.adjusted(12, 18, 0, 0),
         say("设置输出回声场点是否同时显示EQ频响曲线。",
             "Set the output echo sites also show whether EQ response curve."),
         chinese, chinese ? 12 : 11, pal::kTextDim, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, false);
    return image;
}

QImage PaintQuitButton(bool chinese, int look)
{
    constexpr int kWidth = 86, kHeight = 24;
    QImage image = OpaqueCanvas(kWidth, kHeight, pal::kPanel);
    QPainter p(&image);
    const QRect face = image.rect();
    // Hover brightens the face and adds an accent outline, pressed darkens it and moves the
    // caption one pixel right and down. Another value of look paints the normal button.
    const double shade = look == 1 ? 1.1 : look == 2 ? 0.8 : 1.0;
    DrawFace(p, face, Shade(pal::kFaceTop, shade), Shade(pal::kFaceBottom, shade));
    if (look == 1) {
        p.setPen(QColor::fromRgb(pal::kAccent));
        p.drawRect(face.adjusted(0, 0, -1, -1));
    }
    const QRect caption = look == 2 ? face.translated(1, 1) : face;
    Text(p, caption, chinese ? QStringLiteral("退出") : QStringLiteral("Quit"), chinese, chinese ? 13 : 12, pal::kText);
    return image;
}

// ---------------------------------------------------------------------------
// The master-level strip

QImage PaintGainBackground(bool chinese)
{
    constexpr int kWidth = 103, kHeight = 242;
    QImage image = OpaqueCanvas(kWidth, kHeight, pal::kPanel);
    QPainter p(&image);
    // The same colour for top and bottom keeps the strip's ground flat, while the heading's face
    // below uses DrawFace's own default colours.
    DrawFace(p, QRect(0, 0, kWidth, kHeight), pal::kPanel, pal::kPanel);
    DrawFace(p, QRect(4, 3, kWidth - 8, 22));
    Text(p, QRect(4, 3, kWidth - 8, 22), chinese ? QStringLiteral("主音量") : QStringLiteral("Volume"), chinese,
         13, pal::kText);
    // This place is written out here and not taken from a shared constant, so it has to be changed
    // together with the edit's position on the strip.
    ControlWell(p, QRect(20, 162, 64, 18)); // the level edit
    return image;
}

QImage PaintGainChannel()
{
    const FaderArt& f = kGainFader;
    QImage image = OpaqueCanvas(f.width, f.height, pal::kPanel);
    QPainter p(&image);
    // The slot is 4 pixels wide and centred under the thumb: 36 + 28 / 2 - 2 = 48. It runs 3
    // pixels past the thumb's centre at both ends, from row 11 - 3 = 8 to row 119 + 3 = 122.
    const int slotX = f.marginLeft + f.thumbWidth / 2 - 2;
    const int top = f.CentreOf(f.maximum) - 3, bottom = f.CentreOf(0) + 3;
    Fill(p, QRect(slotX, top, 4, bottom - top + 1), pal::kBevelDark);
    Fill(p, QRect(slotX + 1, top + 1, 2, bottom - top - 1), pal::kGroove);
    Fill(p, QRect(slotX + 3, top + 1, 1, bottom - top), pal::kBevelLight);

    // The dB scale: digits on the left, ticks on both sides of the thumb.
    struct Mark {
        int position;
        const char* text;
    };
    // A position is the level in dB plus 60, so 66 is +6 dB and 0 is -60 dB. With 108 pixels of
    // travel, position 60 falls on row int(108 * 6 / 66) + 4 + 7 = 20.
    for (const Mark m : {Mark{66, "6"}, Mark{60, "0"}, Mark{50, "-10"}, Mark{40, "-20"}, Mark{30, "-30"},
                         Mark{20, "-40"}, Mark{10, "-50"}, Mark{0, "-60"}}) {
        const int y = f.CentreOf(m.position);
        const QRgb colour = m.position == 60 ? pal::kText : pal::kTick;
        // The left ticks cover columns 31 to 34 and the right ones 66 to 70, clear of the thumb in
        // columns 36 to 63, so the thumb never hides them. The 0 dB mark is brighter than the
        // others.
        Fill(p, QRect(f.marginLeft - 5, y, 4, 1), colour);
        Fill(p, QRect(f.marginLeft + f.thumbWidth + 2, y, 5, 1), colour);
        Text(p, QRect(0, y - 6, f.marginLeft - 7, 12), QString::fromLatin1(m.text), false, 10,
             m.position == 60 ? pal::kText : pal::kTextDim, Qt::AlignRight | Qt::AlignVCenter);
    }
    return image;
}

QImage PaintGainThumbActive()
{
    // Rim and centre line share the accent colour. At 14 pixels high the line is on row 7 of the
    // cap.
    return PaintCap(kGainFader.thumbWidth, kGainFader.thumbHeight, pal::kAccent, pal::kAccent);
}

QImage PaintMixerButton(bool chinese, int look)
{
    constexpr int kWidth = 84, kHeight = 28;
    QImage image = OpaqueCanvas(kWidth, kHeight, pal::kPanel);
    QPainter p(&image);
    // The down state is told by colour, green instead of orange, and the caption does not move.
    // Hover keeps the orange and multiplies both ends of the gradient by 1.1, giving 1.265 at the
    // top and 0.88 at the bottom.
    const QRgb base = look == 2 ? kGreen : kOrange;
    const double shade = look == 1 ? 1.1 : 1.0;
    DrawFace(p, image.rect(), Shade(base, 1.15 * shade), Shade(base, 0.8 * shade));
    if (look == 1) {
        p.setPen(QColor::fromRgb(pal::kAccent));
        p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    }
    Text(p, image.rect(), chinese ? QStringLiteral("混音") : QStringLiteral("Mixer"), chinese, chinese ? 14 : 13,
         pal::kText);
    return image;
}

// ---------------------------------------------------------------------------
// The mixer page

QImage PaintMixerPage(bool chinese)
{
    QImage image = OpaqueCanvas(1250, 409, pal::kPageGround);
    QPainter p(&image);
    constexpr int kLabelLeft = 8, kLabelWidth = 110;
    Fill(p, QRect(kLabelLeft, kMixStripY, kLabelWidth, kMixStripHeight), pal::kPanel);
    for (int k = 0; k < 6; ++k) {
        // MixRowPanel counts from the strip's own top, so kMixStripY is added to get page rows.
        // Row 0 has its middle at 12 + 38 = 50, and each further row lies 61 lower.
        const int middle = kMixStripY + MixRowPanel(k).center().y();
        // A faint guide through the row, seen between the strips.
        Fill(p, QRect(kLabelLeft + kLabelWidth, middle, 1250 - kLabelLeft - kLabelWidth - 8, 1),
             Shade(pal::kPanel, 1.3));
        const QString label = chinese ? QStringLiteral("输入%1").arg(k + 1) : QStringLiteral("Input %1").arg(k + 1);
        // The label's panel is the row's panel shrunk by 4 pixels above and below, so neighbouring
        // labels stand 8 pixels apart while their rows touch.
        const QRect panel(kLabelLeft + 4, kMixStripY + MixRowPanel(k).top() + 4, kLabelWidth - 8,
                          MixRowPanel(k).height() - 8);
        DrawFace(p, panel);
        Text(p, panel, label, chinese, chinese ? 14 : 13, pal::kText);
    }
    // The channel names go under the strips, in rows 392 to 407 of the 409. MixStripX supplies the
    // left edges because the spacing is not even: the last four strips sit one pixel further left
    // than a step of 140 would put them.
    for (int i = 0; i < 8; ++i)
        Text(p, QRect(MixStripX(i), kMixStripY + kMixStripHeight + 1, kMixStripWidth, 16),
             QStringLiteral("CH%1").arg(i + 1), false, 12, pal::kAccent);
    return image;
}

QImage PaintMixStrip()
{
    QImage image = OpaqueCanvas(kMixStripWidth, kMixStripHeight, pal::kPanel);
    QPainter p(&image);
    DrawFace(p, image.rect(), pal::kPanel, pal::kPanel);
    for (int k = 0; k < 6; ++k) {
        const QRect panel = MixRowPanel(k);
        DrawFace(p, panel, kRowPanel, kRowPanel);
        // The edit is centred in its row: rows 29 to 48 have their middle at 38, as has the panel
        // from 8 to 68. The step of 61 must stay the one used in MixRowPanel.
        ControlWell(p, QRect(64, 29 + 61 * k, 50, 20)); // the row's edit
    }
    return image;
}

QImage PaintMixChannel()
{
    const FaderArt& f = kMixFader;
    // The ground is kRowPanel and not pal::kPanel, because this picture lies on a row panel of the
    // strip; another colour would show the channel as a box.
    QImage image = OpaqueCanvas(f.width, f.height, kRowPanel);
    QPainter p(&image);
    const int slotX = f.marginLeft + f.thumbWidth / 2 - 2;
    const int top = f.CentreOf(f.maximum) - 2, bottom = f.CentreOf(0) + 2;
    Fill(p, QRect(slotX, top, 4, bottom - top + 1), pal::kBevelDark);
    Fill(p, QRect(slotX + 1, top + 1, 2, bottom - top - 1), pal::kGroove);
    // Five ticks, long at 0, 50 and 100 and short at 25 and 75. CentreOf truncates, so with 38
    // pixels of travel level 25 is on row int(28.5) + 11 = 39 and level 100 on row 11.
    for (int level = 0; level <= 100; level += 25) {
        const int y = f.CentreOf(level);
        Fill(p, QRect(f.marginLeft - 9, y, level % 50 == 0 ? 7 : 4, 1), level == 100 ? pal::kText : pal::kTick);
    }
    return image;
}

QImage PaintMixThumb(bool active)
{
    // The idle cap has a dark rim and a light line; the active one shows both in the accent
    // colour. Size and shape are equal, so switching between them does not shift the thumb.
    return PaintCap(kMixFader.thumbWidth, kMixFader.thumbHeight, active ? pal::kAccent : pal::kBevelDark,
                    active ? pal::kAccent : pal::kText);
}

void RegisterLevelArt()
{
    RegisterBitmap(IDB_ADVANCED_BACK_EN, QSize(660, 256), [] { return PaintAdvancedBackground(false); });
    RegisterBitmap(IDB_ADVANCED_BACK_CN, QSize(660, 256), [] { return PaintAdvancedBackground(true); });
    struct Look {
        int id;
        bool chinese;
        int look;
    };
    // The lambda copies l, since the loop's variable is gone by the time a painter runs later. The
    // numbers are the look values that PaintQuitButton tests.
    for (const Look l : {Look{IDB_QUIT_EN, false, 0}, Look{IDB_QUIT_HOVER_EN, false, 1},
                         Look{IDB_QUIT_PRESSED_EN, false, 2}, Look{IDB_QUIT_CN, true, 0},
                         Look{IDB_QUIT_HOVER_CN, true, 1}, Look{IDB_QUIT_PRESSED_CN, true, 2}})
        RegisterBitmap(l.id, QSize(86, 24), [l] { return PaintQuitButton(l.chinese, l.look); });

    RegisterBitmap(IDB_GAIN_BACK_CN, QSize(103, 242), [] { return PaintGainBackground(true); });
    RegisterBitmap(IDB_GAIN_BACK_EN, QSize(103, 242), [] { return PaintGainBackground(false); });
    RegisterBitmap(IDB_GAIN_CHANNEL, QSize(kGainFader.width, kGainFader.height), PaintGainChannel);
    RegisterBitmap(IDB_GAIN_THUMB_ACTIVE, QSize(kGainFader.thumbWidth, kGainFader.thumbHeight), PaintGainThumbActive);
    for (const Look l : {Look{IDB_MIXER_CN, true, 0}, Look{IDB_MIXER_HOVER_CN, true, 1},
                         Look{IDB_MIXER_DOWN_CN, true, 2}, Look{IDB_MIXER_EN, false, 0},
                         Look{IDB_MIXER_HOVER_EN, false, 1}, Look{IDB_MIXER_DOWN_EN, false, 2}})
        RegisterBitmap(l.id, QSize(84, 28), [l] { return PaintMixerButton(l.chinese, l.look); });

    RegisterUnkeptBitmap(IDB_MIXER_PAGE_CN, QSize(1250, 409), [] { return PaintMixerPage(true); });
    RegisterUnkeptBitmap(IDB_MIXER_PAGE_EN, QSize(1250, 409), [] { return PaintMixerPage(false); });
    RegisterBitmap(IDB_MIX_STRIP_BACK, QSize(kMixStripWidth, kMixStripHeight), PaintMixStrip);
    // Both mix thumbs share one size, taken from the same FaderArt that places the scale, so a
    // change of the thumb there reaches picture, registration and ticks together.
    const QSize mixThumb(kMixFader.thumbWidth, kMixFader.thumbHeight);
    RegisterBitmap(IDB_MIX_CHANNEL, QSize(kMixFader.width, kMixFader.height), PaintMixChannel);
    RegisterBitmap(IDB_MIX_THUMB, mixThumb, [] { return PaintMixThumb(false); });
    RegisterBitmap(IDB_MIX_THUMB_ACTIVE, mixThumb, [] { return PaintMixThumb(true); });
}

} // namespace qx::art

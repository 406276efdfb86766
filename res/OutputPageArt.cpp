/*
 * Draws the output page's background and the small pictures set on it: band lamps, caption
 * buttons, the drop-down face, the graph's watermark and the curve buttons. The background follows
 * the places in OutputArtPlaces, while the separate pictures have their sizes in constants here.
 * The buttons with a caption and an optional lamp go through PaintCaptionButton, so they share one
 * layout. RegisterOutputPageArt pairs each bitmap id with a size and a painter; the painters
 * depend only on their arguments and on constants, so they can run in any order.
 */
#include "res/OutputPageArt.h"

#include "platform/Resources.h"
#include "res/ArtKit.h"
#include "res/ResourceIds.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace qx::art {

namespace {

using P = OutputArtPlaces;

constexpr int kPageWidth = 1250, kPageHeight = 673;
constexpr int kPageButtonWidth = 80, kPageButtonHeight = 25;
constexpr int kDropWidth = 93, kDropHeight = 21, kDropArrowWidth = 20;
constexpr int kLampSize = 16;
constexpr int kCurveStripWidth = 36, kCurveStripHeight = 176;
constexpr int kCurveWidth = 32, kCurveHeight = 15;

// Column separators and the band panel's ground.
const QRgb kSeparator = Shade(pal::kPanel, 1.45);
const QRgb kCaptionColour = pal::kTextDim;

// A frame of 1-pixel lines just inside r.
void Frame(QPainter& p, const QRect& r, QRgb colour)
{
    // QRect's bottom() and right() are the last row and column inside the rectangle, so the four
    // lines stay within r and nothing around it is touched.
    Fill(p, QRect(r.left(), r.top(), r.width(), 1), colour);
    Fill(p, QRect(r.left(), r.bottom(), r.width(), 1), colour);
    Fill(p, QRect(r.left(), r.top(), 1, r.height()), colour);
    Fill(p, QRect(r.right(), r.top(), 1, r.height()), colour);
}

// A sunken well around inner: dark above and left, light below and right.
void SunkenWell(QPainter& p, const QRect& inner)
{
    // The well is 2 pixels thick and lies wholly outside inner, so the content can fill inner
    // completely. The light right side starts 2 rows down to leave the top-right corner dark; the
    // light bottom edge covers the bottom-left corner.
    const QRect outer = inner.adjusted(-2, -2, 2, 2);
    Fill(p, QRect(outer.left(), outer.top(), outer.width(), 2), pal::kBevelDark);
    Fill(p, QRect(outer.left(), outer.top(), 2, outer.height()), pal::kBevelDark);
    Fill(p, QRect(outer.left(), outer.bottom() - 1, outer.width(), 2), pal::kBevelLight);
    Fill(p, QRect(outer.right() - 1, outer.top() + 2, 2, outer.height() - 2), pal::kBevelLight);
}

// A panel with a 1-pixel bevel (light top and left, dark bottom and right).
void Panel(QPainter& p, const QRect& r)
{
    // The whole area is filled first, so anything already drawn inside r is lost: panels have to
    // come before their captions and separators. The dark lines are last and take the bottom-left
    // and top-right corners.
    Fill(p, r, pal::kPanel);
    Fill(p, QRect(r.left(), r.top(), r.width(), 1), pal::kBevelLight);
    Fill(p, QRect(r.left(), r.top(), 1, r.height()), pal::kBevelLight);
    Fill(p, QRect(r.left(), r.bottom(), r.width(), 1), pal::kBevelDark);
    Fill(p, QRect(r.right(), r.top(), 1, r.height()), pal::kBevelDark);
}

// A round lamp of diameter d at (x, y), with a rim and a small highlight.
void Lamp(QPainter& p, const QRectF& r, QRgb body, QRgb rim)
{
    // Antialiasing is switched on for the circle only and restored with the pen and brush, so
    // later drawing keeps its hard edges. Callers pass coordinates ending in .5, which puts the
    // one-pixel rim on whole pixels at the circle's extremes.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgb(rim), 1));
    p.setBrush(QColor::fromRgb(body));
    p.drawEllipse(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(Shade(body, 1.6)));
    p.drawEllipse(QRectF(r.left() + r.width() * 0.25, r.top() + r.height() * 0.2, r.width() * 0.3,
                         r.height() * 0.25));
    p.restore();
}

QImage PaintCaptionButton(const QString& text, bool chinese, bool hover, QRgb textColour,
                          int lamp = 0 /* 0 none, 1 dark, 2 lit */)
{
    QImage image = ButtonFace(kPageButtonWidth, kPageButtonHeight, hover);
    QPainter p(&image);
    QRect textRect = image.rect().adjusted(2, 1, -2, -1);
    if (lamp) {
        const QRgb body = lamp == 2 ? pal::kWarning : Shade(pal::kPanel, 0.8);
        // With its rim the lamp covers x 6 to 14 and y 8 to 16, the middle of the 25 rows. The
        // caption then starts at x 16; setLeft moves only the left edge, so the text is centred in
        // the space that remains.
        Lamp(p, QRectF(6.5, 8.5, 8, 8), body, pal::kBevelDark);
        textRect.setLeft(16);
    }
    // English captions are set smaller than Chinese ones, 10 pixels against 12: the longest, ALL
    // BYPASS, has to fit beside the lamp in 62 pixels.
    DrawCaption(p, textRect, text, chinese, chinese ? 12 : 10, textColour);
    return image;
}

// The row captions beside the band rows and the crossover captions.
void PaintCaptions(QPainter& p, bool chinese)
{
    // The box has the height of the row itself, so the caption is level with the row's controls.
    // English texts are read as Latin-1 and Chinese ones as UTF-8; a non-ASCII character in an
    // English caption would come out wrong.
    const auto row = [&](int y, const char* en, const char* cn) {
        DrawCaption(p, QRect(4, y, 34, P::kRowHeight), chinese ? QString::fromUtf8(cn) : QString::fromLatin1(en),
                chinese, chinese ? 12 : 11, kCaptionColour);
    };
    row(P::kFreqRowY, "Hz", "频率");
    row(P::kQRowY, "Q", "Q值");
    row(P::kGainRowY, "dB", "增益");
    row(P::kBypassRowY, "BY", "直通");

    const auto group = [&](int classY, const char* en, const char* cn) {
        // The heading takes the rows from classY - 19 to classY - 4 and the accent rule is on
        // classY - 3, which leaves two clear rows above the class control.
        const QRect r(P::kCrossoverX, classY - 19, P::kCrossoverWidth, 16);
        DrawCaption(p, r, chinese ? QString::fromUtf8(cn) : QString::fromLatin1(en), chinese,
                chinese ? 13 : 11, pal::kText);
        Fill(p, QRect(r.left(), r.bottom() + 1, r.width(), 1), pal::kAccentDeep);
    };
    group(P::kHpClassY, "HIGH PASS", "高通");
    group(P::kLpClassY, "LOW PASS", "低通");

    // Both arrays follow the order of P::kUnitY, as one index picks the text and the row. Each box
    // is 16 high and starts 8 above its kUnitY, so the caption is centred on that row.
    const char* const en[3] = {"ms", "cm", "inch"};
    const char* const cn[3] = {"毫秒", "厘米", "英寸"};
    for (int u = 0; u < 3; ++u) {
        const QRect r(P::kUnitX, P::kUnitY[u] - 8, 44, 16);
        DrawCaption(p, r, chinese ? QString::fromUtf8(cn[u]) : QString::fromLatin1(en[u]), chinese,
                chinese ? 12 : 11, kCaptionColour, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// The output page's switches of record settings (editors/OutputSwitches.cpp),
// by their first look (SwitchLook): each a lamp and its caption in the two
// languages.
struct SwitchCaption {
    int firstLook;
    const char* en;
    const char* cn;
};
const std::vector<SwitchCaption>& SwitchCaptions()
{
    static const std::vector<SwitchCaption> kCaptions = {};
    return kCaptions;
}

} // namespace

QImage PaintOutputBackground(bool chinese)
{
    QImage image = OpaqueCanvas(kPageWidth, kPageHeight, pal::kPageGround);
    QPainter p(&image);

    // The graph sits in a sunken well.
    SunkenWell(p, P::kGraph);

    // The band rows on a panel, with faint separators between the columns.
    const int bandLeft = P::kColumnX0 - 2;
    // The panel is 2 pixels wider than the columns on each side. It also starts 2 rows above
    // kBandTop and, with the 6 added to its height, ends 4 rows below kBandBottom.
    const int bandRight = P::kColumnX0 + P::kColumnWidth * P::kColumnCount + 2;
    const QRect bands(bandLeft, P::kBandTop - 2, bandRight - bandLeft, P::kBandBottom - P::kBandTop + 6);
    Panel(p, bands);
    // Counting from 1 puts lines only between columns, which makes kColumnCount - 1 of them; the
    // panel's bevel closes the outer sides.
    for (int i = 1; i < P::kColumnCount; ++i)
        Fill(p, QRect(P::kColumnX0 + P::kColumnWidth * i, P::kBandTop, 1, P::kBandBottom - P::kBandTop),
             kSeparator);
    // The captions' column on the left of the rows.
    Panel(p, QRect(2, P::kFreqRowY - 2, 36, P::kGainRowY + P::kRowHeight - P::kFreqRowY + 4));
    // The bypass row's caption has a panel of its own, apart from the one that spans frequency to
    // gain. Both leave 2 pixels above and below their rows.
    Panel(p, QRect(2, P::kBypassRowY - 2, 36, P::kRowHeight + 4));

    // The crossover group and the EQ buttons on panels of their own.
    Panel(p, QRect(P::kCrossoverX - 6, 2, P::kCrossoverWidth + 12, 190));
    // The width of 92 is a kPageButtonWidth of 80 with 6 pixels on each side, so it has to grow if
    // the buttons do.
    Panel(p, QRect(P::kCrossoverX - 6, 216, 92, 101));

    // The captions come after the panels, because Panel fills its whole rectangle and would paint
    // over them.
    PaintCaptions(p, chinese);

    // Plain ground under the strips.
    Fill(p, QRect(0, P::kControlsBottom, kPageWidth, kPageHeight - P::kControlsBottom), pal::kPageGround);
    return image;
}

QImage PaintBandLamp(bool bypassed, bool hover)
{
    QImage image = OpaqueCanvas(kLampSize, kLampSize, pal::kPanel);
    QPainter p(&image);
    // The warning colour stands for a bypassed band and a dark lamp for a band in use. Hover lifts
    // the dark body by 1.8 but the bright one by only 1.15, since a small factor would hardly show
    // on the dark colour.
    QRgb body = bypassed ? pal::kWarning : Shade(pal::kPanel, 0.6);
    if (hover)
        body = Shade(body, bypassed ? 1.15 : 1.8);
    // The circle of 11 with its rim spans pixels 2 to 13 of the 16, which leaves an equal margin
    // of 2 all round.
    Lamp(p, QRectF(2.5, 2.5, 11, 11), body, hover ? pal::kAccent : pal::kBevelDark);
    return image;
}

QImage PaintAllBypass(bool chinese, bool lit, bool hover)
{
    // Off is a state, not a disabled button: the caption stays in the text
    // colour of GEQ and RESET EQ beside it, and the lamp tells the state.
    const QString text = chinese ? QStringLiteral("全部直通") : QStringLiteral("ALL BYPASS");
    // The lamp argument is 1 or 2 and never 0, so the caption keeps its place when the state
    // changes.
    return PaintCaptionButton(text, chinese, hover, pal::kText, lit ? 2 : 1);
}

QImage PaintEqMode(bool chinese, bool graphic, bool hover)
{
    QString text;
    if (chinese)
        text = graphic ? QStringLiteral("图示均衡") : QStringLiteral("参量均衡");
    else
        text = graphic ? QStringLiteral("GEQ") : QStringLiteral("PEQ");
    // There is no lamp here, so graphic mode is told by its caption and by the accent colour.
    // Hover changes only the face, which keeps the two modes distinct under the pointer.
    return PaintCaptionButton(text, chinese, hover, graphic ? pal::kAccent : pal::kText);
}

QImage PaintResetEq(bool chinese, bool hover)
{
    return PaintCaptionButton(chinese ? QStringLiteral("均衡复位") : QStringLiteral("RESET EQ"), chinese,
                              hover, pal::kText);
}

QImage PaintDropFace(bool hover)
{
    QImage image = ButtonFace(kDropWidth, kDropHeight, hover);
    QPainter p(&image);
    // The arrow's part starts at x 93 - 20 = 73. A dark column there and a light one at 74 make a
    // groove, 3 pixels short of the top and bottom edges.
    const int left = kDropWidth - kDropArrowWidth;
    Fill(p, QRect(left, 3, 1, kDropHeight - 6), pal::kBevelDark);
    Fill(p, QRect(left + 1, 3, 1, kDropHeight - 6), pal::kBevelLight);
    // A down arrow, drawn pixel row by pixel row so that it stays crisp.
    const QRgb arrow = hover ? pal::kAccent : pal::kText;
    // The arrow's middle column is 73 + 1 + 19 / 2 = 83. The rows 8 to 12 are 9, 7, 5, 3 and 1
    // pixels wide, so the odd widths end in a single-pixel tip.
    const int cx = left + 1 + (kDropArrowWidth - 1) / 2, top = 8;
    for (int row = 0; row < 5; ++row)
        Fill(p, QRect(cx - 4 + row, top + row, 9 - 2 * row, 1), arrow);
    return image;
}

QImage PaintGraphWatermark()
{
    // The graph's "All Bypass" caption takes the middle of the plot, which
    // this picture's left part lies under: the name keeps to the right part.
    QImage image = OpaqueCanvas(480, 100, qRgb(0, 0, 0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(40);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    p.setFont(font);
    // The colour is only a little lighter than the black ground, so the name stays faint behind
    // the curves.
    p.setPen(QColor(0x26, 0x2A, 0x30));
    p.drawText(QRect(300, 0, 180, 100), Qt::AlignCenter, QStringLiteral("Quorix"));
    return image;
}

QImage PaintCurveStrip()
{
    QImage image = OpaqueCanvas(kCurveStripWidth, kCurveStripHeight, qRgb(0, 0, 0));
    QPainter p(&image);
    Frame(p, image.rect(), pal::kPanel);
    return image;
}

QImage PaintCurveButton(int k, int look)
{
    QImage image = OpaqueCanvas(kCurveWidth, kCurveHeight, qRgb(0, 0, 0));
    QPainter p(&image);
    // Hover dims the caption instead of brightening it, and pressed shows both the caption and a
    // frame in the lamp colour. Look 0, like another value, keeps the plain text colour.
    QRgb colour = pal::kText;
    if (look == 1)
        colour = pal::kTextDim;
    if (look == 2) {
        colour = pal::kLampOn;
        Frame(p, image.rect(), pal::kLampOn);
    }
    // k goes into the caption unchanged, so it counts from 1: k = 1 reads CH1.
    DrawCaption(p, image.rect(), QStringLiteral("CH%1").arg(k), false, 10, colour);
    return image;
}

void RegisterOutputPageArt()
{
    const QSize page(kPageWidth, kPageHeight);
    RegisterUnkeptBitmap(IDB_OUTPUT_BACK_EN, page, [] { return PaintOutputBackground(false); });
    RegisterUnkeptBitmap(IDB_OUTPUT_BACK_CN, page, [] { return PaintOutputBackground(true); });

    const QSize lamp(kLampSize, kLampSize);
    // The ids with ON mean that the band works, which is bypassed = false and so the dark lamp;
    // the bright lamp belongs to the BYPASSED ids.
    RegisterBitmap(IDB_BAND_ON, lamp, [] { return PaintBandLamp(false, false); });
    RegisterBitmap(IDB_BAND_ON_HOVER, lamp, [] { return PaintBandLamp(false, true); });
    RegisterBitmap(IDB_BAND_BYPASSED, lamp, [] { return PaintBandLamp(true, false); });
    RegisterBitmap(IDB_BAND_BYPASSED_HOVER, lamp, [] { return PaintBandLamp(true, true); });

    const QSize button(kPageButtonWidth, kPageButtonHeight);
    // One struct serves three groups of buttons, and on differs between them: a lit lamp for ALL
    // BYPASS and graphic mode for GEQ and PEQ. RESET EQ has no state and leaves it false.
    struct Look {
        int id;
        bool chinese, on, hover;
    };
    // The lambda copies l, because the list and the loop's reference are gone when a painter runs
    // later.
    for (const Look& l : {Look{IDB_ALLBYPASS_ON_EN, false, true, false},
                          Look{IDB_ALLBYPASS_ON_HOVER_EN, false, true, true},
                          Look{IDB_ALLBYPASS_OFF_EN, false, false, false},
                          Look{IDB_ALLBYPASS_OFF_HOVER_EN, false, false, true},
                          Look{IDB_ALLBYPASS_ON_CN, true, true, false},
                          Look{IDB_ALLBYPASS_ON_HOVER_CN, true, true, true},
                          Look{IDB_ALLBYPASS_OFF_CN, true, false, false},
                          Look{IDB_ALLBYPASS_OFF_HOVER_CN, true, false, true}})
        RegisterBitmap(l.id, button, [l] { return PaintAllBypass(l.chinese, l.on, l.hover); });
    for (const Look& l : {Look{IDB_GEQ_EN, false, true, false}, Look{IDB_GEQ_HOVER_EN, false, true, true},
                          Look{IDB_PEQ_EN, false, false, false}, Look{IDB_PEQ_HOVER_EN, false, false, true},
                          Look{IDB_GEQ_CN, true, true, false}, Look{IDB_GEQ_HOVER_CN, true, true, true},
                          Look{IDB_PEQ_CN, true, false, false}, Look{IDB_PEQ_HOVER_CN, true, false, true}})
        RegisterBitmap(l.id, button, [l] { return PaintEqMode(l.chinese, l.on, l.hover); });
    for (const Look& l : {Look{IDB_RESET_EQ_EN, false, false, false}, Look{IDB_RESET_EQ_HOVER_EN, false, false, true},
                          Look{IDB_RESET_EQ_CN, true, false, false}, Look{IDB_RESET_EQ_HOVER_CN, true, false, true}})
        RegisterBitmap(l.id, button, [l] { return PaintResetEq(l.chinese, l.hover); });

    for (const SwitchCaption& c : SwitchCaptions()) {
        for (const bool chinese : {false, true}) {
            const QString text = chinese ? QString::fromUtf8(c.cn) : QString::fromLatin1(c.en);
            for (const bool on : {false, true}) {
                for (const bool hover : {false, true})
                    RegisterBitmap(SwitchLook(c.firstLook, chinese, on, hover), button, [=] {
                        return PaintCaptionButton(text, chinese, hover, pal::kText, on ? 2 : 1);
                    });
            }
        }
    }

    const QSize drop(kDropWidth, kDropHeight);
    RegisterBitmap(IDB_DROP_FACE, drop, [] { return PaintDropFace(false); });
    RegisterBitmap(IDB_DROP_FACE_HOVER, drop, [] { return PaintDropFace(true); });

    // The 480 x 100 is written here and again in PaintGraphWatermark, so the two have to change
    // together.
    RegisterBitmap(IDB_GRAPH_WATERMARK, QSize(480, 100), PaintGraphWatermark);
    RegisterBitmap(IDB_CURVE_STRIP, QSize(kCurveStripWidth, kCurveStripHeight), PaintCurveStrip);
    const QSize curve(kCurveWidth, kCurveHeight);
    // The button number runs from 1 to 8, as the id functions and the caption both take it. Each
    // button gets three pictures, with the looks 0, 1 and 2 for normal, hover and pressed.
    for (int k = 1; k <= 8; ++k) {
        RegisterBitmap(CurveButtonNormal(k), curve, [k] { return PaintCurveButton(k, 0); });
        RegisterBitmap(CurveButtonHover(k), curve, [k] { return PaintCurveButton(k, 1); });
        RegisterBitmap(CurveButtonPressed(k), curve, [k] { return PaintCurveButton(k, 2); });
    }
}

} // namespace qx::art

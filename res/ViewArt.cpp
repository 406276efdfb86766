/*
 * Paints the buttons and the name holder of the main view's top row and registers a picture for
 * each combination of state and language in use. The painters take the state as arguments and
 * return a new image, sharing only the size constants at the top. Those constants also give the
 * sizes at registration, so picture and registered size change together. RegisterViewArt walks two
 * tables, one for the menus and one for the connect button, then adds the two name holders.
 */
#include "res/ViewArt.h"

#include "platform/Resources.h"
#include "res/ArtKit.h"
#include "res/ResourceIds.h"

#include <QPainter>
#include <QPainterPath>

namespace qx::art {

namespace {

constexpr int kMenuWidth = 100, kMenuHeight = 24;
constexpr int kLinkWidth = 180, kLinkHeight = 24;
constexpr int kNameWidth = 220, kNameHeight = 24;

// A small down arrow, drawn row by row so that its edges stay crisp.
void DrawDownArrow(QImage& image, int centreX, int top, QRgb colour)
{
    // The rows shrink by one pixel at each side: 7, 5, 3 and 1 wide. The caller must leave room
    // for three columns on either side of centreX and four rows from top.
    for (int row = 0; row < 4; ++row)
        for (int x = centreX - 3 + row; x <= centreX + 3 - row; ++x)
            image.setPixel(x, top + row, colour);
}

void DrawLamp(QPainter& painter, const QPointF& centre, QRgb colour)
{
    // Saving and restoring keeps the antialiasing, pen and brush set here from leaking into what
    // the caller draws next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgb(pal::kBevelDark), 1.0));
    painter.setBrush(QColor::fromRgb(colour));
    painter.drawEllipse(centre, 6.0, 6.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(Shade(colour, 1.6)));
    painter.drawEllipse(centre + QPointF(-2.0, -2.0), 2.0, 2.0); // the lamp's shine
    painter.restore();
}

QString LinkCaption(bool linked, bool chinese)
{
    if (linked)
        return chinese ? QStringLiteral("已连接设备") : QStringLiteral("Connected device");
    return chinese ? QStringLiteral("未连接设备") : QStringLiteral("Not connected devices");
}

} // namespace

QImage PaintMenuButton(const QString& caption, bool chinese, bool hover)
{
    QImage image = ButtonFace(kMenuWidth, kMenuHeight, hover);
    const QRgb text = hover ? pal::kText : Shade(pal::kText, 0.92);
    {
        // The block ends the painter first, so none is active on the image when DrawDownArrow
        // writes pixels straight into it.
        QPainter painter(&image);
        // The caption's box ends at x 83 and the arrow, centred on 87, starts at 84, so long words
        // cannot be centred into the arrow's place.
        DrawCaption(painter, QRect(4, 0, kMenuWidth - 20, kMenuHeight), caption, chinese, chinese ? 13 : 12, text);
    }
    DrawDownArrow(image, kMenuWidth - 13, 10, hover ? pal::kAccent : pal::kTextDim);
    return image;
}

QImage PaintLinkButton(bool linked, bool chinese, bool hover)
{
    QImage image = ButtonFace(kLinkWidth, kLinkHeight, hover);
    QPainter painter(&image);
    // The lamp reaches to about x 21 and the words get the room from 26 on, so the two stay apart.
    DrawLamp(painter, QPointF(14.5, 11.5), linked ? pal::kLampOn : pal::kWarning);
    DrawCaption(painter, QRect(26, 0, kLinkWidth - 30, kLinkHeight), LinkCaption(linked, chinese), chinese,
                chinese ? 13 : 11, linked ? pal::kText : Shade(pal::kText, 0.92));
    return image;
}

QImage PaintPresetNameHolder(bool checked)
{
    QImage image = OpaqueCanvas(kNameWidth, kNameHeight, pal::kGroove);
    QPainter painter(&image);
    painter.setPen(QColor::fromRgb(pal::kBevelDark));
    painter.drawLine(0, 0, kNameWidth - 1, 0);
    painter.drawLine(0, 0, 0, kNameHeight - 1);
    painter.setPen(QColor::fromRgb(pal::kBevelLight));
    // Starting at 1 here and in the next line leaves the bottom-left and top-right corners to the
    // dark edges drawn before.
    painter.drawLine(1, kNameHeight - 1, kNameWidth - 1, kNameHeight - 1);
    painter.drawLine(kNameWidth - 1, 1, kNameWidth - 1, kNameHeight - 1);
    // The caption is drawn 65 pixels from the left: the mark sits before it.
    const QRgb mark = checked ? pal::kAccent : pal::kTick;
    // The bar takes x 8 to 11 and the block after it 16 to 55, nine columns short of the caption.
    painter.fillRect(QRect(8, 6, 4, 12), QColor::fromRgb(mark));
    painter.fillRect(QRect(16, 9, 40, 6), QColor::fromRgb(checked ? pal::kAccentDeep : pal::kPanel));
    return image;
}

void RegisterViewArt()
{
    struct Menu {
        int id;
        const char* caption;
        bool chinese;
        bool hover;
    };
    static const Menu menus[] = {
        {IDB_MENU_PRESETS_CN, "场景", true, false},       {IDB_MENU_PRESETS_CN_HOVER, "场景", true, true},
        {IDB_MENU_PRESETS_EN, "Presets", false, false},   {IDB_MENU_PRESETS_EN_HOVER, "Presets", false, true},
        {IDB_MENU_SETTINGS_CN, "设置", true, false},      {IDB_MENU_SETTINGS_CN_HOVER, "设置", true, true},
        {IDB_MENU_SETTINGS_EN, "Settings", false, false}, {IDB_MENU_SETTINGS_EN_HOVER, "Settings", false, true},
    };
    for (const Menu& m : menus) {
        // The lambda copies the whole row. Its caption is only a pointer, but it points to a
        // string literal, which lives as long as the program.
        RegisterBitmap(m.id, QSize(kMenuWidth, kMenuHeight),
                       [m] { return PaintMenuButton(QString::fromUtf8(m.caption), m.chinese, m.hover); });
    }

    struct Link {
        int id;
        bool linked;
        bool chinese;
        bool hover;
    };
    static const Link links[] = {
        {IDB_LINK_ON_CN, true, true, false},    {IDB_LINK_ON_CN_HOVER, true, true, true},
        {IDB_LINK_ON_EN, true, false, false},   {IDB_LINK_ON_EN_HOVER, true, false, true},
        {IDB_LINK_OFF_CN, false, true, false},  {IDB_LINK_OFF_CN_HOVER, false, true, true},
        {IDB_LINK_OFF_EN, false, false, false}, {IDB_LINK_OFF_EN_HOVER, false, false, true},
    };
    for (const Link& l : links)
        RegisterBitmap(l.id, QSize(kLinkWidth, kLinkHeight), [l] { return PaintLinkButton(l.linked, l.chinese, l.hover); });

    RegisterBitmap(IDB_PRESET_NAME, QSize(kNameWidth, kNameHeight), [] { return PaintPresetNameHolder(false); });
    RegisterBitmap(IDB_PRESET_NAME_CHECKED, QSize(kNameWidth, kNameHeight), [] { return PaintPresetNameHolder(true); });
}

} // namespace qx::art

/*
 * Holds the fonts, dialog brush and window texts that are shared across the program, and fetches
 * PNG images by id. Creation and release of the fonts both walk SharedFontsInOrder(), so the two
 * passes cover the same seven objects. The brush is made separately but released together with the
 * fonts.
 */
#include "res/SharedLooks.h"

#include "platform/Display.h"
#include "platform/Resources.h"

qx::Font g_fontArial16;
qx::Font g_fontArial108;
qx::Font g_fontArial14;
qx::Font g_fontArial12;
qx::Font g_fontSong12;
qx::Font g_fontList14;
qx::Font g_fontHeavy16;
// References, not further fonts: they are left out of SharedFontsInOrder(), so each font is
// created and released once.
qx::Font& g_fontTextCn = g_fontSong12;
qx::Font& g_fontTextEn = g_fontList14;
qx::Font& g_fontArial16Heavy = g_fontHeavy16;
// Empty until CreateDialogBrush() runs and again after ReleaseSharedObjects(); it must hold a
// value before it is dereferenced.
std::optional<QBrush> g_brDialog;

const QString g_strAppTitle = QStringLiteral("Quorix");
const QString g_strWifiLabel = QStringLiteral("WIFI");
const QString g_strSoftwareVersionCn = QStringLiteral("软件版本 PPQZ-VI1.01");
const QString g_strSoftwareVersionEn = QStringLiteral("Software version PPQZ-VI1.01");
const QString g_strRestoreEqCn = QStringLiteral("是否恢复所有均衡?");
const QString g_strRestoreEqEn = QStringLiteral("Whether Restore All EQ?");
const QString g_strBypassEqCn = QStringLiteral("是否直通所有均衡?");
const QString g_strBypassEqEn = QStringLiteral("Whether ByPass All EQ?");
const QString g_strResetEqCn = QStringLiteral("是否重置所有均衡?");
const QString g_strResetEqEn = QStringLiteral("Whether the reset All EQ?");
const QString g_strPeqToGeqCn = QStringLiteral("是否把参量均衡模式转换为图示均衡模式?");
const QString g_strPeqToGeqEn = QStringLiteral("Whether the PEQ Mode convert to GEQ Mode?");
const QString g_strGeqToPeqCn = QStringLiteral("是否把图示均衡模式转换为参量均衡模式?");
const QString g_strGeqToPeqEn = QStringLiteral("Whether the GEQ Mode convert to PEQ Mode?");
const QString g_strPromptCn = QStringLiteral("提示");
const QString g_strPromptEn = QStringLiteral("Prompting");
const QString g_strWarningCn = QStringLiteral("警告");
const QString g_strWarningEn = QStringLiteral("Warning");

// ---------------------------------------------------------------------------
// Fonts and brush

std::array<qx::Font*, 7> SharedFontsInOrder()
{
    return {&g_fontArial16, &g_fontArial108, &g_fontArial14, &g_fontArial12,
            &g_fontSong12,  &g_fontList14,   &g_fontHeavy16};
}

void CreateSharedFonts()
{
    struct Request {
        const char* face; // UTF-8
        int height;
        int weight;
    };
    // Matched to SharedFontsInOrder() by index, so both lists must change together: entry 4, 宋体 at
    // height 12 and weight 400, goes to g_fontSong12.
    static constexpr Request kRequests[7] = {{"Arial", 16, 400}, {"Arial", 108, 400}, {"Arial", 14, 400},
                                       {"Arial", 12, 400}, {"宋体", 12, 400},   {"Arial", 14, 400},
                                       {"Arial", 16, 1200}};
    const auto fonts = SharedFontsInOrder();
    for (std::size_t i = 0; i < fonts.size(); ++i)
        fonts[i]->CreateFont(kRequests[i].height, kRequests[i].weight, QString::fromUtf8(kRequests[i].face));
}

void CreateDialogBrush()
{
    // emplace() destroys a brush already held, so a repeated call replaces it.
    g_brDialog.emplace(qx::ToQColor(kDialogColor));
}

void ReleaseSharedObjects()
{
    for (qx::Font* font : SharedFontsInOrder())
        font->DeleteObject();
    g_brDialog.reset();
}

// ---------------------------------------------------------------------------
// Images

bool LoadImageFromResource(int id, const char* /*type*/, QImage& image)
{
    QImage loaded = qx::LoadPngImage(id);
    // Returning before the move leaves the caller's image as it was when loading fails.
    if (loaded.isNull())
        return false;
    image = std::move(loaded);
    return true;
}

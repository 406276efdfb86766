/*
 * Switches Qt's default locale and its Chinese translator together with the program's language.
 * g_installed tells whether the translator is in place, while g_chinese keeps it loaded after a
 * removal, so that switching back needs no second load. The locale is set first and stays set even
 * when the translation cannot be loaded.
 */
#include "platform/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QTranslator>

namespace qx {

namespace {

Q_LOGGING_CATEGORY(lcQtTranslation, "quorix.translation", QtInfoMsg)

// Owned by the application, so it goes with it; loaded once.
QPointer<QTranslator> g_chinese;
bool g_installed = false;

} // namespace

QLocale LanguageLocale(bool chinese)
{
    return chinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English, QLocale::UnitedStates);
}

bool UseQtTranslation(bool chinese)
{
    const QLocale locale = LanguageLocale(chinese);
    if (QLocale() != locale)
        QLocale::setDefault(locale);
    if (!g_chinese)
        g_installed = false; // it went with the application that owned it
    // English before the first load ends here too: both sides are false.
    if (chinese == g_installed)
        return true;
    if (!chinese) {
        QCoreApplication::removeTranslator(g_chinese);
        g_installed = false;
        return true;
    }
    if (!g_chinese) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
            qCWarning(lcQtTranslation) << "Qt's Chinese texts (qtbase_zh_CN.qm) are not in" << folder
                                       << "- Qt's dialogs stay English";
            delete translator;
            // g_chinese is still null, so the next call for Chinese tries the load again.
            return false;
        }
        g_chinese = translator;
    }
    g_installed = QCoreApplication::installTranslator(g_chinese);
    return g_installed;
}

} // namespace qx

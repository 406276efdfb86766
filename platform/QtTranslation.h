#pragma once
// Qt's own texts and formats in the program's language. The texts (the file
// dialogs' labels and buttons, the standard buttons of its dialogs): Qt's
// Chinese translation, qtbase_zh_CN from Qt's translations folder (Debian:
// qt6-translations-l10n), is installed while the program speaks Chinese;
// English needs none. The formats: Qt's default locale is the language's
// (LanguageLocale), which is what Qt asks for the file types' names. The
// program's own numbers, files, settings and wire bytes never take Qt's
// default locale (qx::Format, ParseDouble, AtoF: platform/Text.h), so they
// stay the same in either language.
#include <QLocale>

namespace qx {

// The locale of the program's language: zh_CN for Chinese, en_US for English.
QLocale LanguageLocale(bool chinese);

// Makes LanguageLocale(chinese) Qt's default locale, and installs Qt's
// Chinese translation when chinese is set and removes it otherwise; a call
// that changes nothing does nothing. Returns whether Qt's texts now follow
// the language: false when the Chinese translation is not installed on the
// system (the texts stay English, and a warning says where it was looked
// for). UI thread, with the application made, at start-up and at a language
// switch. Qt's default locale is process-wide and not guarded: no worker
// thread of the program asks for it, and the file dialog's, which does, lives
// only while its modal dialog keeps the language from changing.
bool UseQtTranslation(bool chinese);

} // namespace qx

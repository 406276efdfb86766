#pragma once
// Qt's own texts (the file dialogs' labels and buttons, the standard buttons
// of its dialogs) in the program's language: Qt's Chinese translation,
// qtbase_zh_CN from Qt's translations folder (Debian: qt6-translations-l10n),
// is installed while the program speaks Chinese. English needs none.

namespace qx {

// Installs Qt's Chinese translation when chinese is set and removes it
// otherwise; a call that changes nothing does nothing. Returns whether Qt's
// texts now follow the language: false when the Chinese translation is not
// installed on the system (the texts stay English, and a warning says where
// it was looked for). UI thread, with the application made.
bool UseQtTranslation(bool chinese);

} // namespace qx

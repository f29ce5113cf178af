#pragma once
// The program's language: its own texts (pavilo_<lang>.qm) and Qt's (its
// dialogs' buttons, the browser's and the help window's menus) for the
// user's locale, installed before any window is made.

#include <QString>

class QCoreApplication;
class QLocale;
class QObject;

namespace pavilo {

// Installs the program's translation from folder and Qt's own for the first
// of the locale's languages the program is translated into; none when
// English, the language the program is written in, comes first. The
// translators are children of owner and leave the application with it.
// Returns the language installed ("de"), or an empty string.
QString InstallTranslations(QObject* owner, const QString& folder, const QLocale& locale);

// At start: the user's locale (LANG, LANGUAGE), the program's translations
// folder, owned by the application object.
QString InstallTranslations(QCoreApplication& app);

} // namespace pavilo

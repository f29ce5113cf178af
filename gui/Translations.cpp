#include "gui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "base/Translatable.h"
#include "gui/ProgramFiles.h"

namespace pavilo {

namespace {

// Qt's catalogs of the parts the windows use: the widgets and dialogs, the
// browser's context menus, the help window, the media previews and the
// page source editor.
constexpr const char* kQtCatalogs[] = {"qtbase", "qtwebengine", "qt_help", "qtmultimedia", "qscintilla"};

bool installFrom(QObject* owner, const QLocale& language, const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(owner);
    if (!translator->load(language, name, QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

std::string translateCoreText(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text).toStdString();
}

} // namespace

QString InstallTranslations(QObject* owner, const QString& folder, const QLocale& locale)
{
    SetProgramLanguage({});
    for (const QString& name : locale.uiLanguages()) {
        const QLocale language(name);
        // The program's own texts are English; a user who puts English
        // before another language gets them as written.
        if (language.language() == QLocale::English || language.language() == QLocale::C)
            return {};
        if (!installFrom(owner, language, QStringLiteral("pavilo"), folder))
            continue;
        // Qt's texts in the same language as the program's, where Qt has them.
        const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        for (const char* catalog : kQtCatalogs)
            installFrom(owner, language, QLatin1String(catalog), qtFolder);
        // The core's messages and the program's own pages in the same language.
        SetTextTranslator(&translateCoreText);
        const QString code = QLocale::languageToCode(language.language());
        SetProgramLanguage(code.toStdString());
        QObject::connect(owner, &QObject::destroyed, [] { SetProgramLanguage({}); });
        return code;
    }
    return {};
}

QString InstallTranslations(QCoreApplication& app)
{
    return InstallTranslations(&app, ProgramTranslationsFolder(), QLocale());
}

} // namespace pavilo

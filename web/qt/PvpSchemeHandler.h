#pragma once
// The pvp scheme of QtWebEngine: the document URL protocol in a browser.
//
// Requests under the per-run host are turned into display names and
// answered by TPVPMoniker: the page object's bytes as text/html, or a
// redirection to a local file or an address. Other hosts fail. Every
// request runs on the user-interface thread.

#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

namespace pavilo {

// Declares the scheme to QtWebEngine and bounds the JavaScript heap of
// every page through the engine's start-up arguments; must run before the
// application object is created. Idempotent.
void RegisterPvpScheme();
// Installs the handler on the profile once; the default profile when none
// is given.
void InstallPvpScheme(QWebEngineProfile* profile = nullptr);

class TPvpSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

// The program's embedded pages, "res://<program>/<name>": the last path
// segment names a page among the program's resources (":/res/<name>"); the
// rest is ignored. Registered and installed with the pvp scheme.
inline constexpr const char* kResScheme = "res";
// The notes editor's documents (notes/ui/NotesEditor); registered with the
// others, served by the editor's own handler.
inline constexpr const char* kNotesScheme = "pvnotes";
QString ResPageUrl(const QString& name);

class TResSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

} // namespace pavilo

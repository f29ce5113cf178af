#pragma once
// The two document types on the freedesktop desktop, in the user's own
// folders only, for a copy of the program that is not installed: the
// shared-mime-info package for "*.pvp" and "*.pvt", the desktop entry that
// opens them with the program, the icons, and the program as the types'
// default. The package, the entry and the icons are those an installation
// puts into the system's folders, under the same names; only the entry's
// Exec key names this copy. What registration writes is remembered, so that
// unregistering removes exactly that and leaves the folders as they were.

#include <QString>
#include <QStringList>

#include <functional>

#include "PaviloDesktop.h"

namespace pavilo {

inline constexpr auto& kPresentationMimeType = desktop::PresentationType;
inline constexpr auto& kToolboxMimeType = desktop::ToolboxType;
inline constexpr auto& kDesktopEntryName = desktop::EntryName;
// The entry older copies registered per user under.
inline constexpr char kOlderDesktopEntryName[] = "pavilo.desktop";

// The files registration writes (for tests and for the note of what goes).
QString MimePackagePath();   // $XDG_DATA_HOME/mime/packages/<id>.xml
QString DesktopEntryPath();  // $XDG_DATA_HOME/applications/<id>.desktop
// Every file registration writes: the package, the entry and the icons.
QStringList RegistrationFilePaths();

// The package's and the entry's text; program is the path Exec names.
QByteArray MimePackageText();
QByteArray DesktopEntryText(const QString& program);

// Both types known by their extensions, and our entry (or an older copy's)
// their default.
bool IsFileTypeRegistered();

// Asked before another program's default for a type is replaced: the type
// and that program's entry; true to replace it.
using TReplaceDefaultQuestion = std::function<bool(const QString& mimeType, const QString& currentEntry)>;

// Writes the package and the entry for program, brings the desktop's
// databases up to date and makes the entry the types' default. False with
// the reason on failure (whatever was written then is taken back). A
// program path with a control character (a line break would start a key of
// its own in the entry) is refused before anything is asked or written.
bool RegisterFileTypes(const QString& program, const TReplaceDefaultQuestion& ask, QString* error = nullptr);
// Removes what RegisterFileTypes wrote; false with the reason on failure.
bool UnregisterFileTypes(QString* error = nullptr);

} // namespace pavilo

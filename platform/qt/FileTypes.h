#pragma once
// The two document types on the freedesktop desktop, in the user's own
// folders only: a shared-mime-info package for "*.pvp" and "*.pvt", a
// desktop entry that opens them with the program, and the program as their
// default. What registration writes is remembered, so that unregistering
// removes exactly that and leaves the folders as they were.

#include <QString>
#include <QStringList>

#include <functional>

namespace pavilo {

inline constexpr char kPresentationMimeType[] = "application/x-pavilo-presentation";
inline constexpr char kToolboxMimeType[] = "application/x-pavilo-toolbox";
inline constexpr char kDesktopEntryName[] = "pavilo.desktop";

// The files registration writes (for tests and for the note of what goes).
QString MimePackagePath();   // $XDG_DATA_HOME/mime/packages/pavilo.xml
QString DesktopEntryPath();  // $XDG_DATA_HOME/applications/pavilo.desktop

// The package's and the entry's text; program is the path Exec names.
QByteArray MimePackageText();
QByteArray DesktopEntryText(const QString& program);

// Both types known by their extensions, and our entry their default.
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

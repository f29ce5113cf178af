#pragma once
// The files the program ships beside itself (the viewer, the help book).

#include <QString>

namespace pavilo {

// name beside the program when it is there; else, in the build tree, in the
// folder of the program it belongs to (owner: "pvview", "pavedit"); else
// the path beside the program.
QString ProgramFile(const QString& name, const QString& owner);

} // namespace pavilo

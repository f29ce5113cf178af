#pragma once
// The files the program ships (the viewer, the help book, the samples).
// In a build tree they sit beside the program, or in the folder of the
// program they belong to; an installed program finds them in the data folder,
// "../share/pavilo" from its own folder.

#include <QString>

namespace pavilo {

// name beside the program when it is there; else in the installed data
// folder; else, in the build tree, in the folder of the program it belongs
// to (owner: "pvview", "pavedit"); else the path beside the program.
QString ProgramFile(const QString& name, const QString& owner);
// The same for a program in programFolder.
QString ProgramFileFrom(const QString& programFolder, const QString& name, const QString& owner);

// Where the shipped documents are: the installed data folder when there is
// one, else the program's folder.
QString ProgramDataFolder();
QString ProgramDataFolderFrom(const QString& programFolder);

// Where the program's translations are: "translations" in the installed
// data folder when there is one, else beside the programs' folders of the
// build tree.
QString ProgramTranslationsFolder();
QString ProgramTranslationsFolderFrom(const QString& programFolder);

// The notices of the libraries the program uses (THIRD-PARTY-NOTICES),
// carried in the program.
QString ThirdPartyNotices();

} // namespace pavilo

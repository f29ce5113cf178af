// Copied into an installed prefix's bin folder by the layout check: where a
// program there finds its help book and its shipped documents, and whether
// the book opens. One answer a line.
#include <QCoreApplication>

#include <cstdio>

#include "gui/HelpWindow.h"
#include "gui/ProgramFiles.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%s\n", qPrintable(pavilo::HelpCollectionFile()));
    std::printf("%s\n", pavilo::HelpState() == pavilo::hsReady ? "ready" : "not ready");
    std::printf("%s\n", qPrintable(pavilo::ProgramDataFolder()));
    return 0;
}

#include "app/common/ProgramStart.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>

#include <cstring>

#include "PaviloVersion.h"
#include "model/ReferencedFiles.h"
#include "shell/ProductInfo.h"
#include "gui/ThemeIcon.h"
#include "gui/Translations.h"
#include "tools/links/ScanDoc.h"
#include "web/PvpMon.h"
#include "web/qt/PvpSchemeHandler.h"

namespace pavilo {

bool HasOption(int argc, char** argv, std::initializer_list<const char*> options)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : options)
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

void PrepareBrowserProgram()
{
    // The browser engine lists its start-up flags on every run; a user has no
    // use for them.
    QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
    RegisterPvpScheme();
    // Pages may show the files their document refers to.
    SetReferencedFilesLister(ReferencedLocalFiles);
}

void SetProgramNames(QCoreApplication& app)
{
    QCoreApplication::setOrganizationName(version::CompanyName);
    QCoreApplication::setApplicationName(version::ProductName);
    QCoreApplication::setApplicationVersion(QString::fromStdString(ProductInfo().FileVersion));
    InstallTranslations(app);
}

TProgramRun::TProgramRun()
{
    UseFallbackIconTheme();
    // The per-run name of the document protocol, for the run's lifetime.
    StartDocumentProtocol();
    QApplication::setWindowIcon(ProgramIcon());
}

TProgramRun::~TProgramRun()
{
    StopDocumentProtocol();
}

} // namespace pavilo

// The browser tests run in one process with a real QtWebEngine under Xvfb.

#include <gtest/gtest.h>

#include <QApplication>
#include <vector>

#include "tools/links/ScanDoc.h"
#include "model/ReferencedFiles.h"
#include "web/PvpMon.h"
#include "web/qt/PvpSchemeHandler.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Set in the environment before QApplication and any web engine start, so the test process
    // runs without the engine's sandbox.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    pavilo::RegisterPvpScheme();
    pavilo::SetReferencedFilesLister(pavilo::ReferencedLocalFiles);
    // QApplication keeps references to count and the argument array, so both stay alive until main
    // returns, as does disableGpu.
    std::vector<char*> args(argv, argv + argc);
    char disableGpu[] = "--disable-gpu";
    args.push_back(disableGpu);
    int count = static_cast<int>(args.size());
    // Qt requires this attribute before the QApplication is constructed when WebEngine is used.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(count, args.data());
    // Started once the application exists and stopped after every test has run, while app is still
    // alive.
    pavilo::StartDocumentProtocol();
    const int rc = RUN_ALL_TESTS();
    pavilo::StopDocumentProtocol();
    return rc;
}

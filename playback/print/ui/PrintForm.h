#pragma once
// Printing a page as it looks on screen: the page an open preview or show
// player shows is taken as an image and painted onto sheets (PagePainter.h).

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "playback/ShowableNodes.h"

class QLabel;
class QPrinter;
class QWebEngineView;

namespace pavilo {

class TCustomWebBrowser;
class TNode;
class TSettingsStore;

// TPrintForm2: the print of one node. Prepare, then Run; Run waits for the
// page to be ready (at most the watchdog's 10 s at a time, with "The
// requested document is not ready." offering Abort and Retry) and prints.
// A PDF file is written as every output file is (see base/OutputFile.h):
// it replaces what was under its name once complete, a link there
// included, and a print that fails leaves that as it was.
class TPrintForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TPrintForm2(TSettingsStore& store, QWidget* parent = nullptr);
    ~TPrintForm2() override;

    // Starts the print of node: to the default printer, or into pdfFile when
    // one is named. False when the node cannot be printed.
    bool Prepare(TNode* node, const QString& pdfFile = {});
    // The same onto printer as the user set it up (its orientation and
    // paper kept); printer outlives the form.
    bool Prepare(TNode* node, QPrinter& printer);
    // Finds the view showing the node, waits until its page is ready and
    // prints; false when nothing was printed.
    bool Run();
    int SheetsPrinted() const { return m_sheets; }
    QString StatusText() const;

    // The watchdog; tests fire it directly.
    QTimer Timer1;
    void Timer1Fired();

private:
    TCustomWebBrowser* sourceBrowser(bool& ready);
    bool waitReady(TCustomWebBrowser*& browser);
    void showStatus();
    bool print();

    TSettingsStore& m_store;
    QLabel* m_status = nullptr;
    bool prepare(TNode* node);

    std::unique_ptr<QPrinter> m_ownPrinter;
    QPrinter* m_printer = nullptr;
    std::unique_ptr<class TNodeLink> m_printNode;
    QString m_title;
    QString m_pdfFile;
    bool m_expired = false;
    int m_sheets = 0;
};

} // namespace pavilo

#pragma once
// Printing a page as it looks on screen: the page an open preview or show
// player shows is taken as an image, scaled to the width between the
// margins, cut into as many sheets as its height needs, each with a header
// band holding the title and "Page %d of %d". The same layout goes to a
// printer or into a PDF file.

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "playback/PrintLayout.h"

class QLabel;
class QPrinter;
class QWebEngineView;

namespace pavilo {

class TCustomWebBrowser;
class TNode;
class TSettingsStore;

// How wide notes are laid out for printing, in pixels.
inline constexpr int kNotesPrintWidth = 800;

// The page setup under "PageSetup": the defaults of the stored unit, then
// each stored value.
TPageSetup LoadPageSetup(TSettingsStore& store);
void SavePageSetup(TSettingsStore& store, const TPageSetup& setup);

// Whether a node can be printed: a page or an address, no wizard, in a tree.
bool IsPrintableNode(const TNode* node);

// Prints the page image onto printer (a job of its own) with the title in
// every header; the number of sheets printed, 0 when the printer failed.
int PrintPageImage(QPrinter& printer, const QImage& image, const QString& title, const TPageSetup& setup);

// What the browser shows now, taken once a frame after its last load has
// been drawn (a grab at the load's end may still hold the previous one).
QImage RenderBrowser(QWebEngineView* browser);

// Whether the node has notes worth printing: more than empty notes or the
// default notes document.
bool HasPrintableNotes(const TNode* node);
// The node's notes as the notes editor shows them, read-only, width pixels
// wide and as tall as they are; a null image when they could not be shown.
QImage RenderNotes(TNode* node, int width = kNotesPrintWidth);
// Prints the node's notes with "Notes - " and its title in every header:
// to the default printer, or into pdfFile when one is named. The number of
// sheets, 0 when nothing was printed; a PDF file that could not be written
// is reported with MessageDlg.
int PrintNotes(TNode* node, const TPageSetup& setup, const QString& pdfFile = {});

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
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<class TNodeLink> m_printNode;
    QString m_title;
    QString m_pdfFile;
    bool m_expired = false;
    int m_sheets = 0;
};

// The whole presentation as a handout: every page node in tree order, each
// laid out from a sheet of its own, launcher pages too. Addresses and
// elements are left out and named to skipped. False with the reason when
// the file could not be written, whatever was under its name then as it
// was; written as TPrintForm2 writes a PDF file.
// With notes, each page's notes (when it has any) follow it, printed the
// same way under "Notes - " and its title.
bool ExportHandoutPdf(TNode* document, const QString& pdfFile, const TPageSetup& setup, std::string& error,
                      const std::function<void(const std::string&)>& skipped, bool withNotes = false);

} // namespace pavilo

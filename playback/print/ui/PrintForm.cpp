/*
 * A small status window that prints the page being shown. Prepare picks the node and a printer:
 * one of its own for a PDF file or the default printer, or the user's printer. Run shows the
 * status, and print then finds a visible browser holding the node, preview first and player
 * second, and waits until it is ready. The browser is rendered to an image, which goes to
 * PrintImageTo with the stored page setup. Timer1 is a single-shot watchdog that ends each wait
 * after ten seconds, and the user then chooses Retry or Abort. Without a Prepare, m_printer stays
 * null and Run returns false.
 */
#include "playback/print/ui/PrintForm.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QVBoxLayout>

#include "gui/Dialogs.h"
#include "gui/ShownText.h"
#include "model/ContentNodes.h"
#include "model/NodeLink.h"
#include "playback/print/ui/PagePainter.h"
#include "playback/print/ui/PageSetupStore.h"
#include "playback/ui/BrowserView.h"
#include "playback/ui/FullScreenView.h"
#include "web/qt/BrowserPicture.h"
#include "web/qt/CustomWebBrowser.h"

namespace pavilo {

namespace {

// The length of one waiting round, after which the user is asked.
constexpr int kWatchdogMs = 10000;

} // namespace

TPrintForm2::TPrintForm2(TSettingsStore& store, QWidget* parent)
    : QDialog(parent), m_store(store), m_printNode(std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this))
{
    setObjectName(QStringLiteral("PrintForm2"));
    setWindowTitle(tr("Print preview"));
    m_status = new QLabel(this);
    m_status->setFixedHeight(41);
    m_status->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_status);
    setFixedWidth(200);
    Timer1.setInterval(kWatchdogMs);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &TPrintForm2::Timer1Fired);
}

// The timer is stopped and the link detached before the members are destroyed.
TPrintForm2::~TPrintForm2()
{
    Timer1.stop();
    m_printNode->SetTarget(nullptr);
}

// A node that cannot be printed is refused, and the form is left unchanged. A non-PV node is
// titled "(untitled)".
bool TPrintForm2::prepare(TNode* node)
{
    if (!IsPrintableNode(node))
        return false;
    m_printNode->SetTarget(&node->NodeLink());
    const TPVNode* pv = AsPVNode(node);
    m_title = pv ? ShownText(pv->Title()) : tr("(untitled)");
    setWindowTitle(tr("Print - ") + m_title);
    m_status->setText(tr("Preparing document for printing..."));
    return true;
}

bool TPrintForm2::Prepare(TNode* node, const QString& pdfFile)
{
    if (!prepare(node))
        return false;
    // Each Prepare makes a fresh printer, which replaces any owned earlier.
    m_ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer = m_ownPrinter.get();
    m_pdfFile = pdfFile;
    PreparePrinter(*m_printer, !pdfFile.isEmpty(), m_title, LoadPageSetup(m_store));
    return true;
}

bool TPrintForm2::Prepare(TNode* node, QPrinter& printer)
{
    if (!prepare(node))
        return false;
    // The user's printer is used as it is set up: the stored page setup is not applied, and no PDF
    // file is named.
    m_ownPrinter.reset();
    m_printer = &printer;
    m_pdfFile.clear();
    printer.setDocName(m_title);
    return true;
}

void TPrintForm2::Timer1Fired()
{
    Timer1.stop();
    m_expired = true;
}

// Readiness means a preview whose document is done, or a player that has been revealed.
TCustomWebBrowser* TPrintForm2::sourceBrowser(bool& ready)
{
    TNode* node = m_printNode->GetNode();
    ready = false;
    if (!node)
        return nullptr;
    // A preview first, then a player.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* preview = qobject_cast<TBrowserView*>(w);
            preview && preview->isVisible() && preview->Node() == node && preview->HeldBrowser()) {
            ready = preview->DocumentDone();
            return preview->HeldBrowser();
        }
    for (QWidget* w : QApplication::allWidgets())
        if (auto* player = qobject_cast<TFullScreenView*>(w);
            player && player->isVisible() && player->Node() == node && player->HeldBrowser()) {
            ready = player->Revealed();
            return player->HeldBrowser();
        }
    return nullptr;
}

bool TPrintForm2::waitReady(TCustomWebBrowser*& browser)
{
    // Each round restarts the watchdog and polls every 50 ms while running events. A round ends
    // when the browser is gone, ready, or the time has run out; Retry begins another round.
    for (;;) {
        m_expired = false;
        Timer1.start();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bool ready = false;
        while (!m_expired) {
            browser = sourceBrowser(ready);
            if (!browser || ready)
                break;
            RunEventsFor(50);
        }
        Timer1.stop();
        QApplication::restoreOverrideCursor();
        if (ready)
            return true;
        // The window holding the node has closed while waiting, so the print ends without a
        // message.
        if (!browser)
            return false;
        if (MessageDlg(tr("The requested document is not ready."), mtInformation, mbAbort | mbRetry) != mrRetry)
            return false;
    }
}

bool TPrintForm2::Run()
{
    // Reset so that a failed run reports 0 sheets.
    m_sheets = 0;
    if (!m_printer)
        return false;
    showStatus();
    const bool printed = print();
    // Hidden whether or not anything was printed.
    hide();
    return printed;
}

QString TPrintForm2::StatusText() const
{
    return m_status->text();
}

void TPrintForm2::showStatus()
{
    // Only the status text shows, centred on the screen, while the user
    // waits; the rest of the program takes no input meanwhile.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(200, m_status->height());
    CenterOnScreen(*this);
    show();
    raise();
    // Lets the window paint before the long work blocks.
    RunEventsFor(0);
}

bool TPrintForm2::print()
{
    bool ready = false;
    TCustomWebBrowser* browser = sourceBrowser(ready);
    if (!browser) {
        MessageDlg(tr("Error occured while printing document."), mtError, mbOK);
        return false;
    }
    m_status->setText(tr("Printing document..."));
    // waitReady may replace browser with the one found during the wait.
    if (!ready && !waitReady(browser))
        return false;
    if (!browser) {
        MessageDlg(tr("Error occured while printing document."), mtError, mbOK);
        return false;
    }
    // The browser is rendered as it is at this moment. The page setup is read again for this
    // print, so margins changed since Prepare take effect.
    const QImage image = RenderBrowser(browser);
    std::string reason;
    m_sheets = PrintImageTo(*m_printer, m_pdfFile, image, m_title, LoadPageSetup(m_store), reason);
    if (!reason.empty())
        MessageDlg(WithReason(tr("Error occured while printing document."), reason), mtError, mbOK);
    // True only when at least one sheet was printed.
    return m_sheets > 0;
}

} // namespace pavilo

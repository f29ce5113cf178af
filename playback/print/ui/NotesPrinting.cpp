/*
 * Prints a node's notes as a picture. RenderNotes makes the image, and PrintImageTo slices it over
 * sheets and writes them either to the user's printer or to a high-resolution printer owned by
 * this call and set up by PreparePrinter. Any reason for failure is shown to the user in a
 * message.
 */
#include "playback/print/ui/NotesPrinting.h"

#include <QCoreApplication>
#include <QPrinter>

#include "gui/Dialogs.h"
#include "gui/ShownText.h"
#include "model/ContentNodes.h"
#include "notes/ui/NotesPicture.h"
#include "playback/print/ui/PagePainter.h"
#include "playback/ui/BrowserView.h"

namespace pavilo {

int PrintNotes(TNode* node, const TPageSetup& setup, const QString& pdfFile, QPrinter* paper)
{
    // Only PV nodes have notes to print; any other node gives 0 sheets.
    const TPVNode* pv = AsPVNode(node);
    if (!pv)
        return 0;
    const QString title = QCoreApplication::translate("TPrintForm2", "Notes - ") + ShownText(pv->Title());
    const QImage image = RenderNotes(node);
    QPrinter own(QPrinter::HighResolution);
    // A named PDF file wins: the printer passed in is then left unused. The user's printer keeps
    // its own setup; only its document name is set.
    const bool chosen = paper && pdfFile.isEmpty();
    QPrinter& printer = chosen ? *paper : own;
    if (chosen)
        printer.setDocName(title);
    else
        PreparePrinter(printer, !pdfFile.isEmpty(), title, setup);
    std::string reason;
    const int sheets = PrintImageTo(printer, pdfFile, image, title, setup, reason);
    if (!reason.empty())
        MessageDlg(WithReason(QCoreApplication::translate("TPrintForm2", "Error occured while printing document."), reason),
                   mtError, mbOK);
    return sheets;
}

} // namespace pavilo

/*
 * Shows a wizard's HTML page in a modal dialog that deletes itself on close; the node is followed
 * through a link, not owned. The first show titles the window with the URL, sizes it from the
 * node's page size, hands the node to the browser as its external object, and then navigates. done
 * ignores the result it is asked for: it clears the browser's external object and answers Accepted
 * only when the node, a page or an element, now has a non-empty Source. A page script closing its
 * window drops the browser pointer and queues a reject.
 */
#include "tools/ui/ShowHTMLDialog.h"

#include <QGuiApplication>
#include <QScreen>

#include "model/PVPObjModel.h"
#include "web/qt/CustomWebBrowser.h"

namespace pavilo {

namespace {

// A null node or a node of any other class counts as having no Source.
bool hasSource(const TNode* node)
{
    if (!node)
        return false;
    if (node->InheritsFrom(TNodeClass::ncPageNode))
        return !static_cast<const TPageNode*>(node)->Source().Empty();
    if (node->InheritsFrom(TNodeClass::ncElementNode))
        return !static_cast<const TElementNode*>(node)->Source().Empty();
    return false;
}

} // namespace

TCustomShowHTMLDialog::TCustomShowHTMLDialog(TNode* node, const QString& url, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_node(TLinkOwnerKind::lokWindow, this), m_url(url), m_webBrowser(new TCustomWebBrowser(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    resize(648, 507);
    // A null node leaves the link with no target.
    m_node.SetTarget(node ? &node->NodeLink() : nullptr);
    m_webBrowser->setObjectName(QStringLiteral("WebBrowser"));
    connect(m_webBrowser, &QWebEngineView::titleChanged, this, [this](const QString& title) {
        // Empty titles are ignored, so the URL title set on the first show stays until the page
        // names itself.
        if (!title.isEmpty())
            setWindowTitle(title);
    });
    // A page script closing its window closes the dialog.
    m_webBrowser->OnCloseBrowser = [this](TCustomWebBrowser*) {
        // Once the pointer is dropped, placeOnScreen, showEvent and done leave the closing browser
        // alone. The reject is queued so that it runs after this callback has returned.
        m_webBrowser = nullptr;
        QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
    };
}

int TCustomShowHTMLDialog::Execute(TNode* node, const QString& url, QWidget* parent)
{
    auto* dialog = new TCustomShowHTMLDialog(node, url, parent);
    // WA_DeleteOnClose frees the dialog when it closes, and the value returned is the verdict from
    // done.
    return dialog->exec();
}

void TCustomShowHTMLDialog::placeOnScreen()
{
    // The dialog may not be on a screen yet before its first show, so the primary screen stands
    // in.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    auto* pv = dynamic_cast<TPVNode*>(m_node.GetNode());
    // If either dimension is nonzero, the node's size is used. Only 0 by 0 fills the screen, and
    // that screen size is then written back into the node.
    if (pv && (pv->Width() != 0 || pv->Height() != 0)) {
        // The node's size is the page's; the frame comes on top of it.
        const QSize size(pv->Width(), pv->Height());
        resize(size);
        // Centres the window: on a 1920 by 1080 screen at the origin, the center is (959, 539), so
        // an 800 by 600 page goes to (559, 239).
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        if (m_webBrowser)
            m_webBrowser->setGeometry(QRect(QPoint(0, 0), size));
        return;
    }
    if (pv) {
        pv->SetWidth(area.width());
        pv->SetHeight(area.height());
    }
    setGeometry(area);
    if (m_webBrowser)
        m_webBrowser->setGeometry(QRect(QPoint(0, 0), area.size()));
}

void TCustomShowHTMLDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show places the window and navigates; later shows leave everything as it is.
    if (m_placed)
        return;
    m_placed = true;
    setWindowTitle(m_url);
    placeOnScreen();
    if (!m_webBrowser)
        return;
    m_webBrowser->SetExternalNode(m_node.GetNode());
    // The wizard's form page is the program's own file page; what it reaches
    // follows the trust of the wizard's document.
    m_webBrowser->SetFilePagesGetExternal(true);
    // The browser's restriction is taken from the node.
    m_webBrowser->SetRestricted(IsRestricted(m_node.GetNode()));
    m_webBrowser->Navigate(m_url);
}

void TCustomShowHTMLDialog::done(int)
{
    if (m_webBrowser) {
        // The external object and the close callback are unhooked before closing, so the page can
        // no longer reach the node or the dialog.
        m_webBrowser->ClearExternal();
        m_webBrowser->OnCloseBrowser = nullptr;
    }
    // The result argument is ignored; only the node's Source decides.
    QDialog::done(hasSource(m_node.GetNode()) ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace pavilo

/*
 * The host stacks a caption strip above an inner TNodeTreeView with no margins or spacing. The
 * caption shows the linked root's title and is drawn active while the focus is anywhere inside the
 * host. The node link decides the host's life: once the linked node or its parent is gone or being
 * destroyed, a tool tab hides and any other host closes. A mouse press on the caption puts the
 * focus in the tree, and a left drag past the start distance moves a floating host.
 */
#include "tree/ui/NodeTreeView2.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdlib>

#include "model/PVPObjModel.h"
#include "tree/ui/NodeTreeView.h"
#include "gui/ShownText.h"

namespace pavilo {

TNodeTreeView2::TNodeTreeView2(QWidget* parent) : QWidget(parent)
{
    // Closing deletes the host, so the close in NodeLinkChanged and closeClicked also frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_captionStrip = new TCaptionStrip(QString(), this);
    // Both the strip and its label are filtered, so a press on the caption's text counts as a
    // press on the caption.
    m_captionStrip->installEventFilter(this);
    m_captionStrip->Label()->installEventFilter(this);
    connect(m_captionStrip, &TCaptionStrip::CloseClicked, this, &TNodeTreeView2::closeClicked);
    layout->addWidget(m_captionStrip);

    m_innerTree = new TNodeTreeView(this);
    m_innerTree->setWindowFlags(Qt::Widget);
    layout->addWidget(m_innerTree);

    // A focus change to null, when the focus leaves the application, draws the caption inactive.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { m_captionStrip->SetActive(now && isAncestorOf(now)); });
}

TNodeTreeView2::~TNodeTreeView2()
{
    // The connection is dropped before the children are deleted, so a focus change during teardown
    // no longer reaches the lambda.
    disconnect(qApp, nullptr, this, nullptr);
}

void TNodeTreeView2::SetOwner(ITreeViewOwner* owner)
{
    m_innerTree->SetOwner(owner);
}

void TNodeTreeView2::SetCaptionVisible(bool visible)
{
    m_captionStrip->setVisible(visible);
}

void TNodeTreeView2::SetCloseButtonVisible(bool visible)
{
    m_captionStrip->SetCloseButtonVisible(visible);
}

QString TNodeTreeView2::Caption() const
{
    return m_captionStrip->Text();
}

QLabel* TNodeTreeView2::CaptionLabel() const
{
    return m_captionStrip->Label();
}

QToolButton* TNodeTreeView2::CloseButton() const
{
    return m_captionStrip->CloseButton();
}

void TNodeTreeView2::UpdateView(int)
{
    // Only a root node gives a caption; for any other node, or none, the caption and the window
    // title keep their text.
    if (auto* root = dynamic_cast<TRootNode*>(Node())) {
        const QString title = ShownText(root->Title());
        m_captionStrip->SetText(title);
        setWindowTitle(title);
    }
}

void TNodeTreeView2::NodeLinkChanged()
{
    TNode* node = Node();
    // A root whose parent is being destroyed counts as dead, just like a root that is itself
    // destroying or has no parent.
    const bool alive = node && !node->Destroying() && node->Parent() && !node->Parent()->Destroying();
    if (alive) {
        UpdateView(ukAll);
        return;
    }
    // A tool tab is only hidden, so it can be shown again; any other host is closed and so
    // deleted.
    if (m_innerTree->IsToolTab())
        hide();
    else
        close();
}

void TNodeTreeView2::closeClicked()
{
    // Inside the main window the host stays where it is.
    if (qobject_cast<QMainWindow*>(window()))
        return;
    close();
}

bool TNodeTreeView2::eventFilter(QObject* watched, QEvent* event)
{
    // Only the strip's and the label's events are looked at; all others go straight to the base
    // filter.
    if (watched != m_captionStrip && watched != m_captionStrip->Label())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Only the left button arms a drag; the recorded point is the drag's origin.
            m_captionPressed = true;
            m_captionPressPoint = mouse->globalPosition().toPoint();
        }
        m_innerTree->Tree()->setFocus(Qt::MouseFocusReason);
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint moved = mouse->globalPosition().toPoint() - m_captionPressPoint;
        const int distance = QApplication::startDragDistance();
        // With a start distance of 10, moving (12, 3) from the press point passes on x and starts
        // the move, while (8, -9) does not.
        if (m_captionPressed && (std::abs(moved.x()) > distance || std::abs(moved.y()) > distance)) {
            // Disarmed first, so one press starts at most one move.
            m_captionPressed = false;
            // A floating host moves with the caption; a docked one stays.
            if (isWindow() && windowHandle())
                windowHandle()->startSystemMove();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_captionPressed = false;
        break;
    default:
        break;
    }
    // The event is never consumed, so the strip and the label still handle it themselves.
    return QWidget::eventFilter(watched, event);
}

} // namespace pavilo

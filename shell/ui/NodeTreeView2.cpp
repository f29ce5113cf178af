/*
 * Hosts a structure tree below a 22 px caption strip holding a label and a close button, with a
 * sunken line between them. The host's node link drives the caption: each change either refreshes
 * the caption and window title from the root's Title or, once the node or its parent is gone or
 * being destroyed, hides or closes the host. A handler on the application's focus changes shows
 * the caption bold while the focus is anywhere inside the host. The caption also acts as a handle:
 * a press gives the tree the focus, and dragging past the start-drag distance moves a floating
 * host.
 */
#include "shell/ui/NodeTreeView2.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdlib>

#include "model/PVPObjModel.h"
#include "shell/ui/NodeTreeView.h"
#include "shell/ui/ShownText.h"

namespace pavilo {

TNodeTreeView2::TNodeTreeView2(QWidget* parent) : QWidget(parent)
{
    // With this set, every close() below also deletes the host; the hide() used for tool tabs
    // keeps it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_captionStrip = new QWidget(this);
    m_captionStrip->setObjectName(QStringLiteral("CaptionStrip"));
    m_captionStrip->setFixedHeight(22);
    // Both the strip and the label are watched, so a press on either counts as a press on the
    // caption in eventFilter.
    m_captionStrip->installEventFilter(this);
    auto* strip = new QHBoxLayout(m_captionStrip);
    // The button keeps 2 px from the right edge, the label 2 px from it.
    strip->setContentsMargins(4, 0, 2, 0);
    strip->setSpacing(2);
    m_captionLabel = new QLabel(m_captionStrip);
    m_captionLabel->setAccessibleName(tr("Caption"));
    m_captionLabel->installEventFilter(this);
    strip->addWidget(m_captionLabel, 1);
    m_closeButton = new QToolButton(m_captionStrip);
    m_closeButton->setFixedSize(16, 16);
    m_closeButton->setAutoRaise(true);
    m_closeButton->setIcon(QIcon::fromTheme(QStringLiteral("window-close"),
                                            style()->standardIcon(QStyle::SP_TitleBarCloseButton)));
    m_closeButton->setToolTip(tr("Close View"));
    m_closeButton->setAccessibleName(tr("Close View"));
    connect(m_closeButton, &QToolButton::clicked, this, &TNodeTreeView2::closeClicked);
    strip->addWidget(m_closeButton);
    layout->addWidget(m_captionStrip);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    m_innerTree = new TNodeTreeView(this);
    // Keeps the inner tree a plain child in the layout rather than a window of its own.
    m_innerTree->setWindowFlags(Qt::Widget);
    layout->addWidget(m_innerTree);

    // Runs on every focus move in the program; a null new focus, as when the application loses the
    // focus, makes the caption regular again.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { setActive(now && isAncestorOf(now)); });
    // Starts in the inactive look; with a label font that is already regular, setActive returns
    // without touching it.
    setActive(false);
}

TNodeTreeView2::~TNodeTreeView2()
{
    // The connection's sender is the application, which outlives the host; dropping it here stops
    // setActive from running while the host's children are torn down.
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
    m_closeButton->setVisible(visible);
}

QString TNodeTreeView2::Caption() const
{
    return m_captionLabel->text();
}

void TNodeTreeView2::setActive(bool active)
{
    QFont font = m_captionLabel->font();
    // Focus changes come often, so the font is set only when the bold state really changes.
    if (font.bold() == active)
        return;
    font.setBold(active);
    m_captionLabel->setFont(font);
}

// The kind argument is ignored: every call sets both texts. A node that is not a TRootNode leaves
// the caption and title as they were.
void TNodeTreeView2::UpdateView(int)
{
    if (auto* root = dynamic_cast<TRootNode*>(Node())) {
        const QString title = ShownText(root->Title());
        m_captionLabel->setText(title);
        setWindowTitle(title);
    }
}

void TNodeTreeView2::NodeLinkChanged()
{
    TNode* node = Node();
    // A root that has no parent, or whose parent is being destroyed, counts as gone just as a
    // destroyed root does.
    const bool alive = node && !node->Destroying() && node->Parent() && !node->Parent()->Destroying();
    if (alive) {
        UpdateView(ukAll);
        return;
    }
    // Tool-tab hosts are only hidden and stay reusable; any other host closes and so deletes
    // itself.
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
    // Events of other watched objects go straight to the base; none of the cases below consume the
    // event, so the strip and label still receive it.
    if (watched != m_captionStrip && watched != m_captionLabel)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_captionPressed = true;
            m_captionPressPoint = mouse->globalPosition().toPoint();
        }
        // Any button gives the tree the focus, which through the focus handler also bolds the
        // caption.
        m_innerTree->Tree()->setFocus(Qt::MouseFocusReason);
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Positions are global, so the offset stays correct even as the window moves. With a
        // start-drag distance of 10, an 11 px move in x or y starts the move, while a 10 px move
        // does not.
        const QPoint moved = mouse->globalPosition().toPoint() - m_captionPressPoint;
        const int distance = QApplication::startDragDistance();
        if (m_captionPressed && (std::abs(moved.x()) > distance || std::abs(moved.y()) > distance)) {
            // Cleared first, so one press starts at most one system move.
            m_captionPressed = false;
            // A floating host moves with the caption; a docked one stays.
            if (isWindow() && windowHandle())
                windowHandle()->startSystemMove();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // Without this, a later move with no press could start a window move.
        m_captionPressed = false;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pavilo

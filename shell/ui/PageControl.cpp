#include "shell/ui/PageControl.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include "documents/ui/DocumentDrops.h"

namespace pavilo {

namespace {
constexpr const char* kDocumentIdProperty = "documentId";
} // namespace

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent)
{
    setTabPosition(QTabWidget::South);
    setAccessibleName(tr("Pages"));
    for (const char* caption : {QT_TR_NOOP("Preview"), QT_TR_NOOP("Editor"), QT_TR_NOOP("Notes")}) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        addTab(page, tr(caption));
    }
    tabBar()->setAcceptDrops(true);
    // A click on a tab, the current one too, takes the focus: its focus-in
    // makes that page's document the active one.
    tabBar()->setFocusPolicy(Qt::StrongFocus);
    tabBar()->installEventFilter(this);
    installEventFilter(this);
    connect(this, &QTabWidget::currentChanged, this, [this](int to) {
        emit PageChanging(m_currentPage);
        m_currentPage = to;
        emit PageChanged(to);
    });
    m_currentPage = currentIndex();

    TabSwitchTimer.setInterval(500);
    TabSwitchTimer.setSingleShot(true);
    connect(&TabSwitchTimer, &QTimer::timeout, this, &TPageControl::TabSwitchTimerFired);
}

int TPageControl::PageOfDocument(int documentId) const
{
    for (int i = kFixedPages; i < count(); ++i)
        if (widget(i)->property(kDocumentIdProperty).toInt() == documentId)
            return i;
    return -1;
}

int TPageControl::DocumentOfPage(int page) const
{
    QWidget* w = page >= kFixedPages ? widget(page) : nullptr;
    return w ? w->property(kDocumentIdProperty).toInt() : -1;
}

int TPageControl::AddDocumentPage(QWidget* page, int documentId, const QString& caption)
{
    page->setProperty(kDocumentIdProperty, documentId);
    return addTab(page, caption);
}

void TPageControl::DragOverPage(int index)
{
    TabSwitchTimer.stop();
    TabSwitchIndex = index;
    TabSwitchTimer.start();
}

void TPageControl::TabSwitchTimerFired()
{
    // Drag moves restart the timer and leaving stops it: firing means the
    // pointer rested on that tab.
    TabSwitchTimer.stop();
    if (TabSwitchIndex >= 0 && TabSwitchIndex < count() && TabSwitchIndex != currentIndex())
        setCurrentIndex(TabSwitchIndex);
}

bool TPageControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tabBar()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // A drag resting on a tab switches to it; only documents may be
            // dropped there. The enter is taken so that the moves come.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            DragOverPage(tabBar()->tabAt(drag->position().toPoint()));
            if (event->type() == QEvent::DragEnter || HasDroppableDocuments(drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            TabSwitchTimer.stop();
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList paths = DroppedDocumentPaths(drop->mimeData());
            if (!paths.isEmpty()) {
                drop->acceptProposedAction();
                emit DocumentsDropped(paths);
            }
            return true;
        }
        case QEvent::DragLeave:
            TabSwitchTimer.stop();
            break;
        default:
            break;
        }
    }
    // The tab widget hands its focus to its tab bar.
    if ((watched == this || watched == tabBar()) && event->type() == QEvent::FocusIn)
        emit FocusTaken(currentIndex());
    return QTabWidget::eventFilter(watched, event);
}

} // namespace pavilo

/*
 * Builds the player's toolbar widget: two tool bars inside an embedded QMainWindow, so they can be
 * rearranged and their layout saved and restored as a byte array, plus an editable history combo
 * box. Each history item's data is either zero, for a typed address, or the address of a TNodeLink
 * owned by m_links that follows a node; NodeOfItem reads that back. PutOnTop keeps items unique by
 * moving a match to index 0 instead of adding it again. One event filter serves the main-bar
 * buttons, the Open drop-down and the history box: it raises HintWanted for button tooltips,
 * tracks whether a list is open, and turns leaving the box into a choice.
 */
#include "playback/ui/BrowserToolbar.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QVariant>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/ShownText.h"
#include "model/ContentNodes.h"
#include "model/Node.h"
#include "playback/ui/BrowserView.h"

namespace pavilo {

TBrowserToolbar::TBrowserToolbar(const TCommandRegistry& commands, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BrowserToolbar"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_main = new QToolBar(tr("Main Toolbar"), this);
    m_main->setObjectName(QStringLiteral("Main Toolbar"));
    constexpr cmd::TCommandId separator = TCommandRegistry::kSeparator;
    // The presentation's own Close is not here: closing the document in
    // front of the audience would leave them a notice page.
    commands.Fill(m_main, {cmd::FileOpen, separator, cmd::WebBack, cmd::WebForward, cmd::WebStop,
                           cmd::WebRefresh, cmd::WebHome, separator, cmd::FilePrint, cmd::FilePrintPDF, separator,
                           cmd::PresenterConsole, cmd::HelpContents,
                           separator, cmd::FileExit});
    if (auto* exit = qobject_cast<QToolButton*>(m_main->widgetForAction(commands.Action(cmd::FileExit))))
        exit->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // May be null if the widget is not a QToolButton; SetOpenDropDown then does nothing.
    m_openButton = qobject_cast<QToolButton*>(m_main->widgetForAction(commands.Action(cmd::FileOpen)));
    // Each button gets the filter so its tooltip events reach eventFilter, which recognises them
    // by the button's parent being m_main.
    for (QAction* action : m_main->actions())
        if (QWidget* button = m_main->widgetForAction(action))
            button->installEventFilter(this);
    m_historyBar = new QToolBar(tr("History Toolbar"), this);
    m_historyBar->setObjectName(QStringLiteral("History Toolbar"));
    auto* label = new QLabel(tr("&History:  "), m_historyBar);
    m_history = new QComboBox(m_historyBar);
    m_history->setObjectName(QStringLiteral("HistoryComboBox"));
    m_history->setEditable(true);
    // The box never adds typed text by itself; PutOnTop decides what becomes an item.
    m_history->setInsertPolicy(QComboBox::NoInsert);
    m_history->setFixedWidth(300);
    m_history->setFrame(false);
    label->setBuddy(m_history);
    m_historyBar->addWidget(label);
    m_historyBar->addWidget(m_history);
    // The two bars sit in a dock of their own: they can be moved and put on
    // rows of their own, but not closed or floated off the stage.
    m_dock = new QMainWindow(this);
    m_dock->setWindowFlags(Qt::Widget); // a main window always starts as a window of its own
    m_dock->setAutoFillBackground(true);
    m_dock->setObjectName(QStringLiteral("BrowserToolbarDock"));
    m_dock->setContextMenuPolicy(Qt::PreventContextMenu);
    for (QToolBar* bar : {m_main, m_historyBar}) {
        bar->setMovable(true);
        bar->setFloatable(false);
        bar->setAllowedAreas(Qt::TopToolBarArea);
        // With the toggle action disabled and the dock's context menu prevented, no menu can hide
        // a bar.
        bar->toggleViewAction()->setEnabled(false);
        m_dock->addToolBar(Qt::TopToolBarArea, bar);
    }
    layout->addWidget(m_dock);
    connect(m_history, &QComboBox::activated, this, &TBrowserToolbar::ItemChosen);
    m_history->installEventFilter(this);
    // The popup view's show and hide events tell the filter whether the list is dropped down.
    m_history->view()->installEventFilter(this);
    if (m_history->lineEdit())
        m_history->lineEdit()->installEventFilter(this);
}

void TBrowserToolbar::SetOpenDropDown(QMenu* menu)
{
    // Giving the same menu again changes nothing, so the filter is never installed twice on it.
    if (!m_openButton || m_openMenu == menu)
        return;
    if (m_openMenu)
        m_openMenu->removeEventFilter(this);
    // A flag left true from the old menu would keep ListDroppedDown true, since the new menu has
    // not been shown yet.
    m_menuDroppedDown = false;
    m_openMenu = menu;
    m_openButton->setMenu(menu);
    m_openButton->setPopupMode(menu ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    if (menu)
        menu->installEventFilter(this);
}

QByteArray TBrowserToolbar::Arrangement() const
{
    return m_dock->saveState();
}

bool TBrowserToolbar::SetArrangement(const QByteArray& state)
{
    // The result of restoreState is passed through even though the bars are shown either way.
    const bool restored = m_dock->restoreState(state);
    // A stored state never hides a bar: neither can be closed.
    for (QToolBar* bar : {m_main, m_historyBar})
        bar->show();
    return restored;
}

TBrowserToolbar::~TBrowserToolbar()
{
    // A link that changes during teardown must no longer queue work on this widget.
    for (auto& link : m_links)
        link->OnChange = nullptr;
}

TNode* TBrowserToolbar::NodeOfItem(int index) const
{
    // Any out-of-range index, including -1 for no current item, gives null.
    if (index < 0 || index >= m_history->count())
        return nullptr;
    // The item data holds the link's address as an integer; zero reads back as a null link.
    auto* link = reinterpret_cast<TNodeLink*>(m_history->itemData(index).value<quintptr>());
    return link ? link->GetNode() : nullptr;
}

void TBrowserToolbar::PutOnTop(TNode* node, const QString& text)
{
    int found = -1;
    for (int i = 0; i < m_history->count() && found < 0; ++i) {
        TNode* itemNode = NodeOfItem(i);
        // With a node, the item must hold that node; without one, it must be an address item whose
        // text matches ignoring case, so "Example.com" finds "example.com" but never a node item
        // shown with the same text.
        if (node ? itemNode == node : !itemNode && m_history->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            found = i;
    }
    // Neither the reordering nor the index change below emits combo-box signals.
    QSignalBlocker block(m_history);
    if (found > 0) {
        const QVariant data = m_history->itemData(found);
        const QString shown = m_history->itemText(found);
        m_history->removeItem(found);
        // The item keeps its data, so it stays tied to the same link.
        m_history->insertItem(0, shown, data);
    } else if (found < 0) {
        quintptr data = 0;
        if (node) {
            // The link lives in m_links; the unique_ptr keeps its address, stored as the item
            // data, stable as the vector grows.
            auto link = std::make_unique<TNodeLink>(TLinkOwnerKind::lokWindow, this);
            link->SetTarget(&node->NodeLink());
            // The entry goes when its node leaves the tree.
            link->OnChange = [this](TNodeLink&) { QMetaObject::invokeMethod(this, [this] { removeGoneNodes(); }, Qt::QueuedConnection); };
            data = reinterpret_cast<quintptr>(link.get());
            m_links.push_back(std::move(link));
        }
        m_history->insertItem(0, text, QVariant::fromValue(data));
    }
    m_history->setCurrentIndex(0);
}

void TBrowserToolbar::removeGoneNodes()
{
    // Walking backwards keeps the indices of items still to be checked valid after a removal.
    for (int i = m_history->count() - 1; i >= 0; --i) {
        auto* link = reinterpret_cast<TNodeLink*>(m_history->itemData(i).value<quintptr>());
        if (!link)
            continue;
        TNode* node = link->GetNode();
        // An item stays only while its node exists, is not being destroyed and has a parent that
        // is not being destroyed; a node taken out of the tree loses its item.
        if (node && !node->Destroying() && node->Parent() && !node->Parent()->Destroying())
            continue;
        m_history->removeItem(i);
        // The callback is cleared before erase_if destroys the link.
        link->OnChange = nullptr;
        std::erase_if(m_links, [link](const std::unique_ptr<TNodeLink>& l) { return l.get() == link; });
    }
}

bool TBrowserToolbar::eventFilter(QObject* watched, QEvent* event)
{
    // The event is never consumed, so the tip still shows after HintWanted's handlers have run.
    if (event->type() == QEvent::ToolTip && watched->parent() == m_main) {
        emit HintWanted();
    } else if (watched == m_openMenu) {
        // The toolbar stays while the presenter picks from the drop-down.
        if (event->type() == QEvent::Show)
            m_menuDroppedDown = true;
        else if (event->type() == QEvent::Hide)
            m_menuDroppedDown = false;
    } else if (watched == m_history->view()) {
        if (event->type() == QEvent::Show)
            m_droppedDown = true;
        else if (event->type() == QEvent::Hide)
            m_droppedDown = false;
    } else if (event->type() == QEvent::FocusOut && !m_droppedDown &&
               (watched == m_history || watched == m_history->lineEdit())) {
        // Leaving the box chooses what it holds: a known entry moves to the
        // top, anything else is an address.
        const QString text = m_history->currentText().trimmed();
        if (!text.isEmpty()) {
            // The search covers every item, node items included, and the first case-insensitive
            // match wins.
            int found = -1;
            for (int i = 0; i < m_history->count() && found < 0; ++i)
                if (m_history->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
                    found = i;
            // A match keeps its node, or none; unmatched text becomes a new address item. Either
            // way it ends at index 0, hence ItemChosen(0).
            PutOnTop(found >= 0 ? NodeOfItem(found) : nullptr, found >= 0 ? m_history->itemText(found) : text);
            emit ItemChosen(0);
        }
    }
    // Events are never filtered out here.
    return QWidget::eventFilter(watched, event);
}

} // namespace pavilo

#pragma once
// TBrowserToolbar: the show player's toolbar window along the top edge.

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "gui/CommandRegistry.h"
#include "model/NodeLink.h"

class QComboBox;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace pavilo {

class TNode;

// The player's toolbar window: "Main Toolbar" and "History Toolbar" with
// the history box, whose items carry the nodes shown (or typed addresses).
class TBrowserToolbar : public QWidget {
    Q_OBJECT

public:
    TBrowserToolbar(const TCommandRegistry& commands, QWidget* parent);
    ~TBrowserToolbar() override;
    QComboBox* HistoryBox() const { return m_history; }
    QToolBar* MainBar() const { return m_main; }
    QToolBar* HistoryBar() const { return m_historyBar; }
    // The node an item stands for, or none (a typed address, or a node gone).
    TNode* NodeOfItem(int index) const;
    // Moves the item to the top, or puts a new one there (with node, or
    // without for an address), and selects it.
    void PutOnTop(TNode* node, const QString& text);
    // A list of the toolbar is dropped down (the history, or Open's drop-down).
    bool ListDroppedDown() const { return m_droppedDown || m_menuDroppedDown; }
    // Open's drop-down (the recent documents); none takes it away.
    void SetOpenDropDown(QMenu* menu);
    // Where the bars sit (order and rows), as kept under "Toolbars".
    QByteArray Arrangement() const;
    bool SetArrangement(const QByteArray& state);

signals:
    // An item was chosen, or the box was left (which chooses its top item).
    void ItemChosen(int index);
    // A button of the main bar is about to show its hint: the hints name
    // where the show stands, which may have moved since the bar showed.
    void HintWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeGoneNodes();

    QMainWindow* m_dock = nullptr;
    QToolBar* m_main = nullptr;
    QToolBar* m_historyBar = nullptr;
    QComboBox* m_history = nullptr;
    QToolButton* m_openButton = nullptr;
    QPointer<QMenu> m_openMenu;
    std::vector<std::unique_ptr<TNodeLink>> m_links;
    bool m_droppedDown = false;
    bool m_menuDroppedDown = false;
};

} // namespace pavilo

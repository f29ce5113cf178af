#pragma once
// TToolboxView2: a whole toolbox document, one vertical tab per tool tab
// (each TRootNode child of its TFileNode), each tab holding a TSplitterView
// for that root. Tabs follow the model: new roots get tabs, gone roots lose
// them, renamed or moved roots rename or move their tabs. A drag resting
// over a tab for TabTimer's second opens that tab.

#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "gui/CaptionStrip.h"
#include "gui/NodeLinkForm.h"
#include "tools/ui/SplitterView.h"

class QMenu;

namespace pavilo {

class ITreeViewOwner;

class TToolboxView2 : public QWidget, public TNodeLinkForm {
    Q_OBJECT

public:
    explicit TToolboxView2(QWidget* parent = nullptr);
    ~TToolboxView2() override;

    // Synchronises the tabs with the document.
    void UpdateView(int kind) override;
    void SetActiveNodeView(TSplitterView* view);
    TSplitterView* ActiveNodeView() const { return m_activeView; }
    // The splitter view on tab i, or none.
    TSplitterView* NodeViewOf(int i) const;
    int TabCount() const;
    // The main window the tool tabs' trees serve (see TSplitterView).
    void SetTreeOwner(ITreeViewOwner* owner);

    QTabWidget* ToolPageControl() const { return m_tabs; }
    // The id of the open-document entry shown.
    int DocumentId() const { return m_documentId; }
    void SetDocumentId(int id) { m_documentId = id; }
    void SetCaptionPanelVisible(bool visible);
    QString CaptionText() const;
    void SetPopupMenu(QMenu* menu) { m_popupMenu = menu; }

    // A drag rests over tab index: the timer starts again.
    void DragOverTab(int index);
    // TabTimer's handler (tests fire it directly).
    void TabTimerFired();
    QTimer TabTimer;
    int TabTimerIndex = -1;

signals:
    // The tool tab whose views take the commands now (on a tab's choosing,
    // and again when the tabs take the focus), or none.
    void ActiveNodeViewChanged(pavilo::TSplitterView* view);
    // The active tool tab went and none is left.
    void NodeViewRemoved(pavilo::TSplitterView* view);

protected:
    void NodeLinkChanged() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addTab(TNode* root);
    void tabNodeChanged(TSplitterView* view);
    void tabChanged(int index);
    int tabIndexOf(const TSplitterView* view) const;
    void removeTab(int position);

    TCaptionStrip* m_captionPanel = nullptr;
    QTabWidget* m_tabs = nullptr;
    QMenu* m_popupMenu = nullptr;
    ITreeViewOwner* m_treeOwner = nullptr;
    TSplitterView* m_activeView = nullptr;
    int m_documentId = -1;
    bool m_syncing = false;
    bool m_destroying = false;
};

} // namespace pavilo

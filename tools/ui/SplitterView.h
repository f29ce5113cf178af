#pragma once
// TSplitterView: the view host of one root (a presentation, or one tool tab
// of a toolbox). It holds the root's structure tree host, preview, notes
// view and page editor, and arranges the first three by a layout number:
//   0, 7 nothing; 1 tree; 2 preview; 3 notes; 4 tree | preview;
//   5 tree | notes; 6 tree | (preview over notes); 8 preview over notes.

#include <QPointer>
#include <QSplitter>
#include <QWidget>

#include "playback/ui/BrowserView.h"
#include "gui/NodeLinkForm.h"
#include "tree/ui/NodeTreeView.h"
#include "notes/ui/OutlineView.h"
#include "editor/ui/PageEditor.h"

namespace pavilo {


// The width of the tree pane in the side-by-side layouts, and the height
// kept by the notes in layout 8.
inline constexpr int kTreePaneWidth = 200;
inline constexpr int kPaneMinimum = 24;

class TSplitterView : public QWidget, public TNodeLinkForm {
    Q_OBJECT

public:
    explicit TSplitterView(QWidget* parent = nullptr);
    ~TSplitterView() override;

    // Shows the index-th root of the document: tree host, preview and notes
    // are made (or reused) and follow it; then SetLayout(DefaultView).
    void AttachRoot(TFileCollectionItem* fileItem, int index);
    int Layout() const { return m_layout; }
    void SetLayout(int layout);

    TNodeTreeView2* TreeHost() const { return m_treeHost; }
    TNodeTreeView* Tree() const;
    TBrowserView* Preview() const { return m_preview; }
    TOutlineView2* Notes() const { return m_notes; }
    TPageEditor* Editor() const { return m_editor; }

    // The main window the tree serves; handed to the tree now and to the
    // one AttachRoot makes.
    void SetTreeOwner(ITreeViewOwner* owner);
    // The view host of the presentation shown (the main window's own), which
    // a toolbox never hides.
    bool HostsPresentation() const { return m_hostsPresentation; }
    void SetHostsPresentation(bool hosts) { m_hostsPresentation = hosts; }

    // The splitters of the current layout (outer first); for tests.
    QSplitter* OuterSplitter() const { return m_outer; }
    QSplitter* InnerSplitter() const { return m_inner; }

    // The caption: the root's Title.
    QString Caption() const { return windowTitle(); }

signals:
    void Destroying(pavilo::TSplitterView* view);
    // The root shown changed (renamed, moved, removed).
    void NodeChanged(pavilo::TSplitterView* view);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void NodeLinkChanged() override;

private:
    void parkViews();
    void giveNotesOwnerCommands();
    void layoutWidget(QWidget* widget);
    void setPaneMinimums(QSplitter* splitter);
    QSplitter* makeSplitter(Qt::Orientation orientation, QWidget* parent);

    int m_layout = 0;
    ITreeViewOwner* m_treeOwner = nullptr;
    bool m_hostsPresentation = false;
    QPointer<TNodeTreeView2> m_treeHost;
    QPointer<TBrowserView> m_preview;
    QPointer<TOutlineView2> m_notes;
    QPointer<TPageEditor> m_editor;
    QSplitter* m_outer = nullptr;
    QSplitter* m_inner = nullptr;
};

// The view host, by what it is.
using TViewHost = TSplitterView;

} // namespace pavilo

#pragma once
// TDocumentViews: the frame's views of the open documents. The one
// presentation shown has its view host in the left pane, its preview and
// notes in the "Preview" and "Notes" pages; each open toolbox has a page of
// its own with its toolbox view. It answers the document manager which view
// shows a document, gives a document its view and lets go of it; the
// frame's active-view tracking follows what it shows.

#include <QHash>
#include <QPointer>

#include "documents/ui/DocumentManager.h"

class QSplitter;
class QWidget;

namespace pavilo {

class TFileCollectionItem;
class TMainForm;
class TNodeTreeView;
class TPageControl;
class TSplitterView;
class TToolboxView2;

class TDocumentViews : public IDocumentViews {
public:
    TDocumentViews(TMainForm& frame, QSplitter& clientSplitter, QWidget& leftPane, TPageControl& pageControl);
    // The views go before the documents they show.
    ~TDocumentViews() override;

    // IDocumentViews
    TFileCollectionItem* Presentation() const override;
    QWidget* ViewOfDocument(const TFileCollectionItem* document) const override;
    bool ShowDocument(TFileCollectionItem* document) override;
    void BringForward(TFileCollectionItem* document) override;
    void ReleaseViews(TFileCollectionItem* document) override;
    void ReviewProperties(TFileCollectionItem* document) override;

    // The presentation's view host and its structure tree, or none.
    TSplitterView* PresentationView() const { return m_presentationView; }
    TNodeTreeView* PresentationTree() const;
    bool IsPresentation(const TFileCollectionItem* document) const;
    // The toolbox view or the presentation's view host of a document, or none.
    QWidget* ViewOfDocument(int documentId) const;
    // The toolbox view of the document, also while the show's document bar
    // holds it, or none.
    TToolboxView2* ToolboxViewOf(int documentId) const;

    // New untitled documents with their views; the presentation's close.
    void CreateNewPresentation();
    void CreateNewToolbox();
    void CloseCurrentPresentation();
    // The document got a new name: its page's tab follows.
    void DocumentRenamed(TFileCollectionItem* document);

    // Layout.
    void CreatePresentationView(TFileCollectionItem* document);
    void ShowPresentationLayout();
    void CollapseLayout();
    void ShowToolbox(TFileCollectionItem* document);

private:
    void removeToolboxPage(int documentId);
    void showPresentationPages();

    TMainForm& m_frame;
    QSplitter* m_clientSplitter;
    QWidget* m_leftPane;
    TPageControl* m_pageControl;
    QPointer<TSplitterView> m_presentationView;
    // Each toolbox page's view by document; a view lent away is not below its page.
    QHash<int, QPointer<TToolboxView2>> m_toolboxViews;
};

} // namespace pavilo

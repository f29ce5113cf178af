#pragma once
// TPageControl: the frame's page control, tabs along the bottom: the fixed
// pages "Preview", "Editor" and "Notes" of the presentation, then one page
// per open toolbox, each tagged with its document's id. A drag resting
// 500 ms over a tab switches to it (TabSwitchTimer); documents dropped on
// the tabs are handed on to open.

#include <QStringList>
#include <QTabWidget>
#include <QTimer>

namespace pavilo {

// The fixed pages of the page control, before the toolbox pages.
enum TFixedPage { fpPreview = 0, fpEditor = 1, fpNotes = 2, kFixedPages = 3 };

class TPageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit TPageControl(QWidget* parent = nullptr);

    // The page of a toolbox document, or -1; the document of a page, or -1.
    int PageOfDocument(int documentId) const;
    int DocumentOfPage(int page) const;
    // A toolbox document's page, at the end; its index.
    int AddDocumentPage(QWidget* page, int documentId, const QString& caption);

    // The drag-over timer: a drag rests over tab index.
    void DragOverPage(int index);
    // TabSwitchTimer's handler (tests fire it directly).
    void TabSwitchTimerFired();
    QTimer TabSwitchTimer;
    int TabSwitchIndex = -1;

signals:
    // The current page is about to move away from from; it moved to to.
    void PageChanging(int from);
    void PageChanged(int to);
    // The control or its tab bar took the focus: its page's document is
    // the active one.
    void FocusTaken(int page);
    // Documents were dropped on the tabs.
    void DocumentsDropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_currentPage = -1;
};

} // namespace pavilo

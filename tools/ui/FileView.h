#pragma once
// TFileView: the show's document bar ("Fileview"). One group per open
// document; while the bar shows, its open group holds that document's
// view, lent from the main window (the structure tree alone, read-only);
// opening another group, hiding the bar or its end gives the view back (its
// layouts and editing as they were). With no document the bar says "No
// files available...".

#include <QPointer>
#include <QWidget>

#include <vector>

#include "gui/DocumentBar.h"
#include "gui/NodeLinkForm.h"

class QLabel;
class QToolBox;
class QToolButton;

namespace pavilo {

class TFileCollection;
class TFileCollectionItem;
class TSplitterView;

// What the bar asks of the main window around it.
class IFileViewOwner {
public:
    virtual ~IFileViewOwner() = default;
    virtual TFileCollection& OpenDocuments() = 0;
    virtual TFileCollectionItem* ActiveDocument() = 0;
    // The view that shows the document in the editor: its toolbox view or
    // its view host, or none.
    virtual QWidget* ViewOfDocument(int documentId) = 0;
    // The view host whose tree now takes the commands, or none.
    virtual void ActivateViewHost(TSplitterView* view) = 0;
    // The editor turns to the document's page (the first page for none).
    virtual void TurnToDocument(int documentId) = 0;
};

class TFileView : public TDocumentBarBase, public TNodeLinkForm {
    Q_OBJECT

public:
    TFileView(IFileViewOwner& owner, QWidget* parent = nullptr);
    // Gives the lent view back.
    ~TFileView() override;

    // Rebuilds the groups from the open documents (while the bar shows).
    void UpdateView(int kind) override;
    void RefreshDocuments() override { UpdateView(ukAll); }
    // Gives the lent view back to where it came from.
    void GiveBack();

    int GroupCount() const;
    int GroupDocument(int group) const;
    void OpenGroup(int group);
    QWidget* HostedView() const { return m_hosted; }
    QLabel* NoFilesLabel() const { return m_noFiles; }
    QToolButton* PinButton() const { return m_pin; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void groupChanged();
    void lend(QWidget* view, QWidget* group);

    IFileViewOwner& m_owner;
    QToolBox* m_groups = nullptr;
    QLabel* m_noFiles = nullptr;
    QToolButton* m_pin = nullptr;
    QPointer<QWidget> m_hosted;
    QPointer<QWidget> m_hostedParent;
    // What lending changed: each view host's layout, and whether the tree
    // host showed its caption.
    std::vector<std::pair<QPointer<TSplitterView>, int>> m_layouts;
    bool m_captionShown = false;
    bool m_wasVisible = false;
    bool m_syncing = false;
};

// The show's document bar, by what it is.
using TDocumentBar = TFileView;

} // namespace pavilo

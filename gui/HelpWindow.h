#pragma once
// The program's help: THelpWindow shows the help book (contents, index,
// full-text search and the topic) from the help collection beside the
// program, and ShowHelp is the one call every help command makes. Where the
// collection is missing or cannot be opened, ShowHelp shows the information
// page that says so instead.

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QLineEdit;
class QTabWidget;
class QTextBrowser;

namespace pavilo {

class TSettingsStore;

// The help collection: "pavedit.qhc" beside the program (beside the editor
// when a program of the build tree has none of its own).
QString HelpCollectionFile();
// Tests point the program at a collection of their choosing (empty: the
// default again).
void SetHelpCollectionFile(const QString& file);

enum THelpState { hsReady, hsFileMissing, hsViewerMissing };
// hsFileMissing when the collection is not there; hsViewerMissing when it
// is but the help engine cannot open it.
THelpState HelpState();

enum THelpRequest { hrContents, hrIndex, hrSearch, hrTopic };

// The help window, made on first use and kept until CloseHelpWindows.
class THelpWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the collection; Ready() says whether that worked.
    explicit THelpWindow(const QString& collectionFile);
    ~THelpWindow() override;

    bool Ready() const { return m_ready; }
    // Shows the window on the request's page (a topic by its file name,
    // "readonly.htm").
    void Show(THelpRequest request, const QString& topic = QString());
    // The topic's address in the book.
    static QUrl TopicUrl(const QString& topic);

    QHelpEngine& Engine() { return *m_engine; }
    QTextBrowser* Viewer() const { return m_viewer; }
    QTabWidget* Tabs() const { return m_tabs; }
    QUrl CurrentTopic() const;
    // Runs a full-text search for query (after indexing, when needed).
    void Search(const QString& query);
    // The index entries beginning with text.
    void FilterIndex(const QString& text);

private:
    void open(const QUrl& url);
    void focusTab(int tab);

    QHelpEngine* m_engine = nullptr;
    bool m_ready = false;
    bool m_indexed = false;
    QString m_pendingQuery;
    QTabWidget* m_tabs = nullptr;
    QTextBrowser* m_viewer = nullptr;
    QLineEdit* m_indexFilter = nullptr;
};

// The help window, none before the first help request.
THelpWindow* HelpWindow();
// Answers a help request: the help window, or information page 4 (no help
// collection) or 1 (it cannot be opened) with the store's flags. Asked from
// a window that covers the screen (the show), the help window stays above
// that window, and goes with it.
void ShowHelp(TSettingsStore& store, THelpRequest request, const QString& topic = QString(),
              QWidget* over = nullptr);
// At program end: every help window goes.
void CloseHelpWindows();

} // namespace pavilo

#pragma once
// TNotesEditor: the HTML editing component of the notes. A browser over a
// notes document served from the pvnotes scheme under a policy that lets
// none of the notes' own scripts run and nothing load but what the
// document's file rule serves (the program's files, the document's folder,
// the files the document refers to). The program's editor script (in a
// script world of its own) makes the document editable, runs the editing
// commands by their numbers and pushes every change and the commands'
// status as they happen, so that status questions are answered at once
// from the last push and what was typed is never waiting in the page.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineView>

#include <cstdint>
#include <memory>

namespace pavilo {

class TNode;
class TNodeLink;

// The editing component's command numbers.
namespace notescmd {
inline constexpr int Bold = 5000, Copy = 5002, Cut = 5003, GetBackColor = 5010, GetBlockFormat = 5011,
                     GetBlockFormatNames = 5012, GetFontName = 5013, GetFontSize = 5014, GetForeColor = 5015,
                     Indent = 5018, Italic = 5023, JustifyCenter = 5024, JustifyLeft = 5025, JustifyRight = 5026,
                     OrderedList = 5030, Outdent = 5031, Paste = 5032, Redo = 5033, SelectAll = 5035,
                     SetBackColor = 5042, SetBlockFormat = 5043, SetFontName = 5044, SetFontSize = 5045,
                     SetForeColor = 5046, Underline = 5048, Undo = 5049, UnorderedList = 5051,
                     InsertHtml = 5061, AppendBox = 5062,
                     // The page editor's layout tools.
                     MakeAbsolute = 5070, BringToFront = 5071, SendToBack = 5072, BringForward = 5073,
                     SendBackward = 5074, BringAboveText = 5075, SendBelowText = 5076, SnapToGrid = 5077,
                     ShowDetails = 5078, SelectElement = 5080, CaretElement = 5081;
}
// Status bits: supported, enabled; 7 latched, 11 mixed.
inline constexpr int kStatusSupported = 1, kStatusEnabled = 2, kStatusLatched = 4, kStatusNinched = 8;

// The largest notes document loaded, in bytes.
inline constexpr qint64 kMaxNotesBytes = 64 << 20;

class TNotesEditor : public QWebEngineView {
    Q_OBJECT

public:
    explicit TNotesEditor(QWidget* parent = nullptr);
    ~TNotesEditor() override;

    // Adds the page editor's layout tools (positioned boxes, their handles
    // and stacking, a grid) to every document loaded from now on.
    void AddLayoutTools();

    // Loads the notes file; node decides which folder the notes' pictures and
    // style sheets may come from (its document's). False with the reason
    // when the file cannot be read.
    bool LoadDocument(const QString& path, TNode* node, QString* error = nullptr);
    // The same from the notes' bytes (UTF-8 HTML), as a node holds them.
    bool LoadBytes(const QByteArray& notes, TNode* node, QString* error = nullptr);
    // An empty document, as when the notes go out of sight.
    void Clear();
    // The document as last pushed by the page.
    QString DocumentHTML() const { return m_html; }
    // The document as the page holds it now, waiting at most timeoutMs for
    // it; the last pushed when the page does not answer.
    QString CurrentHTML(int timeoutMs = 1000);
    // Puts an edit of the text (before, as the page holds it, become after)
    // into the page where it stands, waiting at most timeoutMs; false when
    // it cannot, and the page is then to be loaded from after.
    bool ReplaceText(const QString& before, const QString& after, int timeoutMs = 5000);
    // Asks the page for its text without waiting; DisplayChanged follows
    // when it changed.
    void RefreshHTML();
    // With light pushes a change is told without the text (TextTouched),
    // for pages too large to send on every key; the owner asks for the
    // text (CurrentHTML, RefreshHTML). From the next load on.
    void SetLightPushes(bool light) { m_lightPushes = light; }
    bool LightPushes() const { return m_lightPushes; }
    // A style the document shows with but never holds (a page's
    // presentation style). From the next load on.
    void SetPageStyle(const QString& css) { m_pageStyle = css; }
    const QString& PageStyle() const { return m_pageStyle; }
    // Keys passed on to the page that it has not yet told of.
    bool KeysPending() const { return m_ready && m_keysSent > m_keysSeen; }

    bool BrowseMode() const { return m_browseMode; }
    void SetBrowseMode(bool browse);
    // From the start of a load until the page is ready.
    bool Busy() const { return !m_ready; }
    bool DocumentReady() const { return m_ready; }
    // The load the pushes belong to.
    quint64 Generation() const { return m_generation; }

    // The status bits of a command; 0 while busy.
    int QueryStatus(int command) const;
    // Runs a command; the getters answer their value at once.
    QString ExecCommand(int command, const QString& argument = {});
    // The range command "Delete": the selection, or the character after the
    // caret.
    void DeleteSelection();
    // The document's "unselect" and whether it is enabled.
    void Unselect();
    bool UnselectEnabled() const { return m_ready && m_unselect; }
    // "text" while text is selected, else "none".
    QString SelectionType() const { return m_selectionType; }
    QStringList BlockFormatNames() const { return m_blockFormatNames; }
    // Pushes received; tests wait on it.
    int PushCount() const { return m_pushes; }

    // What the page pushes; called through the web channel.
    void Pushed(quint64 generation, const QString& html, const QString& state, bool ready, const QStringList& names);
    void StatePushed(quint64 generation, const QString& state);
    void Touched(quint64 generation, const QString& state);
    // The notes document served for a request of this editor's host.
    QByteArray ServedNotes() const { return m_served; }
    TNode* FolderNode() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void DocumentComplete();
    // The text changed in the page (typed, pasted, a command): html is the
    // whole document of the load generation.
    void DisplayChanged(quint64 generation, const QString& html);
    // With light pushes: the text changed in the page of this load.
    void TextTouched(quint64 generation);
    void StatusChanged();
    void ShowContextMenu(const QPoint& at);

private:
    void applyState(const QString& state);
    // The page's text as asked for: kept, and told when it changed.
    void takeText(quint64 generation, const QString& html);
    void navigate(const QString& path);

    QString m_host;
    QUrl m_expected;
    QByteArray m_served;
    std::unique_ptr<TNodeLink> m_folderNode;
    QString m_html;
    QHash<int, int> m_status;
    QHash<int, QString> m_values;
    QStringList m_blockFormatNames;
    QString m_selectionType = QStringLiteral("none");
    quint64 m_generation = 0;
    int m_pushes = 0;
    // Of this load: keys passed on to the page, and the most it has seen.
    int m_keysSent = 0;
    int m_keysSeen = 0;
    bool m_ready = false;
    bool m_browseMode = false;
    bool m_unselect = false;
    bool m_lightPushes = false;
    QString m_pageStyle;
    friend class TNotesPage;
};

// The notes with the policy in front, as the scheme serves them.
QByteArray NotesWithPolicy(const QByteArray& notes);

} // namespace pavilo

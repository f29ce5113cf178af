#pragma once
// TPageSource: a page's HTML as text, for the author who wants the markup
// itself: highlighting, line numbers, search and replace, and an undo of
// its own. The page editor switches to it and back, carrying the element at
// the caret across by its place among the document's elements.

#include <QWidget>

#include <map>

#include "gui/CommandIds.h"

class QAction;
class QLineEdit;
class QsciScintilla;

namespace pavilo {

class TPageSource : public QWidget {
    Q_OBJECT

public:
    explicit TPageSource(QWidget* parent = nullptr);

    // Shows html with the caret at the start tag of the element-th element
    // (in document order, -1: the start); the undo starts afresh.
    void SetSource(const QString& html, int element);
    QString Source() const;
    // Whether the text was edited since SetSource (an undo back to it
    // counts as unedited).
    bool Edited() const;
    // The place among the document's elements of the element whose start
    // tag holds or precedes the caret; -1 before the first.
    int CaretElement() const;
    QsciScintilla* Text() const { return m_text; }
    // The frame's edit commands (undo, redo, the clipboard, select all) on
    // the source text; null for others.
    QAction* EditAction(cmd::TCommandId id) const;
    void UpdateActions();
    void SetReadOnly(bool readOnly);
    QWidget* FindBar() const { return m_findBar; }

    // Searches forward from the caret, wrapping; false when nothing matches.
    bool FindNext(const QString& what);
    // Replaces the match under the selection and finds the next one.
    bool ReplaceNext(const QString& what, const QString& with);
    // Replaces every match as one undoable step; how many were replaced.
    int ReplaceAll(const QString& what, const QString& with);

signals:
    void Changed();

private:
    void showFindBar(bool replace);

    QsciScintilla* m_text = nullptr;
    QWidget* m_findBar = nullptr;
    QLineEdit* m_find = nullptr;
    QLineEdit* m_replace = nullptr;
    std::map<cmd::TCommandId, QAction*> m_edits;
};

// Where the element-th start tag of html begins (-1: none), and the
// element whose start tag is the last before offset; markup inside comments
// and the raw text of scripts and style sheets is no element.
int StartTagOffset(const QString& html, int element);
int ElementBefore(const QString& html, int offset);

} // namespace pavilo

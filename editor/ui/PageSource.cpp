/*
 * Shows a page's HTML in a Scintilla editor with a find-and-replace bar, and maps between caret
 * positions and the document's start tags. ForEachStartTag is the single scanner behind
 * StartTagOffset and ElementBefore, so both number elements the same way: comments and the raw
 * text of script, style, textarea and title hold no elements. SetSource loads text with signals
 * blocked, clears the undo history and places the caret at a chosen tag. CaretElement converts
 * Scintilla's byte position back into that numbering. The edit actions in m_edits are re-enabled
 * by UpdateActions after every selection or text change.
 */
#include "editor/ui/PageSource.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

namespace pavilo {

namespace {

// Pages larger than this are shown unwrapped.
constexpr qsizetype kWrapLimit = 256 * 1024;

// Calls back with each start tag's offset in order, until it answers false.
template <class TVisit>
void ForEachStartTag(const QString& html, TVisit visit)
{
    const qsizetype size = html.size();
    qsizetype at = 0;
    while (at < size) {
        at = html.indexOf(QLatin1Char('<'), at);
        // A '<' that is the last character has no name after it, so the scan ends.
        if (at < 0 || at + 1 >= size)
            return;
        // A whole comment is skipped; an unterminated comment ends the scan.
        if (html.mid(at, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), at + 4);
            at = end < 0 ? size : end + 3;
            continue;
        }
        // End tags, doctypes and a bare '<' are not start tags, so scanning resumes one character
        // later.
        if (!html[at + 1].isLetter()) {
            ++at;
            continue;
        }
        // The name runs over letters, digits and hyphens, so "<my-tag x>" gives "my-tag".
        qsizetype nameEnd = at + 1;
        while (nameEnd < size && (html[nameEnd].isLetterOrNumber() || html[nameEnd] == QLatin1Char('-')))
            ++nameEnd;
        const QString name = html.mid(at + 1, nameEnd - at - 1).toLower();
        // The tag is visited before its '>' is found, so a final tag with no '>' still counts
        // before the scan stops.
        if (!visit(at))
            return;
        const qsizetype close = html.indexOf(QLatin1Char('>'), nameEnd);
        if (close < 0)
            return;
        at = close + 1;
        // What scripts, style sheets and the like hold is text, not markup.
        if (name == QLatin1String("script") || name == QLatin1String("style") ||
            name == QLatin1String("textarea") || name == QLatin1String("title")) {
            // Raw text lasts until the matching end tag, in any case ("</SCRIPT" also ends it);
            // without one, the rest of the text is raw.
            const qsizetype end = html.indexOf(QLatin1String("</") + name, at, Qt::CaseInsensitive);
            at = end < 0 ? size : end;
        }
    }
}

} // namespace

// Counts visits until the element-th one. For "<p>a</p><b>" and element 1, it visits offsets 0 and
// 8 and returns 8. An element past the last tag returns -1.
int StartTagOffset(const QString& html, int element)
{
    if (element < 0)
        return -1;
    int index = 0;
    int found = -1;
    ForEachStartTag(html, [&](qsizetype offset) {
        if (index++ == element) {
            found = int(offset);
            return false;
        }
        return true;
    });
    return found;
}

// A tag starting exactly at offset still counts. For "<p>a</p><b>", offset 8 gives 1, offset 2
// gives 0, and offset 0 in "x<p>" gives -1.
int ElementBefore(const QString& html, int offset)
{
    int index = -1;
    int count = 0;
    ForEachStartTag(html, [&](qsizetype at) {
        if (at > offset)
            return false;
        index = count++;
        return true;
    });
    return index;
}

TPageSource::TPageSource(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PageSource"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_text = new QsciScintilla(this);
    m_text->setObjectName(QStringLiteral("PageSourceText"));
    m_text->setAccessibleName(tr("Page source"));
    m_text->setUtf8(true);
    auto* lexer = new QsciLexerHTML(m_text);
    lexer->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), font().pointSize()));
    m_text->setLexer(lexer);
    m_text->setMarginType(0, QsciScintilla::NumberMargin);
    m_text->setMarginWidth(0, QStringLiteral("00000"));
    m_text->setMarginLineNumbers(0, true);
    m_text->setWrapMode(QsciScintilla::WrapWord);
    m_text->setBraceMatching(QsciScintilla::SloppyBraceMatch);
    m_text->setAutoIndent(true);
    m_text->setTabWidth(2);
    layout->addWidget(m_text, 1);
    // Edits are reported as Changed; SetSource suppresses this while it loads text.
    connect(m_text, &QsciScintilla::textChanged, this, &TPageSource::Changed);

    m_findBar = new QWidget(this);
    m_findBar->setObjectName(QStringLiteral("PageSourceFind"));
    auto* bar = new QHBoxLayout(m_findBar);
    bar->setContentsMargins(4, 2, 4, 2);
    m_find = new QLineEdit(m_findBar);
    m_find->setPlaceholderText(tr("Find"));
    m_find->setAccessibleName(tr("Find"));
    m_replace = new QLineEdit(m_findBar);
    m_replace->setPlaceholderText(tr("Replace with"));
    m_replace->setAccessibleName(tr("Replace with"));
    auto* next = new QPushButton(tr("Find &Next"), m_findBar);
    auto* replace = new QPushButton(tr("&Replace"), m_findBar);
    auto* all = new QPushButton(tr("Replace &All"), m_findBar);
    auto* close = new QToolButton(m_findBar);
    close->setText(QStringLiteral("\u00d7"));
    close->setAccessibleName(tr("Close the search"));
    bar->addWidget(new QLabel(tr("Find:"), m_findBar));
    bar->addWidget(m_find, 1);
    bar->addWidget(m_replace, 1);
    bar->addWidget(next);
    bar->addWidget(replace);
    bar->addWidget(all);
    bar->addWidget(close);
    layout->addWidget(m_findBar);
    // The bar starts hidden; the Find and Replace shortcuts show it.
    m_findBar->hide();
    connect(m_find, &QLineEdit::returnPressed, this, [this] { FindNext(m_find->text()); });
    connect(next, &QPushButton::clicked, this, [this] { FindNext(m_find->text()); });
    connect(replace, &QPushButton::clicked, this, [this] { ReplaceNext(m_find->text(), m_replace->text()); });
    connect(all, &QPushButton::clicked, this, [this] { ReplaceAll(m_find->text(), m_replace->text()); });
    connect(close, &QToolButton::clicked, this, [this] {
        m_findBar->hide();
        m_text->setFocus();
    });
    // WidgetWithChildrenShortcut limits the key to when focus is in this widget, so other editors
    // in the frame keep their own Find.
    auto* find = new QShortcut(QKeySequence::Find, this, [this] { showFindBar(false); });
    find->setContext(Qt::WidgetWithChildrenShortcut);
    auto* findReplace = new QShortcut(QKeySequence::Replace, this, [this] { showFindBar(true); });
    findReplace->setContext(Qt::WidgetWithChildrenShortcut);
    // Escape closes the bar only while focus is inside the bar.
    auto* escape = new QShortcut(Qt::Key_Escape, m_findBar, [this] {
        m_findBar->hide();
        m_text->setFocus();
    });
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    setFocusProxy(m_text);

    // Each frame command id is paired with the text's slot. Select all has a null slot and gets
    // its own lambda below.
    const std::pair<cmd::TCommandId, void (QsciScintilla::*)()> edits[] = {
        {cmd::EditUndo, &QsciScintilla::undo},   {cmd::EditRedo, &QsciScintilla::redo},
        {cmd::EditCut, &QsciScintilla::cut},     {cmd::EditCopy, &QsciScintilla::copy},
        {cmd::EditPaste, &QsciScintilla::paste}, {cmd::EditDelete, &QsciScintilla::removeSelectedText},
        {cmd::EditSelectAll, nullptr},
    };
    for (const auto& [id, run] : edits) {
        auto* action = new QAction(this);
        if (run)
            connect(action, &QAction::triggered, m_text, [this, run = run] { (m_text->*run)(); });
        else
            connect(action, &QAction::triggered, m_text, [this] { m_text->selectAll(); });
        // m_edits holds exactly these seven ids, so the operator[] calls in UpdateActions never
        // add entries.
        m_edits[id] = action;
    }
    connect(m_text, &QsciScintilla::selectionChanged, this, &TPageSource::UpdateActions);
    connect(m_text, &QsciScintilla::textChanged, this, &TPageSource::UpdateActions);
}

QAction* TPageSource::EditAction(cmd::TCommandId id) const
{
    const auto found = m_edits.find(id);
    return found == m_edits.end() ? nullptr : found->second;
}

void TPageSource::UpdateActions()
{
    // Copy and select all stay enabled when the text is read-only; everything that changes the
    // text needs it writable.
    const bool writable = !m_text->isReadOnly();
    const bool selected = m_text->hasSelectedText();
    m_edits[cmd::EditUndo]->setEnabled(writable && m_text->isUndoAvailable());
    m_edits[cmd::EditRedo]->setEnabled(writable && m_text->isRedoAvailable());
    m_edits[cmd::EditCut]->setEnabled(writable && selected);
    m_edits[cmd::EditCopy]->setEnabled(selected);
    m_edits[cmd::EditPaste]->setEnabled(writable);
    m_edits[cmd::EditDelete]->setEnabled(writable && selected);
    m_edits[cmd::EditSelectAll]->setEnabled(true);
}

void TPageSource::showFindBar(bool replace)
{
    m_findBar->show();
    // Only a single-line selection seeds the search field.
    if (m_text->hasSelectedText() && !m_text->selectedText().contains(QLatin1Char('\n')))
        m_find->setText(m_text->selectedText());
    (replace && !m_find->text().isEmpty() ? m_replace : m_find)->setFocus();
    m_find->selectAll();
}

void TPageSource::SetSource(const QString& html, int element)
{
    // The blocker keeps loading from emitting Changed or running UpdateActions, which is why
    // UpdateActions is called at the end.
    const QSignalBlocker quiet(m_text);
    // Wrapping a large page's long lines would cost more than it helps.
    m_text->setWrapMode(html.size() > kWrapLimit ? QsciScintilla::WrapNone : QsciScintilla::WrapWord);
    m_text->setText(html);
    // Emptying the undo buffer stops undo from going back to the previous page's text, and it
    // makes Edited start out false.
    m_text->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    m_text->setModified(false);
    // An element of -1, or one past the last tag, gives -1, which is clamped to the start.
    const int offset = std::max(0, StartTagOffset(html, element));
    // Scintilla counts bytes of UTF-8.
    const int position = int(html.left(offset).toUtf8().size());
    m_text->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(position));
    m_text->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
    UpdateActions();
}

void TPageSource::SetReadOnly(bool readOnly)
{
    m_text->setReadOnly(readOnly);
    UpdateActions();
}

QString TPageSource::Source() const
{
    return m_text->text();
}

bool TPageSource::Edited() const
{
    return m_text->isModified();
}

int TPageSource::CaretElement() const
{
    const long position = m_text->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const QByteArray bytes = m_text->text().toUtf8();
    // This is the reverse of SetSource's conversion: byte position 2 in "é<p>" decodes to 1
    // character.
    const int offset = int(QString::fromUtf8(bytes.left(position)).size());
    return ElementBefore(m_text->text(), offset);
}

bool TPageSource::FindNext(const QString& what)
{
    if (what.isEmpty())
        return false;
    // The search is a plain string match, not case-sensitive, not whole-word, wrapping, and
    // forward.
    return m_text->findFirst(what, false, false, false, true, true);
}

bool TPageSource::ReplaceNext(const QString& what, const QString& with)
{
    if (what.isEmpty())
        return false;
    // The first press only finds; a later press replaces the match if the selection still equals
    // it, ignoring case.
    if (m_text->hasSelectedText() && m_text->selectedText().compare(what, Qt::CaseInsensitive) == 0)
        m_text->replace(with);
    return FindNext(what);
}

int TPageSource::ReplaceAll(const QString& what, const QString& with)
{
    if (what.isEmpty())
        return 0;
    QString text = m_text->text();
    int count = 0;
    for (qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(what, at + with.size(), Qt::CaseInsensitive)) {
        text.replace(at, what.size(), with);
        ++count;
    }
    if (count == 0)
        return 0;
    // One step of the undo, the caret kept where it was.
    int line = 0, index = 0;
    m_text->getCursorPosition(&line, &index);
    m_text->beginUndoAction();
    // Replacing the whole text inside one undo action makes every replacement a single undo step.
    m_text->selectAll();
    m_text->replaceSelectedText(text);
    m_text->endUndoAction();
    m_text->setCursorPosition(line, index);
    return count;
}

} // namespace pavilo

/*
 * Builds the text formatting actions and three toolbar widgets (font face list, size list, style
 * button) and sends each use to whichever ITextFormatTarget is the registry's current context. The
 * registry calls update() through AddUpdate to refresh enabled and pressed states from that
 * target's status answers. Colours go through PickColor, which turns the editor's colour text into
 * a QColor for the dialog and turns the choice back into text. While update() sets the list
 * indexes, m_updatingLists makes chooseFont do nothing.
 */
#include "notes/ui/TextFormatCommands.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "gui/CommandRegistry.h"
#include "gui/Dialogs.h"
#include "gui/ThemeIcon.h"
#include "notes/ui/TextFormatTarget.h"
#include "notes/ui/NotesEditor.h"

namespace pavilo {

namespace {

// The basic colours known by name.
constexpr std::pair<const char*, QRgb> kNamedColours[] = {
    {"Black", 0x000000}, {"Maroon", 0x800000}, {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},  {"Purple", 0x800080}, {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},   {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},  {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF}, {"White", 0xFFFFFF},
};

// Tries the forms in this order: empty, "#RRGGBB", a basic name (any case), a number, then any
// name QColor knows. Empty or unreadable text gives white, or black with fallback.
QColor ColourOfText(const QString& text, bool fallback)
{
    if (text.isEmpty())
        return fallback ? QColor(Qt::black) : QColor(Qt::white);
    // Only a seven-character text takes this branch; "#abc" falls through and is read later by
    // QColor::fromString.
    if (text.startsWith(QLatin1Char('#')) && text.size() == 7) {
        bool ok = false;
        // "#00ff00" gives 0x00FF00. A non-hex digit leaves ok false, and the later steps still get
        // a chance.
        const uint rgb = text.mid(1).toUInt(&ok, 16);
        if (ok)
            return QColor::fromRgb(QRgb(rgb));
    }
    for (const auto& [name, rgb] : kNamedColours)
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(rgb);
    bool number = false;
    // Base 0 follows C prefixes ("0x" hex, leading "0" octal, else decimal), so "255" is blue. The
    // 24-bit mask wraps larger values: "16777216" gives black.
    const uint value = text.toUInt(&number, 0);
    if (number)
        return QColor::fromRgb(QRgb(value & 0xFFFFFF));
    const QColor named = QColor::fromString(text);
    return named.isValid() ? named : (fallback ? QColor(Qt::black) : QColor(Qt::white));
}

// Alpha is dropped. QColor(255,0,0) gives "Red"; (18,52,86) matches no name and gives "#123456",
// with hex letters upper case.
QString TextOfColour(const QColor& colour)
{
    const QRgb rgb = colour.rgb() & 0xFFFFFF;
    for (const auto& [name, value] : kNamedColours)
        if (value == rgb)
            return QLatin1String(name);
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

// The toggles and alignments with their command numbers.
struct TFormatCommand {
    cmd::TCommandId Id;
    const char* Caption;
    const char* Hint;
    int Number;
    const char* Icon;
};
// Number is the editor command that both Execute and QueryStatus receive. Caption and Hint are
// only marked here and are translated by tr() when the actions are built.
constexpr TFormatCommand kToggles[] = {
    {cmd::FontBold, QT_TRANSLATE_NOOP("TTextFormatCommands", "Bold"),
     QT_TRANSLATE_NOOP("TTextFormatCommands", "Bold"), notescmd::Bold, "format-text-bold"},
    {cmd::FontItalic, QT_TRANSLATE_NOOP("TTextFormatCommands", "Italic"),
     QT_TRANSLATE_NOOP("TTextFormatCommands", "Italic"), notescmd::Italic, "format-text-italic"},
    {cmd::FontUnderline, QT_TRANSLATE_NOOP("TTextFormatCommands", "Underline"),
     QT_TRANSLATE_NOOP("TTextFormatCommands", "Underline"), notescmd::Underline, "format-text-underline"},
    {cmd::JustifyLeft, QT_TRANSLATE_NOOP("TTextFormatCommands", "Left"),
     QT_TRANSLATE_NOOP("TTextFormatCommands", "Justify Left"), notescmd::JustifyLeft, "format-justify-left"},
    {cmd::JustifyCenter, QT_TRANSLATE_NOOP("TTextFormatCommands", "Center"),
     QT_TRANSLATE_NOOP("TTextFormatCommands", "Justify Center"), notescmd::JustifyCenter, "format-justify-center"},
    {cmd::JustifyRight, QT_TRANSLATE_NOOP("TTextFormatCommands", "Right"),
     QT_TRANSLATE_NOOP("TTextFormatCommands", "Justify Right"), notescmd::JustifyRight, "format-justify-right"},
    {cmd::ListOrdered, QT_TRANSLATE_NOOP("TTextFormatCommands", "Ordered"),
     QT_TRANSLATE_NOOP("TTextFormatCommands", "Ordered List"), notescmd::OrderedList, "format-list-ordered"},
    {cmd::ListUnordered, QT_TRANSLATE_NOOP("TTextFormatCommands", "Unordered"),
     QT_TRANSLATE_NOOP("TTextFormatCommands", "Unordered List"), notescmd::UnorderedList, "format-list-unordered"},
    {cmd::IndentDecrease, QT_TRANSLATE_NOOP("TTextFormatCommands", "IndentDecrease"),
     QT_TRANSLATE_NOOP("TTextFormatCommands", "Decrease Indent"), notescmd::Outdent, "format-indent-less"},
    {cmd::IndentIncrease, QT_TRANSLATE_NOOP("TTextFormatCommands", "IndentIncrease"),
     QT_TRANSLATE_NOOP("TTextFormatCommands", "Indent Increase"), notescmd::Indent, "format-indent-more"},
};
// Indentation runs but is never shown pressed.
bool isLatching(cmd::TCommandId id)
{
    return id != cmd::IndentDecrease && id != cmd::IndentIncrease;
}

} // namespace

// A cancelled dialog returns the input text as it was, even text that ColourOfText could not read.
QString PickColor(const QString& colour, bool fallback)
{
    const std::optional<QColor> chosen = RunColorDialog(ColourOfText(colour, fallback));
    return chosen ? TextOfColour(*chosen) : colour;
}

TTextFormatCommands::TTextFormatCommands(TCommandRegistry& commands) : m_commands(commands)
{
    for (const TFormatCommand& c : kToggles) {
        // Each lambda captures its own command number, so all ten actions share run().
        QAction* action = commands.Add(c.Id, tr(c.Caption), {}, [this, number = c.Number] { run(number); });
        action->setToolTip(tr(c.Hint));
        action->setIcon(ThemeIcon(c.Icon, QStyle::SP_FileIcon));
        action->setCheckable(isLatching(c.Id));
    }
    // The alignments are one exclusive group, left pressed at first; the
    // lists one group that may be all up.
    auto* alignment = new QActionGroup(commands.Action(cmd::FontBold)->parent());
    for (cmd::TCommandId id : {cmd::JustifyLeft, cmd::JustifyCenter, cmd::JustifyRight})
        alignment->addAction(commands.Action(id));
    // Justify is a hidden member of the exclusive group and FillToolbar places it. update() keeps
    // it disabled and up.
    QAction* justify = commands.Add(cmd::Justify, tr("Justify"));
    justify->setCheckable(true);
    justify->setVisible(false);
    alignment->addAction(justify);
    commands.Action(cmd::JustifyLeft)->setChecked(true);
    auto* lists = new QActionGroup(commands.Action(cmd::FontBold)->parent());
    // ExclusiveOptional lets both list buttons be up, which exclusive mode would not allow once
    // one was pressed.
    lists->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    lists->addAction(commands.Action(cmd::ListOrdered));
    lists->addAction(commands.Action(cmd::ListUnordered));

    commands.Add(cmd::ColorForeground, tr("ColorForeground"), {},
                 [this] { pickColour(notescmd::GetForeColor, notescmd::SetForeColor); })
        ->setToolTip(tr("Text color"));
    commands.Add(cmd::ColorBackground, tr("ColorBackground"), {},
                 [this] { pickColour(notescmd::GetBackColor, notescmd::SetBackColor); })
        ->setToolTip(tr("Background color"));
    commands.Action(cmd::ColorForeground)->setIcon(ThemeIcon("format-text-color", QStyle::SP_FileIcon));
    commands.Action(cmd::ColorBackground)->setIcon(ThemeIcon("format-fill-color", QStyle::SP_FileIcon));
    // This action has no handler. Its popup is the target's StyleMenu, which update() attaches to
    // the button.
    commands.Add(cmd::ParagraphStyle, tr("Style"));

    m_fontNames = new QComboBox;
    m_fontNames->setObjectName(QStringLiteral("FontNameList"));
    // Families are read once, at construction. Index -1 leaves the box blank until update() finds
    // the editor's face.
    m_fontNames->addItems(QFontDatabase::families());
    m_fontNames->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_fontNames->setMinimumContentsLength(16);
    m_fontNames->setCurrentIndex(-1);
    m_fontNames->setEnabled(false);
    QObject::connect(m_fontNames, &QComboBox::activated, m_fontNames, [this](int index) {
        chooseFont(notescmd::SetFontName, m_fontNames->itemText(index));
    });
    m_fontSizes = new QComboBox;
    m_fontSizes->setObjectName(QStringLiteral("FontSizeList"));
    for (int i = 0; i < int(std::size(kFontSizePoints)); ++i)
        m_fontSizes->addItem(QString::number(kFontSizePoints[i]), i + 1);
    m_fontSizes->setCurrentIndex(-1);
    m_fontSizes->setEnabled(false);
    QObject::connect(m_fontSizes, &QComboBox::activated, m_fontSizes, [this](int index) {
        chooseFont(notescmd::SetFontSize, m_fontSizes->itemData(index).toString());
    });
    m_styleButton = new QToolButton;
    m_styleButton->setObjectName(QStringLiteral("StyleButton"));
    m_styleButton->setDefaultAction(commands.Action(cmd::ParagraphStyle));
    m_styleButton->setPopupMode(QToolButton::InstantPopup);
    m_styleButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The states are refreshed each time the registry runs its updates.
    commands.AddUpdate([this] { update(); });
}

void TTextFormatCommands::FillToolbar(QToolBar* bar)
{
    constexpr cmd::TCommandId separator = TCommandRegistry::kSeparator;
    bar->addWidget(m_styleButton);
    bar->addWidget(m_fontNames);
    bar->addWidget(m_fontSizes);
    bar->addSeparator();
    // kSeparator entries become separators. The order here is the order on the toolbar.
    m_commands.Fill(bar, {cmd::FontBold, cmd::FontItalic, cmd::FontUnderline, separator, cmd::JustifyLeft,
                          cmd::JustifyCenter, cmd::JustifyRight, cmd::Justify, separator, cmd::ListOrdered,
                          cmd::ListUnordered, cmd::IndentDecrease, cmd::IndentIncrease, separator,
                          cmd::ColorForeground, cmd::ColorBackground});
}

// Null when the active context formats no text. Every command then does nothing, and update()
// disables them all.
ITextFormatTarget* TTextFormatCommands::activeEditor() const
{
    // The notes view, or a page being edited: the contexts that format text.
    return dynamic_cast<ITextFormatTarget*>(m_commands.Context());
}

void TTextFormatCommands::run(int command)
{
    if (ITextFormatTarget* notes = activeEditor())
        notes->Execute(command);
}

// Focuses the first QTabWidget ancestor before the editor. Without one, only the editor gets the
// focus.
void TTextFormatCommands::refocus(ITextFormatTarget* notes)
{
    // Back to the editor by way of the page control, so that the editor
    // takes the focus anew.
    for (QWidget* w = notes->FormatEditor()->parentWidget(); w; w = w->parentWidget()) {
        if (auto* pages = qobject_cast<QTabWidget*>(w)) {
            pages->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    notes->FormatEditor()->setFocus(Qt::OtherFocusReason);
}

// Asks the editor for its current colour so the dialog starts from it.
void TTextFormatCommands::pickColour(int getCommand, int setCommand)
{
    ITextFormatTarget* notes = activeEditor();
    if (!notes)
        return;
    const QString current = notes->Execute(getCommand);
    const QString chosen = PickColor(current);
    // A case-insensitive match means "red" against "Red" is not sent as a change. The focus goes
    // back to the editor either way.
    if (chosen.compare(current, Qt::CaseInsensitive) != 0)
        notes->Execute(setCommand, chosen);
    refocus(notes);
}

void TTextFormatCommands::chooseFont(int command, const QString& value)
{
    ITextFormatTarget* notes = activeEditor();
    // activated fires only on user choice, but this guard also drops any change made while
    // update() fills the lists.
    if (!notes || m_updatingLists)
        return;
    notes->Execute(command, value);
    refocus(notes);
}

void TTextFormatCommands::update()
{
    ITextFormatTarget* notes = activeEditor();
    // The user's choice in an open list is not overwritten meanwhile, nor
    // do the commands change while the notes are out of sight.
    if (notes && !notes->FormatShown())
        return;
    // A focused list or an open popup means the user is choosing, so the states are left alone.
    const bool listBusy = m_fontNames->hasFocus() || m_fontSizes->hasFocus() || m_fontNames->view()->isVisible() ||
                          m_fontSizes->view()->isVisible();
    if (listBusy)
        return;
    // In browse mode, values are still shown but the lists and actions are disabled.
    const bool browse = notes && notes->FormatEditor()->BrowseMode();
    auto usable = [&](int command) { return notes && notes->CommandUsable(command); };

    m_updatingLists = true;
    const bool faces = usable(notescmd::GetFontName);
    // MatchFixedString compares case-insensitively. A face not in the list gives -1, which blanks
    // the box.
    const int face = faces ? m_fontNames->findText(notes->Execute(notescmd::GetFontName), Qt::MatchFixedString) : -1;
    m_fontNames->setCurrentIndex(face);
    m_fontNames->setEnabled(faces && !browse);
    const bool sizes = usable(notescmd::GetFontSize);
    // The HTML size is matched against the item data: "4" finds index 3 ("14"). A non-numeric
    // answer becomes 0 and matches nothing.
    const int size = sizes ? m_fontSizes->findData(notes->Execute(notescmd::GetFontSize).toInt()) : -1;
    m_fontSizes->setCurrentIndex(size);
    m_fontSizes->setEnabled(sizes && !browse);
    m_updatingLists = false;
    const bool styles = usable(notescmd::GetBlockFormat);
    m_commands.Action(cmd::ParagraphStyle)->setEnabled(styles && !browse);
    // With no target, the button loses its menu; the action is disabled too.
    m_styleButton->setMenu(notes ? notes->StyleMenu() : nullptr);
    if (styles) {
        const QString block = notes->Execute(notescmd::GetBlockFormat);
        // Only the item whose text equals the current block format is checked; all others are
        // cleared.
        for (QAction* item : notes->StyleMenu()->actions())
            item->setChecked(item->text() == block);
    }

    for (const TFormatCommand& c : kToggles) {
        QAction* action = m_commands.Action(c.Id);
        const int status = notes ? notes->QueryStatus(c.Number) : 0;
        // Enabled needs the kStatusSupported bit. Pressed needs the low three status bits all set:
        // 7 presses, 3 does not.
        action->setEnabled(notes && !browse && (status & kStatusSupported));
        if (isLatching(c.Id))
            action->setChecked(notes && (status & 7) == 7);
    }
    // Justify has no command number and is reset on every pass.
    m_commands.Action(cmd::Justify)->setEnabled(false);
    m_commands.Action(cmd::Justify)->setChecked(false);
    // Each colour action is enabled by the status of its setter, not its getter.
    for (auto [id, setter] : {std::pair{cmd::ColorForeground, notescmd::SetForeColor},
                              std::pair{cmd::ColorBackground, notescmd::SetBackColor}})
        m_commands.Action(id)->setEnabled(notes && !browse && (notes->QueryStatus(setter) & kStatusSupported));
}

} // namespace pavilo

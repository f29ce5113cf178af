/*
 * Shows the properties of one node in five tabs and writes the edited values back when OK is
 * pressed. ShowFor points NodeLink at the node and runs the dialog modally. showEvent then calls
 * UpdateView, which fills every field from DescribeNode's result, and accept reads the fields back
 * into a TPropertyValues and writes it through ChangeNodeFields. The helpers in the anonymous
 * namespace keep stored strings byte for byte unless a field was really changed, so opening the
 * dialog and pressing OK leaves the node as it was.
 */
#include "tools/ui/PropertyDialog.h"

#include <algorithm>
#include <climits>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include "base/TextCodec.h"
#include "model/PVPObjModel.h"
#include "model/PresentationStyle.h"
#include "shell/ProductInfo.h"
#include "gui/Colors.h"
#include "gui/Dialogs.h"
#include "tools/properties/NodeProperties.h"
#include "transactions/NodeFields.h"

namespace pavilo {

namespace {

// Turns stored bytes into display text by passing them through text::ToUtf8 and reading the result
// as UTF-8; edited compares a field against this same form, so the two must stay in step.
QString shown(const std::string& stored)
{
    return QString::fromStdString(text::ToUtf8(stored));
}

// The stored bytes unless the user changed the field, so that text read as
// Windows-1252 is not rewritten as UTF-8 by merely pressing OK.
std::string edited(const QLineEdit* edit, const std::string& stored)
{
    // Both tests are needed: isModified stays true after a user types and then restores the
    // original text, and in that case the text equals shown(stored), so the stored bytes are
    // returned instead of the re-encoded text.
    return edit->isModified() && edit->text() != shown(stored) ? edit->text().toStdString() : stored;
}

// A style sheet as stored, its lines as the editor keeps them.
QString styleText(const std::string& stored)
{
    // For example, stored "a {}\r\nb {}" becomes "a {}\nb {}" in the editor; the same conversion
    // is applied to the built-in style, so both load the same way.
    return shown(stored).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// The notes as typed: no-break spaces kept, paragraphs ending in CR LF as
// the notes are stored.
std::u16string notesText(const QPlainTextEdit* edit)
{
    // toRawText keeps U+00A0 (toPlainText would turn it into a plain space) and ends each block
    // with U+2029, so "one", U+2029, "two" becomes "one\r\ntwo".
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text.toStdU16String();
}

// Adds one captioned row to form and returns its line edit; the caption's & sets the label's
// mnemonic, and the accessible name drops & and :, so "&Title:" gives "Title".
QLineEdit* addField(QFormLayout* form, const QString& caption, const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // A longer stored value would be cut short.
    edit->setMaxLength(INT_MAX);
    edit->setAccessibleName(QString(caption).remove('&').remove(':'));
    auto* label = new QLabel(caption, parent);
    label->setBuddy(edit);
    form->addRow(label, edit);
    return edit;
}

// Falls back step by step: the application's window icon, then the theme icon "pavilo", then the
// theme icon "x-office-presentation", then the style's desktop icon.
QIcon programIcon(const QStyle* style)
{
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("pavilo"), QIcon::fromTheme(QStringLiteral("x-office-presentation")));
    if (icon.isNull())
        icon = style->standardIcon(QStyle::SP_DesktopIcon);
    return icon;
}

} // namespace

// A modal tool window that stays above the main window, with only a title and a close button.
TPropertyDialog::TPropertyDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Properties"));
    setObjectName(QStringLiteral("PropertyDialog"));
    setModal(true);
    // UpdateView uses the TPropertyTab values ptFile to ptPage directly as tab indices, so the
    // tabs below must keep their order.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("Tabs"));
    // Added in the order of TPropertyTab.
    m_tabs->addTab(makeFileTab(), tr("File"));
    m_tabs->addTab(makeGeneralTab(), tr("General"));
    m_tabs->addTab(makePresentationTab(), tr("Presentation"));
    m_tabs->addTab(makeToolTab(), tr("Tool tab"));
    m_tabs->addTab(makePageTab(), tr("Page"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    // As the default button, OK takes Enter pressed in a line edit; the two QPlainTextEdit fields
    // use Enter for new lines instead.
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // Connects to the overridden accept below, which writes the values before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &TPropertyDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TPropertyDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    setMinimumWidth(400);
}

TPropertyDialog::~TPropertyDialog() = default;

QWidget* TPropertyDialog::makeFileTab()
{
    auto* page = new QWidget;
    auto* icon = new QLabel(page);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    // Themes without a desktop session often have only a small size.
    QPixmap picture = programIcon(style()).pixmap(48, 48);
    // QIcon::pixmap can return a smaller pixmap than requested but never a larger one, so an icon
    // that only has a 16-pixel size is scaled up to fit 48 by 48, keeping its aspect ratio.
    if (!picture.isNull() && picture.width() < 48)
        picture = picture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    icon->setPixmap(picture);
    auto* product = new QLabel(page);
    product->setObjectName(QStringLiteral("ProductName"));
    product->setTextFormat(Qt::PlainText);
    std::string name = ProductInfo().ProductName;
    // An empty product name falls back to the application's display name.
    product->setText(name.empty() ? QApplication::applicationDisplayName() : QString::fromStdString(name));
    QFont large = product->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    large.setBold(true);
    product->setFont(large);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addWidget(product, 1);

    m_fileName = new QLabel(page);
    m_fileName->setObjectName(QStringLiteral("FileName"));
    // Names and versions come from the document: shown as they are.
    m_fileName->setTextFormat(Qt::PlainText);
    m_fileName->setAccessibleName(tr("Name"));
    m_fileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_createdWith = new QLabel(page);
    m_createdWith->setObjectName(QStringLiteral("CreatedWith"));
    m_createdWith->setTextFormat(Qt::PlainText);
    m_createdWith->setAccessibleName(tr("Created with"));
    m_createdWithVersion = new QLabel(page);
    m_createdWithVersion->setObjectName(QStringLiteral("CreatedWithVersion"));
    m_createdWithVersion->setTextFormat(Qt::PlainText);
    m_createdWithVersion->setAccessibleName(tr("Version"));
    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), m_fileName);
    form->addRow(tr("Created with:"), m_createdWith);
    // The empty caption puts the version right under the "Created with" value.
    form->addRow(QString(), m_createdWithVersion);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget* TPropertyDialog::makeGeneralTab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_title = addField(form, tr("&Title:"), QStringLiteral("Title"), page);
    m_author = addField(form, tr("&Author:"), QStringLiteral("Author"), page);
    m_id = addField(form, tr("&ID:"), QStringLiteral("ID"), page);
    // The ID can still be selected and copied, but it cannot be edited; accept reads no value from
    // it.
    m_id->setReadOnly(true);
    return page;
}

QWidget* TPropertyDialog::makePresentationTab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_presentationTitle = addField(form, tr("&Title:"), QStringLiteral("PresentationTitle"), page);
    // This field is shown only: it is left out of UpdateView's enable loop and accept takes no
    // value from it. The root's title is edited on the Tool tab.
    m_presentationTitle->setReadOnly(true);
    m_presentationTitle->setEnabled(false);
    m_presentationAuthor = addField(form, tr("&Author:"), QStringLiteral("PresentationAuthor"), page);
    m_customer = addField(form, tr("&Customer:"), QStringLiteral("Customer"), page);
    m_participants = addField(form, tr("&Participants:"), QStringLiteral("Participants"), page);
    m_notes = new QPlainTextEdit(page);
    m_notes->setObjectName(QStringLiteral("Notes"));
    m_notes->setAccessibleName(tr("Notes"));
    // Tab moves focus to the next field instead of typing a tab character into the notes.
    m_notes->setTabChangesFocus(true);
    auto* label = new QLabel(tr("&Notes:"), page);
    label->setBuddy(m_notes);
    form->addRow(label, m_notes);
    // The style sheet of the pages made from the page tools; changing it
    // restyles every one of them.
    m_presentationStyle = new QPlainTextEdit(page);
    m_presentationStyle->setObjectName(QStringLiteral("PresentationStyle"));
    m_presentationStyle->setAccessibleName(tr("Presentation style"));
    m_presentationStyle->setTabChangesFocus(true);
    m_presentationStyle->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_presentationStyle->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Eight text lines high, so that several style rules can be seen without scrolling.
    m_presentationStyle->setMinimumHeight(fontMetrics().height() * 8);
    auto* builtIn = new QPushButton(tr("&Built-in Style"), page);
    builtIn->setObjectName(QStringLiteral("BuiltInStyle"));
    connect(builtIn, &QPushButton::clicked, this, [this] {
        // Replacing the selection with insertPlainText, rather than calling setPlainText, keeps
        // the change on the editor's undo stack and marks the document modified, so accept writes
        // the built-in style.
        m_presentationStyle->selectAll();
        m_presentationStyle->insertPlainText(styleText(DefaultPresentationStyle()));
    });
    auto* styleBox = new QVBoxLayout;
    styleBox->addWidget(m_presentationStyle, 1);
    styleBox->addWidget(builtIn, 0, Qt::AlignLeft);
    auto* styleLabel = new QLabel(tr("Presentation &style:"), page);
    styleLabel->setBuddy(m_presentationStyle);
    form->addRow(styleLabel, styleBox);
    return page;
}

QWidget* TPropertyDialog::makeToolTab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_toolTabTitle = addField(form, tr("&Title:"), QStringLiteral("ToolTabTitle"), page);
    m_toolTabAuthor = addField(form, tr("&Author:"), QStringLiteral("ToolTabAuthor"), page);
    return page;
}

QWidget* TPropertyDialog::makePageTab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_address = addField(form, tr("A&ddress:"), QStringLiteral("Address"), page);
    m_program = addField(form, tr("&Program:"), QStringLiteral("Program"), page);
    m_closeProgram = new QCheckBox(tr("C&lose the program when the show moves on"), page);
    m_closeProgram->setObjectName(QStringLiteral("CloseProgram"));
    form->addRow(QString(), m_closeProgram);
    auto addSize = [&](const QString& caption, const QString& name) {
        auto* box = new QSpinBox(page);
        box->setObjectName(name);
        // 0 to 32767, and 0 shows "Full page"; accept keeps a stored value outside this range when
        // the box was not changed.
        box->setRange(0, 32767);
        box->setSpecialValueText(tr("Full page"));
        auto* label = new QLabel(caption, page);
        label->setBuddy(box);
        form->addRow(label, box);
        return box;
    };
    m_width = addSize(tr("&Width:"), QStringLiteral("Width"));
    m_height = addSize(tr("&Height:"), QStringLiteral("Height"));
    m_panelColour = new QPushButton(page);
    m_panelColour->setObjectName(QStringLiteral("PanelColour"));
    connect(m_panelColour, &QPushButton::clicked, this, [this] {
        // A cancelled dialog returns no colour and leaves the value and the button as they are.
        if (const std::optional<QColor> chosen = RunColorDialog(ToQColor(m_panelColourValue))) {
            // Packs the colour with red in the low byte, green in the middle byte and blue in the
            // high byte: pure red (255, 0, 0) gives 0x0000FF.
            m_panelColourValue = TColor(chosen->blue()) << 16 | TColor(chosen->green()) << 8 | TColor(chosen->red());
            showPanelColour();
        }
    });
    auto* colourLabel = new QLabel(tr("Panel &colour:"), page);
    colourLabel->setBuddy(m_panelColour);
    form->addRow(colourLabel, m_panelColour);
    m_scrollbars = new QCheckBox(tr("&Scroll bars"), page);
    m_scrollbars->setObjectName(QStringLiteral("Scrollbars"));
    form->addRow(QString(), m_scrollbars);
    m_hasMenu = new QCheckBox(tr("&Menu page"), page);
    m_hasMenu->setObjectName(QStringLiteral("HasMenu"));
    form->addRow(QString(), m_hasMenu);
    m_styleSheet = addField(form, tr("St&yle sheet:"), QStringLiteral("StyleSheet"), page);
    return page;
}

void TPropertyDialog::showPanelColour()
{
    const QColor colour = ToQColor(m_panelColourValue);
    // A 32 by 12 swatch as the icon, with the colour's name upper-cased as the text: red shows
    // "#FF0000".
    QPixmap swatch(32, 12);
    swatch.fill(colour);
    m_panelColour->setIcon(QIcon(swatch));
    m_panelColour->setText(colour.name().toUpper());
}

// The argument is not used; every call reloads all fields, and without a node the tabs are hidden
// and nothing else changes.
void TPropertyDialog::UpdateView(int)
{
    TNode* node = Node();
    m_tabs->setVisible(node != nullptr);
    if (!node)
        return;
    // Content, Root and File are each filled in separately, and any of them can be null, so each
    // block below runs on its own.
    const TNodeProperties p = DescribeNode(node);
    if (p.Content) {
        m_title->setText(shown(p.Content->Title()));
        m_author->setText(shown(p.Content->Author()));
        m_id->setText(QString::fromStdString(IdText(p.Content->ID())));
        // Content's AllowChange enables or disables the General and Page fields; the ID stays
        // read-only either way.
        const bool allow = p.Content->AllowChange();
        m_title->setEnabled(allow);
        m_author->setEnabled(allow);
        // The Page tab: only the fields the node's kind has.
        const TPageFields fields = PageFieldsOf(node);
        // Every Page value is loaded, even for rows that are hidden below, so accept always has a
        // value to compare against.
        const TPageValues page = PageValuesOf(node);
        m_address->setText(shown(page.Address));
        m_program->setText(shown(page.Program));
        m_closeProgram->setChecked(page.CloseProgram);
        m_width->setValue(page.Width);
        m_height->setValue(page.Height);
        m_panelColourValue = page.PanelColor;
        showPanelColour();
        m_scrollbars->setChecked(page.Scrollbars);
        m_hasMenu->setChecked(page.HasMenu);
        m_styleSheet->setText(shown(page.StyleSheet));
        // Relies on makePageTab having installed a QFormLayout on the page that holds m_address;
        // the rows are found through it by their field widgets.
        auto* form = static_cast<QFormLayout*>(m_address->parentWidget()->layout());
        form->setRowVisible(m_address, fields.Address);
        form->setRowVisible(m_program, fields.Program);
        // The close-program check box shows and hides with the Program row. The size, colour,
        // scroll-bar and menu rows are always shown.
        form->setRowVisible(m_closeProgram, fields.Program);
        form->setRowVisible(m_styleSheet, fields.StyleSheet);
        for (QWidget* field : {static_cast<QWidget*>(m_address), static_cast<QWidget*>(m_program),
                               static_cast<QWidget*>(m_closeProgram), static_cast<QWidget*>(m_width),
                               static_cast<QWidget*>(m_height), static_cast<QWidget*>(m_panelColour),
                               static_cast<QWidget*>(m_scrollbars), static_cast<QWidget*>(m_hasMenu),
                               static_cast<QWidget*>(m_styleSheet)})
            field->setEnabled(allow);
    }
    if (p.Root) {
        const bool allow = p.Root->AllowChange();
        m_presentationTitle->setText(shown(p.Root->Title()));
        m_presentationAuthor->setText(shown(p.Root->Author()));
        m_customer->setText(shown(p.Root->CustomerName()));
        m_participants->setText(shown(p.Root->Participants()));
        m_notes->setPlainText(QString::fromStdU16String(p.Root->Notes()));
        // Clearing the modified flag after loading makes isModified in accept mean that the user
        // changed the text; the same is done for the style below.
        m_notes->document()->setModified(false);
        m_presentationStyle->setPlainText(styleText(PresentationStyleOf(p.Root)));
        m_presentationStyle->document()->setModified(false);
        // The Tool tab shows the same root title and author as the Presentation tab, and accept
        // writes them as separate values.
        m_toolTabTitle->setText(shown(p.Root->Title()));
        m_toolTabAuthor->setText(shown(p.Root->Author()));
        for (QWidget* field : {static_cast<QWidget*>(m_presentationAuthor), static_cast<QWidget*>(m_customer),
                               static_cast<QWidget*>(m_participants), static_cast<QWidget*>(m_notes),
                               static_cast<QWidget*>(m_presentationStyle),
                               static_cast<QWidget*>(m_toolTabTitle), static_cast<QWidget*>(m_toolTabAuthor)})
            field->setEnabled(allow);
    }
    if (p.File) {
        m_fileName->setText(shown(ShownFileName(p.File)));
        m_createdWith->setText(shown(p.File->ProductName()));
        m_createdWithVersion->setText(shown(CreatedWithVersion(p.File)));
    } else {
        // Clearing the labels keeps a previous node's file name from staying on screen.
        m_fileName->clear();
        m_createdWith->clear();
        m_createdWithVersion->clear();
    }
    m_tabs->setTabText(ptGeneral, tr(GeneralTabCaption(node).c_str()));
    for (TPropertyTab tab : {ptFile, ptGeneral, ptPresentation, ptToolTab, ptPage})
        m_tabs->setTabVisible(tab, TabVisible(p, tab));
    // A file node has only its File tab to show.
    const TPropertyTab active = ActiveTab(p);
    // When the tab ActiveTab picks is hidden, the File tab is shown instead.
    m_tabs->setCurrentIndex(TabVisible(p, active) ? active : ptFile);
}

int TPropertyDialog::ShowFor(TNode* node)
{
    // The link target must be set before exec, because showEvent reads the node through it; a null
    // node clears the target.
    NodeLink().SetTarget(node ? &node->NodeLink() : nullptr);
    return exec();
}

void TPropertyDialog::showEvent(QShowEvent* event)
{
    // Refills the fields on every show, then resizes to fit the rows that are now visible before
    // centring on the screen.
    UpdateView(ukAll);
    adjustSize();
    CenterOnScreen(*this);
    QDialog::showEvent(event);
}

void TPropertyDialog::accept()
{
    // The node is read again through the link; with no node nothing is written, but the dialog
    // still closes as accepted.
    const TNodeProperties p = DescribeNode(Node());
    if (p.Node) {
        TPropertyValues values;
        if (p.Content) {
            values.Title = edited(m_title, p.Content->Title());
            values.Author = edited(m_author, p.Content->Author());
            const TPageValues stored = PageValuesOf(p.Node);
            TPageValues& page = values.Page;
            page.Address = edited(m_address, stored.Address);
            page.Program = edited(m_program, stored.Program);
            page.StyleSheet = edited(m_styleSheet, stored.StyleSheet);
            page.CloseProgram = m_closeProgram->isChecked();
            // A stored size beyond the boxes' range stays unless changed.
            page.Width = m_width->value() == std::clamp(stored.Width, 0, m_width->maximum()) ? stored.Width
                                                                                              : m_width->value();
            page.Height = m_height->value() == std::clamp(stored.Height, 0, m_height->maximum()) ? stored.Height
                                                                                                  : m_height->value();
            // The colour is always written, because only the colour dialog changes it and the
            // value was loaded from the node.
            page.PanelColor = m_panelColourValue;
            page.Scrollbars = m_scrollbars->isChecked();
            page.HasMenu = m_hasMenu->isChecked();
        }
        if (p.Root) {
            values.PresentationAuthor = edited(m_presentationAuthor, p.Root->Author());
            values.CustomerName = edited(m_customer, p.Root->CustomerName());
            values.Participants = edited(m_participants, p.Root->Participants());
            // Unedited notes stay exactly as stored.
            values.Notes = m_notes->document()->isModified() ? notesText(m_notes) : p.Root->Notes();
            if (m_presentationStyle->document()->isModified())
                values.PresentationStyle = m_presentationStyle->toPlainText().toStdString();
            values.ToolTabTitle = edited(m_toolTabTitle, p.Root->Title());
            values.ToolTabAuthor = edited(m_toolTabAuthor, p.Root->Author());
        }
        // One undoable step for the node and its presentation's root.
        ChangeNodeFields({p.Node, p.Root}, [&] {
            WriteProperties(p, values);
            return true;
        });
    }
    // Closes with QDialog::Accepted, so ShowFor returns that code whether or not anything was
    // written.
    QDialog::accept();
}

} // namespace pavilo

/*
 * Presents a two-tab Insert Link dialog that yields one link string. The File tab pairs a folder
 * tree with a file list, each driven by its own QFileSystemModel. The list's icon view and details
 * view sit in a stack and share one selection model and root. Selecting a file writes its path,
 * with an optional protocol prefix, into the name box, and a typed mask filters the list. The Web
 * tab is a browser with an address box whose typed entries are loaded from and remembered in the
 * settings store. Accept takes the link from the current tab, and Execute returns it.
 */
#include "tools/ui/PVPInsertLink.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include "documents/TypedAddresses.h"
#include "gui/Dialogs.h"
#include "gui/ThemeIcon.h"
#include "tools/links/InsertLink.h"
#include "web/qt/CustomWebBrowser.h"
#include "web/qt/PvpSchemeHandler.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this global function, which the
// constructor calls before the home page is loaded.
static void InitLinkHomeResources()
{
    Q_INIT_RESOURCE(info);
}

namespace pavilo {

namespace {

constexpr int kFolderTreeWidth = 150;

// The object name lets WebButton, and anything else using findChild, locate the button.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& tip, const QIcon& icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setIcon(icon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The store may be null; typed addresses are then neither loaded nor remembered.
TPVPInsertLink::TPVPInsertLink(TSettingsStore* store, QWidget* parent) : QDialog(parent), m_store(store)
{
    InitLinkHomeResources();
    setObjectName(QStringLiteral("PVPInsertLink"));
    setWindowTitle(tr("Insert Link"));
    setSizeGripEnabled(true);
    CloseOnEscape(*this);
    setMinimumSize(510, 410);
    resize(600, 460);

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildFileTab(), tr("&File"));
    m_tabs->addTab(buildWebTab(), tr("&Web"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_tabs);

    SetFolder(QDir::homePath());
    SetViewStyle(vsDetails);
}

QWidget* TPVPInsertLink::buildFileTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("FileTab"));

    auto* lookInLabel = new QLabel(tr("Look &in:"), page);
    m_lookIn = new QComboBox(page);
    m_lookIn->setObjectName(QStringLiteral("LookIn"));
    lookInLabel->setBuddy(m_lookIn);
    // Each item's data holds the full path; its text is only the indented display name.
    connect(m_lookIn, &QComboBox::activated, this, [this](int i) { SetFolder(m_lookIn->itemData(i).toString()); });

    auto* up = toolButton(page, "Up", tr("Up One Level"), ThemeIcon("go-up", QStyle::SP_FileDialogToParent));
    connect(up, &QToolButton::clicked, this, [this] {
        // cdUp fails at the root, and the folder then stays as it is.
        QDir dir(Folder());
        if (dir.cdUp())
            SetFolder(dir.absolutePath());
    });
    auto* newFolder = toolButton(page, "NewFolder", tr("Create New Folder"),
                                 ThemeIcon("folder-new", QStyle::SP_FileDialogNewFolder));
    connect(newFolder, &QToolButton::clicked, this, [this] { NewFolder(); });
    auto* tree = toolButton(page, "FolderTree", tr("Show or Hide the Folder Tree"),
                            ThemeIcon("view-list-tree", QStyle::SP_DirOpenIcon));
    connect(tree, &QToolButton::clicked, this, &TPVPInsertLink::ToggleFolderTree);
    struct {
        const char* Name;
        const char* Tip;
        const char* Icon;
        QStyle::StandardPixmap Fallback;
        TViewStyle Style;
    } const styles[] = {
        {"LargeIcons", QT_TR_NOOP("Large Icons"), "view-list-icons", QStyle::SP_FileDialogContentsView, vsLargeIcons},
        {"SmallIcons", QT_TR_NOOP("Small Icons"), "view-list-compact", QStyle::SP_FileDialogListView, vsSmallIcons},
        {"List", QT_TR_NOOP("List"), "view-list-text", QStyle::SP_FileDialogListView, vsList},
        {"Details", QT_TR_NOOP("Details"), "view-list-details", QStyle::SP_FileDialogDetailedView, vsDetails},
    };
    auto* top = new QHBoxLayout;
    top->addWidget(lookInLabel);
    top->addWidget(m_lookIn, 1);
    top->addWidget(up);
    top->addWidget(newFolder);
    top->addWidget(tree);
    for (const auto& s : styles) {
        auto* button = toolButton(page, s.Name, tr(s.Tip), ThemeIcon(s.Icon, s.Fallback));
        const TViewStyle style = s.Style;
        connect(button, &QToolButton::clicked, this, [this, style] { SetViewStyle(style); });
        top->addWidget(button);
    }

    m_folders = new QFileSystemModel(this);
    // The tree model lists directories and drives only, starting from the file system root.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QDir::rootPath());
    m_folderTree = new QTreeView(page);
    m_folderTree->setObjectName(QStringLiteral("FolderTreeView"));
    m_folderTree->setModel(m_folders);
    m_folderTree->setRootIndex(m_folders->index(QDir::rootPath()));
    // Only the name column is shown; size, type and date are hidden.
    for (int c = 1; c < m_folders->columnCount(); ++c)
        m_folderTree->hideColumn(c);
    m_folderTree->setHeaderHidden(true);
    connect(m_folderTree, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { folderChosen(m_folders->filePath(index)); });

    m_files = new QFileSystemModel(this);
    // The list also contains folders, so that activating one opens it.
    m_files->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
    // A mask hides what it does not match rather than greying it.
    m_files->setNameFilterDisables(false);
    // Writable so that NewFolder can create a folder through the model and F2 can rename in place.
    m_files->setReadOnly(false);
    m_files->setRootPath(QDir::rootPath());
    m_iconList = new QListView(page);
    m_iconList->setObjectName(QStringLiteral("FileList"));
    m_iconList->setModel(m_files);
    m_details = new QTreeView(page);
    m_details->setObjectName(QStringLiteral("FileDetails"));
    m_details->setModel(m_files);
    // With the details view sharing the icon list's selection model, a selection survives a style
    // switch and one selection handler serves both views.
    m_details->setSelectionModel(m_iconList->selectionModel());
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    m_details->setSortingEnabled(true);
    m_details->sortByColumn(0, Qt::AscendingOrder);
    m_details->header()->resizeSection(0, 220);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_iconList), static_cast<QAbstractItemView*>(m_details)}) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::EditKeyPressed);
        // Double-click or Enter: a folder opens, a file is the link.
        connect(view, &QAbstractItemView::activated, this, &TPVPInsertLink::listActivated);
    }
    connect(m_iconList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TPVPInsertLink::fileSelectionChanged);
    m_listStack = new QStackedWidget(page);
    m_listStack->addWidget(m_iconList);
    m_listStack->addWidget(m_details);

    m_splitter = new QSplitter(Qt::Horizontal, page);
    m_splitter->addWidget(m_folderTree);
    m_splitter->addWidget(m_listStack);
    // Only the tree can collapse; the list always keeps some width.
    m_splitter->setCollapsible(1, false);
    // The tree starts at width 0, hidden; FolderTreeShown reads exactly this first size.
    m_splitter->setSizes({0, 1});

    auto* protocolLabel = new QLabel(tr("Protocol:"), page);
    m_protocol = new QComboBox(page);
    m_protocol->setObjectName(QStringLiteral("Protocol"));
    for (const std::string& p : LinkProtocols())
        m_protocol->addItem(QString::fromStdString(p));
    // No protocol is chosen at first, so selected files carry no prefix.
    m_protocol->setCurrentIndex(-1);
    protocolLabel->setBuddy(m_protocol);
    connect(m_protocol, &QComboBox::activated, this, [this](int i) { ChooseProtocol(m_protocol->itemText(i)); });

    auto* nameLabel = new QLabel(tr("Filename:"), page);
    m_fileName = new QLineEdit(page);
    m_fileName->setObjectName(QStringLiteral("FileName"));
    nameLabel->setBuddy(m_fileName);
    // Watched for FocusOut in eventFilter, where leaving the box applies a typed mask.
    m_fileName->installEventFilter(this);
    auto* ok = new QPushButton(tr("Ok"), page);
    ok->setObjectName(QStringLiteral("Ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), page);
    cancel->setObjectName(QStringLiteral("FileCancel"));
    connect(ok, &QPushButton::clicked, this, &TPVPInsertLink::Accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(protocolLabel, 0, 0);
    grid->addWidget(m_protocol, 0, 1);
    grid->addWidget(nameLabel, 1, 0);
    grid->addWidget(m_fileName, 1, 1);
    grid->addWidget(ok, 0, 2);
    grid->addWidget(cancel, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(m_splitter, 1);
    layout->addLayout(grid);
    return page;
}

QWidget* TPVPInsertLink::buildWebTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("WebTab"));
    m_browser = new TCustomWebBrowser(page);
    m_browser->setObjectName(QStringLiteral("LinkBrowser"));
    // The user browses here as in any browser; the pages get no script object.
    m_browser->SetRestricted(false);
    // The browser reports the address it goes to, and aboutToNavigate mirrors it into the address
    // box.
    m_browser->OnTranslateURL = [this](QString& url) { aboutToNavigate(url); };

    auto* bar = new QToolBar(page);
    bar->setIconSize(QSize(16, 16));
    // Each web button shows its tip as text beside the icon; the slot is any callable.
    auto add = [&](const char* name, const QString& tip, const char* icon, QStyle::StandardPixmap fallback,
                   auto slot) {
        QToolButton* button = toolButton(bar, name, tip, ThemeIcon(icon, fallback));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setText(tip);
        connect(button, &QToolButton::clicked, this, slot);
        bar->addWidget(button);
    };
    add("Back", tr("Back"), "go-previous", QStyle::SP_ArrowBack, [this] { m_browser->back(); });
    add("Forward", tr("Forward"), "go-next", QStyle::SP_ArrowForward, [this] { m_browser->forward(); });
    add("Home", tr("Home"), "go-home", QStyle::SP_DirHomeIcon, [this] { goHome(); });
    add("Stop", tr("Stop"), "process-stop", QStyle::SP_BrowserStop, [this] { m_browser->stop(); });
    add("Refresh", tr("Refresh"), "view-refresh", QStyle::SP_BrowserReload, [this] { m_browser->reload(); });
    add("Search", tr("Search"), "edit-find", QStyle::SP_FileDialogContentsView, [this] { search(); });
    m_findText = new QLineEdit(bar);
    m_findText->setObjectName(QStringLiteral("FindText"));
    m_findText->setPlaceholderText(tr("Find in page"));
    m_findText->setClearButtonEnabled(true);
    m_findText->setMaximumWidth(180);
    connect(m_findText, &QLineEdit::returnPressed, this, [this] { m_browser->page()->findText(m_findText->text()); });
    m_findAction = bar->addWidget(m_findText);
    // The find box stays hidden until Search is pressed.
    m_findAction->setVisible(false);

    auto* addressLabel = new QLabel(tr("Adress:"), page);
    m_address = new QComboBox(page);
    m_address->setObjectName(QStringLiteral("Address"));
    m_address->setEditable(true);
    // The box never adds entries itself; the typed list grows only through RememberTypedAddress.
    m_address->setInsertPolicy(QComboBox::NoInsert);
    addressLabel->setBuddy(m_address);
    m_address->lineEdit()->installEventFilter(this);
    connect(m_address->lineEdit(), &QLineEdit::returnPressed, this, &TPVPInsertLink::CommitAddress);
    // Picking a typed address hands the focus to the browser, which leaves
    // the box and so goes there.
    connect(m_address, &QComboBox::activated, this, [this] { m_browser->setFocus(); });
    auto* addressRow = new QHBoxLayout;
    addressRow->setSpacing(2);
    addressRow->addWidget(addressLabel);
    addressRow->addWidget(m_address, 1);

    connect(m_browser, &QWebEngineView::loadStarted, this, [this] {
        m_loading = true;
        updateWebButtons();
    });
    connect(m_browser, &QWebEngineView::loadFinished, this, [this] {
        m_loading = false;
        updateWebButtons();
    });
    connect(m_browser, &QWebEngineView::urlChanged, this, [this](const QUrl& url) {
        aboutToNavigate(url.toString());
        updateWebButtons();
    });

    auto* insert = new QPushButton(tr("Insert"), page);
    insert->setObjectName(QStringLiteral("Insert"));
    auto* cancel = new QPushButton(tr("Cancel"), page);
    cancel->setObjectName(QStringLiteral("WebCancel"));
    connect(insert, &QPushButton::clicked, this, &TPVPInsertLink::Accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(insert);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(bar);
    layout->addLayout(addressRow);
    layout->addWidget(m_browser, 1);
    layout->addLayout(buttons);
    updateWebButtons();
    return page;
}

// A cancelled dialog clears the chosen link, so after a false result ChosenLink holds nothing
// stale.
bool TPVPInsertLink::Execute()
{
    CenterOnScreen(*this);
    const bool ok = exec() == QDialog::Accepted;
    if (!ok)
        m_chosenLink.clear();
    return ok;
}

void TPVPInsertLink::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show, sent by the window system, such as un-minimizing, keeps the state. Every
    // exec switches to the Web tab, reloads the typed addresses, empties the box and goes to the
    // home page.
    if (event->spontaneous())
        return;
    m_tabs->setCurrentIndex(1);
    m_address->clear();
    if (m_store) {
        for (const std::string& address : LoadTypedAddresses(*m_store))
            m_address->addItem(QString::fromStdString(address));
    }
    m_address->setEditText(QString());
    goHome();
}

QAbstractItemView* TPVPInsertLink::FileList() const
{
    // Returns the view currently on top of the stack, as chosen by the last SetViewStyle.
    return m_style == vsDetails ? static_cast<QAbstractItemView*>(m_details) : m_iconList;
}

QToolButton* TPVPInsertLink::WebButton(const char* name) const
{
    return findChild<QToolButton*>(QString::fromLatin1(name));
}

QString TPVPInsertLink::Folder() const
{
    // Both views share a root index, so the icon list's root is the folder shown in either style.
    return m_files->filePath(m_iconList->rootIndex());
}

void TPVPInsertLink::SetFolder(const QString& folder)
{
    // A relative path is resolved against the working directory, and anything that is not a folder
    // is ignored.
    const QString path = QDir(folder).absolutePath();
    if (!QFileInfo(path).isDir())
        return;
    // Clears the selection so a file from the old folder does not stay selected.
    m_iconList->selectionModel()->clearSelection();
    const QModelIndex root = m_files->index(path);
    m_iconList->setRootIndex(root);
    m_details->setRootIndex(root);
    const QModelIndex inTree = m_folders->index(path);
    m_folderTree->setCurrentIndex(inTree);
    m_folderTree->scrollTo(inTree);
    fillLookIn();
}

// Rebuilds the chain from the root down to the current folder, indenting two spaces per level. For
// example, /home/user/docs gives "/", "  home", "    user" and "      docs", with the last item
// current. The home folder is appended when it is not in the chain. The signal blocker keeps this
// rebuild from emitting the combo box's signals.
void TPVPInsertLink::fillLookIn()
{
    const QSignalBlocker quiet(m_lookIn);
    m_lookIn->clear();
    QDir dir(Folder());
    QStringList chain;
    do {
        chain.prepend(dir.absolutePath());
    } while (dir.cdUp());
    int depth = 0;
    for (const QString& path : chain) {
        // The root's file name is empty, so the root shows its full path.
        const QString name = path == QDir::rootPath() ? path : QFileInfo(path).fileName();
        m_lookIn->addItem(m_files->fileIcon(m_files->index(path)), QString(depth * 2, QLatin1Char(' ')) + name, path);
        ++depth;
    }
    m_lookIn->setCurrentIndex(m_lookIn->count() - 1);
    if (!chain.contains(QDir::homePath()))
        m_lookIn->addItem(ThemeIcon("user-home", QStyle::SP_DirHomeIcon), QDir::homePath(), QDir::homePath());
}

void TPVPInsertLink::folderChosen(const QString& folder)
{
    // The name follows the list: a new folder leaves no file named.
    m_fileName->clear();
    SetFolder(folder);
}

void TPVPInsertLink::SelectInList(const QString& name)
{
    // The name is relative to the shown folder; an entry the model has not loaded yields an
    // invalid index and nothing is selected.
    const QModelIndex index = m_files->index(QDir(Folder()).filePath(name));
    if (!index.isValid())
        return;
    FileList()->setCurrentIndex(index);
    m_iconList->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TPVPInsertLink::fileSelectionChanged()
{
    // Only a single selected file writes the name. Several rows or a folder leave the name as
    // typed.
    const QModelIndexList rows = m_iconList->selectionModel()->selectedRows(0);
    if (rows.size() != 1 || !rows.front().isValid() || m_files->isDir(rows.front()))
        return;
    const QString protocol = m_protocol->currentText();
    // The prefix is applied only when a real protocol, not the "other" entry, is chosen; it is
    // joined directly before the path.
    const bool withProtocol = m_protocol->currentIndex() >= 0 && protocol != QLatin1String(kOtherProtocol.data());
    m_fileName->setText((withProtocol ? protocol : QString()) + m_files->filePath(rows.front()));
}

void TPVPInsertLink::fileNameLeft()
{
    const QString text = m_fileName->text();
    // Text that is not a mask leaves the filter unchanged. A mask replaces the name filter, and
    // the model hides whatever does not match.
    if (!IsFileMask(text.toStdString()))
        return;
    m_files->setNameFilters({text});
}

// Lists only the entries the model has already loaded for the shown folder, sorted by name.
QStringList TPVPInsertLink::ListedNames() const
{
    QStringList names;
    const QModelIndex root = m_iconList->rootIndex();
    for (int r = 0; r < m_files->rowCount(root); ++r)
        names << m_files->fileName(m_files->index(r, 0, root));
    names.sort();
    return names;
}

void TPVPInsertLink::listActivated(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    if (m_files->isDir(index)) {
        SetFolder(m_files->filePath(index));
        return;
    }
    Accept();
}

void TPVPInsertLink::ChooseProtocol(const QString& protocol)
{
    // A protocol not in the list is ignored.
    const int at = m_protocol->findText(protocol);
    if (at < 0)
        return;
    m_protocol->setCurrentIndex(at);
    // The "other" entry is selected but rewrites neither the name nor the last prefix.
    if (protocol == QLatin1String(kOtherProtocol.data()))
        return;
    // The name is rebuilt by WithProtocol from the current text, the prefix last applied and the
    // new protocol. The new protocol then becomes the last prefix for the next switch.
    m_fileName->setText(QString::fromStdString(
        WithProtocol(m_fileName->text().toStdString(), m_lastPrefix.toStdString(), protocol.toStdString())));
    m_lastPrefix = protocol;
}

void TPVPInsertLink::SetViewStyle(TViewStyle style)
{
    // FileList reads this to pick the active view.
    m_style = style;
    switch (style) {
    case vsLargeIcons:
        m_iconList->setViewMode(QListView::IconMode);
        m_iconList->setIconSize(QSize(32, 32));
        m_iconList->setGridSize(QSize(96, 64));
        break;
    case vsSmallIcons:
        m_iconList->setViewMode(QListView::ListMode);
        m_iconList->setFlow(QListView::LeftToRight);
        m_iconList->setIconSize(QSize(16, 16));
        m_iconList->setGridSize(QSize(160, 20));
        break;
    case vsList:
        m_iconList->setViewMode(QListView::ListMode);
        m_iconList->setFlow(QListView::TopToBottom);
        m_iconList->setIconSize(QSize(16, 16));
        // An empty size removes the grid left by the icon styles.
        m_iconList->setGridSize(QSize());
        break;
    case vsDetails:
        break;
    }
    // In every icon style the items wrap and re-lay out as the view is resized.
    if (style != vsDetails) {
        m_iconList->setWrapping(true);
        m_iconList->setResizeMode(QListView::Adjust);
    }
    m_listStack->setCurrentWidget(style == vsDetails ? static_cast<QWidget*>(m_details) : m_iconList);
}

bool TPVPInsertLink::FolderTreeShown() const
{
    return m_splitter->sizes().value(0) > 0;
}

void TPVPInsertLink::ToggleFolderTree()
{
    const QList<int> sizes = m_splitter->sizes();
    // The total is at least 151 so that showing the tree leaves the list at least one pixel. For
    // example, sizes {0, 400} show as {150, 250} and hide back to {0, 400}; before layout, a total
    // of 0 becomes {150, 1}.
    const int total = std::max(sizes.value(0) + sizes.value(1), kFolderTreeWidth + 1);
    if (FolderTreeShown())
        m_splitter->setSizes({0, total});
    else
        m_splitter->setSizes({kFolderTreeWidth, total - kFolderTreeWidth});
}

QString TPVPInsertLink::NewFolder()
{
    const QDir dir(Folder());
    QString name = tr("New Folder");
    // Picks the first free name: "New Folder", then "New Folder (2)", "New Folder (3)" and so on.
    for (int n = 2; dir.exists(name); ++n)
        name = tr("New Folder (%1)").arg(n);
    // Created through the model so the entry appears in the list and can be renamed in place at
    // once.
    const QModelIndex index = m_files->mkdir(m_iconList->rootIndex(), name);
    if (!index.isValid()) {
        MessageDlg(tr("Cannot create the folder \"%1\".").arg(dir.filePath(name)), mtError, mbOK);
        return QString();
    }
    FileList()->setCurrentIndex(index);
    FileList()->edit(index);
    return dir.filePath(name);
}

void TPVPInsertLink::aboutToNavigate(const QString& url)
{
    // Text the user is typing in the box is not overwritten by navigation.
    if (m_address->lineEdit()->hasFocus())
        return;
    // The program's own home page is no address to link to.
    m_address->setEditText(QUrl(url).scheme() == QLatin1String(kResScheme) ? QString() : url);
}

// Blank text is ignored. fromUserInput turns text such as "example.com" into a full URL. An
// address equal to the current page is skipped, so losing focus does not reload it. The text is
// remembered before the browser navigates.
void TPVPInsertLink::CommitAddress()
{
    const QString text = m_address->currentText().trimmed();
    if (text.isEmpty())
        return;
    const QUrl target = QUrl::fromUserInput(text);
    if (!target.isValid() || target == m_browser->url())
        return;
    if (m_store)
        RememberTypedAddress(*m_store, text.toStdString());
    m_browser->Navigate(target.toString());
}

void TPVPInsertLink::updateWebButtons()
{
    const QUrl url = m_browser->url();
    // about:blank counts as having no page, so Refresh and Search stay disabled.
    const bool hasPage = !url.isEmpty() && url.toString() != QLatin1String("about:blank");
    WebButton("Stop")->setEnabled(m_loading);
    WebButton("Refresh")->setEnabled(hasPage && !m_loading);
    WebButton("Search")->setEnabled(hasPage && !m_loading);
}

void TPVPInsertLink::goHome()
{
    // The program's own page: the dialog reaches nothing until asked to.
    m_browser->Navigate(ResPageUrl(QStringLiteral("linkhome.htm")));
}

void TPVPInsertLink::search()
{
    m_findAction->setVisible(true);
    m_findText->setFocus();
    m_findText->selectAll();
}

void TPVPInsertLink::Accept()
{
    // Tab 0 is the File tab.
    if (m_tabs->currentIndex() == 0) {
        const QString name = m_fileName->text();
        // A mask filters the list rather than becoming the link.
        if (IsFileMask(name.toStdString())) {
            fileNameLeft();
            return;
        }
        // A folder typed as the name is gone to, as in a file dialog.
        const QString typed = QDir(Folder()).absoluteFilePath(name);
        // An empty name would resolve to the shown folder itself, so only a non-empty name can
        // open a folder.
        if (!name.isEmpty() && QFileInfo(typed).isDir()) {
            SetFolder(typed);
            m_fileName->clear();
            return;
        }
        m_chosenLink = name;
    } else {
        m_chosenLink = m_address->currentText().trimmed();
        if (m_store)
            RememberTypedAddress(*m_store, m_chosenLink.toStdString());
    }
    // Nothing chosen is nothing to insert: the dialog stays.
    if (m_chosenLink.isEmpty())
        return;
    accept();
}

bool TPVPInsertLink::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the name box applies a typed mask; leaving the address box commits the address,
    // which navigates. The event is always passed on to the base class.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_fileName)
            fileNameLeft();
        else if (watched == m_address->lineEdit())
            CommitAddress();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pavilo

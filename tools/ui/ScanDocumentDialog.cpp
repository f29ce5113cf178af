#include "tools/ui/ScanDocumentDialog.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/TextCodec.h"
#include "shell/ui/Dialogs.h"
#include "tools/links/ScanDoc.h"

namespace pavilo {

namespace {

constexpr int kFullPathRole = Qt::UserRole;

QString shownText(std::string_view stored)
{
    return QString::fromStdString(text::ToUtf8(stored));
}

QString localPath(const std::string& path)
{
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

// The desktop's small icon for the file; a missing file gets the icon of
// its kind, judged by its name.
QIcon iconOf(const QString& path)
{
    static QFileIconProvider provider;
    const QFileInfo info(path);
    if (info.exists())
        return provider.icon(info);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return QIcon::fromTheme(type.iconName(),
                            QIcon::fromTheme(type.genericIconName(), provider.icon(QFileIconProvider::File)));
}

} // namespace

TScanDocumentDlg::TScanDocumentDlg(QWidget* parent)
    : QDialog(parent), m_controller(std::make_unique<TLinkedFiles>(DocumentScanner(), static_cast<TLinkedFilesWindow&>(*this)))
{
    setObjectName(QStringLiteral("ScanDocumentDlg"));
    setWindowTitle(tr("Linked files"));
    resize(600, 320);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setAccessibleName(tr("Linked files"));
    m_list->setColumnCount(kColumns);
    m_list->setHeaderLabels({tr("Name"), tr("Status"), tr("Size"), tr("Type"), tr("Path")});
    m_list->headerItem()->setTextAlignment(colSize, Qt::AlignRight | Qt::AlignVCenter);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setItemsExpandable(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setIconSize(QSize(16, 16));
    m_list->setColumnWidth(colName, 140);
    m_list->setColumnHidden(colStatus, true);
    m_list->setColumnWidth(colSize, 64);
    m_list->setColumnWidth(colType, 110);
    m_list->header()->setStretchLastSection(true);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TScanDocumentDlg::updateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        OpenFile(item->data(colName, kFullPathRole).toString().toStdString());
    });

    m_addButton = new QPushButton(tr("&Add..."), this);
    m_addButton->setObjectName(QStringLiteral("AddButton"));
    m_addButton->setShortcut(QKeySequence(Qt::Key_Insert));
    m_addButton->setAutoDefault(false);
    connect(m_addButton, &QPushButton::clicked, this, [this] { m_controller->AddExecute(); });
    m_removeButton = new QPushButton(tr("&Remove"), this);
    m_removeButton->setObjectName(QStringLiteral("RemoveButton"));
    m_removeButton->setShortcut(QKeySequence(Qt::Key_Delete));
    m_removeButton->setAutoDefault(false);
    connect(m_removeButton, &QPushButton::clicked, this, &TScanDocumentDlg::removeSelected);
    m_okButton = new QPushButton(tr("&OK"), this);
    m_okButton->setObjectName(QStringLiteral("OkButton"));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    updateButtons();
}

TScanDocumentDlg::~TScanDocumentDlg() = default;

void TScanDocumentDlg::ShowNodeLinks(TNode* node)
{
    m_controller->ShowSubtreeLinks(node);
}

void TScanDocumentDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    m_controller->Refill();
    m_okButton->setFocus();
}

void TScanDocumentDlg::updateButtons()
{
    m_removeButton->setEnabled(!m_list->selectedItems().isEmpty());
}

void TScanDocumentDlg::removeSelected()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    m_controller->RemoveFile(selected.front()->data(colName, kFullPathRole).toString().toStdString());
}

std::string TScanDocumentDlg::FileTypeName(const std::string& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(localPath(path));
    if (!type.isValid() || type.isDefault())
        return {};
    return type.comment().toStdString();
}

void TScanDocumentDlg::ShowWarning(std::string_view text)
{
    MessageDlg(tr(std::string(text).c_str()), mtWarning, mbOK);
}

void TScanDocumentDlg::SetEditButtonsVisible(bool visible)
{
    m_addButton->setVisible(visible);
    m_removeButton->setVisible(visible);
}

void TScanDocumentDlg::ShowModal()
{
    exec();
}

void TScanDocumentDlg::ClearRows()
{
    m_list->clear();
    updateButtons();
}

void TScanDocumentDlg::AddRow(const TLinkedFileRow& row)
{
    auto* item = new QTreeWidgetItem(m_list);
    item->setText(colName, shownText(row.Name));
    item->setText(colStatus, QString::fromStdString(row.Status));
    item->setText(colSize, QString::fromStdString(row.Size));
    item->setTextAlignment(colSize, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(colType, shownText(row.Type));
    item->setText(colPath, shownText(row.Path));
    const QString fullPath = localPath(row.FullPath());
    item->setData(colName, kFullPathRole, fullPath);
    item->setToolTip(colPath, shownText(row.FullPath()));
    item->setToolTip(colType, shownText(row.Type));
    item->setIcon(colName, iconOf(fullPath));
}

void TScanDocumentDlg::RemoveRow(const std::string& fullPath)
{
    const QString path = localPath(fullPath);
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->data(colName, kFullPathRole).toString() == path) {
            delete m_list->takeTopLevelItem(i);
            break;
        }
    }
    updateButtons();
}

std::optional<std::string> TScanDocumentDlg::ChooseFile(std::string_view filter)
{
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::fdOpen;
    // "*.*" would leave out every file without an extension here.
    QString qtFilter = QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size()));
    qtFilter.replace(QStringLiteral("|*.*"), QStringLiteral("|*"));
    request.Filter = qtFilter;
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen)
        return std::nullopt;
    return chosen->toStdString();
}

void TScanDocumentDlg::OpenFile(const std::string& path)
{
    const QString file = localPath(path);
    const QFileInfo info(file);
    if (!info.exists())
        return;
    // The desktop's "open": a program starts itself, anything else goes to
    // the application the desktop has for it.
    if (info.isFile() && info.isExecutable())
        QProcess::startDetached(file, {}, info.absolutePath());
    else
        QProcess::startDetached(QStringLiteral("xdg-open"), {file});
}

TScanDocumentDlg& ScanDocumentDlg()
{
    static TScanDocumentDlg* dialog = new TScanDocumentDlg;
    return *dialog;
}

} // namespace pavilo

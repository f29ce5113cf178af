#pragma once
// TPVPInsertLink ("Insert Link"): picks the target of a link, either a file
// (folder tree and file list, with a protocol in front) or a web address
// (an embedded browser). ChosenLink holds the text after an OK.

#include <QDialog>
#include <QString>

class QAbstractItemView;
class QAction;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QListView;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeView;
class QUrl;

namespace pavilo {

class TCustomWebBrowser;
class TSettingsStore;

class TPVPInsertLink : public QDialog {
    Q_OBJECT
public:
    // store keeps the typed addresses; none keeps no list.
    explicit TPVPInsertLink(TSettingsStore* store, QWidget* parent = nullptr);

    // Shows the dialog modally; true when it closed with OK.
    bool Execute();
    QString ChosenLink() const { return m_chosenLink; }

    enum TViewStyle { vsLargeIcons, vsSmallIcons, vsList, vsDetails };

    // The parts a test drives.
    QTabWidget* Tabs() const { return m_tabs; }
    QComboBox* LookIn() const { return m_lookIn; }
    QComboBox* Protocol() const { return m_protocol; }
    QLineEdit* FileName() const { return m_fileName; }
    QTreeView* FolderTree() const { return m_folderTree; }
    QAbstractItemView* FileList() const;
    QComboBox* Address() const { return m_address; }
    TCustomWebBrowser* Browser() const { return m_browser; }
    QToolButton* WebButton(const char* name) const;

    // The folder the file list shows, and showing another.
    QString Folder() const;
    void SetFolder(const QString& folder);
    // Selects the entry of the current folder named name (a file or folder).
    void SelectInList(const QString& name);
    void SetViewStyle(TViewStyle style);
    TViewStyle ViewStyle() const { return m_style; }
    // Whether the folder tree is shown (150 pixels wide) or hidden.
    bool FolderTreeShown() const;
    void ToggleFolderTree();
    // Creates "New Folder" (numbered when taken) in the list's folder and
    // starts editing its name; the new folder's path, empty when refused.
    QString NewFolder();
    // The file list's names in its current folder, as shown (filter applied).
    QStringList ListedNames() const;

    // The protocol chosen in the list ("(other)" included).
    void ChooseProtocol(const QString& protocol);
    // The address box's text goes to the browser when it differs from the
    // browser's location (leaving the box, Enter).
    void CommitAddress();
    // The "Ok" and "Insert" buttons.
    void Accept();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFileTab();
    QWidget* buildWebTab();
    void fileSelectionChanged();
    void fileNameLeft();
    void listActivated(const QModelIndex& index);
    void folderChosen(const QString& folder);
    void fillLookIn();
    void updateWebButtons();
    void goHome();
    void search();
    void aboutToNavigate(const QString& url);

    TSettingsStore* m_store;
    QString m_chosenLink;
    QString m_lastPrefix;
    bool m_loading = false;
    TViewStyle m_style = vsDetails;

    QTabWidget* m_tabs = nullptr;
    QComboBox* m_lookIn = nullptr;
    QSplitter* m_splitter = nullptr;
    QTreeView* m_folderTree = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QListView* m_iconList = nullptr;
    QTreeView* m_details = nullptr;
    QFileSystemModel* m_folders = nullptr;
    QFileSystemModel* m_files = nullptr;
    QComboBox* m_protocol = nullptr;
    QLineEdit* m_fileName = nullptr;
    QComboBox* m_address = nullptr;
    QLineEdit* m_findText = nullptr;
    QAction* m_findAction = nullptr;
    TCustomWebBrowser* m_browser = nullptr;
};

} // namespace pavilo

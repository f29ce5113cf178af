#pragma once
// The show commands: "Present" plays the active node full screen in the
// player, modal over the editor, which comes back when the show ends;
// "Start presentation..." saves the presentation and plays it in the
// separate viewer.

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <memory>

class QMenu;
class QScreen;

namespace pavilo {

class TCommandRegistry;
class TFileView;
class TFullScreenView;
class TMainForm;
class TNode;

class TShowCommands {
    Q_DECLARE_TR_FUNCTIONS(TShowCommands)

public:
    TShowCommands(TMainForm& form, TCommandRegistry& commands);
    ~TShowCommands();

    // The show of the active document, from its first page or from the
    // node the editor stands at; the player running when there is one.
    TFullScreenView* Present(bool fromCurrent = false);
    // The player while a show runs, or none.
    TFullScreenView* Player() const;
    // Ends a running show at once, its document bar giving back what it
    // holds (the main window is going).
    void EndShow();
    // Saves the presentation shown and starts the viewer on its file.
    void StartViewer();
    // "Show on screen": one checkable item per screen, filled as it shows.
    QMenu* ScreenMenu() const { return m_screenMenu; }
    // The screen a show opens on: the one chosen (remembered), else with two
    // or more the first the main window is not on, else the only one.
    QScreen* ShowScreen() const;

private:
    // The history list's choice: the node shown from its own document's
    // view, or a word why it cannot be.
    void goToNode(TNode* node, TFileView* bar);
    void update();
    // The document bar of the show no longer follows the documents.
    void forgetDocumentBar();

    TMainForm& m_form;
    TCommandRegistry& m_commands;
    QPointer<TFullScreenView> m_player;
    QMenu* m_screenMenu = nullptr;
    class TBarOwner;
    std::unique_ptr<TBarOwner> m_barOwner;
    QList<QMetaObject::Connection> m_barConnections;
};

} // namespace pavilo

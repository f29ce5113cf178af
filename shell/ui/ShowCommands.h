#pragma once
// The show commands: "Present" plays the active node full screen in the
// player, modal over the editor, which comes back when the show ends;
// "Start presentation..." saves the presentation and plays it in the
// separate viewer.

#include <QPointer>

namespace pavilo {

class TCommandRegistry;
class TFullScreenView;
class TMainForm;

class TShowCommands {
public:
    TShowCommands(TMainForm& form, TCommandRegistry& commands);

    // The player on the active node; the one running when there is one.
    TFullScreenView* Present();
    // The player while a show runs, or none.
    TFullScreenView* Player() const;
    // Saves the presentation shown and starts the viewer on its file.
    void StartViewer();

private:
    void update();

    TMainForm& m_form;
    TCommandRegistry& m_commands;
    QPointer<TFullScreenView> m_player;
};

} // namespace pavilo

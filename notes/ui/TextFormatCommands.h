#pragma once
// The text formatting commands of the "Text Formatting" toolbar: bold,
// italic, underline, the alignments, the lists, indentation, text and
// background colour, the font face and size lists and the paragraph style.
// They act on the HTML editor of the active view (the registry's context:
// the notes, or a page being edited), by the editor's command numbers, and
// take their enabled and pressed states from its status answers.

#include <QCoreApplication>
#include <QString>

class QComboBox;
class QToolBar;
class QToolButton;

namespace pavilo {

class TCommandRegistry;
class ITextFormatTarget;

// Converts between the editor's colour texts and the colour dialog: "#"
// with six hexadecimal digits, or a colour's name; no colour presets white
// (black with fallback). The chosen colour comes back as one of the sixteen
// basic colour names when it is one, else in the "#RRGGBB" form; Cancel
// gives the text back unchanged.
QString PickColor(const QString& colour, bool fallback = false);

// The font size list: "8" to "36", carrying the HTML sizes 1 to 7.
inline constexpr int kFontSizePoints[] = {8, 10, 12, 14, 18, 24, 36};

class TTextFormatCommands {
    Q_DECLARE_TR_FUNCTIONS(TTextFormatCommands)

public:
    explicit TTextFormatCommands(TCommandRegistry& commands);

    // Puts the commands and the lists onto the toolbar.
    void FillToolbar(QToolBar* bar);

    QComboBox* FontNameList() const { return m_fontNames; }
    QComboBox* FontSizeList() const { return m_fontSizes; }
    QToolButton* StyleButton() const { return m_styleButton; }

private:
    ITextFormatTarget* activeEditor() const;
    void run(int command);
    void pickColour(int getCommand, int setCommand);
    void chooseFont(int command, const QString& value);
    void refocus(ITextFormatTarget* notes);
    void update();

    TCommandRegistry& m_commands;
    QComboBox* m_fontNames = nullptr;
    QComboBox* m_fontSizes = nullptr;
    QToolButton* m_styleButton = nullptr;
    bool m_updatingLists = false;
};

} // namespace pavilo

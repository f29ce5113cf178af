#pragma once
// ITextFormatTarget: an HTML editor that the "Text Formatting" commands act
// on while its view is the active one: the notes, or a page being edited.

#include <QString>

class QMenu;

namespace pavilo {

class TNotesEditor;

class ITextFormatTarget {
public:
    virtual ~ITextFormatTarget() = default;
    // The editing component, and whether its editing area shows now.
    virtual TNotesEditor* FormatEditor() const = 0;
    virtual bool FormatShown() const = 0;
    // The editor's command numbers: status bits, usable, run.
    virtual int QueryStatus(int command) const = 0;
    virtual bool CommandUsable(int command) const = 0;
    virtual QString Execute(int command, const QString& argument = {}) = 0;
    // The block formats of the document, one checkable item each.
    virtual QMenu* StyleMenu() const = 0;
};

} // namespace pavilo

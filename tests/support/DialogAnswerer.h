#pragma once
// The program's messages and file dialogs answered at their seam, so that
// nothing waits for a person: every question is recorded and answered from
// what the test queued.

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "gui/Dialogs.h"

namespace pavilo::testing {

// The next queued answer, or fallback when none is queued.
template <class T>
T TakeNext(std::deque<T>& queue, T fallback = {})
{
    if (queue.empty())
        return fallback;
    T next = std::move(queue.front());
    queue.pop_front();
    return next;
}

// A message takes the next queued answer, else OK when it offers OK, else
// No. A file dialog takes the next queued file, else DefaultFile (none:
// cancelled).
class TRecordingAnswerer : public TDialogAnswerer {
public:
    struct TMessage {
        QString Text;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
    };
    std::vector<TMessage> Messages;
    std::deque<int> Answers;
    std::vector<TFileDialogRequest> Requests;
    std::deque<std::optional<QString>> Files;
    std::optional<QString> DefaultFile;

    int Message(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        Messages.push_back({text, type, buttons});
        if (Answers.empty())
            return (buttons & mbOK) ? mrOk : mrNo;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    std::optional<QString> FileDialog(const TFileDialogRequest& request) override
    {
        Requests.push_back(request);
        return TakeNext(Files, DefaultFile);
    }
    // A printer dialog is recorded and cancelled, unless OnPrinterDialog
    // sets the printer and accepts.
    std::vector<TPrinterDialogKind> PrinterDialogs;
    std::function<bool(TPrinterDialogKind, QPrinter&)> OnPrinterDialog;
    bool PrinterDialog(TPrinterDialogKind kind, QPrinter& printer) override
    {
        PrinterDialogs.push_back(kind);
        return OnPrinterDialog && OnPrinterDialog(kind, printer);
    }
    // A colour dialog records its preset and takes the next queued colour
    // (none: cancelled).
    // A folder browser takes the next queued folder (none: cancelled).
    std::vector<QString> FolderTitles;
    std::deque<std::optional<QString>> Folders;
    std::optional<QString> FolderDialog(const QString& title) override
    {
        FolderTitles.push_back(title);
        return TakeNext(Folders);
    }
    // The insert-link dialog takes the next queued link (none: cancelled).
    int LinkDialogs = 0;
    std::deque<std::optional<QString>> Links;
    std::optional<QString> LinkDialog() override
    {
        ++LinkDialogs;
        return TakeNext(Links);
    }
    // A text dialog records what it asked and takes the next queued text
    // (none: cancelled).
    std::vector<QString> TextLabels;
    std::deque<std::optional<QString>> Texts;
    std::optional<QString> TextDialog(const QString&, const QString& label) override
    {
        TextLabels.push_back(label);
        return TakeNext(Texts);
    }
    // A choice records its items and takes the next queued index (none:
    // cancelled).
    std::vector<QStringList> ChoiceItems;
    std::deque<std::optional<int>> Choices;
    std::optional<int> ChoiceDialog(const QString&, const QStringList& items) override
    {
        ChoiceItems.push_back(items);
        return TakeNext(Choices);
    }
    std::vector<QColor> ColorPresets;
    std::deque<std::optional<QColor>> Colors;
    std::optional<QColor> ColorDialog(const QColor& initial) override
    {
        ColorPresets.push_back(initial);
        return TakeNext(Colors);
    }
};

// Installs an answerer for its lifetime, then puts the previous one back.
class TAnswererScope {
public:
    explicit TAnswererScope(TDialogAnswerer* answerer) : m_previous(SetDialogAnswerer(answerer)) {}
    ~TAnswererScope() { SetDialogAnswerer(m_previous); }
    TAnswererScope(const TAnswererScope&) = delete;
    TAnswererScope& operator=(const TAnswererScope&) = delete;

private:
    TDialogAnswerer* m_previous;
};

} // namespace pavilo::testing

/*
 * Keeps the print choices in one table, kEntries, which supplies the offered list, the stored
 * names and the dialog's indexes. PrintChoiceLabels must list its labels in the same order,
 * because AskPrintChoice uses the dialog's index directly into kEntries. The chosen entry's name
 * is kept beside the page setup and read back on the next ask.
 */
#include "playback/print/ui/PrintChoice.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <string>

#include "documents/RegistryLayout.h"
#include "documents/SettingsStore.h"
#include "gui/Dialogs.h"

namespace pavilo {

namespace {

// The value beside the page setup's own.
constexpr const char* kPrintWhat = "PrintWhat";

// A stored name paired with the choice it stands for.
struct TEntry {
    const char* Name;
    TPrintChoice Choice;
};

// The stored names are the handout layouts' command-line names.
const TEntry kEntries[] = {
    {"page", {false, THandoutLayout::hlOne, false}},
    {"1", {true, THandoutLayout::hlOne, false}},
    {"1+notes", {true, THandoutLayout::hlOne, true}},
    {"2", {true, THandoutLayout::hlTwo, false}},
    {"3", {true, THandoutLayout::hlThree, false}},
    {"4", {true, THandoutLayout::hlFour, false}},
    {"6", {true, THandoutLayout::hlSix, false}},
    {"9", {true, THandoutLayout::hlNine, false}},
    {"notes", {true, THandoutLayout::hlNotes, false}},
};

// The first entry that matches. For example, {true, hlOne, true} gives 2, "1+notes". A choice not
// in the table, such as {false, hlTwo, false}, gives 0, the page shown.
int indexOf(const TPrintChoice& choice)
{
    for (size_t i = 0; i < std::size(kEntries); ++i)
        if (kEntries[i].Choice == choice)
            return static_cast<int>(i);
    return 0;
}

} // namespace

const std::vector<TPrintChoice>& PrintChoices()
{
    // Built once, on the first call, from the table in its order.
    static const std::vector<TPrintChoice> choices = [] {
        std::vector<TPrintChoice> all;
        for (const TEntry& entry : kEntries)
            all.push_back(entry.Choice);
        return all;
    }();
    return choices;
}

QStringList PrintChoiceLabels()
{
    return {
        QCoreApplication::translate("TPrintChoice", "The page shown, over as many sheets as it needs"),
        QCoreApplication::translate("TPrintChoice", "Handout: 1 page a sheet"),
        QCoreApplication::translate("TPrintChoice", "Handout: 1 page a sheet, followed by its notes"),
        QCoreApplication::translate("TPrintChoice", "Handout: 2 pages a sheet"),
        QCoreApplication::translate("TPrintChoice", "Handout: 3 pages a sheet, with lines for notes"),
        QCoreApplication::translate("TPrintChoice", "Handout: 4 pages a sheet"),
        QCoreApplication::translate("TPrintChoice", "Handout: 6 pages a sheet"),
        QCoreApplication::translate("TPrintChoice", "Handout: 9 pages a sheet"),
        QCoreApplication::translate("TPrintChoice", "Handout: each page with its notes below"),
    };
}

TPrintChoice LoadPrintChoice(TSettingsStore& store)
{
    std::unique_ptr<TSettingsKey> key = store.OpenKey(registry::PageSetupKeyPath(), false);
    // A missing key or value reads as "page". An unknown name falls through to {}, which equals
    // the "page" entry.
    const std::string name = key ? key->ReadString(kPrintWhat).value_or("page") : "page";
    for (const TEntry& entry : kEntries)
        if (name == entry.Name)
            return entry.Choice;
    return {};
}

void SavePrintChoice(TSettingsStore& store, const TPrintChoice& choice)
{
    // The name is looked up through indexOf, so a choice not in the table is saved as "page".
    if (std::unique_ptr<TSettingsKey> key = store.OpenKey(registry::PageSetupKeyPath(), true))
        key->WriteString(kPrintWhat, kEntries[indexOf(choice)].Name);
}

std::optional<TPrintChoice> AskPrintChoice(TSettingsStore& store)
{
    const std::optional<int> chosen =
        RunChoiceDialog(QCoreApplication::translate("TPrintChoice", "Print"),
                        QCoreApplication::translate("TPrintChoice", "&What to print:"), PrintChoiceLabels(),
                        indexOf(LoadPrintChoice(store)));
    // An index outside the table is treated as a cancel.
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(std::size(kEntries)))
        return std::nullopt;
    // Saved before it is returned, so the next dialog opens on this choice.
    SavePrintChoice(store, kEntries[*chosen].Choice);
    return kEntries[*chosen].Choice;
}

} // namespace pavilo

#pragma once
// What a print takes: the page shown, sliced over sheets, or the whole
// presentation as a handout. Asked in "Print to PDF..." and "&Print...",
// the last answer kept under "PageSetup" in the settings store.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "playback/print/PrintLayout.h"

namespace pavilo {

class TSettingsStore;

struct TPrintChoice {
    bool Handout = false;
    THandoutLayout Layout = THandoutLayout::hlOne;
    // With one page a sheet: each page's notes follow it.
    bool WithNotes = false;

    bool operator==(const TPrintChoice&) const = default;
};

// Every choice offered, in the order shown; the page shown comes first.
const std::vector<TPrintChoice>& PrintChoices();
// Their labels, in the same order.
QStringList PrintChoiceLabels();

// The stored choice; the page shown when none is stored or it is unknown.
TPrintChoice LoadPrintChoice(TSettingsStore& store);
void SavePrintChoice(TSettingsStore& store, const TPrintChoice& choice);

// Asks through the dialog seam, starting from the stored choice, and
// stores the answer; none when cancelled.
std::optional<TPrintChoice> AskPrintChoice(TSettingsStore& store);

} // namespace pavilo

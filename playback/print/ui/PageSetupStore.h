#pragma once
// The page setup under "PageSetup" in the settings store.

#include "playback/print/PrintLayout.h"

namespace pavilo {

class TSettingsStore;

// The defaults of the stored unit, then each stored value.
TPageSetup LoadPageSetup(TSettingsStore& store);
void SavePageSetup(TSettingsStore& store, const TPageSetup& setup);

} // namespace pavilo

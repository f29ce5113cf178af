/*
 * Reads and writes the page setup under the PageSetup key. A stored unit of 2 means inches and
 * anything else millimetres; an orientation of 1 means landscape. Loading starts from the defaults
 * of the stored unit, so any margin that is missing falls back to that unit's default.
 */
#include "playback/print/ui/PageSetupStore.h"

#include <memory>

#include "documents/RegistryLayout.h"
#include "documents/SettingsStore.h"

namespace pavilo {

TPageSetup LoadPageSetup(TSettingsStore& store)
{
    std::unique_ptr<TSettingsKey> key = store.OpenKey(registry::PageSetupKeyPath(), false);
    // The unit is read first because the defaults depend on it. With no key or no value it is 1,
    // millimetres; a stored 2 gives the inch defaults.
    const int unit = key ? key->ReadInteger(registry::PageMeasurements).value_or(1) : 1;
    TPageSetup setup = TPageSetup::Defaults(unit == 2 ? TMarginUnit::muInches : TMarginUnit::muMillimetres);
    if (!key)
        return setup;
    // Any stored value other than 1, and a missing one, means portrait.
    setup.Landscape = key->ReadInteger(registry::PageOrientation).value_or(0) == 1;
    setup.Left = key->ReadInteger(registry::PageMarginsLeft).value_or(setup.Left);
    setup.Right = key->ReadInteger(registry::PageMarginsRight).value_or(setup.Right);
    setup.Top = key->ReadInteger(registry::PageMarginsTop).value_or(setup.Top);
    setup.Bottom = key->ReadInteger(registry::PageMarginsBottom).value_or(setup.Bottom);
    return setup;
}

void SavePageSetup(TSettingsStore& store, const TPageSetup& setup)
{
    // The key is created if it is absent. When it cannot be opened, nothing is saved and no error
    // is given.
    std::unique_ptr<TSettingsKey> key = store.OpenKey(registry::PageSetupKeyPath(), true);
    if (!key)
        return;
    key->WriteInteger(registry::PageOrientation, setup.Landscape ? 1 : 0);
    key->WriteInteger(registry::PageMeasurements, setup.Unit == TMarginUnit::muInches ? 2 : 1);
    key->WriteInteger(registry::PageMarginsLeft, setup.Left);
    key->WriteInteger(registry::PageMarginsRight, setup.Right);
    key->WriteInteger(registry::PageMarginsTop, setup.Top);
    key->WriteInteger(registry::PageMarginsBottom, setup.Bottom);
}

} // namespace pavilo

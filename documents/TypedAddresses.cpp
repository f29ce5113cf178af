/*
 * Reads and rewrites the typed address list. Loading collects url1 to url25 in order; remembering
 * reloads that list, moves the address to the front and writes the whole list back from url1.
 */
#include "documents/TypedAddresses.h"

#include <algorithm>
#include <memory>

#include "documents/RegistryLayout.h"
#include "documents/SettingsStore.h"

namespace pavilo {

namespace {

std::string valueName(int n)
{
    return std::string(registry::TypedUrlPrefix) + std::to_string(n);
}

} // namespace

std::vector<std::string> LoadTypedAddresses(TSettingsStore& store)
{
    std::vector<std::string> out;
    std::unique_ptr<TSettingsKey> key = store.OpenKey(registry::TypedUrlsKeyPath(), false);
    if (!key)
        return out;
    for (int n = 1; n <= kTypedAddressCount; ++n) {
        std::optional<std::string> address = key->ReadString(valueName(n));
        if (address && !address->empty())
            out.push_back(std::move(*address));
    }
    return out;
}

void RememberTypedAddress(TSettingsStore& store, std::string_view address)
{
    if (address.empty())
        return;
    std::vector<std::string> list = LoadTypedAddresses(store);
    // Removes earlier copies by exact comparison, so the address appears once after the insert.
    list.erase(std::remove(list.begin(), list.end(), address), list.end());
    list.insert(list.begin(), std::string(address));
    // With 25 stored, a new address makes 26, and the oldest one is dropped.
    if (list.size() > static_cast<size_t>(kTypedAddressCount))
        list.resize(kTypedAddressCount);
    std::unique_ptr<TSettingsKey> key = store.OpenKey(registry::TypedUrlsKeyPath(), true);
    if (!key)
        return;
    // Rewriting from url1 and deleting the rest closes any gaps that the load skipped.
    for (int n = 1; n <= kTypedAddressCount; ++n) {
        if (n <= static_cast<int>(list.size()))
            key->WriteString(valueName(n), list[n - 1]);
        else
            key->DeleteValue(valueName(n));
    }
}

} // namespace pavilo

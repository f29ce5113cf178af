#pragma once
// The program's own list of web addresses typed into the insert-link
// dialog, newest first, kept in the settings store under "TypedURLs" as
// "url1" (newest) to "url25".

#include <string>
#include <string_view>
#include <vector>

namespace pavilo {

class TSettingsStore;

inline constexpr int kTypedAddressCount = 25;

// The addresses, newest first; gaps and empty values are skipped.
std::vector<std::string> LoadTypedAddresses(TSettingsStore& store);
// Puts address first (an earlier copy moves up rather than repeating) and
// drops the oldest beyond kTypedAddressCount. An empty address is not kept.
void RememberTypedAddress(TSettingsStore& store, std::string_view address);

} // namespace pavilo

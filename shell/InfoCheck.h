#pragma once
// Which information pages the user asked not to see again: one character
// "0" or "1" per page 1 to 6, kept in the per-user value "InfoCheck".

#include <string>

namespace pavilo {

class TSettingsStore;

inline constexpr int kInfoPageCount = 6;

// The flags as stored, padded with "0" to six characters.
std::string PaddedInfoCheck(std::string flags);
std::string LoadInfoCheck(TSettingsStore& store);
void SaveInfoCheck(TSettingsStore& store, const std::string& flags);

// Page 1 to 6 ("1" = do not show again); page 0 and others never are.
bool InfoPageSuppressed(const std::string& flags, int page);
void SetInfoPageSuppressed(std::string& flags, int page, bool suppressed);

} // namespace pavilo

/*
 * Reads, writes and edits the per-user string of information-page flags, one character per page.
 * The string is padded with '0' so that any page from 1 to kInfoPageCount can be read or set.
 */
#include "shell/InfoCheck.h"

#include <memory>

#include "documents/RegistryLayout.h"
#include "documents/SettingsStore.h"

namespace pavilo {

std::string PaddedInfoCheck(std::string flags)
{
    // A string of six or more characters is returned unchanged.
    if (flags.size() < kInfoPageCount)
        flags.append(kInfoPageCount - flags.size(), '0');
    return flags;
}

std::string LoadInfoCheck(TSettingsStore& store)
{
    std::unique_ptr<TSettingsKey> key = store.OpenKey(registry::BaseKey(), false);
    // A missing key or value gives six '0' characters, so no page is suppressed.
    return PaddedInfoCheck(key ? key->ReadString(registry::InfoCheck).value_or(std::string()) : std::string());
}

void SaveInfoCheck(TSettingsStore& store, const std::string& flags)
{
    if (std::unique_ptr<TSettingsKey> key = store.OpenKey(registry::BaseKey(), true))
        key->WriteString(registry::InfoCheck, flags);
}

bool InfoPageSuppressed(const std::string& flags, int page)
{
    return page >= 1 && page <= kInfoPageCount && static_cast<size_t>(page) <= flags.size() && flags[page - 1] == '1';
}

void SetInfoPageSuppressed(std::string& flags, int page, bool suppressed)
{
    if (page < 1 || page > kInfoPageCount)
        return;
    flags = PaddedInfoCheck(std::move(flags));
    // Padding first makes index page-1 valid. For example, "1" with page 4 set becomes "100100".
    flags[page - 1] = suppressed ? '1' : '0';
}

} // namespace pavilo

/*
 * Keeps one value per trusted file under the Trust key. The value's name is a shortened hash of
 * the path and its data is the trusted bytes' hash, which IsTrusted compares with the caller's.
 */
#include "documents/TrustStore.h"

#include "base/Sha256.h"
#include "documents/RegistryLayout.h"

namespace pavilo {

namespace {

constexpr const char* kTrustKey = "Trust";
// Half the path's hash is plenty to keep two paths apart.
constexpr size_t kValueNameDigits = 32;

} // namespace

TTrustStore::TTrustStore(TSettingsStore& store) : m_store(store) {}

std::string TTrustStore::KeyPath()
{
    return registry::BaseKey() + "\\" + kTrustKey;
}

std::string TTrustStore::ValueName(const std::string& fileName)
{
    // Keeps the first 32 of the 64 hex digits.
    return Sha256Hex(fileName).substr(0, kValueNameDigits);
}

bool TTrustStore::IsTrusted(const std::string& fileName, const std::string& bytesHash) const
{
    // An empty hash is never trusted, so a missing key or value, which reads as empty, cannot
    // match.
    return !bytesHash.empty() && TrustedHash(fileName) == bytesHash;
}

std::string TTrustStore::TrustedHash(const std::string& fileName) const
{
    auto key = m_store.OpenKey(KeyPath(), false);
    if (!key)
        return {};
    return key->ReadString(ValueName(fileName)).value_or(std::string());
}

void TTrustStore::Trust(const std::string& fileName, const std::string& bytesHash)
{
    if (bytesHash.empty())
        return;
    if (auto key = m_store.OpenKey(KeyPath(), true))
        key->WriteString(ValueName(fileName), bytesHash);
}

void TTrustStore::Forget(const std::string& fileName)
{
    if (auto key = m_store.OpenKey(KeyPath(), false))
        key->DeleteValue(ValueName(fileName));
}

} // namespace pavilo

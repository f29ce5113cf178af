#pragma once
// Whether this user trusts a document: one the user created, saved or chose
// to trust in this program. Trust is kept in the settings store as the file's
// path with the SHA-256 of the bytes last written or trusted, so a file
// replaced behind the program's back is a stranger again.
//
// Paths are compared byte for byte, as given: callers pass the path they
// open and save under. The store is borrowed and must outlive this object;
// a store that refuses writes leaves the document untrusted, never raises.

#include <string>

#include "documents/SettingsStore.h"

namespace pavilo {

class TTrustStore {
public:
    explicit TTrustStore(TSettingsStore& store);
    // True when fileName was trusted with exactly these bytes (SHA-256 hex).
    bool IsTrusted(const std::string& fileName, const std::string& bytesHash) const;
    // Trusts fileName as holding the bytes of that hash (replacing an older hash).
    void Trust(const std::string& fileName, const std::string& bytesHash);
    void Forget(const std::string& fileName);
    // The hash fileName was last trusted with; empty when it never was.
    std::string TrustedHash(const std::string& fileName) const;

    // The key holding the trusted files: BaseKey() + "\Trust".
    static std::string KeyPath();
    // The value name of a file under that key: the settings store reads '/'
    // and '\' in names as separators, so the path is never a name itself.
    static std::string ValueName(const std::string& fileName);

private:
    TSettingsStore& m_store;
};

} // namespace pavilo

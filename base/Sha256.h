#pragma once
// SHA-256 of byte strings and files, for telling whether a document's bytes
// are the ones this user trusted or wrote.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pavilo {

// An incremental hash: feed the bytes in any pieces, then take the digest.
// Update after HexDigest is a programmer error; HexDigest may be asked again.
class TSha256 {
public:
    TSha256();
    void Update(std::string_view bytes);
    std::string HexDigest(); // 64 lower-case hex digits; ends the hashing

private:
    void finish();

    std::array<uint32_t, 8> m_state;
    std::array<unsigned char, 64> m_pending{};
    size_t m_pendingSize = 0;
    uint64_t m_length = 0;
    std::string m_digest; // set once the hashing ended
};

std::string Sha256Hex(std::string_view bytes);
// The hash of a file's bytes, read in pieces; false when it cannot be read
// (hex is then left alone).
bool Sha256OfFile(const std::string& path, std::string& hex);

} // namespace pavilo

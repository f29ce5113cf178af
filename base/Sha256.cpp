/*
 * Computes SHA-256 incrementally. Update keeps at most one partial 64-byte block in m_pending and
 * compresses whole blocks straight from the caller's bytes. finish pads the tail, appends the
 * message length in bits and writes the eight state words as hex into m_digest. A non-empty
 * m_digest marks the hashing as ended. compress runs 64 rounds per block over a 16-word rolling
 * schedule, and Sha256OfFile feeds a file through the same object in 64 KiB reads.
 */
#include "base/Sha256.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pavilo {

namespace {

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::array<uint32_t, 8> kInitial = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

// Callers here pass n between 2 and 25, so neither shift reaches 32.
inline uint32_t rotr(uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

inline uint32_t loadBigEndian(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The message schedule is kept as a ring of 16 words, so a block needs no
// 64-word array and the rounds stay in registers.
#define PAVILO_SHA_ROUND(a, b, c, d, e, f, g, h, i)                                                    \
    do {                                                                                               \
        uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + \
                      w[(i) & 15];                                                                     \
        uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));        \
        d += t1;                                                                                       \
        h = t1 + t2;                                                                                   \
    } while (0)

// Instead of moving the eight working values after every round, each call renames their roles.
// After eight rounds every name is back in its starting role, so calls can follow one another
// directly.
#define PAVILO_SHA_EIGHT(i)                            \
    PAVILO_SHA_ROUND(a, b, c, d, e, f, g, h, (i) + 0); \
    PAVILO_SHA_ROUND(h, a, b, c, d, e, f, g, (i) + 1); \
    PAVILO_SHA_ROUND(g, h, a, b, c, d, e, f, (i) + 2); \
    PAVILO_SHA_ROUND(f, g, h, a, b, c, d, e, (i) + 3); \
    PAVILO_SHA_ROUND(e, f, g, h, a, b, c, d, (i) + 4); \
    PAVILO_SHA_ROUND(d, e, f, g, h, a, b, c, (i) + 5); \
    PAVILO_SHA_ROUND(c, d, e, f, g, h, a, b, (i) + 6); \
    PAVILO_SHA_ROUND(b, c, d, e, f, g, h, a, (i) + 7)

// Overwrites w[j] in place with the word for round j+16. Read as a ring, (j+1)&15 is word t-15,
// (j+9)&15 is t-7 and (j+14)&15 is t-2. For example, j=0 builds W16 from W0, W1, W9 and W14, and
// by j=2 the t-2 slot already holds the new W16.
inline void extendSchedule(uint32_t* w)
{
    for (int j = 0; j < 16; ++j) {
        uint32_t w15 = w[(j + 1) & 15], w2 = w[(j + 14) & 15];
        w[j] += (rotr(w15, 7) ^ rotr(w15, 18) ^ (w15 >> 3)) + w[(j + 9) & 15] +
                (rotr(w2, 17) ^ rotr(w2, 19) ^ (w2 >> 10));
    }
}

void compress(std::array<uint32_t, 8>& state, const unsigned char* blocks, size_t count)
{
    uint32_t w[16];
    for (; count > 0; --count, blocks += 64) {
        for (int j = 0; j < 16; ++j)
            w[j] = loadBigEndian(blocks + 4 * j);
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        PAVILO_SHA_EIGHT(0);
        PAVILO_SHA_EIGHT(8);
        // The first 16 rounds use the loaded words. The loop then runs for i = 16, 32 and 48,
        // refilling the ring before each 16 rounds, for 64 rounds in all.
        for (int i = 16; i < 64; i += 16) {
            extendSchedule(w);
            PAVILO_SHA_EIGHT(i);
            PAVILO_SHA_EIGHT(i + 8);
        }
        // Adding the working values back into the state chains this block to the next one.
        state[0] += a, state[1] += b, state[2] += c, state[3] += d;
        state[4] += e, state[5] += f, state[6] += g, state[7] += h;
    }
}

#undef PAVILO_SHA_EIGHT
#undef PAVILO_SHA_ROUND

} // namespace

TSha256::TSha256() : m_state(kInitial) {}

void TSha256::Update(std::string_view bytes)
{
    assert(m_digest.empty() && "the hashing has ended");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    // Every byte is counted here, including those that only go into m_pending, because finish
    // needs the total length.
    m_length += n;
    // Any leftover from an earlier call is topped up to a full block first. If the new bytes
    // cannot fill it, they just wait there.
    if (m_pendingSize > 0) {
        size_t take = std::min(n, m_pending.size() - m_pendingSize);
        std::memcpy(m_pending.data() + m_pendingSize, p, take);
        m_pendingSize += take;
        p += take;
        n -= take;
        if (m_pendingSize < m_pending.size())
            return;
        compress(m_state, m_pending.data(), 1);
        m_pendingSize = 0;
    }
    // Whole blocks are hashed where they lie.
    compress(m_state, p, n / 64);
    p += n / 64 * 64;
    n %= 64;
    std::memcpy(m_pending.data(), p, n);
    m_pendingSize = n;
}

void TSha256::finish()
{
    // The length in bits is taken modulo 2^64, since the multiplication wraps.
    uint64_t bits = m_length * 8;
    m_pending[m_pendingSize++] = 0x80;
    // The 8-byte length must fit in bytes 56..63. With 60 bytes pending, the 0x80 marker makes 61,
    // so that block is zero-filled and compressed, and the length goes into a second, all-padding
    // block.
    if (m_pendingSize > 56) {
        std::memset(m_pending.data() + m_pendingSize, 0, 64 - m_pendingSize);
        compress(m_state, m_pending.data(), 1);
        m_pendingSize = 0;
    }
    std::memset(m_pending.data() + m_pendingSize, 0, 56 - m_pendingSize);
    // The length is stored most significant byte first.
    for (int i = 0; i < 8; ++i)
        m_pending[56 + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    compress(m_state, m_pending.data(), 1);

    static constexpr char kDigits[] = "0123456789abcdef";
    m_digest.reserve(64);
    // Each state word yields 8 hex digits, most significant nibble first, for 64 digits in all.
    for (uint32_t word : m_state)
        for (int shift = 28; shift >= 0; shift -= 4)
            m_digest += kDigits[(word >> shift) & 15];
}

std::string TSha256::HexDigest()
{
    // finish changes m_state, so it must run only once. Later calls return the stored digest
    // unchanged.
    if (m_digest.empty())
        finish();
    return m_digest;
}

std::string Sha256Hex(std::string_view bytes)
{
    TSha256 hash;
    hash.Update(bytes);
    return hash.HexDigest();
}

bool Sha256OfFile(const std::string& path, std::string& hex)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    TSha256 hash;
    std::string buffer(1 << 16, '\0');
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // A read cut short by a signal is retried. Any other error ends the loop with false, and 0
        // is the end of the file.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        hash.Update(std::string_view(buffer.data(), static_cast<size_t>(n)));
    }
    ::close(fd);
    // On failure the caller's hex is not touched.
    if (ok)
        hex = hash.HexDigest();
    return ok;
}

} // namespace pavilo

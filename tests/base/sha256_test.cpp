/*
 * Checks TSha256 and its helpers against known digests. Each message is hashed whole and fed one
 * byte at a time, and a million 'a' are also fed in pieces of varying size. The file helper is
 * tried on a real, an empty, a missing and a folder path, and every route must give the same
 * lowercase hex digest.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/Sha256.h"
#include "support/Files.h"
#include "support/TempDir.h"

using namespace pavilo;
using namespace pavilo::testing;

namespace {

struct TVector {
    std::string Message;
    const char* Digest;
};

// The published SHA-256 examples, and messages around the block and padding
// edges (55 bytes still fit the length in one block, 56 do not).
const TVector kVectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
};

} // namespace

TEST(Sha256, StandardVectorsWholeAndByteByByte)
{
    for (const TVector& v : kVectors) {
        SCOPED_TRACE(v.Message.size());
        EXPECT_EQ(Sha256Hex(v.Message), v.Digest);
        TSha256 hash;
        // One-byte updates make every block and padding boundary fall between two calls.
        for (char c : v.Message)
            hash.Update(std::string_view(&c, 1));
        EXPECT_EQ(hash.HexDigest(), v.Digest);
    }
}

TEST(Sha256, OneMillionAInUnevenPieces)
{
    const std::string millionA(1000000, 'a');
    const char* expected = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
    EXPECT_EQ(Sha256Hex(millionA), expected);
    // Pieces that start and end anywhere in a block, whole blocks among them.
    TSha256 hash;
    std::string_view rest = millionA;
    // The sizes follow n -> n*7 % 1000 + 1: 1, 8, 57, 400, 801, 608, 257, ..., never 0 and at most
    // 1000; the last piece is clipped to what is left.
    for (size_t piece = 1; !rest.empty(); piece = piece * 7 % 1000 + 1) {
        size_t n = std::min(piece, rest.size());
        hash.Update(rest.substr(0, n));
        rest.remove_prefix(n);
    }
    EXPECT_EQ(hash.HexDigest(), expected);
    // Asking again gives the same digest.
    EXPECT_EQ(hash.HexDigest(), expected);
}

TEST(Sha256, OfAFileAndOfWhatCannotBeRead)
{
    TTempDir dir;
    std::string bytes;
    // 200000 bytes cycling through 0..250; 251 is not a multiple of 64, so the pattern shifts from
    // block to block.
    for (int i = 0; i < 200000; ++i)
        bytes += static_cast<char>(i * 31 % 251);
    WriteFileBytes(dir / "doc.pvp", bytes);
    WriteFileBytes(dir / "empty.pvp", "");
    std::string hex;
    ASSERT_TRUE(Sha256OfFile(dir / "doc.pvp", hex));
    EXPECT_EQ(hex, Sha256Hex(bytes));
    ASSERT_TRUE(Sha256OfFile(dir / "empty.pvp", hex));
    // An empty file hashes like the empty message.
    EXPECT_EQ(hex, kVectors[0].Digest);

    // A missing file and a folder both fail and must leave the output string as it was.
    hex = "unchanged";
    EXPECT_FALSE(Sha256OfFile(dir / "missing.pvp", hex));
    EXPECT_FALSE(Sha256OfFile(dir.Path(), hex));
    EXPECT_EQ(hex, "unchanged");
}

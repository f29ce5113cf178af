/*
 * Tests TTrustStore over an in-memory settings store. A path counts as trusted only when the hash
 * asked about equals the one last recorded for that exact path, and Forget removes the record. The
 * records live in the settings store rather than in the TTrustStore object, so a second instance
 * over the same store sees them. Each path maps to one lowercase-hex value name under a fixed key,
 * and a failing store reads as untrusted and drops writes.
 */
#include <gtest/gtest.h>

#include "base/Sha256.h"
#include "documents/MemorySettingsStore.h"
#include "documents/TrustStore.h"

using namespace pavilo;

namespace {

// Two different hashes, so trust recorded for one set of bytes must not vouch for the other.
const std::string kHashA = Sha256Hex("bytes as saved");
const std::string kHashB = Sha256Hex("bytes put there by someone else");

} // namespace

TEST(TrustStore, TrustedOnlyWithTheSameBytes)
{
    TMemorySettingsStore settings;
    TTrustStore trust(settings);
    EXPECT_FALSE(trust.IsTrusted("/docs/Tour.pvp", kHashA));

    trust.Trust("/docs/Tour.pvp", kHashA);
    EXPECT_TRUE(trust.IsTrusted("/docs/Tour.pvp", kHashA));
    EXPECT_FALSE(trust.IsTrusted("/docs/Tour.pvp", kHashB));
    EXPECT_FALSE(trust.IsTrusted("/docs/Tour.pvp", ""));
    // Paths compare exactly, so a change of letter case alone makes a different file.
    EXPECT_FALSE(trust.IsTrusted("/docs/tour.pvp", kHashA));
    EXPECT_FALSE(trust.IsTrusted("/other/Tour.pvp", kHashA));

    // Saving again replaces the bytes trusted.
    trust.Trust("/docs/Tour.pvp", kHashB);
    EXPECT_TRUE(trust.IsTrusted("/docs/Tour.pvp", kHashB));
    EXPECT_FALSE(trust.IsTrusted("/docs/Tour.pvp", kHashA));

    // Another instance over the same store sees the same trust.
    EXPECT_TRUE(TTrustStore(settings).IsTrusted("/docs/Tour.pvp", kHashB));

    trust.Forget("/docs/Tour.pvp");
    EXPECT_FALSE(trust.IsTrusted("/docs/Tour.pvp", kHashB));
    // Forgetting a path twice, or one never trusted, must pass without harm.
    trust.Forget("/docs/Tour.pvp");
    trust.Forget("/never/trusted.pvp");
}

TEST(TrustStore, PathsWithAnyBytesStayApart)
{
    TMemorySettingsStore settings;
    TTrustStore trust(settings);
    const std::string paths[] = {
        "/docs/a=b.pvp",
        "/docs/a\\b.pvp",
        "/docs/a/b.pvp",
        "/docs/line\nbreak.pvp",
        "/docs/\xE4\xF6\xFC.pvp",
        std::string("/docs/nul\0byte.pvp", 18),
        "/docs/[General];#%.pvp",
        "relative.pvp",
    };
    // Each path is trusted with the hash of its own index, e.g. path 3 with Sha256Hex("3"), so the
    // loop below can check that the next index's hash fails.
    for (size_t i = 0; i < std::size(paths); ++i)
        trust.Trust(paths[i], Sha256Hex(std::to_string(i)));
    for (size_t i = 0; i < std::size(paths); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(trust.IsTrusted(paths[i], Sha256Hex(std::to_string(i))));
        EXPECT_FALSE(trust.IsTrusted(paths[i], Sha256Hex(std::to_string(i + 1))));
    }

    // One value a file under one key, named without separators of the store.
    auto key = settings.OpenKey(TTrustStore::KeyPath(), false);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(TTrustStore::KeyPath(), "\\Software\\Quorvel\\Pavilo\\Trust");
    std::vector<std::string> names = key->ValueNames();
    // One value per path, so none of the eight paths shares a value name with another.
    ASSERT_EQ(names.size(), std::size(paths));
    for (const std::string& name : names)
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    EXPECT_EQ(key->ReadString(TTrustStore::ValueName(paths[0])), Sha256Hex("0"));

    trust.Forget(paths[3]);
    EXPECT_FALSE(trust.IsTrusted(paths[3], Sha256Hex("3")));
    EXPECT_TRUE(trust.IsTrusted(paths[2], Sha256Hex("2")));
}

TEST(TrustStore, AFailingStoreTrustsNothing)
{
    TMemorySettingsStore settings;
    TTrustStore trust(settings);
    trust.Trust("/docs/Tour.pvp", kHashA);
    settings.SetFailing(true);
    EXPECT_FALSE(trust.IsTrusted("/docs/Tour.pvp", kHashA));
    trust.Trust("/docs/New.pvp", kHashA);
    trust.Forget("/docs/Tour.pvp");
    settings.SetFailing(false);
    // New.pvp was trusted while the store failed, so it was never recorded, and Tour.pvp's Forget
    // was dropped as well, so it is still trusted.
    EXPECT_FALSE(trust.IsTrusted("/docs/New.pvp", kHashA));
    EXPECT_TRUE(trust.IsTrusted("/docs/Tour.pvp", kHashA));
}

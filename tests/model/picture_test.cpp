#include <gtest/gtest.h>

#include "model/Picture.h"

using namespace pavilo;

// A loaded node's icon is taken from the picture it was read into: no copy,
// each picture announcing its own change.
TEST(Picture, TakeMovesTheImageAndAnnouncesBothEnds)
{
    TPicture from, to;
    int fromChanges = 0, toChanges = 0;
    from.OnChange = [&] { ++fromChanges; };
    to.OnChange = [&] { ++toChanges; };
    from.SetImage("TIcon", std::string(1000, 'i'));
    const char* bytes = from.Data().data();
    fromChanges = 0;
    to.Take(from);
    EXPECT_EQ(to.ImageClass(), "TIcon");
    EXPECT_EQ(to.Data().data(), bytes);
    EXPECT_TRUE(from.Empty());
    EXPECT_EQ(fromChanges, 1);
    EXPECT_EQ(toChanges, 1);

    // The same image, or none, changes nothing on the taking side.
    from.Assign(to);
    to.Take(from);
    EXPECT_TRUE(from.Empty());
    to.Take(from);
    to.Take(to);
    EXPECT_EQ(toChanges, 1);
    EXPECT_EQ(to.Data(), std::string(1000, 'i'));
}

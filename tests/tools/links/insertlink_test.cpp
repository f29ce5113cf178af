/*
 * Checks the link-insertion helpers. WithProtocol swaps the protocol a name last had for a newly
 * chosen one. LinkProtocols lists the protocol choices. IsFileMask tells a file mask from a plain
 * path.
 */
#include "tools/links/InsertLink.h"

#include <gtest/gtest.h>

using namespace pavilo;

TEST(InsertLink, AChosenProtocolReplacesTheLastOne)
{
    // The last case shows that choosing "(other)" adds no prefix: "/docs/a.htm" stays as it is.
    const struct {
        const char* Name;
        const char* Last;
        const char* Chosen;
        const char* Result;
    } cases[] = {
        {"/docs/a.htm", "", "file://", "file:///docs/a.htm"},
        {"file:///docs/a.htm", "file://", "http://", "http:///docs/a.htm"},
        {"", "", "http://", "http://"},
        // Only up to the first occurrence goes.
        {"ftp://x/ftp://y", "ftp://", "https://", "https://x/ftp://y"},
        // A prefix the user typed away stays gone: nothing is cut.
        {"/docs/a.htm", "mailto:", "news://", "news:///docs/a.htm"},
        {"/docs/a.htm", "file://", "(other)", "/docs/a.htm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithProtocol(c.Name, c.Last, c.Chosen), c.Result) << c.Name << " " << c.Chosen;
    // Ten choices, from the "(other)" entry to "wais:".
    ASSERT_EQ(LinkProtocols().size(), 10u);
    EXPECT_EQ(LinkProtocols().front(), "(other)");
    EXPECT_EQ(LinkProtocols().back(), "wais:");
}

TEST(InsertLink, AMaskHasAStarOrAQuestionMark)
{
    EXPECT_TRUE(IsFileMask("*.gif"));
    EXPECT_TRUE(IsFileMask("a?.htm"));
    EXPECT_FALSE(IsFileMask("/docs/a.htm"));
    EXPECT_FALSE(IsFileMask("\xC3\xA9t\xC3\xA9.htm")); // UTF-8 letters are no mask
}

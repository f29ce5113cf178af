#include <gtest/gtest.h>

#include "editor/ui/PageSource.h"

using namespace pavilo;

// The element at the caret is carried between the page and its source by
// its place among the document's elements, in document order.
TEST(PageSource, StartTagsAreCountedInDocumentOrder)
{
    const QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><title>a<b></title><style>p > b { }</style></head>"
        "<body><!-- <p>not one</p> --><p id=x>one <b>two</b></p><script>if (a<b) {}</script><br></body></html>");
    struct TCase {
        int Element;
        const char* StartsWith;
    };
    const TCase cases[] = {
        {0, "<html>"}, {1, "<head>"}, {2, "<title>"}, {3, "<style>"}, {4, "<body>"},
        {5, "<p id=x>"}, {6, "<b>two"}, {7, "<script>"}, {8, "<br>"},
    };
    for (const TCase& c : cases) {
        const int offset = StartTagOffset(html, c.Element);
        ASSERT_GE(offset, 0) << c.Element;
        EXPECT_TRUE(html.mid(offset).startsWith(QLatin1String(c.StartsWith))) << c.Element;
        EXPECT_EQ(ElementBefore(html, offset), c.Element);
        EXPECT_EQ(ElementBefore(html, offset + 2), c.Element) << "inside the tag";
    }
    EXPECT_EQ(StartTagOffset(html, 9), -1);
    EXPECT_EQ(StartTagOffset(html, -1), -1);
    EXPECT_EQ(ElementBefore(html, 0), -1) << "before the first element";
    // Unclosed markup ends the count instead of running past the text.
    EXPECT_EQ(StartTagOffset(QStringLiteral("<p>a<b"), 1), 4);
    EXPECT_EQ(StartTagOffset(QStringLiteral("<!-- open"), 0), -1);
}

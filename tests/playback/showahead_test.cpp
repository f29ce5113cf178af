/*
 * Checks MayPrepareAhead against a table of HTML fragments. Pages that only show text, images,
 * links, style sheets, javascript: links or plain onclick and onmouseover handlers may be prepared
 * ahead. Script tags, load, error, begin and focus handlers in any letter case, autoplaying or
 * plain media, frames, objects, embeds and refreshing meta tags may not.
 */
#include <gtest/gtest.h>

#include "playback/ShowAhead.h"

using namespace pavilo;

TEST(ShowAhead, OnlyPagesWhereNothingActsUnseenArePrepared)
{
    // The prose rows mention script, onload, frames and videos as plain text or inside a longer
    // tag name such as scripture, and still expect true.
    const struct {
        const char* Page;
        bool Prepared;
    } cases[] = {
        {"<html><body><h1>Title</h1><img src=\"a.png\"><link rel=stylesheet href=s.css></body></html>", true},
        {"<head><meta charset=\"utf-8\"><title>T</title></head>", true},
        {"<a href=\"javascript:external.jumpTo(3)\">Next</a>", true},
        {"<button onclick=\"go()\" onMouseOver='x()'>Go</button>", true},
        {"<p>Talk about the script tag and onload events</p>", true},
        {"<p>scripts, frames, videos and metadata</p><scripture>", true},
        {"<SCRIPT>document.title='x'</SCRIPT>", false},
        {"<script\nsrc=\"a.js\"></script>", false},
        {"<body onload=\"start()\">", false},
        {"<img src=x ONERROR = \"alert(1)\">", false},
        {"<svg><animate onbegin=\"x()\"/></svg>", false},
        {"<video src=a.mp4 autoplay>", false},
        {"<audio src=a.ogg>", false},
        {"<iframe src=other.htm>", false},
        {"<frameset><frame src=a.htm></frameset>", false},
        {"<object data=a.swf>", false},
        {"<embed src=a.pdf>", false},
        {"<meta http-equiv=refresh content=\"1;url=b.htm\">", false},
        {"<input autofocus onfocus=\"x()\">", false},
    };
    // Streaming the fragment into the failure message makes a failing row name its own page.
    for (const auto& c : cases)
        EXPECT_EQ(MayPrepareAhead(c.Page), c.Prepared) << c.Page;
}

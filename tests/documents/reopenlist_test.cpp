/*
 * Checks how ReopenList splits a file collection into presentations and toolboxes for a reopen
 * menu. Captions builds a collection from names given most recent first and flattens the result
 * into captions, with "-" between the groups. The cases pin the limit of six presentations and
 * three toolboxes, numbering that runs on across both groups, extensions matched without regard to
 * case, and open, untitled and nameless entries left out.
 */
#include <gtest/gtest.h>

#include "documents/PVPStore.h"
#include "documents/ReopenList.h"

using namespace pavilo;

namespace {

// An entry per name, most recent first; a leading '+' marks one still open.
std::vector<std::string> Captions(std::initializer_list<std::string> names)
{
    TFileCollection files;
    for (std::string name : names) {
        TFileCollectionItem* item = files.Add();
        // The '+' is stripped before the name is set, and the entry is left open; every other
        // entry is marked closed.
        const bool open = !name.empty() && name[0] == '+';
        item->SetFileName(open ? name.substr(1) : name);
        item->SetClosed(!open);
    }
    const TReopenList list = ReopenList(files);
    std::vector<std::string> captions;
    for (const TReopenEntry& e : list.Presentations)
        captions.push_back(e.Caption);
    // The separator goes in only when both groups have entries.
    if (!list.Presentations.empty() && !list.Toolboxes.empty())
        captions.push_back("-");
    for (const TReopenEntry& e : list.Toolboxes)
        captions.push_back(e.Caption);
    return captions;
}

} // namespace

TEST(ReopenList, SixPresentationsThenThreeToolboxesNumberedInOneRun)
{
    const struct {
        const char* Name;
        std::initializer_list<std::string> Entries;
        std::vector<std::string> Expected;
    } cases[] = {
        {"empty", {}, {}},
        {"toolboxes after presentations, in recent order",
         {"/d/T.pvt", "/d/A.pvp", "/d/B.PVP"},
         {"&1 /d/A.pvp", "&2 /d/B.PVP", "-", "&3 /d/T.pvt"}},
        {"only toolboxes", {"/d/T.pvt", "/d/U.PVT"}, {"&1 /d/T.pvt", "&2 /d/U.PVT"}},
        {"open, untitled and nameless entries are not offered",
         {"+/d/Open.pvp", "?Untitled.pvp", "", "/d/A.pvp", "?Untitled.pvt"},
         {"&1 /d/A.pvp"}},
        {"at most six and three",
         {"/1.pvp", "/2.pvp", "/3.pvp", "/4.pvp", "/5.pvp", "/6.pvp", "/7.pvp", "/a.pvt", "/b.pvt", "/c.pvt", "/d.pvt"},
         {"&1 /1.pvp", "&2 /2.pvp", "&3 /3.pvp", "&4 /4.pvp", "&5 /5.pvp", "&6 /6.pvp", "-", "&7 /a.pvt",
          "&8 /b.pvt", "&9 /c.pvt"}},
        {"another extension is a presentation's", {"/d/Talk.html"}, {"&1 /d/Talk.html"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Captions(c.Entries), c.Expected) << c.Name;
}

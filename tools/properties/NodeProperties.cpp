/*
 * Gathers what the property dialog needs about a selected node and writes the dialog's edits back.
 * DescribeNode is called first. Its TNodeProperties record, with the content node, root, file and
 * toolbox flag, then decides which tabs show, which one opens and where WriteProperties sends each
 * value. The Page tab's helpers read fields and stored values straight from the node's class,
 * apart from that record.
 */
#include "tools/properties/NodeProperties.h"

#include <cstdio>

#include "base/Paths.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"
#include "model/PresentationStyle.h"

namespace pavilo {

TNodeProperties DescribeNode(TNode* node)
{
    TNodeProperties p;
    p.Node = node;
    // A null node yields a record with every pointer null and Toolbox false, so only the File tab
    // shows.
    if (!node)
        return p;
    // dynamic_cast leaves Content null for nodes that are not content nodes, which hides the
    // General and Page tabs.
    p.Content = dynamic_cast<TPVNode*>(node);
    p.Root = static_cast<TRootNode*>(TNode::FindParentOfClass(node, TNodeClass::ncRootNode));
    p.File = static_cast<TFileNode*>(TNode::FindParentOfClass(node, TNodeClass::ncFileNode));
    p.Toolbox = IsToolbox(p.File);
    return p;
}

bool IsToolbox(const TFileNode* file)
{
    if (!file)
        return false;
    // The untitled mark is dropped before the extension test, so "?Tools.pvt" counts. A file with
    // any other name is a toolbox only when Count() exceeds one.
    return HasExtension(WithoutUntitledMark(file->FileName()), ".pvt") || file->Count() > 1;
}

std::string GeneralTabCaption(const TNode* node)
{
    if (!node)
        return "General";
    // Wizard classes are tested first, so a node that also inherits a page or element class is
    // captioned "Wizard".
    if (node->InheritsFrom(TNodeClass::ncWizardNode) || node->InheritsFrom(TNodeClass::ncPageWizardNode) ||
        node->InheritsFrom(TNodeClass::ncElementWizardNode))
        return "Wizard";
    if (node->InheritsFrom(TNodeClass::ncPageNode) || node->InheritsFrom(TNodeClass::ncURLNode))
        return "Module";
    if (node->InheritsFrom(TNodeClass::ncElementNode))
        return "Element";
    return "General";
}

bool TabVisible(const TNodeProperties& p, TPropertyTab tab)
{
    switch (tab) {
    case ptFile:
        return true;
    case ptGeneral:
        return p.Content != nullptr;
    case ptPresentation:
        // With a root, exactly one of the Presentation and Tool tabs shows, chosen by Toolbox.
        // Without a root, neither does.
        return p.Root && !p.Toolbox;
    case ptToolTab:
        return p.Root && p.Toolbox;
    case ptPage:
        return p.Content != nullptr;
    }
    return false;
}

TPropertyTab ActiveTab(const TNodeProperties& p)
{
    if (p.Node && p.Node == p.Root)
        return p.Toolbox ? ptToolTab : ptPresentation;
    return ptGeneral;
}

std::string IdText(int32_t id)
{
    char text[9];
    // The cast to unsigned prints negative IDs in two's complement, so -1 gives "FFFFFFFF". Eight
    // digits plus the terminator fill the nine-byte buffer.
    std::snprintf(text, sizeof text, "%.8X", static_cast<unsigned>(id));
    return text;
}

std::string ShownFileName(const TFileNode* file)
{
    if (!file)
        return {};
    return std::string(FileNamePart(WithoutUntitledMark(file->FileName())));
}

std::string CreatedWithVersion(const TFileNode* file)
{
    if (!file)
        return {};
    return file->ProductVersion() + " (" + file->FileVersion() + ")";
}

TPageFields PageFieldsOf(const TNode* node)
{
    TPageFields fields;
    if (!node)
        return fields;
    fields.Address = node->InheritsFrom(TNodeClass::ncURLNode);
    fields.Program = node->InheritsFrom(TNodeClass::ncApplicationNode);
    fields.StyleSheet = node->InheritsFrom(TNodeClass::ncPageNode);
    return fields;
}

TPageValues PageValuesOf(const TNode* node)
{
    TPageValues values;
    // Nodes outside the content class return the defaults, such as Scrollbars true and a zero
    // size.
    if (!node || !node->InheritsFrom(TNodeClass::ncPVNode))
        return values;
    const auto* pv = static_cast<const TPVNode*>(node);
    values.Width = pv->Width();
    values.Height = pv->Height();
    values.PanelColor = pv->PanelColor();
    values.Scrollbars = pv->Scrollbars();
    values.HasMenu = pv->HasMenu();
    // Each class test is independent, so a node inheriting several of these classes fills each
    // matching field.
    if (node->InheritsFrom(TNodeClass::ncURLNode))
        values.Address = static_cast<const TURLNode*>(node)->Url();
    if (node->InheritsFrom(TNodeClass::ncPageNode))
        values.StyleSheet = static_cast<const TPageNode*>(node)->CSSFileName();
    if (node->InheritsFrom(TNodeClass::ncApplicationNode)) {
        const auto* app = static_cast<const TApplicationNode*>(node);
        values.Program = app->FileName();
        values.CloseProgram = app->CloseApplication();
    }
    return values;
}

void WriteProperties(const TNodeProperties& p, const TPropertyValues& values)
{
    if (!p.Node)
        return;
    // The root is written before the content node. If both point to the same object, the General
    // tab's Title and Author are applied last and are the ones kept.
    if (p.Root) {
        if (p.Toolbox) {
            p.Root->SetTitle(values.ToolTabTitle);
            p.Root->SetAuthor(values.ToolTabAuthor);
        } else {
            p.Root->SetAuthor(values.PresentationAuthor);
            p.Root->SetCustomerName(values.CustomerName);
            p.Root->SetParticipants(values.Participants);
            p.Root->SetNotes(values.Notes);
            if (values.PresentationStyle && p.Root->AllowChange())
                SetPresentationStyle(*p.Root, *values.PresentationStyle);
        }
    }
    if (p.Content) {
        p.Content->SetTitle(values.Title);
        p.Content->SetAuthor(values.Author);
        const TPageValues& page = values.Page;
        p.Content->SetWidth(page.Width);
        p.Content->SetHeight(page.Height);
        p.Content->SetPanelColor(page.PanelColor);
        p.Content->SetScrollbars(page.Scrollbars);
        p.Content->SetHasMenu(page.HasMenu);
        if (auto* url = dynamic_cast<TURLNode*>(p.Content))
            url->SetUrl(page.Address);
        if (auto* pageNode = dynamic_cast<TPageNode*>(p.Content))
            pageNode->SetCSSFileName(page.StyleSheet);
        if (auto* app = dynamic_cast<TApplicationNode*>(p.Content)) {
            app->SetFileName(page.Program);
            app->SetCloseApplication(page.CloseProgram);
        }
    }
}

} // namespace pavilo

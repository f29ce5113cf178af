#include "tools/properties/NodeProperties.h"

#include <cstdio>

#include "base/Paths.h"
#include "model/ContentNodes.h"
#include "model/DocumentNodes.h"

namespace pavilo {

TNodeProperties DescribeNode(TNode* node)
{
    TNodeProperties p;
    p.Node = node;
    if (!node)
        return p;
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
    return HasExtension(WithoutUntitledMark(file->FileName()), ".pvt") || file->Count() > 1;
}

std::string GeneralTabCaption(const TNode* node)
{
    if (!node)
        return "General";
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
        return p.Root && !p.Toolbox;
    case ptToolTab:
        return p.Root && p.Toolbox;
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

void WriteProperties(const TNodeProperties& p, const TPropertyValues& values)
{
    if (!p.Node)
        return;
    if (p.Root) {
        if (p.Toolbox) {
            p.Root->SetTitle(values.ToolTabTitle);
            p.Root->SetAuthor(values.ToolTabAuthor);
        } else {
            p.Root->SetAuthor(values.PresentationAuthor);
            p.Root->SetCustomerName(values.CustomerName);
            p.Root->SetParticipants(values.Participants);
            p.Root->SetNotes(values.Notes);
        }
    }
    if (p.Content) {
        p.Content->SetTitle(values.Title);
        p.Content->SetAuthor(values.Author);
    }
}

} // namespace pavilo

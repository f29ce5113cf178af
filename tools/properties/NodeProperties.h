#pragma once
// What the property dialog shows of a node and writes back: the root and
// file node it belongs to, whether its document is a toolbox, which tabs
// appear and which one is active, and the write-back of the edited values
// through the nodes' setters.

#include <cstdint>
#include <optional>
#include <string>

#include "model/Node.h"

namespace pavilo {

class TFileNode;
class TNode;
class TPVNode;
class TRootNode;

// The dialog's tabs, in their order.
enum TPropertyTab : int { ptFile = 0, ptGeneral, ptPresentation, ptToolTab, ptPage };

struct TNodeProperties {
    TNode* Node = nullptr;
    TPVNode* Content = nullptr; // the node when it is a content node
    TRootNode* Root = nullptr;  // the node or its nearest root ancestor
    TFileNode* File = nullptr;  // the node or its nearest file ancestor
    bool Toolbox = false;
};

TNodeProperties DescribeNode(TNode* node);

// A toolbox file: named ".pvt" (any case, an untitled "?" in front
// disregarded) or holding more than one root.
bool IsToolbox(const TFileNode* file);

// "Wizard", "Module", "Element" or "General".
std::string GeneralTabCaption(const TNode* node);
bool TabVisible(const TNodeProperties& p, TPropertyTab tab);
TPropertyTab ActiveTab(const TNodeProperties& p);

// The ID as 8 upper-case hexadecimal digits ("000000FF").
std::string IdText(int32_t id);
// The document's file name without an untitled "?" and without folder.
std::string ShownFileName(const TFileNode* file);
// ProductVersion and FileVersion as "%s (%s)".
std::string CreatedWithVersion(const TFileNode* file);

// Which fields of the "Page" tab a content node has.
struct TPageFields {
    bool Address = false;     // a link node's address
    bool Program = false;     // a launcher's program and its closing
    bool StyleSheet = false;  // a page's style sheet
};
TPageFields PageFieldsOf(const TNode* node);

// The "Page" tab's values.
struct TPageValues {
    std::string Address, Program, StyleSheet;
    bool CloseProgram = false;
    int32_t Width = 0, Height = 0; // 0: the full stage
    TColor PanelColor = 0;
    bool Scrollbars = true;
    bool HasMenu = false;
};
// The node's values as stored (a node without a field leaves it as is).
TPageValues PageValuesOf(const TNode* node);

// The fields of the dialog as edited (the stored bytes where unchanged).
struct TPropertyValues {
    std::string Title, Author;                     // General tab
    std::string PresentationAuthor, CustomerName, Participants;
    std::u16string Notes;                          // Presentation tab
    std::optional<std::string> PresentationStyle;  // when edited
    std::string ToolTabTitle, ToolTabAuthor;       // Tool tab
    TPageValues Page;                              // Page tab
};

// Writes the values into the root (Tool tab for a toolbox, Presentation
// tab otherwise; the presentation's title is never written here) and into
// a content node (title, author and the fields of its "Page" tab). The setters ignore equal values and,
// apart from Author, any value while AllowChange is false.
void WriteProperties(const TNodeProperties& p, const TPropertyValues& values);

} // namespace pavilo

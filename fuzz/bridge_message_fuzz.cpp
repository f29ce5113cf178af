// Fuzz entry for the script bridge: the bytes are the text a page sends to
// the program through window.external. Any text must be answered with one
// JSON object, never a crash, and only the shown document may change.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "model/PVPObjModel.h"
#include "web/BridgeMessage.h"
#include "web/External.h"
#include "web/PvpMon.h"
#include "web/ScriptHost.h"

namespace {

struct TFixture {
    std::unique_ptr<pavilo::TFileNode> File = std::make_unique<pavilo::TFileNode>();
    std::unique_ptr<pavilo::TFileNode> Other = std::make_unique<pavilo::TFileNode>();
    std::shared_ptr<pavilo::TExternal> External = std::make_shared<pavilo::TExternal>();
    pavilo::TNodeLink View{pavilo::TLinkOwnerKind::lokWindow};
    pavilo::TScriptHost Host;

    TFixture()
    {
        for (pavilo::TFileNode* f : {File.get(), Other.get()}) {
            f->SetFileName(f == File.get() ? "/docs/Tour.pvp" : "/docs/Other.pvp");
            auto* root = new pavilo::TRootNode;
            root->SetParent(f);
            for (int id : {1, 2, 3}) {
                auto* page = new pavilo::TPageNode;
                page->SetID(id);
                page->SetTitle("Page");
                page->Source().SetText("<html><body>page</body></html>");
                page->SetParent(root);
            }
        }
        View.SetTarget(&File->Items(0)->Items(0)->NodeLink());
        External->NodeLink().SetTarget(&View);
        Host.SetExternal(External);
        Mine = std::to_string(Host.Handles().HandleOf(File->Items(0)->Items(1)));
        Theirs = std::to_string(Host.Handles().HandleOf(Other->Items(0)->Items(0)));
    }

    // Handles are random: "$H" in an input stands for a handle of a node of
    // the shown document, "$O" for one of the other document.
    std::string WithHandles(std::string text) const
    {
        for (size_t at = text.find('$'); at != std::string::npos && at + 1 < text.size(); at = text.find('$', at + 1)) {
            const char c = text[at + 1];
            if (c == 'H' || c == 'O')
                text.replace(at, 2, c == 'H' ? Mine : Theirs);
        }
        return text;
    }

    std::string Mine;
    std::string Theirs;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TFixture* fixture = [] {
        pavilo::StartDocumentProtocol();
        return new TFixture;
    }();
    const std::string request = fixture->WithHandles(std::string(reinterpret_cast<const char*>(data), size));
    const std::string answer = pavilo::AnswerBridgeCall(fixture->Host, request);
    if (answer.size() < 2 || answer.front() != '{' || answer.back() != '}')
        std::abort();
    // The other document is never reachable.
    pavilo::TNode* other = fixture->Other->Items(0)->Items(0);
    if (static_cast<pavilo::TPVNode*>(other)->Title() != "Page")
        std::abort();
    return 0;
}

// Fuzz entry for the script bridge: the bytes are the text a page sends to
// the program through window.external. Any text must be answered with one
// JSON object, never a crash, and only the shown document may change.
//
// Each input gets documents of its own, so that what pages have written in
// the session (which only grows) comes from the input alone:
//   "$C<n>"  at the very start: the shown document has all but n bytes of
//            what its pages may write in a session written already (no
//            digits: all of them), so small writes meet that limit;
//   "$;"     separates requests sent one after another.
// A write must count the bytes of its text, and a refused request changes
// nothing and counts nothing; the count never passes the limit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/PVPObjModel.h"
#include "web/BridgeMessage.h"
#include "web/External.h"
#include "web/PvpMon.h"
#include "web/ScriptExposure.h"
#include "web/ScriptHost.h"
#include "web/ScriptValue.h"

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

// All that scripts may write of a document's nodes, as one text.
void appendState(std::string& out, const pavilo::TNode& node)
{
    auto field = [&](std::string_view text) {
        out += std::to_string(text.size());
        out += ':';
        out += text;
    };
    field(pavilo::BridgeValueAnswer(pavilo::TagToScript(node.Tag())));
    const pavilo::TScriptInterface exposed = pavilo::ScriptInterfaceOf(node.ClassId());
    if (exposed != pavilo::TScriptInterface::siNode) {
        const auto& pv = static_cast<const pavilo::TPVNode&>(node);
        field(pv.Title());
        field(pv.IconFilename());
        field(pv.HasMenu() ? "1" : "0");
        field(std::to_string(pv.Width()));
        field(std::to_string(pv.Height()));
    }
    if (exposed == pavilo::TScriptInterface::siPageNode) {
        const auto& page = static_cast<const pavilo::TPageNode&>(node);
        field(page.Source().Text());
        field(page.CSSFileName());
    }
    out += '[';
    for (int i = 0; i < node.Count(); ++i)
        appendState(out, *node.Items(i));
    out += ']';
}

std::string stateOf(const TFixture& f)
{
    std::string out;
    appendState(out, *f.File);
    appendState(out, *f.Other);
    return out;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Sends one request and checks its answer and what it did.
void sendOne(TFixture& f, const std::string& request)
{
    const uint64_t before = f.File->ScriptBytesWritten();
    const std::string stateBefore = stateOf(f);
    bool parsed = true;
    pavilo::TBridgeRequest r;
    try {
        r = pavilo::ParseBridgeRequest(request);
    } catch (const pavilo::EScriptError&) {
        parsed = false;
    }

    const std::string answer = pavilo::AnswerBridgeCall(f.Host, request);
    if (answer.size() < 2 || answer.front() != '{' || answer.back() != '}')
        std::abort();
    // The other document is never reachable.
    pavilo::TNode* other = f.Other->Items(0)->Items(0);
    if (static_cast<pavilo::TPVNode*>(other)->Title() != "Page")
        std::abort();
    check(f.Other->ScriptBytesWritten() == 0);

    const uint64_t after = f.File->ScriptBytesWritten();
    check(after <= pavilo::kMaxScriptSessionBytes);
    const bool refused = startsWith(answer, "{\"error\":");
    check(refused || startsWith(answer, "{\"value\":"));
    check(parsed || refused);
    if (refused) {
        // Nothing changes, nothing is counted.
        check(after == before);
        check(stateOf(f) == stateBefore);
        return;
    }
    if (r.Op != pavilo::TBridgeRequest::boSet) {
        check(after == before);
        return;
    }
    // A write kept: its text counted, and within what was left.
    const auto* text = std::get_if<std::string>(&r.Value);
    const uint64_t bytes = text ? text->size() : 0;
    check(after == before + bytes);
    check(bytes <= pavilo::kMaxScriptValueBytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        pavilo::StartDocumentProtocol();
        return true;
    }();
    (void)started;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    TFixture fixture;
    if (startsWith(input, "$C")) {
        input.remove_prefix(2);
        uint64_t left = 0;
        for (; !input.empty() && input.front() >= '0' && input.front() <= '9'; input.remove_prefix(1))
            if (left <= pavilo::kMaxScriptSessionBytes)
                left = left * 10 + static_cast<uint64_t>(input.front() - '0');
        if (left < pavilo::kMaxScriptSessionBytes)
            fixture.File->AddScriptBytesWritten(pavilo::kMaxScriptSessionBytes - left);
    }
    for (size_t at = 0;;) {
        const size_t end = input.find("$;", at);
        sendOne(fixture, fixture.WithHandles(std::string(input.substr(at, end == std::string_view::npos ? end : end - at))));
        if (end == std::string_view::npos)
            break;
        at = end + 2;
    }
    return 0;
}

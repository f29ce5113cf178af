// pavilo-doc convert IN OUT [--keep-provenance]: IN saved as a current document.

#include "Command.h"
#include "model/DocumentNodes.h"
#include "documents/PVPStore.h"
#include "model/stream/StrmPers.h"

namespace pavilo::doc {

namespace {

int runConvert(const TDocArgs& args)
{
    if (args.size() != 2)
        throw TUsageError();
    std::unique_ptr<TNode> top = LoadDocument(args[0]);
    auto* file = dynamic_cast<TFileNode*>(top.get());
    if (file && !args.Has("keep-provenance"))
        file->StampProvenance();
    // Through the safe save: an existing OUT is kept as its ".bak".
    SaveLoadedDocumentAs(std::move(top), args[1]);
    return 0;
}

} // namespace

const bool registered =
    RegisterCommand({"convert", "IN OUT [--keep-provenance]", runConvert, {{"keep-provenance", ""}}});

} // namespace pavilo::doc

#pragma once
// A document bar's owner with no document open: what a bar shows and does
// on its own.

#include "documents/PVPStore.h"
#include "tools/ui/FileView.h"

namespace pavilo::testing {

struct TNoDocuments : IFileViewOwner {
    TFileCollection Files;
    TFileCollection& OpenDocuments() override { return Files; }
    TFileCollectionItem* ActiveDocument() override { return nullptr; }
    QWidget* ViewOfDocument(int) override { return nullptr; }
    void ActivateViewHost(TSplitterView*) override {}
    void TurnToDocument(int) override {}
};

} // namespace pavilo::testing

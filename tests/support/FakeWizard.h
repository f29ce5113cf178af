#pragma once
// A page-wizard runner for tree tests: it answers a page titled after the
// wizard, with one child "Inner", and remembers the parameter texts it was
// run with.

#include <memory>
#include <string>
#include <vector>

#include "tree/TreeEdits.h"
#include "support/TestDocument.h"

namespace pavilo::testing {

struct TFakeWizard {
    std::vector<std::string> Params;
    TWizardRunner Runner()
    {
        return [this](TPageWizardNode& wizard, const std::string& params) -> std::unique_ptr<TNode> {
            Params.push_back(params);
            auto page = std::make_unique<TPageNode>();
            page->SetTitle("From " + wizard.Title());
            AddNode(page.get(), "Inner", 0);
            return page;
        };
    }
};

} // namespace pavilo::testing

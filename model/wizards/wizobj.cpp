// Placeholder until the wizards land.
#include "model/wizards/wizobj.h"

#include "model/Node.h"

namespace pavilo {

TParams::TParams(std::string_view) {}
std::string TParams::Value(std::string_view) const { return {}; }
std::optional<int> TParams::Number(std::string_view) const { return std::nullopt; }
std::unique_ptr<TNode> RunWizard(TNode&, const std::string&, IWizardUI&) { return nullptr; }
std::unique_ptr<TNode> RunGenerator(std::string_view, const std::string&, TNode*, IWizardUI&) { return nullptr; }

} // namespace pavilo

#pragma once
// The one parser of pavilo-doc's command line, driven by each command's
// table of options. GNU rules: "--name", "--name=VALUE" or "--name VALUE"
// for an option that takes a value, options and arguments in any order,
// "--" ends the options, and "-" alone is an argument.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pavilo::doc {

struct TOptionSpec {
    std::string_view Name;   // without the dashes: "dest"
    std::string_view Value;  // the value's name in the usage ("DIR"); empty: a switch
};

// The arguments of one command: the words that are not options, in order,
// and the options given with their values ("" for a switch).
class TDocArgs {
public:
    std::vector<std::string> Positional;
    std::map<std::string, std::string, std::less<>> Options;

    size_t size() const { return Positional.size(); }
    bool empty() const { return Positional.empty(); }
    const std::string& operator[](size_t i) const { return Positional[i]; }
    auto begin() const { return Positional.begin(); }
    auto end() const { return Positional.end(); }

    bool Has(std::string_view name) const { return Options.find(name) != Options.end(); }
    const std::string* Value(std::string_view name) const
    {
        auto it = Options.find(name);
        return it == Options.end() ? nullptr : &it->second;
    }
};

// The arguments read against the table; none, with the reason in error
// ("unrecognized option '--bogus'"), when a word is not one of its options,
// a value is missing or given to a switch, or an option is given twice.
std::optional<TDocArgs> ParseOptions(const std::vector<std::string>& args, const std::vector<TOptionSpec>& table,
                                     std::string& error);

} // namespace pavilo::doc

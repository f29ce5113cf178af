/*
 * Splits a command's words into positional arguments and options, checking each option against the
 * command's table in one pass. For the table {dest, DIR}, the words "--dest out a.pvp" give the
 * option dest="out" and the positional "a.pvp". An unknown option, a repeated option, a missing
 * value or a value given to a switch returns nothing, with the reason in error.
 */
#include "Options.h"

namespace pavilo::doc {

std::optional<TDocArgs> ParseOptions(const std::vector<std::string>& args, const std::vector<TOptionSpec>& table,
                                     std::string& error)
{
    TDocArgs out;
    bool optionsEnd = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // A negative number is a value, as the node ids of resolve.
        const bool number = word.size() >= 2 && word[0] == '-' && word[1] >= '0' && word[1] <= '9';
        if (optionsEnd || number || word.size() < 2 || word[0] != '-') {
            out.Positional.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnd = true;
            continue;
        }
        // Single-dash words other than numbers are refused: "-x" gives "invalid option -- 'x'".
        if (word[1] != '-') {
            error = "invalid option -- '" + word.substr(1) + "'";
            return std::nullopt;
        }
        const size_t equals = word.find('=');
        // The name stops at '=': "--dest=out" gives "dest".
        const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const TOptionSpec* known = nullptr;
        for (const TOptionSpec& s : table)
            if (s.Name == name)
                known = &s;
        if (!known) {
            error = "unrecognized option '--" + name + "'";
            return std::nullopt;
        }
        if (out.Has(name)) {
            error = "option '--" + name + "' given twice";
            return std::nullopt;
        }
        std::string value;
        if (known->Value.empty()) {
            if (equals != std::string::npos) {
                error = "option '--" + name + "' doesn't allow an argument";
                return std::nullopt;
            }
        } else if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next word is taken as the value even when it starts with a dash.
            value = args[++i];
        } else {
            error = "option '--" + name + "' requires an argument";
            return std::nullopt;
        }
        // A switch is stored with "" as its value.
        out.Options.emplace(name, std::move(value));
    }
    return out;
}

} // namespace pavilo::doc

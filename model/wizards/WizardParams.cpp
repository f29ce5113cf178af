/*
 * Splits a wizard's parameter text into one assignment per line and looks values up by name,
 * ignoring case; the first matching line wins. Numbers are read strictly, either as optional
 * values or raising EConvertError. ParseHtmlDialogOptions reuses the same splitting on a dialog's
 * options text, after making colons into "=". It then picks out the width, height and centering.
 */
#include "model/wizards/WizardParams.h"
#include "base/Translatable.h"

#include "base/AsciiCase.h"
#include "base/ParseInteger.h"

namespace pavilo {

TParams::TParams(std::string_view text)
{
    std::string line;
    bool quoted = false;
    // Quotes are removed and protect ";" and spaces inside them; outside quotes, spaces are
    // dropped. The text `a=1; b="x; y"` gives the lines "a=1" and "b=x; y".
    for (char c : text) {
        if (quoted) {
            if (c == '"')
                quoted = false;
            else
                line += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            m_lines.push_back(std::move(line));
            line.clear();
        } else if (c != ' ') {
            line += c;
        }
    }
    // The last piece is always pushed, so an empty text yields one empty line and a trailing ";"
    // yields a final empty line.
    m_lines.push_back(std::move(line));
}

std::string TParams::Value(std::string_view name) const
{
    for (const std::string& line : m_lines) {
        const size_t eq = line.find('=');
        // Lines without "=" never match; a name cannot contain spaces, since spaces outside quotes
        // were removed.
        if (eq != std::string::npos && EqualsIgnoringCase(std::string_view(line).substr(0, eq), name))
            return line.substr(eq + 1);
    }
    return {};
}

std::optional<int> TParams::Number(std::string_view name) const
{
    int value = 0;
    if (!ParseInteger(Value(name), value))
        return std::nullopt;
    return value;
}

int TParams::RequireNumber(std::string_view name) const
{
    std::optional<int> value = Number(name);
    if (!value)
        throw EConvertError(FormatText(TranslatedText("TWizard", "'%1' is not a valid integer value"), {Value(name)}));
    return *value;
}

namespace {

// "dialogWidth:300px" read as an assignment.
std::string replaceColons(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == ':')
            c = '=';
    return out;
}

} // namespace

THtmlDialogOptions ParseHtmlDialogOptions(std::string_view options)
{
    THtmlDialogOptions result;
    // "dialogWidth:300px; center:yes" becomes the lines "dialogWidth=300px" and "center=yes".
    const TParams items(replaceColons(options));
    for (const std::string& item : items.Lines()) {
        const size_t eq = item.find('=');
        if (eq == std::string::npos)
            continue;
        std::string_view name = std::string_view(item).substr(0, eq);
        std::string_view value = std::string_view(item).substr(eq + 1);
        if (EqualsIgnoringCase(name, "center")) {
            // Only "yes", "on" (case ignored) or "1" turn centering on; any other value turns it
            // off.
            result.Center = EqualsIgnoringCase(value, "yes") || value == "1" || EqualsIgnoringCase(value, "on");
            continue;
        }
        // "300px" gives 300. A bare "px" is not stripped, and then fails as a number.
        if (value.size() > 2 && EqualsIgnoringCase(value.substr(value.size() - 2), "px"))
            value.remove_suffix(2);
        int number = 0;
        // Malformed or negative sizes leave the field at 0. A later valid item of the same name
        // overrides an earlier one.
        if (!ParseInteger(value, number) || number < 0)
            continue;
        if (EqualsIgnoringCase(name, "dialogWidth"))
            result.Width = number;
        else if (EqualsIgnoringCase(name, "dialogHeight"))
            result.Height = number;
    }
    return result;
}

} // namespace pavilo

#pragma once
// The parameter text of a wizard run ("a=1; b=\"x; y\"") and the options
// text of a modal HTML dialog.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Exception.h"

namespace pavilo {

// A number of the parameter text that is missing or not an integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A parameter text "a=1; b=\"x; y\"" as one line per assignment.
class TParams {
public:
    explicit TParams(std::string_view text);
    const std::vector<std::string>& Lines() const { return m_lines; }
    // The text after the first "=" of the first line whose name matches
    // (case ignored), or empty.
    std::string Value(std::string_view name) const;
    // The value as a strict integer; none when empty or malformed.
    std::optional<int> Number(std::string_view name) const;
    // The same, raising EConvertError ("'abc' is not a valid integer value").
    int RequireNumber(std::string_view name) const;

private:
    std::vector<std::string> m_lines;
};

// The size and placement of a modal HTML dialog's options text; 0 where a
// size is missing or unreadable.
struct THtmlDialogOptions {
    int Width = 0;
    int Height = 0;
    bool Center = false;
};
THtmlDialogOptions ParseHtmlDialogOptions(std::string_view options);

} // namespace pavilo

/*
 * Turns a script value into a node ID. An integer is taken as it is, and a node handle gives the
 * ID of its live node. An object gives its Id converted to an integer, and a string is read as
 * "id=" with hexadecimal digits or as a decimal number. Any other value raises EScriptError.
 */
#include "web/NodeIdFromVariant.h"

#include <cctype>
#include <string>

#include "model/Node.h"
#include "web/NodeHandles.h"
#include "base/ParseInteger.h"
#include "base/AsciiCase.h"

namespace pavilo {

namespace {

size_t skipBlanks(const std::string& s, size_t i)
{
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return i;
}

int32_t hexId(std::string_view digits)
{
    // Other characters than hexadecimal digits count as 0.
    std::string text(digits);
    for (char& c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            c = '0';
    uint32_t value = 0;
    ParseInteger(text, value, 16);
    return static_cast<int32_t>(value);
}

int32_t decimalId(const std::string& text)
{
    int32_t value = 0;
    if (!ParseDecimalInteger(text, value))
        throw EScriptError("Could not convert variant of type (String) into type (Integer)");
    return value;
}

} // namespace

int32_t NodeIdFromVariant(const TScriptValue& v)
{
    if (const auto* i = std::get_if<int32_t>(&v))
        return *i;
    if (const auto* text = std::get_if<std::string>(&v)) {
        const std::string s = LowerAscii(*text);
        size_t i = skipBlanks(s, 0);
        if (s.compare(i, 2, "id") == 0) {
            i = skipBlanks(s, i + 2);
            if (i < s.size() && s[i] == '=') {
                i = skipBlanks(s, i + 1);
                // Example: " ID = 1A" lowers to " id = 1a", the blanks around "id" and "=" are
                // skipped, and "1a" gives 26. With "id=12g" the g counts as 0, so "120" gives 288.
                // At most eight characters are read, which fit 32 bits, so "ffffffff" gives -1
                // after the cast.
                return hexId(std::string_view(s).substr(i, 8));
            }
        }
        // Any string not starting with "id=" is parsed whole as a decimal number, from the
        // original text rather than the lowered copy.
        return decimalId(*text);
    }
    if (const auto* ref = std::get_if<TScriptNodeRef>(&v))
        return TNodeHandles::Instance().LiveNodeOf(ref->Handle)->ID();
    if (const auto* object = std::get_if<TScriptObjectArg>(&v)) {
        if (std::holds_alternative<std::monostate>(object->Id))
            throw EScriptError("Object doesn't support this property or method");
        return ScriptToInteger(std::visit([](const auto& x) -> TScriptValue { return x; }, object->Id));
    }
    throw EScriptError(kInvalidVariantTypeConversion);
}

} // namespace pavilo

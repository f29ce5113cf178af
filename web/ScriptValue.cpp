/*
 * Converts script values into the integers, strings, booleans and tags that node members take, and
 * converts tags back. Each conversion tests the variant's alternatives in a fixed order and throws
 * EScriptError when no alternative fits. Booleans map to -1 and 0, doubles round half to even, and
 * strings parse as decimal integers; boolean conversion also accepts "true" and "false" in any
 * case. Tags keep only primitive forms: int16 is widened to int32, null becomes empty, and objects
 * are refused.
 */
#include "web/ScriptValue.h"
#include "base/ParseInteger.h"
#include "base/AsciiCase.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace pavilo {

namespace {

const char* kStringToInteger = "Could not convert variant of type (String) into type (Integer)";

int32_t doubleToInteger(double d)
{
    // Automation rounds half to even.
    const double r = std::nearbyint(d);
    // The range check runs on the rounded value. For example, 2147483647.4 rounds to 2147483647
    // and passes, while 2147483647.5 rounds to 2147483648 and overflows. NaN and infinities fail
    // as well.
    if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0)
        throw EScriptError("Arithmetic overflow");
    return static_cast<int32_t>(r);
}

std::string doubleText(double d)
{
    char text[32];
    // Up to 15 significant digits with trailing zeros dropped: 0.1 prints as "0.1" and 1e20 as
    // "1e+20".
    std::snprintf(text, sizeof text, "%.15g", d);
    return text;
}

// Works for every TVariant alternative only because each one is also an alternative of
// TScriptValue; a tag holding an int32 comes back as an int32.
TScriptValue primitive(const TVariant& v)
{
    return std::visit([](const auto& x) -> TScriptValue { return x; }, v);
}

} // namespace

bool ParseDecimalInteger(std::string_view s, int32_t& value)
{
    // Only spaces and tabs are trimmed, so " -12\t" becomes "-12". An empty or all-blank string
    // fails before ParseInteger is reached.
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return false;
    s = s.substr(first, s.find_last_not_of(" \t") + 1 - first);
    return ParseInteger(s, value);
}

int32_t ScriptToInteger(const TScriptValue& v)
{
    if (const auto* i = std::get_if<int32_t>(&v))
        return *i;
    if (const auto* s = std::get_if<int16_t>(&v))
        return *s;
    // True converts to -1, as in Automation, not to 1.
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? -1 : 0;
    if (const auto* d = std::get_if<double>(&v))
        return doubleToInteger(*d);
    if (const auto* s = std::get_if<std::string>(&v)) {
        int32_t value = 0;
        if (!ParseDecimalInteger(*s, value))
            throw EScriptError(kStringToInteger);
        return value;
    }
    // Undefined reads as 0, but TScriptNull and node references reach the final throw.
    if (std::holds_alternative<std::monostate>(v))
        return 0;
    // A script object converts by its id; an object whose id is the string "7" gives 7.
    if (const auto* o = std::get_if<TScriptObjectArg>(&v))
        return ScriptToInteger(primitive(o->Id));
    throw EScriptError(kInvalidVariantTypeConversion);
}

std::string ScriptToString(const TScriptValue& v)
{
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    if (const auto* i = std::get_if<int32_t>(&v))
        return std::to_string(*i);
    if (const auto* s = std::get_if<int16_t>(&v))
        return std::to_string(*s);
    // The capitalised words are accepted back by ScriptToBoolean, which compares ignoring case.
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? "True" : "False";
    if (const auto* d = std::get_if<double>(&v))
        return doubleText(*d);
    // Undefined becomes the empty string; null, node references and script objects throw.
    if (std::holds_alternative<std::monostate>(v))
        return {};
    throw EScriptError(kInvalidVariantTypeConversion);
}

bool ScriptToBoolean(const TScriptValue& v)
{
    if (const auto* b = std::get_if<bool>(&v))
        return *b;
    if (const auto* i = std::get_if<int32_t>(&v))
        return *i != 0;
    if (const auto* s = std::get_if<int16_t>(&v))
        return *s != 0;
    // Any nonzero double is true, and so is NaN, because NaN != 0 holds.
    if (const auto* d = std::get_if<double>(&v))
        return *d != 0;
    if (std::holds_alternative<std::monostate>(v))
        return false;
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (EqualsIgnoringCase(*s, "true"))
            return true;
        if (EqualsIgnoringCase(*s, "false"))
            return false;
        int32_t value = 0;
        // "0" gives false and " 5 " gives true; a string such as "yes" matches neither word nor
        // number and throws.
        if (ParseDecimalInteger(*s, value))
            return value != 0;
        throw EScriptError("Could not convert variant of type (String) into type (Boolean)");
    }
    throw EScriptError(kInvalidVariantTypeConversion);
}

TVariant ScriptToTag(const TScriptValue& v)
{
    return std::visit(
        [](const auto& x) -> TVariant {
            using T = std::decay_t<decltype(x)>;
            // Null and undefined both become an empty tag, so a tag set to null reads back through
            // TagToScript as undefined.
            if constexpr (std::is_same_v<T, TScriptNull> || std::is_same_v<T, std::monostate>)
                return std::monostate{};
            else if constexpr (std::is_same_v<T, int16_t>)
                return static_cast<int32_t>(x);
            else if constexpr (std::is_same_v<T, TScriptNodeRef> || std::is_same_v<T, TScriptObjectArg>)
                throw EScriptError(kInvalidVariantTypeConversion);
            else
                return x;
        },
        v);
}

TScriptValue TagToScript(const TVariant& v)
{
    return primitive(v);
}

} // namespace pavilo

/*
 * Turns a page's bridge request text into a TBridgeRequest, runs it on a TScriptHost and writes
 * the answer back as JSON. TJsonReader parses the whole text into a TJson tree and raises
 * EScriptError on anything it cannot read, with nesting bounded by kMaxDepth and each number
 * limited to 64 characters. Small helpers then read typed values out of that tree and treat a
 * missing member as a null value. On the way out, appendValue writes each script value as a small
 * tagged object such as {"t":"int","v":3}. AnswerBridgeCall turns any Exception or std::exception
 * into an error answer.
 */
#include "web/BridgeMessage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "web/ScriptHost.h"
#include "web/ScriptExposure.h"

namespace pavilo {

namespace {

// A JSON value as far as requests need one.
struct TJson {
    enum TKind { jNull, jBool, jNumber, jString, jArray, jObject };
    TKind Kind = jNull;
    bool Bool = false;
    double Number = 0;
    std::string String;
    std::vector<TJson> Items;
    std::vector<std::string> Names; // of an object's members, as Items holds their values

    // Searches Names linearly and returns the value at the same index in Items. With duplicate
    // names the first one wins, and a non-object has no names, so the lookup gives null.
    const TJson* Member(std::string_view name) const
    {
        for (size_t i = 0; i < Names.size(); ++i)
            if (Names[i] == name)
                return &Items[i];
        return nullptr;
    }
};

// Deep enough for every request the page's own script sends.
constexpr int kMaxDepth = 16;

// Every parse failure goes through here, so the page sees the same message whatever went wrong.
[[noreturn]] void malformed()
{
    throw EScriptError("Malformed request");
}

class TJsonReader {
public:
    explicit TJsonReader(std::string_view text) : m_text(text) {}

    // Reads one value and then requires that only blanks follow, so text such as "{} x" or two
    // documents in a row is rejected.
    TJson ReadDocument()
    {
        TJson v = value(0);
        blanks();
        if (m_pos != m_text.size())
            malformed();
        return v;
    }

private:
    // Skips only the four JSON whitespace characters; any other character stops the scan.
    void blanks()
    {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }
    // Consumes c after any blanks; on a mismatch only the blanks are consumed.
    bool take(char c)
    {
        blanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Matches a literal at the current position without skipping blanks; substr clamps at the end
    // of the text, so a short tail simply fails to match.
    bool word(std::string_view w)
    {
        if (m_text.substr(m_pos, w.size()) != w)
            return false;
        m_pos += w.size();
        return true;
    }

    // Depth counts the enclosing containers, and the top value is at depth 0. Containers may nest
    // 17 deep, and a value at depth 17 is rejected before any recursion, so the stack stays
    // bounded for any input.
    TJson value(int depth)
    {
        if (depth > kMaxDepth)
            malformed();
        blanks();
        if (m_pos >= m_text.size())
            malformed();
        TJson v;
        const char c = m_text[m_pos];
        if (c == '{') {
            ++m_pos;
            v.Kind = TJson::jObject;
            // An empty object or array returns at once. Otherwise items are read for as long as a
            // comma follows, so a trailing comma as in [1,] makes value() fail on the ']'.
            if (take('}'))
                return v;
            do {
                blanks();
                // Member names must be quoted strings; string() raises on anything else, such as
                // an unquoted key.
                std::string name = string();
                if (!take(':'))
                    malformed();
                v.Names.push_back(std::move(name));
                v.Items.push_back(value(depth + 1));
            } while (take(','));
            if (!take('}'))
                malformed();
        } else if (c == '[') {
            ++m_pos;
            v.Kind = TJson::jArray;
            if (take(']'))
                return v;
            do
                v.Items.push_back(value(depth + 1));
            while (take(','));
            if (!take(']'))
                malformed();
        } else if (c == '"') {
            v.Kind = TJson::jString;
            v.String = string();
        } else if (word("true")) {
            v.Kind = TJson::jBool;
            v.Bool = true;
        } else if (word("false")) {
            v.Kind = TJson::jBool;
        } else if (word("null")) {
            v.Kind = TJson::jNull;
        } else {
            v.Kind = TJson::jNumber;
            v.Number = number();
        }
        return v;
    }

    // Checks the JSON number shape by hand before strtod sees the text, so strtod never reads hex,
    // inf, nan or leading blanks. The scan stops at the first character outside the shape and
    // leaves that character to the caller.
    double number()
    {
        const size_t start = m_pos;
        auto digits = [&] {
            const size_t from = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
                ++m_pos;
            return m_pos > from;
        };
        if (m_pos < m_text.size() && m_text[m_pos] == '-')
            ++m_pos;
        if (!digits())
            malformed();
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            if (!digits())
                malformed();
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
                ++m_pos;
            if (!digits())
                malformed();
        }
        // Rejects number text longer than 64 characters. A short but huge number such as 1e999
        // still parses, to infinity.
        if (m_pos - start > 64)
            malformed();
        const std::string text(m_text.substr(start, m_pos - start));
        return std::strtod(text.c_str(), nullptr);
    }

    unsigned hex4()
    {
        if (m_text.size() - m_pos < 4)
            malformed();
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                malformed();
        }
        return v;
    }

    // Encodes cp in one to four UTF-8 bytes, chosen by its range; for example 0xE9 becomes 0xC3
    // 0xA9. The caller passes at most 0x10FFFF and never a surrogate.
    static void appendUtf8(std::string& out, unsigned cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::string string()
    {
        if (m_pos >= m_text.size() || m_text[m_pos] != '"')
            malformed();
        ++m_pos;
        std::string out;
        while (true) {
            if (m_pos >= m_text.size())
                malformed();
            const char c = m_text[m_pos++];
            if (c == '"')
                return out;
            // Raw control characters below 0x20 must be escaped inside JSON strings. Bytes 0x80
            // and above are copied unchanged, so UTF-8 in the request passes through as it is.
            if (static_cast<unsigned char>(c) < 0x20)
                malformed();
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                malformed();
            const char e = m_text[m_pos++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned cp = hex4();
                if (cp >= 0xD800 && cp < 0xDC00 && m_text.substr(m_pos, 2) == "\\u") {
                    const size_t back = m_pos;
                    m_pos += 2;
                    const unsigned low = hex4();
                    if (low >= 0xDC00 && low < 0xE000)
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    else
                        m_pos = back;
                }
                // A lone surrogate has no UTF-8 form.
                if (cp >= 0xD800 && cp < 0xE000)
                    cp = 0xFFFD;
                appendUtf8(out, cp);
                break;
            }
            default:
                malformed();
            }
        }
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

// Returns a shared null value when the member is missing or object is not an object, so callers
// can chain lookups and kind checks without null tests.
const TJson& member(const TJson& object, std::string_view name)
{
    static const TJson none;
    const TJson* m = object.Member(name);
    return m ? *m : none;
}

// Any non-string, including a missing member, reads as the empty string.
std::string stringOf(const TJson& v)
{
    return v.Kind == TJson::jString ? v.String : std::string();
}

// The largest integer a script number holds exactly.
constexpr double kMaxExact = 9007199254740992.0;

// A missing or non-numeric handle reads as 0. A number that no handle can be (negative, fractional
// or at least 2^53, for example 1.5 or 1e999) raises the same error as a node that has vanished.
THandle handleOf(const TJson& v)
{
    if (v.Kind != TJson::jNumber)
        return 0;
    if (!(v.Number >= 0 && v.Number < kMaxExact) || v.Number != std::floor(v.Number))
        throw EScriptError("The node no longer exists");
    return static_cast<THandle>(v.Number);
}

// Accepts only whole numbers within int32 range, so 2147483648 or 3.5 is malformed. Writing the
// range test negated also rejects NaN.
int32_t integerOf(const TJson& v)
{
    if (v.Kind != TJson::jNumber || !(v.Number >= -2147483648.0 && v.Number <= 2147483647.0) ||
        v.Number != std::floor(v.Number))
        malformed();
    return static_cast<int32_t>(v.Number);
}

// Reads a tagged primitive of the form {"t":...,"v":...}. A bool whose v is not a JSON boolean
// reads as false, and a double whose v is not a number reads as 0. An unknown tag gives
// std::monostate.
TVariant primitiveOf(const TJson& o)
{
    const std::string t = stringOf(member(o, "t"));
    const TJson& v = member(o, "v");
    if (t == "bool")
        return v.Kind == TJson::jBool && v.Bool;
    if (t == "int")
        return integerOf(v);
    if (t == "double")
        return v.Kind == TJson::jNumber ? v.Number : 0.0;
    if (t == "string")
        return stringOf(v);
    return std::monostate{};
}

// Reads one tagged argument or written value. The external tag carries no handle and maps to
// kExternalHandle, and the object tag wraps the primitive found under id. Any other tag falls back
// to primitiveOf, so an unknown tag becomes the empty alternative.
TScriptValue valueOf(const TJson& o)
{
    const std::string t = stringOf(member(o, "t"));
    if (t == "null")
        return TScriptNull{};
    if (t == "node")
        return TScriptNodeRef{handleOf(member(o, "h")), TScriptInterface::siNode};
    if (t == "external")
        return TScriptNodeRef{TScriptHost::kExternalHandle, TScriptInterface::siNode};
    if (t == "object")
        return TScriptObjectArg{primitiveOf(member(o, "id"))};
    return std::visit([](const auto& x) -> TScriptValue { return x; }, primitiveOf(o));
}

void appendString(std::string& out, std::string_view s)
{
    out += '"';
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendValue(std::string& out, const TScriptValue& v);

void appendPrimitive(std::string& out, const TVariant& v)
{
    appendValue(out, std::visit([](const auto& x) -> TScriptValue { return x; }, v));
}

// Mirrors valueOf: each alternative becomes the tagged object the page's script reads back.
void appendValue(std::string& out, const TScriptValue& v)
{
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out += R"({"t":"empty"})";
            } else if constexpr (std::is_same_v<T, TScriptNull>) {
                out += R"({"t":"null"})";
            } else if constexpr (std::is_same_v<T, bool>) {
                out += x ? R"({"t":"bool","v":true})" : R"({"t":"bool","v":false})";
            } else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t>) {
                out += R"({"t":"int","v":)" + std::to_string(x) + "}";
            } else if constexpr (std::is_same_v<T, double>) {
                // Doubles are written with 17 significant digits so they read back to the same
                // value; for example 0.1 becomes 0.10000000000000001. Infinities and NaN have no
                // JSON form and go out as null.
                if (std::isfinite(x)) {
                    char text[40];
                    std::snprintf(text, sizeof text, "%.17g", x);
                    out += R"({"t":"double","v":)";
                    out += text;
                    out += '}';
                } else {
                    out += R"({"t":"double","v":null})";
                }
            } else if constexpr (std::is_same_v<T, std::string>) {
                out += R"({"t":"string","v":)";
                appendString(out, x);
                out += '}';
            } else if constexpr (std::is_same_v<T, TScriptNodeRef>) {
                // The external object is written by its tag alone, matching what valueOf reads;
                // other node references also carry their interface name.
                if (x.Handle == TScriptHost::kExternalHandle) {
                    out += R"({"t":"external"})";
                } else {
                    out += R"({"t":"node","h":)" + std::to_string(x.Handle) + R"(,"i":")" +
                           ScriptInterfaceName(x.Interface) + "\"}";
                }
            } else {
                // Every remaining alternative is written with the object tag, with its Id nested
                // inside as a primitive.
                out += R"({"t":"object","id":)";
                appendPrimitive(out, x.Id);
                out += '}';
            }
        },
        v);
}

} // namespace

// Parses in three steps: the size check, then the JSON document, which must be an object, then the
// fields the operation needs. An unknown op is an error. The handle and name are read for every
// op, the value only for a set, and the arguments only for a call, where a missing or non-array
// args means no arguments.
TBridgeRequest ParseBridgeRequest(std::string_view text)
{
    // Text over the size limit goes to CheckWrittenSize before any parsing starts.
    if (text.size() > kMaxBridgeRequestBytes)
        CheckWrittenSize(text.size());
    const TJson r = TJsonReader(text).ReadDocument();
    if (r.Kind != TJson::jObject)
        malformed();
    TBridgeRequest request;
    const std::string op = stringOf(member(r, "op"));
    if (op == "external")
        request.Op = TBridgeRequest::boExternal;
    else if (op == "get")
        request.Op = TBridgeRequest::boGet;
    else if (op == "set")
        request.Op = TBridgeRequest::boSet;
    else if (op == "call")
        request.Op = TBridgeRequest::boCall;
    else
        throw EScriptError("Unknown request");
    request.Handle = handleOf(member(r, "h"));
    request.Name = stringOf(member(r, "name"));
    if (request.Op == TBridgeRequest::boSet)
        request.Value = valueOf(member(r, "value"));
    if (request.Op == TBridgeRequest::boCall)
        for (const TJson& a : member(r, "args").Kind == TJson::jArray ? member(r, "args").Items : std::vector<TJson>{})
            request.Args.push_back(valueOf(a));
    return request;
}

std::string BridgeValueAnswer(const TScriptValue& value)
{
    std::string out = R"({"value":)";
    appendValue(out, value);
    out += '}';
    return out;
}

std::string BridgeErrorAnswer(std::string_view message)
{
    std::string out = R"({"error":)";
    appendString(out, message);
    out += '}';
    return out;
}

// Every path ends in an answer string: either the result of running the request on host, or the
// message of an Exception or std::exception raised while parsing or running it. A set answers with
// the default-constructed result.
std::string AnswerBridgeCall(TScriptHost& host, std::string_view text)
{
    try {
        const TBridgeRequest request = ParseBridgeRequest(text);
        TScriptValue result;
        switch (request.Op) {
        case TBridgeRequest::boExternal:
            result = host.ExternalObject();
            break;
        case TBridgeRequest::boGet:
            result = host.Get(request.Handle, request.Name);
            break;
        case TBridgeRequest::boSet:
            host.Set(request.Handle, request.Name, request.Value);
            break;
        case TBridgeRequest::boCall:
            result = host.Call(request.Handle, request.Name, request.Args);
            break;
        }
        return BridgeValueAnswer(result);
    } catch (const Exception& e) {
        return BridgeErrorAnswer(e.Message());
    } catch (const std::exception& e) {
        return BridgeErrorAnswer(e.what());
    }
}

} // namespace pavilo

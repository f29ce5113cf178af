#pragma once
// The values that cross between page scripts and the program, and their
// conversions. Strings are UTF-8 here; the script host converts them from
// and to the script engine's UTF-16.

#include <cstdint>
#include <string>
#include <variant>

#include "base/Exception.h"
#include "web/ScriptExposure.h"
#include "model/Variant.h"

namespace pavilo {

// A failure of a script-facing member; the script gets it as an exception
// carrying the message.
class EScriptError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* kInvalidVariantTypeConversion = "Invalid variant type conversion";

// The largest string a page may write into a node (16 MB); anything longer
// would stall the editor, so it is refused with an error.
inline constexpr size_t kMaxScriptValueBytes = size_t{16} << 20;
// All that the pages of one document may write while it is open (64 MB).
inline constexpr uint64_t kMaxScriptSessionBytes = uint64_t{64} << 20;
// How the refusal past that begins.
inline constexpr const char* kScriptSessionLimitText = "The pages of this document may write at most 64 MB";
inline constexpr const char* kRestrictedWriteText =
    "This presentation is restricted: its pages cannot change it until you trust it";
// Raises EScriptError when a written string is larger than that.
void CheckWrittenSize(size_t bytes);

// A node handle given to page scripts: random, so that a page cannot guess
// the handles of another browser; exact in a script number (below 2^53).
using THandle = int64_t;

struct TScriptNull {
    bool operator==(const TScriptNull&) const = default;
};
// A node object handed to scripts: a handle into the per-run table, never
// the node itself.
struct TScriptNodeRef {
    THandle Handle = 0;
    TScriptInterface Interface = TScriptInterface::siNode; // what the node's kind exposes
    bool operator==(const TScriptNodeRef&) const = default;
};
// An object of the script's own, passed by the value of its "id" property.
struct TScriptObjectArg {
    TVariant Id;
    bool operator==(const TScriptObjectArg&) const = default;
};

// monostate is "undefined" (an empty variant).
using TScriptValue = std::variant<std::monostate, TScriptNull, bool, int16_t, int32_t, double, std::string,
                                  TScriptNodeRef, TScriptObjectArg>;

// The conversions of a write or an argument; EScriptError when the value
// has no such form.
int32_t ScriptToInteger(const TScriptValue& v);
std::string ScriptToString(const TScriptValue& v);
bool ScriptToBoolean(const TScriptValue& v);
// What a node's Tag can hold; objects cannot be kept there.
TVariant ScriptToTag(const TScriptValue& v);
TScriptValue TagToScript(const TVariant& v);

// Reads a 32-bit decimal integer with optional surrounding spaces and sign.
bool ParseDecimalInteger(std::string_view s, int32_t& value);

} // namespace pavilo

#pragma once
// The text that crosses between a page's window.external and the program.
//
// A page sends one JSON request per member access through the browser's
// prompt hook; the program answers with one JSON object holding either the
// value or the error message. The page is not trusted: any text may arrive,
// so parsing is bounded in depth and size and never throws past
// AnswerBridgeCall.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "web/ScriptValue.h"

namespace pavilo {

class TScriptHost;

struct TBridgeRequest {
    enum TOp { boExternal, boGet, boSet, boCall };
    TOp Op = boExternal;
    THandle Handle = 0;
    std::string Name;
    TScriptValue Value;              // the value of a write
    std::vector<TScriptValue> Args; // the arguments of a call
};

// The longest request text a page may send, in bytes: room for one value
// of the largest size a page may write, with every character escaped.
inline constexpr size_t kMaxBridgeRequestBytes = 6 * kMaxScriptValueBytes + 4096;

// Reads a request; raises EScriptError for text that is not one.
TBridgeRequest ParseBridgeRequest(std::string_view text);
// The answer texts.
std::string BridgeValueAnswer(const TScriptValue& value);
std::string BridgeErrorAnswer(std::string_view message);
// Parses the request, runs it on the host and answers; never throws.
std::string AnswerBridgeCall(TScriptHost& host, std::string_view request);

} // namespace pavilo

#pragma once
// The rules of the insert-link dialog that need no window: the protocol
// prefix in front of a picked file and the test for a typed file mask.

#include <string>
#include <string_view>
#include <vector>

namespace pavilo {

// The protocols the dialog offers, "(other)" first.
const std::vector<std::string>& LinkProtocols();
inline constexpr std::string_view kOtherProtocol = "(other)";

// The file name after choosing protocol: the part up to and including the
// first occurrence of lastPrefix is dropped, the protocol goes in front.
// "(other)" leaves the name as it is.
std::string WithProtocol(std::string_view fileName, std::string_view lastPrefix, std::string_view protocol);

// Whether a typed file name is a mask for the file list ("*" or "?" in it).
bool IsFileMask(std::string_view fileName);

} // namespace pavilo

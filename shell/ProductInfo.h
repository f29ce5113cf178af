#pragma once
// What the program says of itself: filled once at start-up from the build's
// version; the browser version is the embedded browser engine's.

#include <string>
#include <string_view>

namespace pavilo {

struct TProductInfo {
    std::string FileVersion; // "%d.%d.%d.%d"
    std::string ProductName;
    std::string ProductVersion;
    std::string CompanyName;
    std::string BrowserVersion;
};

// The process-wide record; empty fields until FillProductInfo.
TProductInfo& ProductInfo();
// Fills every field from the build, and BrowserVersion from the argument.
void FillProductInfo(const std::string& browserVersion);

// Whether the browser is recent enough: at least 4.72.3110, compared as
// dotted numbers part by part, a missing part counting as 0. An empty or
// unreadable version fails.
bool BrowserVersionSufficient(const std::string& version);

// What "--version" prints for program ("pavedit"): its name, the product
// and version, the copyright and the terms, one per line, as the package's
// copyright file words them.
std::string VersionText(std::string_view program);

} // namespace pavilo

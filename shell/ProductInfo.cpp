/*
 * Holds the process-wide product record and builds version text from the build's version
 * constants. FillProductInfo fills the record that ProductInfo returns. BrowserVersionSufficient
 * splits a dotted version into numbers and compares them part by part with a fixed minimum.
 */
#include "shell/ProductInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "PaviloVersion.h"
#include "base/ParseInteger.h"

namespace pavilo {

namespace {

// Fails on an empty part, a leading '+' or a part ParseInteger rejects, so "4..72" and "4.72."
// fail. For the last part, dot is npos, and substr takes the rest of the string.
bool dottedParts(const std::string& version, std::vector<uint32_t>& parts)
{
    size_t start = 0;
    while (true) {
        const size_t dot = version.find('.', start);
        uint32_t part = 0;
        const std::string_view text = std::string_view(version).substr(start, dot - start);
        if (text.empty() || text[0] == '+' || !ParseInteger(text, part))
            return false;
        parts.push_back(part);
        if (dot == std::string::npos)
            return true;
        start = dot + 1;
    }
}

} // namespace

TProductInfo& ProductInfo()
{
    // A function-local static, built on the first call and shared by every caller.
    static TProductInfo info;
    return info;
}

void FillProductInfo(const std::string& browserVersion)
{
    TProductInfo& info = ProductInfo();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", version::FileVersion[0], version::FileVersion[1],
                  version::FileVersion[2], version::FileVersion[3]);
    info.FileVersion = buf;
    info.ProductName = version::ProductName;
    info.ProductVersion = version::ProductVersion;
    info.CompanyName = version::CompanyName;
    info.BrowserVersion = browserVersion;
}

bool BrowserVersionSufficient(const std::string& version)
{
    static const std::vector<uint32_t> minimum = {4, 72, 3110};
    std::vector<uint32_t> parts;
    if (!dottedParts(version, parts))
        return false;
    // Missing parts count as 0. "4.72" compares 0 with 3110 and fails, "4.72.3110.1" passes on its
    // fourth part, and "5" passes on its first.
    for (size_t i = 0; i < std::max(parts.size(), minimum.size()); ++i) {
        const uint32_t have = i < parts.size() ? parts[i] : 0;
        const uint32_t need = i < minimum.size() ? minimum[i] : 0;
        if (have != need)
            return have > need;
    }
    return true;
}

std::string VersionText(std::string_view program)
{
    char fileVersion[64];
    std::snprintf(fileVersion, sizeof fileVersion, "%d.%d.%d.%d", version::FileVersion[0], version::FileVersion[1],
                  version::FileVersion[2], version::FileVersion[3]);
    const std::string company = version::CompanyName;
    return std::string(program) + " (" + version::ProductName + ") " + fileVersion + "\nCopyright (C) " +
           std::string(std::string_view(version::ReleaseDate).substr(0, 4)) + " " + company +
           "\nAll rights reserved by " + company + ".\n";
}

} // namespace pavilo

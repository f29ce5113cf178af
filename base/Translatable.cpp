/*
 * Holds the process-wide translator pointer and the program language, and expands numbered
 * placeholders in message patterns.
 */
#include "base/Translatable.h"

#include <atomic>

namespace pavilo {

namespace {

// Atomic, so a thread that makes a message reads either the old pointer or the new one, whole.
std::atomic<TTextTranslator> g_translator{nullptr};

std::string& programLanguage()
{
    // A function-local static is constructed on its first use, so it is ready even for calls made
    // during other static initialisation.
    static std::string language;
    return language;
}

} // namespace

void SetTextTranslator(TTextTranslator translator)
{
    g_translator.store(translator);
}

std::string TranslatedText(const char* context, const char* text)
{
    const TTextTranslator translator = g_translator.load();
    // The pointer is loaded once, so the null test and the call use the same translator.
    return translator ? translator(context, text) : std::string(text);
}

std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            // "%1" selects index 0. "%0" never matches, and a number beyond args, such as "%9"
            // with two arguments, falls through and is copied as written.
            const size_t n = static_cast<size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                out += *(args.begin() + n);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void SetProgramLanguage(std::string language)
{
    programLanguage() = std::move(language);
}

const std::string& ProgramLanguage()
{
    return programLanguage();
}

} // namespace pavilo

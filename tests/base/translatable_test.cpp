/*
 * Tests FormatText, which substitutes numbered %N markers in a single pass, and TranslatedText,
 * which sends a context and source text through a globally set translator. With no translator set,
 * TranslatedText returns the source text as written.
 */
#include "base/Translatable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace pavilo;

TEST(FormatText, ReplacesNumberedArgumentsOnce)
{
    struct TCase {
        const char* Pattern;
        std::initializer_list<std::string_view> Args;
        const char* Expected;
    };
    // Each case checks that substitution makes a single pass over the pattern. Inserted text is
    // never scanned again. %0, a non-digit after %, and a number beyond the argument count are all
    // copied as written.
    const TCase cases[] = {
        {"'%1' is not a Pavilo document", {"x.pvp"}, "'x.pvp' is not a Pavilo document"},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"%1%1", {"ab"}, "abab"},
        // An argument's own markers are text.
        {"%1 and %2", {"%2", "x"}, "%2 and x"},
        // Markers without an argument, and a lone %, stay as written.
        {"%1 %3 100% %", {"a", "b"}, "a %3 100% %"},
        {"%0 %a", {"a"}, "%0 %a"},
        {"", {"a"}, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FormatText(c.Pattern, c.Args), c.Expected) << c.Pattern;
}

TEST(TranslatedText, GoesThroughTheTranslatorSetAndIsAsWrittenWithout)
{
    EXPECT_EQ(TranslatedText("TDocumentReader", "'%1' is not a Pavilo document"), "'%1' is not a Pavilo document");
    // The translator is global state, so the test clears it with nullptr at the end; otherwise it
    // would affect later tests. This one answers only for a single context and text, and returns
    // every other text unchanged.
    SetTextTranslator([](const char* context, const char* text) {
        return std::strcmp(context, "TDocumentReader") == 0 && std::strcmp(text, "'%1' is not a Pavilo document") == 0
                   ? std::string("'%1' ist kein Pavilo-Dokument")
                   : std::string(text);
    });
    // Translation runs before formatting, so the translated pattern has to keep the %1 marker or
    // the argument would have nowhere to go.
    EXPECT_EQ(FormatText(TranslatedText("TDocumentReader", "'%1' is not a Pavilo document"), {"x.pvp"}),
              "'x.pvp' ist kein Pavilo-Dokument");
    EXPECT_EQ(TranslatedText("TOther", "'%1' is not a Pavilo document"), "'%1' is not a Pavilo document");
    SetTextTranslator(nullptr);
    EXPECT_EQ(TranslatedText("TDocumentReader", "'%1' is not a Pavilo document"), "'%1' is not a Pavilo document");
}

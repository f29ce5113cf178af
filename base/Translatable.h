#pragma once
// The core's texts that a person reads: commands' captions, marked for the
// translators' tools and translated by the window that shows them, and
// messages, translated where they are made, through the translator the
// windows set. Without one, a text stays as written: the English source.

#include <initializer_list>
#include <string>
#include <string_view>

// A caption collected under its context and translated where it is shown.
#define PAVILO_TRANSLATE_NOOP(context, text) text

namespace pavilo {

// Translates text, collected under context; returns it in UTF-8.
using TTextTranslator = std::string (*)(const char* context, const char* text);

// Set once at start, before any thread could make a message.
void SetTextTranslator(TTextTranslator translator);

// text in the program's language; the translators' tools collect every call
// as they collect translate().
std::string TranslatedText(const char* context, const char* text);

// pattern with %1 to %9 replaced by args, in order; a % not followed by the
// number of an argument stays as it is. An argument's own %1 is never
// replaced again.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args);

// The language the program's own pages are shown in ("de"), set with its
// translation; empty when they are shown as written.
void SetProgramLanguage(std::string language);
const std::string& ProgramLanguage();

} // namespace pavilo

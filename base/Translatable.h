#pragma once
// A text of the core that a window shows (a command's caption): written as
// it stands, and marked so that the translators' tools collect it under its
// context. The window translates it in that context where it shows it.
#define PAVILO_TRANSLATE_NOOP(context, text) text

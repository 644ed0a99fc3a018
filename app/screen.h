// Every fixed text and line layout of the forum screen, and the printers
// that fill the layouts with random numbers and generated phrases.
//
// Texts are Shift-JIS bytes; widths and precisions count bytes, and a cut
// may split a double-byte character. The printers need theGrammar loaded
// and the random source seeded; they write to out and keep no state.
#pragma once

#include <cstdio>

// The line the program writes on standard error when it starts, before
// it loads the grammar: "Velmoran Version 最初" and the notice.
inline constexpr char BANNER[] = "Velmoran Version \x8D\xC5\x8F\x89  Copyright (C) 2026 Velmoran Project\n";

// [Ret/番号]読む [U]読まない  [A]ｱﾍﾟ [W]書く  [.]戻る [0/00/T/+/-/N/B] [?]その他
inline constexpr char PROMPT_LINE[] =
    "[Ret/\x94\xD4\x8D\x86]\x93\xC7\x82\xDE [U]\x93\xC7\x82\xDC\x82\xC8\x82\xA2  [A]\xB1\xCD\xDF "
    "[W]\x8F\x91\x82\xAD  [.]\x96\xDF\x82\xE9 [0/00/T/+/-/N/B] [?]\x82\xBB\x82\xCC\x91\xBC\n";
inline constexpr char INPUT_PROMPT[] = "--> ";
inline constexpr char SEPARATOR_LINE[] = "--------------------------\n";
inline constexpr char EMPTY_LINE[] = "\n";

// Bytes of a phrase that the fields show: a sender name is cut to its
// first NAME_FIELD_BYTES (and right-aligned in them), a title to its first
// TITLE_FIELD_BYTES.
inline constexpr int NAME_FIELD_BYTES = 8;
inline constexpr int TITLE_FIELD_BYTES = 40;

// One message-index line.
void showIndexLine(std::FILE* out);
// A message header: the titled form shows title, the plain form does not
// read it. Both phrases are the caller's.
void showMessageHeader(std::FILE* out, const char* name, const char* title, bool titled);
// One body slot: a phrase line, an empty line or nothing. The phrase is
// generated into the caller's LINE_SIZE buffer.
void showBodySlot(std::FILE* out, char* phrase);
// A chat interruption: an empty line, then the chat text and a bell.
void showChatLine(std::FILE* out);

// The retrieval arguments of a composite report as the property list shows them: pairs of
// name and type word separated by "|" ("a|number|b|date"), read into and written from the
// painter's argument list.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "layout/data_definition.h"
#include "layout/painter_context.h"

// The type words of a report type, in the order string, number, decimal, date, time,
// datetime.
struct GvArgumentWords {
  const wchar_t* words[6];
};

// Copies the next "|"-separated field at `*cursor` into `buffer` (at most capacity - 1
// characters, leading blanks skipped) and moves the cursor past the "|"; the last field
// sets the cursor to null. A null cursor leaves the buffer as it is.
void pgvNextPipeField(const wchar_t** cursor, wchar_t* buffer, size_t capacity);
// The argument type of the next field compared case-sensitively with the words: number,
// decimal, string, date, time or datetime (GvArgumentType); 0 for an empty field or any
// other word.
int ArgumentTypeCode(const wchar_t** cursor, const GvArgumentWords& words);
// The list as "name|word|name|word" in the painter's pool (freed with KcPoolFree); null
// for a null list. An argument of a type outside the six shows the string word.
wchar_t* FormatArguments(GvPainterContext* context, const GvArgumentList* list, const GvArgumentWords& words);
// A new list of the text's pairs, with room for every pair of the text: a pair whose name
// is empty or whose type word is none of the six is skipped. Null text: an empty list.
// Null when memory is exhausted.
GvArgumentList* ParseArguments(GvPainterContext* context, const wchar_t* text, const GvArgumentWords& words);

// The retrieval-argument texts of a composite report.
#include "propertymodel/report/report_arguments.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "kxcommon/kc_pool.h"

namespace {

// The longest name field a pair takes.
constexpr size_t kNameField = 40;

// GvArgumentType by the index of its word in GvArgumentWords.
const int kCodeOfWord[6] = {GV_ARGUMENT_STRING, GV_ARGUMENT_NUMBER, GV_ARGUMENT_DECIMAL,
                            GV_ARGUMENT_DATE,   GV_ARGUMENT_TIME,   GV_ARGUMENT_DATETIME};

// The reverse of ArgumentTypeCode. A null word gives an empty text, so FormatArguments can append
// the result without a test.
const wchar_t* WordOf(int code, const GvArgumentWords& words) {
  for (int n = 0; n < 6; ++n)
    if (kCodeOfWord[n] == code) return words.words[n] ? words.words[n] : L"";
  return words.words[0] ? words.words[0] : L"";
}

// The number of "|"-separated pairs the text can hold at most.
size_t PairsIn(const wchar_t* text) {
  size_t bars = 0;
  for (const wchar_t* at = text; *at; ++at)
    if (*at == L'|') ++bars;
  // Two fields make a pair: "a|number|b|date" has three bars, and 3 / 2 + 1 gives 2 pairs. Pairs
  // skipped later count too, so this is an upper bound.
  return bars / 2 + 1;
}

}  // namespace

void pgvNextPipeField(const wchar_t** cursor, wchar_t* buffer, size_t capacity) {
  if (!cursor || !*cursor || !buffer || capacity == 0) return;
  buffer[0] = L'\0';
  const wchar_t* at = *cursor;
  while (*at == L' ') ++at;
  const wchar_t* bar = wcschr(at, L'|');
  const size_t length = bar ? static_cast<size_t>(bar - at) : wcslen(at);
  // A field too long for the buffer is cut, but the cursor still moves past its bar, so the next
  // field starts in the right place.
  const size_t copied = length < capacity - 1 ? length : capacity - 1;
  wmemcpy(buffer, at, copied);
  buffer[copied] = L'\0';
  *cursor = bar ? bar + 1 : nullptr;
}

int ArgumentTypeCode(const wchar_t** cursor, const GvArgumentWords& words) {
  wchar_t field[kNameField] = L"";
  pgvNextPipeField(cursor, field, kNameField);
  // Also the case of a name with nothing after it: the cursor is null, the field stays empty and
  // the pair is refused.
  if (!field[0]) return 0;
  for (int n = 0; n < 6; ++n)
    if (words.words[n] && words.words[n][0] && wcscmp(field, words.words[n]) == 0) return kCodeOfWord[n];
  return 0;
}

wchar_t* FormatArguments(GvPainterContext* context, const GvArgumentList* list, const GvArgumentWords& words) {
  if (!context || !list) return nullptr;
  std::wstring text;
  for (int n = 0; n < list->count; ++n) {
    if (n) text += L'|';
    text += list->entries[n].name ? list->entries[n].name : L"";
    text += L'|';
    text += WordOf(list->entries[n].type, words);
  }
  return KcPoolStrDup(context->pool, text.c_str(), context->subPool);
}

GvArgumentList* ParseArguments(GvPainterContext* context, const wchar_t* text, const GvArgumentWords& words) {
  if (!context) return nullptr;
  // Room for every pair the text holds, so that no entry is written past the list.
  size_t room = text ? PairsIn(text) : 1;
  // The capacity is kept in a signed 16-bit number, whose largest value is 32767.
  if (room > 32767) room = 32767;
  const size_t size = sizeof(GvArgumentList) + sizeof(GvArgument) * room;
  auto* list = static_cast<GvArgumentList*>(KcPoolAlloc(context->pool, size, context->subPool));
  if (!list) return nullptr;
  // The zeroed count is what the loop below starts from.
  memset(list, 0, size);
  list->capacity = static_cast<int16_t>(room);
  const wchar_t* cursor = text;
  while (cursor && static_cast<size_t>(list->count) < room) {
    wchar_t name[kNameField] = L"";
    pgvNextPipeField(&cursor, name, kNameField);
    const int code = ArgumentTypeCode(&cursor, words);
    // Both fields are read before the test, so a bad pair is dropped whole: "a|colour|b|date"
    // gives only b.
    if (!name[0] || !code) continue;
    GvArgument& entry = list->entries[list->count];
    entry.name = KcPoolStrDup(context->pool, name, context->subPool);
    if (!entry.name) break;
    entry.type = static_cast<int16_t>(code);
    // Counted only once name and type are set; a failed name copy ends the loop with the earlier
    // pairs kept.
    ++list->count;
  }
  return list;
}

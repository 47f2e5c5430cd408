// The lookup of the keyword tables of the report source syntax, and the boolean words.
#include <wchar.h>
#include <windows.h>

#include "expr/syntax_context.h"

namespace {

// Keywords are ASCII: fold those inline and leave only other characters to the
// run-time's table, which costs a call per character.
wchar_t foldChar(wchar_t c) {
  if (c < 0x80) return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
  return static_cast<wchar_t>(towlower(c));
}

}  // namespace

int gvKeywordCompare(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  for (;; ++a, ++b) {
    wchar_t x = foldChar(*a);
    wchar_t y = foldChar(*b);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

namespace {

// The binary search over folded characters. `word` is folded already when `folded`.
template <bool folded>
const GVKeywordEntry* search(const wchar_t* word, const GVKeywordEntry* table, int16_t count) {
  int16_t low = 0;
  int16_t high = static_cast<int16_t>(count - 1);
  while (low <= high) {
    int16_t middle = static_cast<int16_t>((low + high) >> 1);
    int order = 0;
    for (const wchar_t *a = word, *b = table[middle].name;; ++a, ++b) {
      const wchar_t x = folded ? *a : foldChar(*a);
      const wchar_t y = foldChar(*b);
      if (x != y) {
        order = x < y ? -1 : 1;
        break;
      }
      if (!x) break;
    }
    if (order < 0) high = static_cast<int16_t>(middle - 1);
    else if (order > 0) low = static_cast<int16_t>(middle + 1);
    else return &table[middle];
  }
  return nullptr;
}

}  // namespace

const GVKeywordEntry* gvFindKeyword(const wchar_t* name, const GVKeywordEntry* table, int16_t count) {
  if (!name || !table) return nullptr;
  // Every word of a section is looked up in several tables: turn a plain ASCII word
  // away at once when its first letter lies outside the table's, else fold it once.
  if (count <= 0) return nullptr;
  const wchar_t first = name[0];
  if (first && first < 0x80 &&
      (foldChar(first) < foldChar(table[0].name[0]) || foldChar(first) > foldChar(table[count - 1].name[0])))
    return nullptr;
  wchar_t word[64];
  size_t length = 0;
  for (; name[length]; ++length) {
    const wchar_t c = name[length];
    if (c >= 0x80 || length + 1 == sizeof word / sizeof word[0]) return search<false>(name, table, count);
    word[length] = foldChar(c);
  }
  word[length] = 0;
  return search<true>(word, table, count);
}

int16_t gvLookupKeyword(const wchar_t* name, const GVKeywordEntry* table, int16_t count) {
  const GVKeywordEntry* entry = gvFindKeyword(name, table, count);
  return entry ? entry->token : -1;
}

const wchar_t* gvLookupKeywordName(int16_t token, const GVKeywordEntry* table, int16_t count) {
  if (!table) return nullptr;
  for (int16_t i = 0; i < count; ++i)
    if (table[i].token == token) return table[i].name;
  return nullptr;
}

const GVKeywordEntry gvBooleanKeywords[4] = {{L"FALSE", 0, 1}, {L"NO", 0, 1}, {L"TRUE", 1, 1}, {L"YES", 1, 1}};

int16_t gvBooleanWord(const wchar_t* word) { return word ? gvLookupKeyword(word, gvBooleanKeywords, 4) : -1; }

// The ink edit column's factoid table and its menu text.
#include "propertymodel/editstyles/ink_factoids.h"

namespace gvprop {

namespace {

// Each row pairs a shown name with its value, and the menu text matches them by position. A name
// or value must not contain "|" or a tab, since FactoidMenuText separates its parts with them.
const GvFactoid kFactoids[] = {{L"Default", L"DEFAULT"},
                               {L"None", L"NONE"},
                               {L"Currency", L"CURRENCY"},
                               {L"Date", L"DATE"},
                               {L"E-mail", L"EMAIL"},
                               {L"Filename", L"FILENAME"},
                               {L"Number", L"NUMBER"},
                               {L"Percent", L"PERCENT"},
                               {L"Postal Code", L"POSTALCODE"},
                               {L"System Dictionary", L"SYSDICT"},
                               {L"Telephone", L"TELEPHONE"},
                               {L"Time", L"TIME"},
                               {L"Web", L"WEB"},
                               {L"Word List", L"WORDLIST"},
                               {L"Digit", L"DIGIT"},
                               {L"One Char", L"ONECHAR"},
                               {L"Upper Char", L"UPPERCHAR"},
                               {L"Bopomofo", L"BOPOMOFO"},
                               {L"Hangul Common", L"HANGUL_COMMON"},
                               {L"Hiragana", L"HIRAGANA"},
                               {L"Jamo", L"JAMO"},
                               {L"Japanese Common", L"JPN_COMMON"},
                               {L"Kanji Common", L"KANJI_COMMON"},
                               {L"Katakana", L"KATAKANA"},
                               {L"Korean Common", L"KOR_COMMON"},
                               {L"Simplified Chinese Common", L"CHS_COMMON"},
                               {L"Traditional Chinese Common", L"CHT_COMMON"}};

// Limits the rows looked at, so rows that are left out count towards it too.
constexpr int kMaxRows = 1000;

// Both texts are required: a row with just one of them would shift the names against the values.
bool Taken(const GvFactoid& row) { return row.display && *row.display && row.value && *row.value; }

}  // namespace

const GvFactoid* InkFactoids(int* count) {
  // The count may be null when the caller wants the table alone. The rows are static and must not
  // be freed.
  if (count) *count = static_cast<int>(sizeof(kFactoids) / sizeof(kFactoids[0]));
  return kFactoids;
}

std::wstring FactoidMenuText(const GvFactoid* rows, int count, bool reducedMode) {
  if (!rows || count < 1) return std::wstring();
  if (count > kMaxRows) count = kMaxRows;
  // Rows Default and None give "Style=EditMenu", a tab, "Items=Default|None", a tab and
  // "Values=DEFAULT|NONE".
  std::wstring text = reducedMode ? L"" : L"Style=EditMenu\tItems=";
  std::wstring values;
  int taken = 0;
  for (int i = 0; i < count; ++i) {
    if (!Taken(rows[i])) continue;
    // Counts taken rows rather than using i, so a skipped first row leaves no leading "|".
    if (taken++) {
      text += L'|';
      values += L'|';
    }
    text += rows[i].display;
    values += rows[i].value;
  }
  // With no row taken, the text is just the opening part, or empty in the reduced mode.
  if (taken) text += L"\tValues=" + values;
  return text;
}

}  // namespace gvprop

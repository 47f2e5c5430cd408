// Look-up in sorted tables of names with values.
#include "kxcommon/kc_table.h"

#include <windows.h>

namespace {

wchar_t Fold(wchar_t c) {
  if (c < 0x80) return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
  wchar_t one[2] = {c, 0};
  CharLowerBuffW(one, 1);
  return one[0];
}

int Compare(const wchar_t* a, const wchar_t* b) {
  for (;; ++a, ++b) {
    const wchar_t x = Fold(*a), y = Fold(*b);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

}  // namespace

KCAPI int KcTablePosition(const wchar_t* name, const KcTableEntry* table, int count) {
  if (!name || !table || count < 1) return -1;
  int low = 0, high = count - 1;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    if (!table[mid].name) return -1;  // a malformed table
    const int c = Compare(name, table[mid].name);
    if (c == 0) return mid;
    if (c < 0) high = mid - 1;
    else low = mid + 1;
  }
  return -1;
}

KCAPI int KcTableIndexOf(const wchar_t* name, const KcTableEntry* table, int count) {
  const int at = KcTablePosition(name, table, count);
  return at < 0 ? -1 : table[at].value;
}

// The save question's name.
#include "layout/query_save.h"

#include <cwchar>

int pgvIsReportModified(GvPainterContext* context) { return context && context->modified ? 1 : 0; }

void pgvQuerySaveName(const wchar_t* name, wchar_t* out) {
  const wchar_t* text = name ? name : L"";
  const size_t length = wcslen(text);
  if (length < kPgvQuerySaveKept) {
    wmemcpy(out, text, length + 1);
    return;
  }
  wmemcpy(out, L"...", 3);
  wmemcpy(out + 3, text + length - kPgvQuerySaveKept, kPgvQuerySaveKept + 1);
}

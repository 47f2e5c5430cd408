// External slots around query mode and the report's data as text: the test whether a
// statement can take query criteria, the criteria form and the criteria texts (which
// need the query-mode manager, not built yet), and the copy of a report's data text.
#include <windows.h>

#include <cwctype>

#include "control/report_ops.h"
#include "interfaces/tables/external_slots_internal.h"
#include "model/instance.h"

namespace {

bool IsWordChar(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$' || c == L'#'; }

// 1 when a retrieve statement can take query criteria: the engine's own select form, or
// a plain SELECT with no UNION outside quoted texts, quoted names and comments; else 0.
int32_t StatementTakesCriteria(const wchar_t* text) {
  if (!text) return 0;
  while (*text == L' ' || *text == L'\t' || *text == L'\r' || *text == L'\n' || *text == L'(') ++text;
  if (_wcsnicmp(text, L"KXSELECT", 8) == 0) return 1;
  if (_wcsnicmp(text, L"SELECT", 6) != 0 || IsWordChar(text[6])) return 0;
  for (const wchar_t* p = text; *p;) {
    if (*p == L'\'' || *p == L'"') {  // a doubled quote inside is two runs back to back
      const wchar_t quote = *p++;
      while (*p && *p != quote) ++p;
      if (*p) ++p;
    } else if (p[0] == L'-' && p[1] == L'-') {
      while (*p && *p != L'\n') ++p;
    } else if (p[0] == L'/' && p[1] == L'*') {
      const wchar_t* end = wcsstr(p + 2, L"*/");
      p = end ? end + 2 : p + wcslen(p);
    } else if (IsWordChar(*p)) {
      const wchar_t* start = p;
      while (IsWordChar(*p)) ++p;
      if (p - start == 5 && _wcsnicmp(start, L"union", 5) == 0) return 0;
    } else {
      ++p;
    }
  }
  return 1;
}

}  // namespace

int32_t GV_STDCALL gvExtQueryModeAllowed(GVExternal*, const wchar_t* text, int32_t* outFlag) {
  if (outFlag) *outFlag = StatementTakesCriteria(text);
  return 1;
}

// Preparing the criteria form ends in turning query mode on, which only the query-mode
// manager can do: until it exists the other instance is left as it is.
int32_t GV_STDCALL gvExtPrepareCriteriaReport(GVExternal*, GVInstance* instance, GVInstance*) {
  return gvExtLive(instance) ? 1 : 0;
}

// No criteria rows exist before the query-mode manager: no text, and -5.
int32_t GV_STDCALL gvExtQueryCriteriaText(GVExternal*, GVInstance* instance, wchar_t** outText,
                                          int32_t, int32_t, int32_t* out) {
  if (outText) *outText = nullptr;
  if (out) *out = GV_ERR_NOT_BUILT;
  return gvExtLive(instance) ? 1 : 0;
}

// The target's first word receives the source report's describe of its data, a text of
// the source instance's pool (freed with slot 19 on the source).
int32_t GV_STDCALL gvExtCopyDataText(GVExternal*, void* target, GVInstance* source) {
  GVGridvale* report = gvExtReport(source);
  if (!report || !target) return 0;
  return gvExtRun(source, 0, [&] {
    *static_cast<wchar_t**>(target) = gvReportDescribe(report, L"gridvale.data");
    return 1;
  });
}

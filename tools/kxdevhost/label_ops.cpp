// --dlg label [NAME V1,...,V16]: the label dialog over the last painter's window (or none),
// opened on the labels file's first predefined label, or on the name and the sixteen values
// given (in the label record's order): the result (nonzero after OK), then `name=NAME
// values=V,...` with the name and values written back (the given ones after Cancel).
// --dlg label-page: the label page in a sheet of its own over the last painter's label
// settings, applied to the painter: the result (1 applied, 0 cancelled, -1 without a
// painter). Both are shown (not quiet) for the --dialog script to answer.
#include "label_ops.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gvdesign/gvdesign_dialogs.h"
#include "host_ops.h"
#include "kxcommon/kc_base.h"
#include "kxsystem.h"
#include "painter_ops.h"

namespace kxdevhost {
namespace {

template <class Fn>
Fn Export(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(PainterExport(name)));
}

GvPainterContext* Painter() {
  HWND view = PainterView();
  return view ? Export<decltype(&PGV_RTE_PainterOf)>("PGV_RTE_PainterOf")(view) : nullptr;
}

// The sixteen values of a comma-separated text.
bool ParseValues(const std::wstring& text, int32_t values[16]) {
  size_t at = 0;
  for (int i = 0; i < 16; ++i) {
    const size_t comma = text.find(L',', at);
    const std::wstring item = text.substr(at, comma == std::wstring::npos ? std::wstring::npos : comma - at);
    wchar_t* end = nullptr;
    values[i] = static_cast<int32_t>(wcstol(item.c_str(), &end, 10));
    if (item.empty() || *end) return false;
    if (i < 15 && comma == std::wstring::npos) return false;
    if (i == 15 && comma != std::wstring::npos) return false;
    at = comma + 1;
  }
  return true;
}

}  // namespace

bool IsLabelOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  return name == L"--dlg" && next < args.size() && (args[next] == L"label" || args[next] == L"label-page");
}

void LabelOperation(const std::wstring&, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring what = args[next++];
  const int quiet = KcIsQuiet();
  if (what == L"label-page") {
    GvPainterContext* painter = Painter();
    KcSetQuiet(0);
    const int32_t result = painter ? Export<decltype(&pgvLabelSheet)>("pgvLabelSheet")(painter) : -1;
    KcSetQuiet(quiet);
    HostLine(std::to_wstring(result));
    return;
  }
  wchar_t name[51] = L"";
  int32_t values[16] = {};
  int32_t given = 0;
  if (HasArgument(args, next)) {
    const std::wstring text = args[next++];
    const std::wstring list = TakeArgument(args, next, L"V1,...,V16");
    if (!ParseValues(list, values)) Fail(L"sixteen whole numbers expected: " + list);
    wcsncpy(name, text.c_str(), 50);
    given = 1;
  }
  HWND owner = PainterFrame();
  if (owner) owner = GetAncestor(owner, GA_ROOT);
  KcSetQuiet(0);
  int32_t* v = values;
  const int32_t result = Export<decltype(&pgvLabelDialog)>("pgvLabelDialog")(
      owner, SyGetIdeContext(), name, 51, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
      &v[11], &v[12], &v[13], &v[14], &v[15], given);
  KcSetQuiet(quiet);
  HostLine(std::to_wstring(result));
  std::wstring line = L"name=" + std::wstring(name) + L" values=";
  for (int i = 0; i < 16; ++i) line += (i ? L"," : L"") + std::to_wstring(values[i]);
  HostLine(line);
}

}  // namespace kxdevhost

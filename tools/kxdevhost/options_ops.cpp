// --dlg options [START [STYLE]]: the painter's options sheet over the last painter opened,
// on page START (0-2, default 0) with STYLE as the painter's current presentation style
// (default 2): the sheet's result (1 applied, 0 not, -1 without a painter), then
// `canvas X Y SHOW SNAP OUTLINE` with the canvas's grid steps, grid display, snapping
// and outline state. The sheet is shown (not quiet) for
// the --dialog script to answer.
#include "options_ops.h"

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

long Number(const std::wstring& text, const wchar_t* what, long low, long high) {
  wchar_t* end = nullptr;
  const long value = wcstol(text.c_str(), &end, 10);
  if (text.empty() || *end || value < low || value > high) {
    fwprintf(stderr, L"kxdevhost: %ls is no %ls: %ls\n", what, what, text.c_str());
    exit(2);
  }
  return value;
}

}  // namespace

bool IsOptionsOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  return name == L"--dlg" && next < args.size() && args[next] == L"options";
}

void OptionsOperation(const std::wstring&, const std::vector<std::wstring>& args, size_t& next) {
  ++next;
  long start = 0, style = 2;
  if (HasArgument(args, next)) start = Number(args[next++], L"START", 0, 2);
  if (HasArgument(args, next)) style = Number(args[next++], L"STYLE", 0, 32767);
  HWND view = PainterView();
  GvPainterContext* painter = view ? Export<decltype(&PGV_RTE_PainterOf)>("PGV_RTE_PainterOf")(view) : nullptr;
  if (!painter) {
    HostLine(L"-1");
    return;
  }
  HWND owner = PainterFrame();
  const int quiet = KcIsQuiet();
  KcSetQuiet(0);
  const int32_t result = Export<decltype(&pgvOptionsSheet)>("pgvOptionsSheet")(
      painter, static_cast<int32_t>(start), owner ? owner : view, static_cast<int16_t>(style));
  KcSetQuiet(quiet);
  HostLine(std::to_wstring(result));
  HWND canvas = PainterCanvas();
  if (!canvas) {
    HostLine(L"canvas -");
    return;
  }
  using Get = int32_t(__stdcall*)(HWND);
  std::wstring line = L"canvas";
  for (const char* name :
       {"kxDrawGetGridX", "kxDrawGetGridY", "kxDrawGetGridShow", "kxDrawGetGridSnap", "kxDrawOutlineState"})
    line += L" " + std::to_wstring(Export<Get>(name)(canvas));
  HostLine(line);
}

}  // namespace kxdevhost

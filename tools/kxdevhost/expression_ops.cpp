// --dlg expr KIND TEXT|- [CAPTION]: the Modify Expression dialog of the last painter opened
// over TEXT ("-": none) for expression kind KIND (CAPTION: the caption of kind -4): the
// dialog's result (1 OK, 0 Cancel, 32767 cleared, -1 without a painter), then `text T` with
// the accepted text or `text -`. --dlg toolfunc: the Function for Toolbar dialog over the
// painter's frame, "1" when a function came back (then `text NAME`), else "0" (`text -`).
#include "expression_ops.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host_ops.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "painter_ops.h"

namespace kxdevhost {
namespace {

using ExpressionDialogFn = int32_t(__stdcall*)(HWND, int32_t, const wchar_t*, const wchar_t*, wchar_t*, int32_t);
using ToolFunctionFn = wchar_t*(__stdcall*)(HWND, SyIdeContext*);

std::wstring Take(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what) {
  if (next >= args.size()) {
    fwprintf(stderr, L"kxdevhost: %ls expected\n", what);
    exit(2);
  }
  return args[next++];
}

}  // namespace

bool IsExpressionOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  return name == L"--dlg" && next < args.size() && (args[next] == L"expr" || args[next] == L"toolfunc");
}

void ExpressionOperation(const std::wstring&, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring what = args[next++];
  if (what == L"toolfunc") {
    auto dialog = reinterpret_cast<ToolFunctionFn>(reinterpret_cast<void*>(PainterExport("pgvToolFunctionDlg")));
    SyIdeContext* ide = SyGetIdeContext();
    wchar_t* chosen = dialog(PainterFrame(), ide);
    HostLine(chosen ? L"1" : L"0");
    HostLine(chosen ? L"text " + std::wstring(chosen) : L"text -");
    if (chosen) KcPoolFree(ide->pool, chosen);
    return;
  }
  const std::wstring kindText = Take(args, next, L"KIND");
  wchar_t* end = nullptr;
  const long kind = wcstol(kindText.c_str(), &end, 10);
  if (kindText.empty() || *end || kind < -32768 || kind > 32767) {
    fwprintf(stderr, L"kxdevhost: KIND is no number: %ls\n", kindText.c_str());
    exit(2);
  }
  const std::wstring text = Take(args, next, L"TEXT|-");
  std::wstring caption;
  const bool captioned = next < args.size() && args[next].rfind(L"--", 0) != 0;
  if (captioned) caption = args[next++];
  auto dialog = reinterpret_cast<ExpressionDialogFn>(reinterpret_cast<void*>(PainterExport("PGV_ExpressionDialog")));
  std::wstring out(8192, L'\0');
  const int32_t result = dialog(PainterView(), static_cast<int32_t>(kind), text == L"-" ? nullptr : text.c_str(),
                                captioned ? caption.c_str() : nullptr, out.data(), static_cast<int32_t>(out.size()));
  out.resize(wcslen(out.c_str()));
  HostLine(std::to_wstring(result));
  HostLine(L"text " + (out.empty() ? std::wstring(L"-") : out));
}

}  // namespace kxdevhost

// --dlg format KIND TEXT|-: the format dialog (shFormatDlg) over the IDE context, "1" when a
// text came back (then `text T`), else "0" (then `text -`). --shformat load KIND: the stored
// formats shFormatLoad puts into a combo box, their count and `item TEXT` each. --shformat
// get TYPE: the choice list shGetFormats gives, a tab written as \t.
#include "format_ops.h"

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

using FormatLoadFn = void(__stdcall*)(HWND, SyIdeContext*, void*, void*, const wchar_t*, HWND, int16_t);
using GetFormatsFn = wchar_t*(__stdcall*)(HWND, const wchar_t*, int16_t);
using FormatDlgFn = wchar_t*(__stdcall*)(HWND, SyIdeContext*, KCPOOL, KCSUBPOOL, const wchar_t*, const wchar_t*,
                                         int16_t);

std::wstring Take(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what) {
  if (next >= args.size()) {
    fwprintf(stderr, L"kxdevhost: %ls expected\n", what);
    exit(2);
  }
  return args[next++];
}

int16_t TakeShort(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what) {
  const std::wstring text = Take(args, next, what);
  wchar_t* end = nullptr;
  const long value = wcstol(text.c_str(), &end, 10);
  if (text.empty() || *end || value < -32768 || value > 32767) {
    fwprintf(stderr, L"kxdevhost: %ls is no number: %ls\n", what, text.c_str());
    exit(2);
  }
  return static_cast<int16_t>(value);
}

std::wstring Escaped(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* at = text; *at; ++at) {
    if (*at == L'\t') out += L"\\t";
    else if (*at == L'\n') out += L"\\n";
    else out += *at;
  }
  return out;
}

}  // namespace

bool IsFormatOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  if (name == L"--shformat") return true;
  return name == L"--dlg" && next < args.size() && args[next] == L"format";
}

void FormatOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  SyIdeContext* ide = SyGetIdeContext();
  if (name == L"--dlg") {
    ++next;  // "format"
    const int16_t kind = TakeShort(args, next, L"KIND");
    const std::wstring current = Take(args, next, L"TEXT|-");
    auto dialog = reinterpret_cast<FormatDlgFn>(reinterpret_cast<void*>(PainterExport("shFormatDlg")));
    KCSUBPOOL sub = KcSubPoolOpen(ide->pool);
    wchar_t* chosen = dialog(nullptr, ide, ide->pool, sub, L"Graph", current == L"-" ? nullptr : current.c_str(), kind);
    HostLine(chosen ? L"1" : L"0");
    HostLine(chosen ? L"text " + std::wstring(chosen) : L"text -");
    if (chosen) KcPoolFree(ide->pool, chosen);
    KcSubPoolClose(ide->pool, sub);
    return;
  }
  const std::wstring what = Take(args, next, L"load|get");
  if (what == L"load") {
    const int16_t kind = TakeShort(args, next, L"KIND");
    HWND combo = CreateWindowExW(0, L"COMBOBOX", L"", CBS_DROPDOWN | WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    auto load = reinterpret_cast<FormatLoadFn>(reinterpret_cast<void*>(PainterExport("shFormatLoad")));
    load(nullptr, ide, nullptr, nullptr, L"Graph", combo, kind);
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    HostLine(std::to_wstring(count));
    for (LRESULT i = 0; i < count; ++i) {
      const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
      std::wstring item(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
      SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
      HostLine(L"item " + std::wstring(item.c_str()));
    }
    DestroyWindow(combo);
  } else if (what == L"get") {
    const int16_t type = TakeShort(args, next, L"TYPE");
    auto get = reinterpret_cast<GetFormatsFn>(reinterpret_cast<void*>(PainterExport("shGetFormats")));
    wchar_t* text = get(nullptr, L"Graph", type);
    HostLine(text ? Escaped(text) : L"none");
    if (text) KcPoolFree(ide->pool, text);
  } else {
    fwprintf(stderr, L"kxdevhost: --shformat load|get, not %ls\n", what.c_str());
    exit(2);
  }
}

}  // namespace kxdevhost

// --wizard colors CLASS: a hidden control of the class (combo: ComboBoxEx32, list:
// SysListView32, tree: SysTreeView32, static: a window without an image list) given to the
// wizard's kxpgv_gv_getcolors; then `images N` (the control's image count, `-` without a
// list) and, per image, `I INNER FRAME BACK` (the RRGGBB hex of the pixels at (8,8), (1,2)
// and (0,0) of the image drawn on white).
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "host_ops.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"
#include "painter_ops.h"
#include "wizard_ops.h"

namespace kxdevhost {
namespace {

struct ControlKind {
  const wchar_t* word;
  const wchar_t* className;
  UINT get;
  WPARAM which;
};

constexpr ControlKind kKinds[] = {{L"combo", WC_COMBOBOXEXW, CBEM_GETIMAGELIST, 0},
                                  {L"list", WC_LISTVIEWW, LVM_GETIMAGELIST, LVSIL_SMALL},
                                  {L"tree", WC_TREEVIEWW, TVM_GETIMAGELIST, TVSIL_NORMAL},
                                  {L"static", L"STATIC", 0, 0}};

std::wstring Rgb(COLORREF colour) {
  wchar_t text[8];
  swprintf(text, 8, L"%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return text;
}

}  // namespace

void WizardColors(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring word = TakeArgument(args, next, L"combo|list|tree|static");
  const ControlKind* kind = nullptr;
  for (const ControlKind& k : kKinds)
    if (word == k.word) kind = &k;
  if (!kind) Fail(L"--wizard colors: combo, list, tree or static, not " + word);
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_USEREX_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  HWND window = CreateWindowExW(0, kind->className, L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (!window) Fail(L"--wizard colors: the control cannot be made");
  using ScriptFn = int(__stdcall*)(RtCallContext*, int);
  auto colors = reinterpret_cast<ScriptFn>(reinterpret_cast<void*>(PainterExport("kxpgv_gv_getcolors")));
  RtCallContext* call = RtCallCreate(nullptr);
  RtValue* argument = RtCallPushArg(call, 0);
  argument->type = RT_T_LONG;
  argument->info = RT_INFO_NUMBER;
  argument->value.number = static_cast<int32_t>(reinterpret_cast<intptr_t>(window));
  colors(call, 1);
  RtCallDestroy(call);
  auto list = kind->get ? reinterpret_cast<HIMAGELIST>(SendMessageW(window, kind->get, kind->which, 0)) : nullptr;
  if (!list) {
    HostLine(L"images -");
    DestroyWindow(window);
    return;
  }
  const int count = ImageList_GetImageCount(list);
  HostLine(L"images " + std::to_wstring(count));
  Canvas canvas(16, 16);
  for (int i = 0; i < count; ++i) {
    RECT all = {0, 0, 16, 16};
    FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(list, i, canvas.dc(), 0, 0, ILD_NORMAL);
    HostLine(std::to_wstring(i) + L" " + Rgb(GetPixel(canvas.dc(), 8, 8)) + L" " + Rgb(GetPixel(canvas.dc(), 1, 2)) +
             L" " + Rgb(GetPixel(canvas.dc(), 0, 0)));
  }
  DestroyWindow(window);
}

}  // namespace kxdevhost

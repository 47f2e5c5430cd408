// Calls on a report control window over the engine's window-handle entry points, found by
// ordinal in the engine module the control's class came from (loaded once, kept loaded:
// the control windows run its code).
#include <windows.h>

#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"

namespace {

HMODULE Engine() {
  static HMODULE engine = LoadLibraryW(L"gvnetengine.dll");
  return engine;
}

template <typename Function>
Function Entry(unsigned ordinal) {
  HMODULE engine = Engine();
  if (!engine) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(
      GetProcAddress(engine, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ordinal)))));
}

GVInstance* InstanceOf(HWND control) {
  auto get = Entry<GV_PFN_gvWndGetInstance>(GV_ORDINAL_gvWndGetInstance);
  return get && control && IsWindow(control) ? get(control) : nullptr;
}

// Every event of the control goes to its parent as the engine's WM_COMMAND.
LRESULT GV_STDCALL ToParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*, uint32_t) {
  HWND parent = window ? GetParent(window) : nullptr;
  if (parent) SendMessageW(parent, message, wParam, lParam);
  return 0;
}

}  // namespace

int GveSetTransObject(HWND control, void* transaction) {
  if (!InstanceOf(control)) return GV_ERR_NOT_REPORT;
  auto set = Entry<GV_PFN_gvWndSetTransaction>(GV_ORDINAL_gvWndSetTransaction);
  auto reset = Entry<GV_PFN_gvWndResetTransaction>(GV_ORDINAL_gvWndResetTransaction);
  if (!transaction) return reset ? reset(control) : GV_ERR_NOT_REPORT;
  return set ? set(control, transaction) : GV_ERR_NOT_REPORT;
}

int GveSetEventMask(HWND control, uint32_t maskA, uint32_t, int) {
  GVInstance* instance = InstanceOf(control);
  auto words = Entry<GV_PFN_gvWndSetNotifyWords>(GV_ORDINAL_gvWndSetNotifyWords);
  auto callback = Entry<GV_PFN_gvSetHostCallback>(GV_ORDINAL_gvSetHostCallback);
  if (!instance || !words || !callback) return 0;
  // The second mask stays as the engine keeps it: every event of that set is reported.
  words(0, control, 0, maskA, nullptr);
  return callback(instance, &ToParent, 0) ? 1 : 0;
}

int GveSetActionCode(HWND control, int32_t code, int) {
  auto set = Entry<GV_PFN_gvWndSetOwnerValue>(GV_ORDINAL_gvWndSetOwnerValue);
  return set && InstanceOf(control) ? set(control, code, nullptr) : GV_ERR_NOT_REPORT;
}

int32_t GveFind(HWND control, const wchar_t* expression, int32_t from, int32_t to) {
  auto find = Entry<GV_PFN_gvWndFindRow>(GV_ORDINAL_gvWndFindRow);
  if (!find || !expression || !InstanceOf(control)) return GV_ERR_NOT_REPORT;
  return find(control, expression, from, to);
}

int32_t GveSetCurrentCell(HWND control, int32_t row, int32_t column) {
  auto set = Entry<GV_PFN_gvWndSetCurrentCell>(GV_ORDINAL_gvWndSetCurrentCell);
  return set && InstanceOf(control) ? set(control, row, column) : GV_ERR_NOT_REPORT;
}

int GveResetData(HWND control) {
  auto end = Entry<GV_PFN_gvWndEndDbRequest>(GV_ORDINAL_gvWndEndDbRequest);
  if (end && InstanceOf(control)) end(control);
  return 0;
}

int32_t GveCrosstabDialog(HWND control) {
  auto dialog = Entry<GV_PFN_gvWndCrosstabDialog>(GV_ORDINAL_gvWndCrosstabDialog);
  return dialog && InstanceOf(control) ? dialog(control) : 0;
}

int GveReformat(HWND control) {
  if (!InstanceOf(control)) return 1;
  RECT box{};
  GetWindowRect(control, &box);
  HWND parent = GetParent(control);
  if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&box), 2);
  const int width = box.right - box.left, height = box.bottom - box.top;
  // The engine lays the rows out once for the window's size; one without the entry lays
  // them out when the height changes: one pixel less and back.
  auto layOut = Entry<GV_PFN_gvWndLayOutRows>(GV_ORDINAL_gvWndLayOutRows);
  if (height > 1 && layOut) {
    layOut(control);
  } else if (height > 1) {
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(control, nullptr, 0, 0, width, height - 1, flags);
    SetWindowPos(control, nullptr, 0, 0, width, height, flags);
  }
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
  return 1;
}

int GveSaveChanges(HWND control, int, int) {
  if (!InstanceOf(control)) return GV_ERR_NOT_REPORT;
  auto tables = Entry<GV_PFN_CreateExternalFunctions>(GV_ORDINAL_CreateExternalFunctions);
  IKX_GV_ExternalFunctions* table = tables ? tables() : nullptr;
  if (!table) return GV_ERR_NOT_REPORT;
  int32_t ended = 0;
  table->lpVtbl->OleUIDeactivate(table, control, 1, nullptr, &ended);
  table->lpVtbl->Release(table);
  return ended == 1 ? 1 : 0;
}

GVInPlaceFrameRecord* GveInPlaceFrameInfo(HWND control) {
  auto info = Entry<GV_PFN_gvWndInPlaceFrameInfo>(GV_ORDINAL_gvWndInPlaceFrameInfo);
  return info && InstanceOf(control) ? info(control) : nullptr;
}

int GveSetDesignMode(HWND control, int on) {
  auto set = Entry<GV_PFN_gvWndSetDesignMode>(GV_ORDINAL_gvWndSetDesignMode);
  return set && InstanceOf(control) ? set(control, on ? 1 : 0) : GV_ERR_NOT_REPORT;
}

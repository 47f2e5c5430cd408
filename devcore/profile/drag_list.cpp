// The drag list box: a list box whose items the user drags, to reorder them within it or
// to move them into a partner list box. The record hangs on the list box as the window
// property "DRAGLISTBOX" and lives in the context's pool until the window goes.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "kxcommon/kc_pool.h"
#include "module/dv_module.h"

namespace {

const wchar_t kProperty[] = L"DRAGLISTBOX";
constexpr WORD kDragCursor = 1008;

struct DragRecord {
  HWND previewIn;    // the partner list box holding the preview item, or null
  int reorder;       // items may move within the list box
  int dragged;       // index of the dragged item
  int dragging;      // the left button went down on an item
  int preview;       // index of the preview item in the partner
  HWND partner;      // the partner list box
  WNDPROC previous;  // the list box's previous window procedure
  HCURSOR cursor;    // the drag cursor
  HCURSOR before;    // the cursor shown before the drag
  SyIdeContext* context;
};

DragRecord* RecordOf(HWND window) { return static_cast<DragRecord*>(GetPropW(window, kProperty)); }

// The index of the item under a point of the list box's client area; -1 beyond the last.
int IndexAt(HWND list, POINT client) {
  const LRESULT height = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  if (height <= 0 || client.y < 0) return -1;
  const LRESULT index = SendMessageW(list, LB_GETTOPINDEX, 0, 0) + client.y / height;
  return index < SendMessageW(list, LB_GETCOUNT, 0, 0) ? static_cast<int>(index) : -1;
}

struct Item {
  std::wstring text;
  LRESULT data = 0;
};

Item ItemOf(HWND list, int index) {
  Item item;
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
  if (length >= 0) {
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    item.text = text.data();
  }
  item.data = SendMessageW(list, LB_GETITEMDATA, index, 0);
  return item;
}

void InsertItem(HWND list, int index, const Item& item) {
  const LRESULT at = SendMessageW(list, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(item.text.c_str()));
  if (at < 0) return;
  SendMessageW(list, LB_SETITEMDATA, at, item.data);
  SendMessageW(list, LB_SETCURSEL, at, 0);
}

void RemovePreview(DragRecord* record) {
  if (record->previewIn && record->preview >= 0) SendMessageW(record->previewIn, LB_DELETESTRING, record->preview, 0);
  record->previewIn = nullptr;
  record->preview = -1;
}

void MouseMove(HWND window, DragRecord* record, LPARAM lparam) {
  POINT point = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  ClientToScreen(window, &point);
  HWND under = WindowFromPoint(point);
  if (under == window) {
    RemovePreview(record);
    POINT client = point;
    ScreenToClient(window, &client);
    const int index = IndexAt(window, client);
    if (record->reorder && index >= 0 && index != record->dragged) {
      const Item item = ItemOf(window, record->dragged);
      SendMessageW(window, LB_DELETESTRING, record->dragged, 0);
      InsertItem(window, index, item);
      record->dragged = index;
    }
  } else if (under && under == record->partner) {
    POINT client = point;
    ScreenToClient(under, &client);
    int index = IndexAt(under, client);
    // Below the partner's last item the preview goes at its end.
    if (index < 0 && client.y >= 0) index = static_cast<int>(SendMessageW(under, LB_GETCOUNT, 0, 0));
    if (index < 0 || (record->previewIn == under && record->preview == index)) return;
    RemovePreview(record);
    InsertItem(under, index, ItemOf(window, record->dragged));
    record->previewIn = under;
    record->preview = index;
  } else {
    RemovePreview(record);
  }
}

}  // namespace

KXDVAPI LRESULT CALLBACK KX_DragListBoxWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DragRecord* record = RecordOf(window);
  if (!record) return DefWindowProcW(window, message, wparam, lparam);
  const WNDPROC previous = record->previous;
  switch (message) {
    case WM_LBUTTONDOWN: {
      CallWindowProcW(previous, window, WM_LBUTTONDOWN, wparam, lparam);
      CallWindowProcW(previous, window, WM_LBUTTONUP, wparam, lparam);
      const LRESULT selected = SendMessageW(window, LB_GETCURSEL, 0, 0);
      if (selected < 0) return 0;
      SetCapture(window);
      record->dragging = 1;
      record->dragged = static_cast<int>(selected);
      record->previewIn = nullptr;
      record->preview = -1;
      if (!record->cursor) record->cursor = LoadCursorW(kxdv::Module(), MAKEINTRESOURCEW(kDragCursor));
      record->before = SetCursor(record->cursor);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (record->dragging) {
        MouseMove(window, record, lparam);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (record->dragging) {
        ReleaseCapture();
        SetCursor(record->before);
        if (record->cursor) DestroyCursor(record->cursor);
        record->cursor = nullptr;
        // A preview standing in the partner makes the drag a drop: the item has moved.
        if (record->previewIn) SendMessageW(window, LB_DELETESTRING, record->dragged, 0);
        record->dragging = 0;
        record->previewIn = nullptr;
        record->preview = -1;
        return 0;
      }
      break;
    case WM_NCDESTROY: {
      const LRESULT result = CallWindowProcW(previous, window, message, wparam, lparam);
      RemovePropW(window, kProperty);
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      if (record->cursor) DestroyCursor(record->cursor);
      KcPoolFree(record->context->pool, record);
      return result;
    }
    default:
      break;
  }
  return CallWindowProcW(previous, window, message, wparam, lparam);
}

KXDVAPI WNDPROC KX_DragListBoxSubclass(SyIdeContext* context, HWND list, HWND partner, int reorder) {
  if (!context || !list || !IsWindow(list) || RecordOf(list)) return nullptr;
  auto* record = static_cast<DragRecord*>(KcPoolAlloc(context->pool, sizeof(DragRecord), nullptr));
  if (!record) return nullptr;
  memset(record, 0, sizeof *record);
  record->reorder = reorder;
  record->partner = partner;
  record->preview = -1;
  record->context = context;
  if (!SetPropW(list, kProperty, record)) {
    KcPoolFree(context->pool, record);
    return nullptr;
  }
  record->previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KX_DragListBoxWndProc)));
  return record->previous;
}

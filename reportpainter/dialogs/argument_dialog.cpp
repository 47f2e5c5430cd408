// The retrieval arguments editor: the working list, its four rows, scrolling, the row marker,
// Add, Insert and Delete, the name check, the rows' keyboard, the dialog and the page, and
// the arguments written back to the report.
#include "dialogs/argument_dialog.h"

#include <commctrl.h>

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "kxcommon/kc_dialogs.h"
#include "layout/data_definition.h"
#include "layout/data_source_apply.h"
#include "layout/painter_utils.h"
#include "layout/table_section.h"

namespace {

constexpr wchar_t kProperty[] = L"PARGDLG";
constexpr UINT kTemplate = 3414;
constexpr UINT kMarkerBitmap = 3415;
constexpr UINT kInvalidName = 3762;
constexpr UINT kNotTaken = 3763;
constexpr UINT kHelpTopic = 115;
constexpr int kRows = 4;
constexpr int kGrowth = 6;
constexpr int kNameLimit = 32;
constexpr int kScrollBar = 126;
constexpr int kInsert = 127;
constexpr int kDelete = 128;
constexpr int kAdd = 129;
constexpr int kFocusLeft = 130;
constexpr int kHelp = 131;
constexpr WORD kGotFocus = 7;
constexpr WORD kFocusMoved = 1025;

struct TypeItem {
  const wchar_t* text;
  uint8_t code;
};
constexpr TypeItem kTypes[] = {{L"Number", 1},     {L"String", 3},      {L"Date", 7},           {L"Time", 9},
                               {L"Datetime", 5},   {L"Decimal", 11},    {L"Number array", 2},   {L"String array", 4},
                               {L"Date array", 8}, {L"Time array", 10}, {L"Datetime array", 6}, {L"Decimal array", 12}};
constexpr int kScalarTypes = 6;

WNDPROC g_editBase = nullptr;
WNDPROC g_comboBase = nullptr;

int MarkerId(int row) { return 110 + 4 * row; }
int PositionId(int row) { return 111 + 4 * row; }
int NameId(int row) { return 112 + 4 * row; }
int TypeId(int row) { return 113 + 4 * row; }
bool IsRowControlId(int id) { return id >= 112 && id <= 125 && (id - 112) % 4 < 2; }
int RowOf(int id) { return (id - 110) / 4; }

bool IsRowControl(HWND dialog, HWND window) {
  return window && GetParent(window) == dialog && IsRowControlId(GetDlgCtrlID(window));
}

size_t BlockBytes(int capacity) {
  return offsetof(GvRetrieveArgumentList, entries) + sizeof(GvRetrieveArgument) * static_cast<size_t>(capacity);
}

GvRetrieveArgumentList* NewBlock(KCPOOL pool, KCSUBPOOL sub, int capacity) {
  auto* list = static_cast<GvRetrieveArgumentList*>(KcPoolAlloc(pool, BlockBytes(capacity), sub));
  if (list) memset(list, 0, BlockBytes(capacity));
  return list;
}

void SetCount(GvRetrieveArgumentList* list, int count) { list->count = list->countCopy = static_cast<int16_t>(count); }

void NewArgument(GvRetrieveArgument* entry) {
  memset(entry, 0, sizeof *entry);
  entry->type = 1;
}

// Makes room for one more entry: false when the pool has none.
bool Grow(GvArgEditor* editor) {
  if (editor->list && editor->list->count < editor->capacity) return true;
  const int count = editor->list ? editor->list->count : 0;
  const int capacity = count + kGrowth;
  GvRetrieveArgumentList* grown = NewBlock(editor->pool, editor->subPool, capacity);
  if (!grown) return false;
  if (editor->list) {
    memcpy(grown, editor->list, BlockBytes(count));
    KcPoolFree(editor->pool, editor->list);
  }
  editor->list = grown;
  editor->capacity = static_cast<int16_t>(capacity);
  return true;
}

int Count(const GvArgEditor* editor) { return editor->list ? editor->list->count : 0; }

// The window a Tab into the row goes to.
void FocusName(HWND dialog, int row) { SetFocus(GetDlgItem(dialog, NameId(row))); }

void InvalidateMarker(HWND dialog, int id) {
  if (id > 0) InvalidateRect(GetDlgItem(dialog, id), nullptr, TRUE);
}

void SetMarker(HWND dialog, GvArgEditor* editor, int id) {
  if (editor->markerId == id) return;
  InvalidateMarker(dialog, editor->markerId);
  editor->markerId = static_cast<int16_t>(id);
  InvalidateMarker(dialog, id);
}

bool g_filling = false;

void ShowRows(HWND dialog, GvArgEditor* editor) {
  const int count = Count(editor);
  HWND bar = GetDlgItem(dialog, kScrollBar);
  if (count < 5) {
    ShowWindow(bar, SW_HIDE);
    editor->top = 0;
  } else {
    if (editor->top > count - kRows) editor->top = static_cast<int16_t>(count - kRows);
    if (editor->top < 0) editor->top = 0;
    SetScrollRange(bar, SB_CTL, 0, count - kRows, FALSE);
    SetScrollPos(bar, SB_CTL, editor->top, TRUE);
    ShowWindow(bar, SW_SHOW);
  }
  g_filling = true;
  for (int r = 0; r < kRows; ++r) {
    const bool shown = count - editor->top >= r + 1;
    const int show = shown ? SW_SHOW : SW_HIDE;
    if (shown) {
      const GvRetrieveArgument& entry = editor->list->entries[editor->top + r];
      SetDlgItemInt(dialog, PositionId(r), static_cast<UINT>(editor->top + r + 1), FALSE);
      wchar_t name[128];
      wcsncpy(name, entry.name, 127);
      name[127] = 0;
      SetDlgItemTextW(dialog, NameId(r), name);
      HWND combo = GetDlgItem(dialog, TypeId(r));
      int selected = -1;
      const LRESULT items = SendMessageW(combo, CB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < items && selected < 0; ++i)
        if (kTypes[i].code == entry.type) selected = static_cast<int>(i);
      SendMessageW(combo, CB_SETCURSEL, selected, 0);
    } else {
      SetDlgItemTextW(dialog, NameId(r), L"");
      SendDlgItemMessageW(dialog, TypeId(r), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
    ShowWindow(GetDlgItem(dialog, PositionId(r)), show);
    ShowWindow(GetDlgItem(dialog, NameId(r)), show);
    ShowWindow(GetDlgItem(dialog, TypeId(r)), show);
  }
  g_filling = false;
}

void Scroll(HWND dialog, GvArgEditor* editor, int request, int thumb) {
  const int count = Count(editor);
  int top = editor->top;
  switch (request) {
    case SB_LINEUP:
      --top;
      break;
    case SB_LINEDOWN:
      ++top;
      break;
    case SB_PAGEUP:
      top -= kRows;
      break;
    case SB_PAGEDOWN:
      top += kRows;
      break;
    case SB_THUMBPOSITION:
      top = thumb;
      break;
    case SB_TOP:
      top = 0;
      break;
    case SB_BOTTOM:
      top = count - kRows;
      break;
    default:
      return;
  }
  if (top > count - kRows) top = count - kRows;
  if (top < 0) top = 0;
  if (top == editor->top) return;
  editor->top = static_cast<int16_t>(top);
  ShowRows(dialog, editor);
  if (request == SB_PAGEUP || request == SB_PAGEDOWN || request == SB_THUMBPOSITION || request == SB_TOP) {
    if (count > 0) FocusName(dialog, 0);
  } else if (request == SB_BOTTOM) {
    FocusName(dialog, (count < kRows ? count : kRows) - 1);
  }
}

void Add(HWND dialog, GvArgEditor* editor) {
  if (!Grow(editor)) return;
  NewArgument(&editor->list->entries[editor->list->count]);
  SetCount(editor->list, editor->list->count + 1);
  ShowRows(dialog, editor);
  Scroll(dialog, editor, SB_BOTTOM, 0);
  const int count = Count(editor);
  if (count >= 1 && count <= kRows) FocusName(dialog, count - 1);
}

void Insert(HWND dialog, GvArgEditor* editor) {
  if (editor->markerId < 0) {
    Add(dialog, editor);
    return;
  }
  if (!Grow(editor)) return;
  const int row = RowOf(editor->markerId);
  const int k = editor->top + row;
  const int count = Count(editor);
  if (k > count) return;
  FocusName(dialog, row);
  GvRetrieveArgument* entries = editor->list->entries;
  memmove(entries + k + 1, entries + k, sizeof(GvRetrieveArgument) * static_cast<size_t>(count - k));
  NewArgument(entries + k);
  SetCount(editor->list, count + 1);
  ShowRows(dialog, editor);
}

void Delete(HWND dialog, GvArgEditor* editor) {
  if (editor->markerId < 0) return;
  const int row = RowOf(editor->markerId);
  const int k = editor->top + row;
  const int count = Count(editor);
  if (k >= count) return;
  GvRetrieveArgument* entries = editor->list->entries;
  memmove(entries + k, entries + k + 1, sizeof(GvRetrieveArgument) * static_cast<size_t>(count - k - 1));
  SetCount(editor->list, count - 1);
  ShowRows(dialog, editor);
  const bool wasLast = k == count - 1;
  if (!wasLast || k > 3) {
    FocusName(dialog, row);
  } else if (row > 0) {
    FocusName(dialog, row - 1);
  } else {
    SetMarker(dialog, editor, -1);
  }
}

// The name check: true, or false after message 3762 with the focus on the name.
bool CheckNames(HWND dialog, GvArgEditor* editor) {
  if (!editor->painter) return true;
  const int count = Count(editor);
  for (int i = 0; i < count; ++i) {
    wchar_t name[128];
    wcsncpy(name, editor->list->entries[i].name, 127);
    name[127] = 0;
    if (!name[0] || pgvIsValidControlName(editor->painter, name, 0)) continue;
    SyMessageBox(editor->ide, dialog, editor->caption, MB_OK | MB_ICONERROR, kxgvd::Module(), kInvalidName, i + 1);
    if (i < editor->top || i >= editor->top + kRows) {
      editor->top = static_cast<int16_t>(i);
      ShowRows(dialog, editor);
    }
    FocusName(dialog, i - editor->top);
    return false;
  }
  return true;
}

// Drops the arguments without a name (their type alone makes no argument).
void DropUnnamed(GvRetrieveArgumentList* list) {
  if (!list) return;
  int kept = 0;
  for (int i = 0; i < list->count; ++i) {
    if (!list->entries[i].name[0]) continue;
    if (kept != i) list->entries[kept] = list->entries[i];
    ++kept;
  }
  SetCount(list, kept);
}

// The editor's start on the dialog or the page.
void Start(HWND dialog, GvArgEditor* editor, bool isDialog) {
  const bool scalarsOnly = editor->painter && editor->painter->style == 5;
  for (int r = 0; r < kRows; ++r) {
    HWND combo = GetDlgItem(dialog, TypeId(r));
    for (int i = 0; i < (scalarsOnly ? kScalarTypes : 12); ++i)
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kTypes[i].text));
    SendDlgItemMessageW(dialog, NameId(r), EM_LIMITTEXT, kNameLimit, 0);
  }
  for (int r = 0; r < kRows; ++r) {
    const auto edit = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(GetDlgItem(dialog, NameId(r)), GWLP_WNDPROC,
                                                                  reinterpret_cast<LONG_PTR>(PGV_SubClassArgEditProc)));
    const auto combo = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        GetDlgItem(dialog, TypeId(r)), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PGV_SubClassArgComboProc)));
    if (r == 0) {
      if (edit && edit != PGV_SubClassArgEditProc) g_editBase = edit;
      if (combo && combo != PGV_SubClassArgComboProc) g_comboBase = combo;
    }
  }
  editor->top = 0;
  SetScrollPos(GetDlgItem(dialog, kScrollBar), SB_CTL, 0, FALSE);
  ShowRows(dialog, editor);
  if (isDialog) {
    KcDlgCenter(dialog);
    FocusName(dialog, 0);
  }
  SetMarker(dialog, editor, MarkerId(0));
}

void DrawMarker(HWND dialog, GvArgEditor* editor, const DRAWITEMSTRUCT* item) {
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  FillRect(item->hDC, &item->rcItem, face);
  (void)dialog;
  if (static_cast<int>(item->CtlID) != editor->markerId || !editor->marker) return;
  BITMAP info{};
  GetObjectW(editor->marker, sizeof info, &info);
  HDC memory = CreateCompatibleDC(item->hDC);
  HGDIOBJ was = SelectObject(memory, editor->marker);
  BitBlt(item->hDC, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, was);
  DeleteDC(memory);
}

// The marker bitmap with its magenta background turned into the button face.
HBITMAP LoadMarker() {
  auto bitmap = static_cast<HBITMAP>(
      LoadImageW(kxgvd::Module(), MAKEINTRESOURCEW(kMarkerBitmap), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!bitmap) return nullptr;
  DIBSECTION dib{};
  if (GetObjectW(bitmap, sizeof dib, &dib) == sizeof dib && dib.dsBm.bmBits && dib.dsBm.bmBitsPixel == 24) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto* bits = static_cast<uint8_t*>(dib.dsBm.bmBits);
    for (int y = 0; y < dib.dsBm.bmHeight; ++y) {
      uint8_t* row = bits + static_cast<ptrdiff_t>(y) * dib.dsBm.bmWidthBytes;
      for (int x = 0; x < dib.dsBm.bmWidth; ++x) {
        uint8_t* p = row + 3 * x;
        if (p[0] == 255 && p[1] == 0 && p[2] == 255) {
          p[0] = GetBValue(face);
          p[1] = GetGValue(face);
          p[2] = GetRValue(face);
        }
      }
    }
  }
  return bitmap;
}

// What the dialog and the page handle alike: true when handled.
bool EditorMessage(HWND dialog, GvArgEditor* editor, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const WORD code = HIWORD(wparam);
      if (IsRowControlId(id)) {
        const int row = RowOf(id);
        const int index = editor->top + row;
        const bool isName = (id - 112) % 4 == 0;
        if (code == kGotFocus) {
          SetMarker(dialog, editor, MarkerId(row));
          return true;
        }
        if (code == kFocusMoved) {
          if (editor->markerId == MarkerId(row)) SetMarker(dialog, editor, -1);
          return true;
        }
        if (index >= Count(editor)) return true;
        if (isName && code == EN_CHANGE && !g_filling) {
          wchar_t name[kNameLimit + 1] = L"";
          GetDlgItemTextW(dialog, id, name, kNameLimit + 1);
          GvRetrieveArgument& entry = editor->list->entries[index];
          memset(entry.name, 0, sizeof entry.name);
          wcsncpy(entry.name, name, kNameLimit);
          return true;
        }
        if (!isName && code == CBN_SELCHANGE) {
          const LRESULT selected = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
          if (selected >= 0 && selected < 12) editor->list->entries[index].type = kTypes[selected].code;
          return true;
        }
        return false;
      }
      switch (id) {
        case kFocusLeft:
          SetMarker(dialog, editor, -1);
          return true;
        case kAdd:
          Add(dialog, editor);
          return true;
        case kInsert:
          Insert(dialog, editor);
          return true;
        case kDelete:
          Delete(dialog, editor);
          return true;
        default:
          return false;
      }
    }
    case WM_VSCROLL:
      if (reinterpret_cast<HWND>(lparam) == GetDlgItem(dialog, kScrollBar) || !lparam) {
        Scroll(dialog, editor, LOWORD(wparam), static_cast<short>(HIWORD(wparam)));
        return true;
      }
      return false;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item->CtlType != ODT_STATIC) return false;
      DrawMarker(dialog, editor, item);
      return true;
    }
    default:
      return false;
  }
}

// The keys of a row control: true when consumed.
bool RowKey(HWND window, WPARAM key) {
  HWND dialog = GetParent(window);
  const int id = GetDlgCtrlID(window);
  const int row = RowOf(id);
  const bool isName = (id - 112) % 4 == 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  auto* editor = static_cast<GvArgEditor*>(pgvDialogPropertyGet(dialog, kProperty));
  auto scroll = [dialog](int request) {
    SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(request, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, kScrollBar)));
  };
  auto nameVisible = [dialog](int r) { return r < kRows && IsWindowVisible(GetDlgItem(dialog, NameId(r))); };
  switch (key) {
    case VK_TAB:
      if (shift) {
        if (isName && row == 0) {
          if (editor && editor->top == 0) SetFocus(GetDlgItem(dialog, IDCANCEL));
          else scroll(SB_LINEUP);
        } else if (isName) {
          SetFocus(GetDlgItem(dialog, TypeId(row - 1)));
        } else {
          FocusName(dialog, row);
        }
      } else if (isName) {
        SetFocus(GetDlgItem(dialog, TypeId(row)));
      } else if (row < kRows - 1) {
        if (nameVisible(row + 1)) FocusName(dialog, row + 1);
        else SetFocus(GetDlgItem(dialog, kAdd));
      } else if (editor && editor->top + kRows >= Count(editor)) {
        SetFocus(GetDlgItem(dialog, kAdd));
      } else {
        scroll(SB_LINEDOWN);
      }
      return true;
    case VK_RETURN:
      PostMessageW(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
      return true;
    case VK_PRIOR:
      scroll(SB_PAGEUP);
      return true;
    case VK_NEXT:
      scroll(SB_PAGEDOWN);
      return true;
    case VK_HOME:
    case VK_END:
      if (!ctrl) return false;
      scroll(key == VK_HOME ? SB_TOP : SB_BOTTOM);
      return true;
    case VK_UP:
      if (row > 0) FocusName(dialog, row - 1);
      else scroll(SB_LINEUP);
      return true;
    case VK_DOWN:
      if (row < kRows - 1) {
        if (nameVisible(row + 1)) FocusName(dialog, row + 1);
      } else {
        scroll(SB_LINEDOWN);
      }
      return true;
    case VK_INSERT:
    case VK_DELETE:
      if (!ctrl) return false;
      SendMessageW(dialog, WM_COMMAND, key == VK_INSERT ? kInsert : kDelete, 0);
      return true;
    default:
      return false;
  }
}

LRESULT RowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, WNDPROC base) {
  HWND dialog = GetParent(window);
  const int id = GetDlgCtrlID(window);
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    case WM_SETFOCUS:
      if (!IsRowControl(dialog, reinterpret_cast<HWND>(wparam))) SendMessageW(dialog, WM_COMMAND, kFocusLeft, 0);
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, kGotFocus), reinterpret_cast<LPARAM>(window));
      break;
    case WM_KILLFOCUS:
      if (IsRowControl(dialog, reinterpret_cast<HWND>(wparam)))
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, kFocusMoved), reinterpret_cast<LPARAM>(window));
      break;
    case WM_KEYDOWN:
      if (RowKey(window, wparam)) return 0;
      break;
    case WM_KEYUP:
    case WM_CHAR:
      if (wparam == 9 || wparam == 13 || wparam == 33 || wparam == 34) return 0;
      if (GetKeyState(VK_CONTROL) < 0 && (wparam == 35 || wparam == 36 || wparam == 45 || wparam == 46)) return 0;
      break;
    default:
      break;
  }
  return base ? CallWindowProcW(base, window, message, wparam, lparam)
              : DefWindowProcW(window, message, wparam, lparam);
}

GvRetrieveArgumentList* CopyBlock(const GvRetrieveArgumentList* list, KCPOOL pool, KCSUBPOOL sub) {
  if (!list || list->count <= 0) return nullptr;
  GvRetrieveArgumentList* copy = NewBlock(pool, sub, list->count);
  if (!copy) return nullptr;
  memcpy(copy, list, BlockBytes(list->count));
  return copy;
}

uint8_t BlockCode(int16_t type) {
  static const int16_t kOrder[] = {GV_ARGUMENT_NUMBER, GV_ARGUMENT_STRING, GV_ARGUMENT_DATETIME,
                                   GV_ARGUMENT_DATE,   GV_ARGUMENT_TIME,   GV_ARGUMENT_DECIMAL};
  const int16_t base = static_cast<int16_t>(type & ~GV_ARGUMENT_LIST);
  for (int i = 0; i < 6; ++i)
    if (kOrder[i] == base) return static_cast<uint8_t>(2 * i + 1 + ((type & GV_ARGUMENT_LIST) ? 1 : 0));
  return 1;
}

}  // namespace

GvRetrieveArgumentList* pgvCopyArgumentBlock(const GvRetrieveArgumentList* list, KCPOOL pool, KCSUBPOOL sub,
                                             int spare) {
  if (!list || list->count <= 0 || spare < 0) return nullptr;
  GvRetrieveArgumentList* copy = NewBlock(pool, sub, list->count + spare);
  if (copy) memcpy(copy, list, BlockBytes(list->count));
  return copy;
}

GvRetrieveArgumentList* pgvReportArgumentBlock(GvPainterContext* painter) {
  const GvDataDefinition* data = painter && painter->layout ? painter->layout->data : nullptr;
  if (!data || !data->arguments || data->arguments->count <= 0) return nullptr;
  const GvArgumentList* arguments = data->arguments;
  GvRetrieveArgumentList* block = NewBlock(painter->pool, painter->subPool, arguments->count);
  if (!block) return nullptr;
  for (int i = 0; i < arguments->count; ++i) {
    GvRetrieveArgument& entry = block->entries[i];
    if (arguments->entries[i].name) wcsncpy(entry.name, arguments->entries[i].name, 127);
    entry.type = BlockCode(arguments->entries[i].type);
    if (arguments->entries[i].value) wcsncpy(entry.value, arguments->entries[i].value, 99);
  }
  SetCount(block, arguments->count);
  return block;
}

GvArgEditor* pgvNewArgEditor(const GvRetrieveArgumentList* existing, KCSUBPOOL subPool, SyIdeContext* ide,
                             KCPOOL pool) {
  if (!pool) return nullptr;
  auto* editor = static_cast<GvArgEditor*>(KcPoolAlloc(pool, sizeof(GvArgEditor), subPool));
  if (!editor) return nullptr;
  memset(editor, 0, sizeof *editor);
  editor->ide = ide;
  editor->caption = L"";
  editor->pool = pool;
  editor->subPool = subPool;
  editor->markerId = -1;
  const int count = existing && existing->count > 0 ? existing->count : 0;
  editor->capacity = static_cast<int16_t>(count + kGrowth);
  editor->list = NewBlock(pool, subPool, editor->capacity);
  if (!editor->list) {
    KcPoolFree(pool, editor);
    return nullptr;
  }
  if (count) {
    memcpy(editor->list->entries, existing->entries, sizeof(GvRetrieveArgument) * static_cast<size_t>(count));
    SetCount(editor->list, count);
  } else {
    NewArgument(&editor->list->entries[0]);
    SetCount(editor->list, 1);
  }
  editor->marker = LoadMarker();
  return editor;
}

void pgvFreeArgEditor(GvArgEditor* editor) {
  if (!editor) return;
  if (editor->list) KcPoolFree(editor->pool, editor->list);
  if (editor->marker) DeleteObject(editor->marker);
  KcPoolFree(editor->pool, editor);
}

int pgvRunArgDialog(GvArgEditor* editor, HWND owner) {
  if (!editor) return 0;
  const int ended =
      KcDialogBoxParam(kxgvd::Module(), kTemplate, owner, PGV_ArgDlgProc, reinterpret_cast<LPARAM>(editor));
  return ended == 1 ? 1 : 0;
}

GvRetrieveArgumentList* pgvEditArguments(HWND owner, SyIdeContext* ide, const wchar_t* caption,
                                         const GvRetrieveArgumentList* arguments, KCPOOL pool, KCSUBPOOL subPool,
                                         int* ok) {
  if (ok) *ok = 0;
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  GvArgEditor* editor = pgvNewArgEditor(arguments, subPool, ide, pool);
  SetCursor(was);
  if (!editor) return nullptr;
  editor->caption = caption ? caption : L"";
  GvRetrieveArgumentList* result = nullptr;
  if (pgvRunArgDialog(editor, owner) == 1) {
    if (ok) *ok = 1;
    result = CopyBlock(editor->list, pool, subPool);
  }
  pgvFreeArgEditor(editor);
  return result;
}

GvRetrieveArgumentList* pgvEditReportArguments(HWND owner, GvPainterContext* painter, int* ok) {
  if (ok) *ok = 0;
  if (!painter) return nullptr;
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  GvRetrieveArgumentList* current = pgvReportArgumentBlock(painter);
  GvArgEditor* editor = pgvNewArgEditor(current, painter->subPool, painter->ide, painter->pool);
  if (current) KcPoolFree(painter->pool, current);
  SetCursor(was);
  if (!editor) return nullptr;
  editor->painter = painter;
  editor->caption = painter->displayName;
  GvRetrieveArgumentList* result = nullptr;
  if (pgvRunArgDialog(editor, owner) == 1) {
    if (ok) *ok = 1;
    result = CopyBlock(editor->list, painter->pool, painter->subPool);
  }
  pgvFreeArgEditor(editor);
  return result;
}

int pgvRetrievalArgumentsCommand(GvPainterContext* painter, HWND owner) {
  if (!painter || !painter->layout || !painter->layout->data) return 0;
  int ok = 0;
  GvRetrieveArgumentList* edited = pgvEditReportArguments(owner, painter, &ok);
  if (!ok) return 0;
  const int changed = pgvReplaceRetrievalArguments(painter, edited);
  // Not taken though different: the report's statement names an argument the list lacks.
  GvArgumentList* wanted = pgvArgumentsFromBlock(painter, edited);
  const bool differs = !pgvSameArguments(wanted, painter->layout->data->arguments);
  pgvFreeArgumentList(painter, wanted);
  if (!changed && differs)
    SyMessageBox(painter->ide, owner, painter->displayName, MB_OK | MB_ICONERROR, kxgvd::Module(), kNotTaken);
  if (edited) KcPoolFree(painter->pool, edited);
  return changed;
}

extern "C" INT_PTR CALLBACK PGV_ArgDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* editor = reinterpret_cast<GvArgEditor*>(lparam);
    if (!pgvDialogPropertyOpen(dialog, kProperty, editor)) return FALSE;
    Start(dialog, editor, true);
    return FALSE;
  }
  if (message == WM_DESTROY) {
    pgvDialogPropertyRemove(dialog, kProperty);
    return FALSE;
  }
  auto* editor = static_cast<GvArgEditor*>(pgvDialogPropertyGet(dialog, kProperty));
  if (!editor) return message == WM_COMMAND ? TRUE : FALSE;
  if (message == WM_COMMAND) {
    switch (LOWORD(wparam)) {
      case IDOK:
        if (!CheckNames(dialog, editor)) return TRUE;
        DropUnnamed(editor->list);
        if (Count(editor) == 0) {
          KcPoolFree(editor->pool, editor->list);
          editor->list = nullptr;
          editor->capacity = 0;
        }
        EndDialog(dialog, 1);
        return TRUE;
      case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
      case kHelp:
        SyShowHelp(editor->ide, kHelpTopic);
        return TRUE;
      default:
        break;
    }
  }
  return EditorMessage(dialog, editor, message, wparam, lparam) ? TRUE : FALSE;
}

extern "C" INT_PTR CALLBACK PGV_QFXargsDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* record = static_cast<GvArgPage*>(KcDlgSetData(page, lparam));
    if (record && record->head.painter) {
      GvPainterContext* painter = record->head.painter;
      GvRetrieveArgumentList* current = pgvReportArgumentBlock(painter);
      GvArgEditor* editor = pgvNewArgEditor(current, record->head.subPool, painter->ide, painter->pool);
      if (current) KcPoolFree(painter->pool, current);
      if (editor) {
        editor->painter = painter;
        editor->caption = painter->displayName;
        record->editor = editor;
        record->marker = editor->marker;
        Start(page, editor, false);
        ShowWindow(GetDlgItem(page, IDOK), SW_HIDE);
        ShowWindow(GetDlgItem(page, IDCANCEL), SW_HIDE);
        ShowWindow(GetDlgItem(page, kHelp), SW_HIDE);
        SendMessageW(GetParent(page), GV_PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
      }
    }
    KcDlgDefaultMessage(page, message);
    return TRUE;
  }
  auto* record = static_cast<GvArgPage*>(KcDlgGetData(page));
  GvArgEditor* editor = record ? record->editor : nullptr;
  INT_PTR answer = FALSE;
  if (!editor) {
    answer = message == WM_COMMAND ? TRUE : FALSE;
  } else if (message == WM_NOTIFY) {
    const auto* notice = reinterpret_cast<const NMHDR*>(lparam);
    if (notice->code == static_cast<UINT>(PSN_HELP)) {
      SyShowHelp(record->head.ide, kHelpTopic);
      answer = TRUE;
    } else if (notice->code == static_cast<UINT>(PSN_APPLY) || notice->code == static_cast<UINT>(PSN_KILLACTIVE)) {
      LRESULT result = 0;
      const bool dirty = KcPropPageIsDirty(page) != 0;
      if (IsWindowVisible(GetParent(page)) && (dirty || !(record->head.flags & GV_PAGE_SKIP_UNCHANGED))) {
        if (!CheckNames(page, editor)) {
          result = 1;
        } else if (notice->code == static_cast<UINT>(PSN_APPLY) && dirty) {
          if (record->head.update) record->head.update(&record->head);
          SendMessageW(GetParent(page), GV_PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
        }
      }
      SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
      answer = TRUE;
    }
  } else {
    if (message == WM_COMMAND) KcDlgCommand(page, message, wparam, lparam);
    answer = EditorMessage(page, editor, message, wparam, lparam) ? TRUE : FALSE;
  }
  KcDlgDefaultMessage(page, message);
  return answer;
}

extern "C" LRESULT CALLBACK PGV_SubClassArgEditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return RowProc(window, message, wparam, lparam, g_editBase);
}

extern "C" LRESULT CALLBACK PGV_SubClassArgComboProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return RowProc(window, message, wparam, lparam, g_comboBase);
}

extern "C" void __stdcall pgvInvokeArgsUpdate(GvArgPage* page) {
  if (!page || !page->head.painter || !page->editor) return;
  GvPainterContext* painter = page->head.painter;
  GvRetrieveArgumentList* copy = CopyBlock(page->editor->list, painter->pool, painter->subPool);
  DropUnnamed(copy);
  if (pgvReplaceRetrievalArguments(painter, copy && copy->count > 0 ? copy : nullptr))
    page->head.flags |= GV_PAGE_SKIP_UNCHANGED;
  if (copy) KcPoolFree(painter->pool, copy);
}

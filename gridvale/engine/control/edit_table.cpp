// The edit-control table: one entry per distinct editor a report needs, shared by the
// columns that need exactly it, and the placement of the current cell's editor.
#include "control/edit_table.h"

#include <string.h>
#include <wctype.h>

#include <algorithm>
#include <string>

#include "control/cell_editor_internal.h"
#include "control/control_object.h"
#include "control/editor_service.h"
#include "control/paint_cells_internal.h"
#include "control/paint_service.h"
#include "control/richtext_host.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/notify.h"
#include "expr/attr_eval.h"
#include "core/loader_requests.h"
#include "core/gob_record.h"
#include "kxcommon/kc_maskedit.h"
#include "kxcommon/kc_pool.h"
#include "layout/colours.h"
#include "layout/screen_renderer.h"
#include "model/gridvale.h"
#include "ole/ink_edit_service.h"
#include "rowdata/accept_text.h"
#include "rowdata/code_tables.h"
#include "rowdata/row_edit.h"
#include "rowstore/table_data.h"

namespace {

// Aliases for the kind bits of an edit code. The bits above them are options whose meaning depends
// on the kind: 0x10000000 gives a list its vertical scroll bar, makes a plain edit a password
// field and makes a masked edit read-only. An option bit therefore has to be tested together with
// its kind.
constexpr uint32_t kCodeEdit = GV_EDIT_STYLE_EDIT, kCodeDdlb = GV_EDIT_STYLE_DDLB, kCodeCheck = GV_EDIT_STYLE_CHECKBOX,
                   kCodeRadio = GV_EDIT_STYLE_RADIOBUTTONS, kCodeDddw = GV_EDIT_STYLE_DDDW,
                   kCodeMask = GV_EDIT_STYLE_EDITMASK, kCodeInk = GV_EDIT_STYLE_INKEDIT,
                   kCodeRich = GV_EDIT_STYLE_RICHEDIT;
constexpr uint32_t kChildStyle = 0x46000000u;  // WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
// An editor's control id is its entry index plus this, so entry 0 has id 10.
constexpr int kIdBase = 10;
constexpr uint32_t kStateReadOnly = 0x10u;  // the report takes no typing
constexpr uint32_t kMaskKeyEvents = 0x4u;   // the host hears of keys typed into the editor

// The table is one pool block that takeEntry reallocates to grow, so a table or entry pointer can
// go stale whenever an entry is added. Keep the index across such a call and look the entry up
// again.
GVEditTable* tableOf(GVInstance* instance) { return static_cast<GVEditTable*>(instance->editTable); }

// The text in the entry's editor window, or null.
wchar_t* windowText(GVInstance* instance, HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  const int length = GetWindowTextLengthW(window);
  // One more character than the length, for the terminator: a text of 5 needs 6. The caller owns
  // the block and gives it back with KcPoolFree.
  auto* text = static_cast<wchar_t*>(gvInstanceAlloc(instance, (static_cast<size_t>(length) + 1) * sizeof(wchar_t)));
  if (text) GetWindowTextW(window, text, length + 1);
  return text;
}

bool isCurrentColumn(GVInstance* instance, const GVColumnGobRecord* column) {
  int32_t row = -1;
  return column && gvcells::CurrentColumn(instance, &row) == column;
}

// The window class and styles an edit-style code asks for.
struct EditorShape {
  const wchar_t* className = nullptr;  // null: no window
  // These two are more than creation arguments: gvCreateEditControl compares them with those of
  // existing entries to decide whether a column can share one. A new option that changes the
  // editor has to show up here or in the code, or unlike columns would share a window.
  uint32_t style = 0, exStyle = 0;
  uint32_t popupStyle = 0, popupExStyle = 0;  // drop-downs: the pop-up
  bool popup = false;
};

// What drop-down lists and reports share: a pop-up, the edit's case, and an edit window
// only when their text may be typed (else the engine's static).
void dropDownShape(EditorShape& shape, uint32_t code, bool rtl, uint32_t rtlPopupBit, uint32_t upperBit,
                   uint32_t lowerBit) {
  // The two case bits come in as parameters because lists and reports keep them at different
  // places in the code. When both are set, upper case wins. The scroll options are added by
  // shapeOf afterwards.
  shape.popup = true;
  shape.popupStyle = WS_POPUP | WS_BORDER;
  shape.style = rtl ? 0x46000006u : 0x46000004u;
  if (rtl) {
    shape.exStyle = 0x3000;
    shape.popupExStyle = 0x6000;
    shape.popupStyle |= rtlPopupBit;
  }
  if (code & upperBit) shape.style |= ES_UPPERCASE;
  else if (code & lowerBit) shape.style |= ES_LOWERCASE;
}

void finishDropDownShape(EditorShape& shape, bool editable) {
  if (editable) {
    shape.className = L"edit";
  } else {
    // The static takes the bare child style, which drops the case, alignment and scroll bits
    // gathered so far. That is why this step comes last in both drop-down branches; the pop-up's
    // own styles are left as they are.
    shape.className = GV_WINDOW_CLASS_STATIC;
    shape.style = kChildStyle;
  }
}

// Turns a code into window class and styles without creating anything. The kinds are tested in a
// fixed order and the first match decides. The last branch takes whatever is left, so an ink
// column in a report without a window gets a plain edit's shape here.
EditorShape shapeOf(GVInstance* instance, const GVColumnGobRecord* column, uint32_t code) {
  EditorShape shape;
  const bool rtl = (column->head.flags & GV_GOB_FLAG_RIGHTTOLEFT) != 0;
  const int alignment = column->alignment ? gvAttrLong(instance, column->alignment) : 0;
  if (code & kCodeDdlb) {
    dropDownShape(shape, code, rtl, 0x4, 0x2000000u, 0x1000000u);
    if (code & 0x80000000u) shape.popupStyle |= 0x1;
    if (code & 0x8000000u) shape.popupStyle |= 0x2;
    if (code & 0x10000000u) shape.popupStyle |= WS_VSCROLL;
    if (code & 0x20000000u) shape.style |= ES_AUTOHSCROLL;
    finishDropDownShape(shape, (code & 0x40000000u) != 0);
  } else if (code & kCodeDddw) {
    // The options of a drop-down report are not at a list's positions: the vertical scroll bar is
    // 0x20000000 here and 0x10000000 there, and typing is allowed by 0x80000000 here and by
    // 0x40000000 there.
    dropDownShape(shape, code, rtl, 0x800, 0x8000000u, 0x4000000u);
    if (code & 0x10000000u) shape.popupStyle |= 0x20;
    if (code & 0x40000000u) shape.style |= ES_AUTOHSCROLL;
    if (code & 0x20000000u) shape.popupStyle |= WS_VSCROLL;
    if (code & 0x2000000u) shape.popupStyle |= WS_HSCROLL;
    if (code & 0x1000000u) shape.popupStyle |= WS_HSCROLL | 0x1;
    finishDropDownShape(shape, (code & 0x80000000u) != 0);
  } else if (code & kCodeMask) {
    shape.className = KC_MASKEDIT_CLASS;
    shape.style = 0x46000084u;
    // Right-to-left counts as right alignment and is tested first, so a centred column in a
    // right-to-left report object still gets the right-aligned style.
    if (alignment == 1 || rtl) shape.style = 0x46000086u;
    else if (alignment == 2) shape.style = 0x46000085u;
  } else if (code & (kCodeCheck | kCodeRadio)) {
    // drawn by the paint service; no window
  } else {
    shape.className = L"edit";
    shape.style = rtl ? 0x46000006u : 0x46000004u;
    if (rtl) shape.exStyle = 0x3000;
    if (code & 0x80000000u) shape.style |= ES_UPPERCASE;
    else if (code & 0x40000000u) shape.style |= ES_LOWERCASE;
    if (code & 0x8000000u) shape.style |= ES_AUTOHSCROLL;
    if (code & 0x4000000u) shape.style |= ES_AUTOVSCROLL;
    if (code & 0x200000u) shape.style |= ES_READONLY;
    if (code & 0x2000000u) shape.style |= WS_HSCROLL;
    if (code & 0x1000000u) shape.style |= WS_VSCROLL;
    if (alignment == 1) shape.style |= ES_RIGHT;
    else if (alignment == 2) shape.style |= ES_CENTER;
    // Must follow the alignment step, because it clears the low three bits where the alignment and
    // multiline styles sit; a password edit has to be single-line. A right-aligned column goes
    // from 0x46000004 to 0x46000006 and ends as 0x46000020, plus any scroll or case bits.
    if (code & 0x10000000u) shape.style = (shape.style & ~0x7u) | ES_PASSWORD;
  }
  return shape;
}

// The masked edit's data kind for a column type.
int maskKind(int type) {
  // Types not listed, among them the 1 that columnType falls back to, are edited as strings.
  switch (type) {
    case 2:
    case 11:
    case 12:
    case 13:
      return KC_MASK_NUMBER;
    case 3:
      return KC_MASK_DATETIME;
    case 4:
      return KC_MASK_DATE;
    case 5:
      return KC_MASK_TIME;
    case 10:
      return KC_MASK_DECIMAL;
    default:
      return KC_MASK_STRING;
  }
}

int columnType(GVInstance* instance, const GVColumnGobRecord* column) {
  const GVTableData* data = instance->rowData;
  // Column numbers count from 1 up to and including ColumnCount(). Without row data, or with a
  // number outside that range, the answer is 1, which maskKind turns into a string mask.
  if (!data || column->columnNumber < 1 || column->columnNumber > data->ColumnCount()) return 1;
  return data->columns[column->columnNumber].type;
}

// The column's mask text evaluated at the current row (a pool text, or null).
wchar_t* maskText(GVInstance* instance, const GVColumnGobRecord* column) {
  const auto* settings = static_cast<const GVEditMaskSettings*>(column->editSettings);
  if (!settings || !settings->mask) return nullptr;
  const wchar_t* text = gvEvalAttrString(instance, settings->mask);
  // The evaluated text is duplicated, so the caller owns the result and frees it to the instance's
  // pool. A column without settings or mask, or whose mask evaluates to null, yields null, and
  // callers must allow for that.
  return text ? gvInstanceStrDup(instance, text) : nullptr;
}

// The spin range "min<separator>max" (any characters between the two numbers).
void spinRange(const GVEditMaskSettings* settings, KcEditMaskCreateInfo* info) {
  // Set before the range is looked at, so a column with no range still has a usable step; zero or
  // a negative step becomes 1.
  info->spinIncrement = settings->spinIncrement > 0 ? settings->spinIncrement : 1;
  if (!settings->spinRange) return;
  const wchar_t* text = settings->spinRange;
  wchar_t* end = nullptr;
  const long minimum = wcstol(text, &end, 10);
  // No number was read at the start. The bounds keep the values the caller's reset gave them, as
  // they also do when the second number is missing: they are stored together or not at all.
  if (!end || end == text) return;
  while (*end && !iswdigit(*end) && *end != L'-') ++end;
  // For "0~100" the first read stops at "~", the loop steps over it and the second read starts at
  // "100", giving 0 and 100. The loop also stops at a minus sign, so "-5~-1" gives -5 and -1.
  const wchar_t* second = end;
  const long maximum = wcstol(second, &end, 10);
  if (end == second) return;
  info->spinMinimum = minimum;
  info->spinMaximum = maximum;
}

void fillMaskInfo(GVInstance* instance, const GVColumnGobRecord* column, uint32_t code, const wchar_t* mask,
                  const wchar_t* text, KcEditMaskCreateInfo* info) {
  *info = KcEditMaskCreateInfo{};
  // The create info serves both forms of masked edit: the window made in createWindows and the
  // windowless object made in gvCreateEditControl. The mask and text pointers are stored as given,
  // and the callers free the mask only after the create call has returned.
  info->pool = instance->pool;
  info->subPool = instance->subPool;
  info->mask = mask;
  info->dataKind = maskKind(columnType(instance, column));
  if (code & 0x20000000u) info->options |= KC_MASK_SPIN;
  if (code & 0x10000000u) info->options |= KC_MASK_READONLY;
  if (code & 0x40000000u) info->options |= KC_MASK_AUTOSKIP;
  if (code & 0x8000000u) info->options |= KC_MASK_CODETABLE;
  // Spin buttons win over the calendar: a code with both 0x20000000 and 0x2000000 gets
  // KC_MASK_SPIN alone.
  if ((code & 0x2000000u) && !(code & 0x20000000u)) info->options |= KC_MASK_CALENDAR;
  if (const auto* settings = static_cast<const GVEditMaskSettings*>(column->editSettings)) {
    spinRange(settings, info);
    // The order of this array is the order of calendarColors: text, title text, trailing text,
    // background, title background. Each goes through gvSystemColorWord, since a setting may name
    // a system colour instead of holding a plain one.
    const int32_t colours[5] = {settings->textColor, settings->titleTextColor, settings->trailingTextColor,
                                settings->backColor, settings->titleBackColor};
    for (int i = 0; i < 5; ++i) info->calendarColors[i] = gvSystemColorWord(static_cast<uint32_t>(colours[i]));
  }
  const int alignment = column->alignment ? gvAttrLong(instance, column->alignment) : 0;
  info->alignment = alignment == 1 ? KC_MASK_ALIGN_RIGHT : alignment == 2 ? KC_MASK_ALIGN_CENTER : 0;
  // The alignment travels twice, in its own field and among the options, so the two have to be
  // kept equal.
  info->options |= info->alignment;
  info->text = text;
}

// Frees what a released entry holds; its slot stays in the table.
void freeEntry(GVInstance* instance, int index) {
  // Called when the last column lets go of an entry and for each entry when the table is
  // destroyed. The slot is cleared and not removed, because columns refer to entries by index and
  // removing one would shift those after it.
  GVEditEntry* entry = gvEditEntryAt(instance, index);
  if (!entry) return;
  if (entry->brush) DeleteObject(entry->brush);
  if (entry->dropDownWindow && IsWindow(entry->dropDownWindow)) DestroyWindow(entry->dropDownWindow);
  // The pop-up showing this child has been destroyed just above, so the child is first checked to
  // be still known before it is destroyed.
  if (entry->dropDownInstance && gvIsKnownInstance(entry->dropDownInstance)) gvDestroyInstance(entry->dropDownInstance);
  if (entry->maskObject) KcEditMaskDestroy(entry->maskObject);
  if (entry->inkHost) {
    gvDeleteInkEditor(entry->inkHost);
    // The edit window came from the ink host, which has just been deleted. Clearing the handle
    // keeps the DestroyWindow below from being applied to it.
    entry->editWindow = nullptr;
  }
  if (entry->editWindow && IsWindow(entry->editWindow)) DestroyWindow(entry->editWindow);
  if (entry->pendingText) KcPoolFree(instance->pool, entry->pendingText);
  // This bit outlives the clearing so that takeEntry goes on passing over the slot. It is also why
  // code comparisons elsewhere mask it out.
  const uint32_t keep = entry->editCode & GV_EDIT_ENTRY_NO_REUSE;
  *entry = GVEditEntry{};
  entry->editCode = keep;
  // The instance must not go on naming a destroyed window as its editor. A left edge of -1 in
  // editRect means that no editor is placed, which gvPositionEditControl and gvEditMaskButtonHit
  // both test.
  if (instance->currentEdit == index) {
    instance->currentEdit = -1;
    instance->editWindow = nullptr;
    instance->editRect.left = -1;
  }
}

// A free entry, or a new zeroed one at the end; -1 when the table cannot grow.
int takeEntry(GVInstance* instance, bool freeOnesToo) {
  // With freeOnesToo, the first slot with a use count of 0 and no GV_EDIT_ENTRY_NO_REUSE bit is
  // handed out again. The slot still counts as free until the caller sets useCount, so that has to
  // happen before anything else can ask for an entry.
  GVEditTable* table = tableOf(instance);
  if (table && freeOnesToo)
    for (int i = 0; i < table->count; ++i)
      if (table->entries[i].useCount == 0 && !(table->entries[i].editCode & GV_EDIT_ENTRY_NO_REUSE)) return i;
  const int count = table ? table->count : 0;
  // Columns store the index as int16_t, whose largest value is 32767. Stopping at 0x7FF0 (32752)
  // entries makes 32751 the last index, so the casts to int16_t keep the value and -1 stays free
  // to mean no entry.
  if (count >= 0x7FF0) return -1;
  // Compiled column records hold entry 0 until the table exists: none holds one yet.
  if (!table && instance->rowData && instance->rowData->columnGobIndex)
    for (int16_t i = 0; i < instance->rowData->columnGobCount; ++i)
      if (GVGobRecord* record = instance->rowData->columnGobIndex[i]; record && record->kind == GV_GOB_COLUMN)
        reinterpret_cast<GVColumnGobRecord*>(record)->editIndex = -1;
  // The entries follow the header in the same block, so the size is the header up to the array
  // plus one entry more than there are now.
  const size_t bytes = offsetof(GVEditTable, entries) + sizeof(GVEditEntry) * (static_cast<size_t>(count) + 1);
  auto* grown = static_cast<GVEditTable*>(table ? KcPoolRealloc(instance->pool, table, bytes, instance->subPool)
                                                : gvInstanceAlloc(instance, bytes));
  if (!grown) return -1;
  grown->count = static_cast<uint16_t>(count + 1);
  // Growing does not clear the added space, and a stray handle left there would later be destroyed
  // by freeEntry.
  grown->entries[count] = GVEditEntry{};
  instance->editTable = grown;
  return count;
}

void subclass(GVEditEntry* entry, HWND window) {
  // Puts gvEditCtrlWndProc in front of the window's own procedure, which is kept in the entry. The
  // attach message is sent last, so it arrives at the new procedure when the old one is already
  // recorded.
  entry->oldWindowProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&gvEditCtrlWndProc)));
  SendMessageW(window, GV_EDIT_ATTACH, 0, 0);
}

void markProperty(HWND window, intptr_t value) {
  // The value depends on the window: editors and drop-down lists carry their entry index, while
  // the pop-up of a drop-down report carries its parent's window handle. Code that reads the
  // property must know which kind it has.
  SetPropW(window, MAKEINTATOM(gvModule().notifyAtom), reinterpret_cast<HANDLE>(value));
}

bool nestedOrLabel(const GVInstance* instance) {
  // For these reports createWindows makes no window for a plain edit; the entry exists all the
  // same, with its colour, styles and brush.
  return (instance->style & GV_STYLE_NESTED) || (instance->modeFlags & (GV_MODE_NESTED_CHILD | GV_MODE_HAS_NESTED)) ||
         instance->presentationStyle == GV_PRESENTATION_LABEL;
}

// The drop-down report's child: a report source in a library folder, else nothing
// (report files and libraries come with their loaders).
GVInstance* loadDropDownReport(GVInstance* instance, const GVColumnGobRecord* column) {
  const auto* settings = static_cast<const GVDddwSettings*>(column->editSettings);
  if (!settings || !settings->name) return nullptr;
  // A report loaded from a report file finds its drop-down reports in the file.
  if (GVInstance* fromFile = gvLoaderRequests().loadChild(instance, settings->name)) {
    // With the rows the file kept for it, when it kept some.
    gvLoaderRequests().loadKeptDropDownRows(instance, column, fromFile);
    return fromFile;
  }
  // Reached only when no report file supplied the child. The name alone is not enough then:
  // without a folder in the library list there is no child, and the pop-up is created with a null
  // one.
  if (!gvLibraryListHasFolder(instance)) return nullptr;
  return gvLoadReportSourceFromFolder(instance, settings->name);
}

void createWindows(GVInstance* instance, GVColumnGobRecord* column, int index, uint32_t code, const EditorShape& shape,
                   const wchar_t* savedText) {
  GVEditEntry* entry = gvEditEntryAt(instance, index);
  HWND parent = instance->window;
  HINSTANCE module = gvModule().module;
  HMENU id = reinterpret_cast<HMENU>(static_cast<intptr_t>(index + kIdBase));
  const bool isStatic = shape.className && wcscmp(shape.className, GV_WINDOW_CLASS_STATIC) == 0;
  // Check boxes and radio buttons stop here through their null class name. Their entry stays in
  // use with a null editWindow, so whoever reads an entry must expect that.
  if (!shape.className || ((code & kCodeEdit) && nestedOrLabel(instance))) return;
  HWND window = nullptr;
  if (code & kCodeMask) {
    KcEditMaskRegisterClass();
    wchar_t* mask = maskText(instance, column);
    KcEditMaskCreateInfo info;
    fillMaskInfo(instance, column, code, mask, savedText, &info);
    // Like the other editors, it is created with no size and without WS_VISIBLE.
    // gvPositionEditControl gives it its place and shows it once its cell is current.
    window = CreateWindowExW(0, KC_MASKEDIT_CLASS, savedText ? savedText : L"", shape.style, 0, 0, 0, 0, parent, id,
                             module, &info);
    if (mask) KcPoolFree(instance->pool, mask);
  } else if (isStatic) {
    window = CreateWindowExW(0, GV_WINDOW_CLASS_STATIC, savedText ? savedText : L"", shape.style, 0, 0, 0, 0, parent,
                             id, module, instance);
  } else {
    window = CreateWindowExW(shape.exStyle, shape.className, savedText ? savedText : L"", shape.style, 0, 0, 0, 0,
                             parent, id, module, nullptr);
  }
  if (!window) return;
  // Creating a window sends messages, and code run by them could grow the table and move it, so
  // the entry is looked up again. The same is done after each pop-up is created.
  entry = gvEditEntryAt(instance, index);
  entry->editWindow = window;
  // The index goes on the window before subclassing, so it is already there when the new procedure
  // gets its first message.
  markProperty(window, index);
  subclass(entry, window);
  if (!shape.popup) return;
  // Comparing the masked bits with WS_EX_LAYOUTRTL alone asks for two things: the parent is
  // mirrored, and it does not carry WS_EX_NOINHERITLAYOUT. Only then is the pop-up mirrored too.
  const bool rtlLayout =
      (GetWindowLongW(parent, GWL_EXSTYLE) & (WS_EX_LAYOUTRTL | WS_EX_NOINHERITLAYOUT)) == WS_EX_LAYOUTRTL;
  const uint32_t popupEx = shape.popupExStyle | (rtlLayout ? WS_EX_LAYOUTRTL : 0);
  if (code & kCodeDdlb) {
    HWND list = CreateWindowExW(popupEx, GV_WINDOW_CLASS_LISTBOX, L"", shape.popupStyle, 0, 0, 0, 0, parent, nullptr,
                                module, instance);
    entry = gvEditEntryAt(instance, index);
    entry->dropDownWindow = list;
    if (list) {
      markProperty(list, index);
      if (GVEditService* service = instance->report ? instance->report->EditService() : nullptr)
        service->FillDropDownList(gvBuildValueList(instance, column->columnNumber), list, 0);
      if (isStatic) {
        // The static is given its pop-up's handle, with 0 for a list here and 1 for a report
        // below, then the column's right-to-left flag. An edit window gets neither message.
        SendMessageW(window, 1025, reinterpret_cast<WPARAM>(list), 0);
        SendMessageW(window, 1027, (column->head.flags & GV_GOB_FLAG_RIGHTTOLEFT) ? 1 : 0, 0);
      }
    }
    return;
  }
  // A drop-down report: its child report in a pop-up report control.
  GVInstance* child = loadDropDownReport(instance, column);
  uint32_t popupStyle = shape.popupStyle | 0x12;
  if (!instance->window || (instance->style & GV_STYLE_DATA_ONLY)) popupStyle |= 0x400;
  HWND popup =
      gvCreateControlEx(popupEx, GV_WINDOW_CLASS_REPORT, L"", popupStyle, 0, 0, 0, 0, parent, nullptr, nullptr, child);
  entry = gvEditEntryAt(instance, index);
  entry->dropDownWindow = popup;
  // The entry now owns the child; freeEntry destroys it after the pop-up.
  entry->dropDownInstance = child;
  const auto* settings = static_cast<const GVDddwSettings*>(column->editSettings);
  entry->dropDownWidth = settings ? settings->percentWidth : 0;
  if (popup) markProperty(popup, reinterpret_cast<intptr_t>(parent));
  if (popup && isStatic) {
    SendMessageW(window, 1025, reinterpret_cast<WPARAM>(popup), 1);
    SendMessageW(window, 1027, (column->head.flags & GV_GOB_FLAG_RIGHTTOLEFT) ? 1 : 0, 0);
  }
}

// The editor's saved text and selection while its column moves to another entry.
struct SavedText {
  wchar_t* text = nullptr;
  DWORD start = 0, end = 0;
};

void saveText(GVInstance* instance, GVEditEntry* entry, SavedText* saved) {
  // The first text saved is kept. Entries without a window, such as check boxes, leave the
  // structure empty, and later steps take a null text to mean there is nothing to restore.
  if (saved->text || !entry->editWindow) return;
  saved->text = windowText(instance, entry->editWindow);
  SendMessageW(entry->editWindow, EM_GETSEL, reinterpret_cast<WPARAM>(&saved->start),
               reinterpret_cast<LPARAM>(&saved->end));
}

// The ink editor's rules: Enter makes a new line where the report says so; the cell
// edited is the current one, with its text colour and alignment at its row.
bool inkKeepsEnter(void* context) {
  auto* owner = static_cast<GVInstance*>(context);
  GVEditService* edits = owner->report ? owner->report->EditService() : nullptr;
  return edits && edits->EnterMakesNewLine() != 0;
}

bool inkCurrentCell(void* context, GVInkEditCell* cell) {
  auto* owner = static_cast<GVInstance*>(context);
  int32_t row = -1;
  GVColumnGobRecord* column = gvcells::CurrentColumn(owner, &row);
  // The answer is no unless the current column is an ink column, so the ink editor, which columns
  // share, is not told about a cell of another kind.
  if (!column || row < 0 || !(gvColumnEditCode(owner, column) & kCodeInk)) return false;
  // While this scope lives, attributes are evaluated at the cell's own data row: row 4 with
  // rowInDetail 1 is evaluated at row 5. It has to be set up before the colour and alignment are
  // read.
  GVEvalRowScope scope(owner, row + column->rowInDetail);
  cell->column = column;
  cell->row = row;
  cell->code = gvColumnEditCode(owner, column);
  cell->textColor = column->color ? gvResolveColor(static_cast<uint32_t>(gvAttrLong(owner, column->color))) : 0;
  cell->alignment = column->alignment ? gvAttrLong(owner, column->alignment) : 0;
  cell->readOnly = (owner->stateFlags & kStateReadOnly) != 0;
  return true;
}

// What the ink editor asks of the report: the key event the host asked for (the key and
// the Shift and Ctrl state), the drop-down toggle, the decimal separator, and releasing a
// button shown pressed (the control window repainted at once).
LRESULT inkReportRequest(void* context, int request, WPARAM key) {
  auto* owner = static_cast<GVInstance*>(context);
  switch (request) {
    case GV_INK_REPORT_KEY_EVENT:
      if (!(owner->eventMask & kMaskKeyEvents)) return 0;
      owner->eventArgs[0] = static_cast<uint32_t>(key);
      // A negative GetKeyState means the key is down. Shift counts 1 and Ctrl 2, so both together
      // give 3. The arguments have to be in place before the notification, which is when the host
      // can read them.
      owner->eventArgs[1] = (GetKeyState(VK_SHIFT) < 0 ? 1u : 0u) | (GetKeyState(VK_CONTROL) < 0 ? 2u : 0u);
      gvNotify(owner, GV_NOTIFY_KEYDOWN);
      return 1;
    case GV_INK_REPORT_TOGGLE_DROPDOWN: {
      GVEditService* edits = owner->report ? owner->report->EditService() : nullptr;
      return edits ? edits->ToggleDropDown(key) : 0;
    }
    case GV_INK_REPORT_DECIMAL:
      return owner->decimalChar;
    case GV_INK_REPORT_CLEAR_PRESSED:
      return gvEditReleasePressedButton(owner);
    case GV_INK_REPORT_SYSCHAR: {
      // The report's own system keys first, then the host's; a key either takes has its
      // system command swallowed.
      auto* control = static_cast<GVGridvaleCtrl*>(owner->control);
      if (control && control->OnSysKey(key)) return 1;
      // The window handle is taken before the host is notified, because the host may destroy the
      // report during the call. Afterwards the owner is touched only if the pair is still live,
      // and the return value comes from a local.
      HWND window = owner->window;
      owner->pendingSysChar = static_cast<uint16_t>(key);
      const bool taken = gvNotify(owner, GV_NOTIFY_SYSCHAR) != 0;
      if (gvIsLiveInstance(owner, window)) {
        if (taken) owner->stateFlags |= GV_STATE_SYSKEY_TAKEN;
        owner->pendingSysChar = 0;
      }
      return taken ? 1 : 0;
    }
    case GV_INK_REPORT_SYSCOMMAND:
      // Ends what GV_INK_REPORT_SYSCHAR may have begun: the flag set for a taken key is dropped
      // when the system command arrives, so it does not affect a later one.
      owner->stateFlags &= ~GV_STATE_SYSKEY_TAKEN;
      return 0;
    default:
      return 0;
  }
}

// The column's ink editor: the report's one ink entry, taken over and recoloured for this
// column, else a new entry over a new ink container. False when no ink control can be
// made (the column is then edited as a plain edit).
bool makeInkEntry(GVInstance* instance, GVColumnGobRecord* column, COLORREF color, uint32_t code) {
  uint32_t exStyle = 0;
  uint32_t style = gvInkEditorStyle(code, (column->head.flags & GV_GOB_FLAG_RIGHTTOLEFT) != 0, &exStyle);
  const bool ownBackground = !(instance->style & (GV_STYLE_NESTED | GV_STYLE_DATA_ONLY)) &&
                             !(instance->modeFlags & (GV_MODE_NESTED_CHILD | GV_MODE_HAS_NESTED));
  GVEditTable* table = tableOf(instance);
  int index = -1;
  // Any entry with an ink host will do, whatever its use count, as the report has one ink editor
  // for all its ink columns. When none is found the index stays -1, for which gvEditEntryAt
  // returns null, and the new-entry branch runs.
  for (int i = 0; table && i < table->count && index < 0; ++i)
    if (table->entries[i].inkHost) index = i;
  GVEditEntry* entry = gvEditEntryAt(instance, index);
  if (entry) {
    // Brush and pending text belong to the column edited before. The brush is replaced below, so
    // the old one must be deleted here or its handle would be lost.
    if (entry->brush) DeleteObject(entry->brush);
    if (entry->pendingText) KcPoolFree(instance->pool, entry->pendingText);
    entry->pendingText = nullptr;
    ++entry->useCount;
    style |= WS_VISIBLE;
  } else {
    // The host is made before the entry, so a system without the ink control costs no slot. If the
    // table then cannot grow, the host is deleted again, leaving the column unchanged in both
    // cases.
    GVAxInkEdit* host = gvNewInkEditor(instance->window);
    if (!host) return false;
    index = gvAppendEditEntry(instance);
    entry = gvEditEntryAt(instance, index);
    if (!entry) {
      gvDeleteInkEditor(host);
      return false;
    }
    entry->inkHost = host;
    entry->editWindow = host->EditWindow();
    host->SetReportRules(inkKeepsEnter, inkCurrentCell, instance);
    host->SetReportRequests(inkReportRequest);
    entry->useCount = 1;
    gvAttachInkEditor(host, instance->window, index);
  }
  entry->brush = ownBackground ? CreateSolidBrush(color) : nullptr;
  entry->backColor = color;
  entry->style = style;
  entry->exStyle = exStyle;
  entry->editCode = code;
  column->editIndex = static_cast<int16_t>(index);
  gvApplyInkEditSettings(static_cast<GVAxInkEdit*>(entry->inkHost), column, style, exStyle, color);
  return true;
}

// Makes an ink-edit column a plain edit column: its code (the ink edit's bits are the
// edit's) and its settings block, which every reader of a plain edit column takes as the
// edit's (format, focus rectangle), keeping the focus-rectangle option. False when the
// block cannot be made (the column is left as it was).
bool makePlainEditColumn(GVInstance* instance, GVColumnGobRecord* column) {
  // The new block is allocated before anything is altered, which is what lets a failure leave the
  // column as it was.
  auto* edit = static_cast<GVEditSettings*>(gvInstanceAlloc(instance, sizeof(GVEditSettings)));
  if (!edit) return false;
  if (const auto* ink = static_cast<const GVInkEditSettings*>(column->editSettings)) {
    edit->focusRectangle = static_cast<uint16_t>((ink->flags & GV_INKEDIT_FOCUSRECTANGLE) != 0);
    // The factoid is reached through the old block, so it is freed first and the block after it.
    KcPoolFree(instance->pool, ink->factoid);
    KcPoolFree(instance->pool, column->editSettings);
  }
  column->editSettings = edit;
  column->editStyle = (column->editStyle & ~static_cast<uint32_t>(kCodeInk)) | kCodeEdit;
  return true;
}

// True when the window is a system edit whose margins are both nought already: setting
// them again would make it lay its text out anew and ask the window server for its caret.
// Another class (which may not answer the question) always has them set.
bool marginsCleared(HWND window) {
  wchar_t name[8] = {};
  // The name is cut to fit the buffer, at most 7 characters, so a longer class name returns 7 and
  // fails the test for 4. The comparison ignores case because window class names do.
  if (GetClassNameW(window, name, 8) != 4 || lstrcmpiW(name, L"edit") != 0) return false;
  // The reply packs the left margin in the low word and the right one in the high word, so 0 means
  // both are nought.
  return SendMessageW(window, EM_GETMARGINS, 0, 0) == 0;
}

}  // namespace

int gvEditEntryCount(const GVInstance* instance) {
  const auto* table = instance ? static_cast<const GVEditTable*>(instance->editTable) : nullptr;
  return table ? table->count : 0;
}

GVEditEntry* gvEditEntryAt(GVInstance* instance, int index) {
  // The bounds check that the rest of the code leans on: -1, a column's mark for no entry, gives
  // null, as do a null instance and a table not yet made. The pointer holds until the table next
  // grows.
  GVEditTable* table = instance ? tableOf(instance) : nullptr;
  return table && index >= 0 && index < table->count ? &table->entries[index] : nullptr;
}

GVEditEntry* gvCurrentEditEntry(GVInstance* instance) {
  return instance ? gvEditEntryAt(instance, instance->currentEdit) : nullptr;
}

uint32_t gvColumnEditCode(GVInstance* instance, const GVColumnGobRecord* column) {
  if (!column) return 0;
  // A style set on the column wins. Without one, a column that has code table values gets
  // 0x40000002, and one without values is a plain edit. The result is the key by which entries are
  // matched, so it has to come out the same on each call for an unchanged column.
  if (column->editStyle & GV_EDIT_STYLE_MASK) return column->editStyle;
  const GVCodeTable* values = instance ? gvBuildValueList(instance, column->columnNumber) : nullptr;
  return values && values->count > 0 ? 0x40000002u : kCodeEdit;
}

uint32_t gvColumnEditKindAtRow(GVInstance* instance, int dataRow, int32_t columnId, const GVColumnGobRecord* column) {
  if (!column) return 0;
  if (instance && (instance->stateFlags & GV_STATE_QUERY_MODE)) {
    // With query sorting on, data row 0 is the sort row. There the current column is edited as a
    // drop-down list, and the others get 0x200000, which holds no editor kind. If no current
    // column is known, the column's ordinary code is used.
    const bool sortRow = instance->querySort && !dataRow;
    if (sortRow && instance->rowData) {
      const GVGobRecord* current = instance->rowData->CurrentColumnGob();
      if (current && current->kind == GV_GOB_COLUMN)
        return reinterpret_cast<const GVColumnGobRecord*>(current)->columnNumber == columnId ? kCodeDdlb : 0x200000u;
    }
    // In the criteria rows the override replaces the column's own editor with a plain edit;
    // 0x8000000 is the bit shapeOf reads as horizontal auto-scroll.
    if (!sortRow && (column->columnFlags & GV_COLUMN_CRITERIA_OVERRIDE_EDIT)) return 0x8000000u | kCodeEdit;
  }
  return gvColumnEditCode(instance, column);
}

COLORREF gvSystemColorWord(uint32_t color) {
  // The flags are tested in turn and the first one set decides. Without a flag, the low 24 bits
  // are the colour itself.
  if (color & 0x40000000u) return GetSysColor(COLOR_WINDOW);
  if (color & 0x2000000u) return GetSysColor(COLOR_WINDOWTEXT);
  if (color & 0x10000000u) return GetSysColor(COLOR_APPWORKSPACE);
  if (color & 0x4000000u) return GetSysColor(COLOR_BTNFACE);
  if (color & 0x8000000u) {
    // The low 24 bits are an index. Up to 127 it goes to GetSysColor; 128 to 131 pick from the
    // table; anything higher is white. So 0x8000081 has index 129 and gives 0x0000FF, which is
    // red, as a COLORREF keeps red in its low byte.
    const uint32_t index = color & 0xFFFFFFu;
    static const COLORREF links[4] = {0xFF0000, 0x0000FF, 0x800080, 0x800080};
    if (index >= 128 && index <= 131) return links[index - 128];
    if (index > 127) return 0xFFFFFF;
    return GetSysColor(static_cast<int>(index));
  }
  return color & 0xFFFFFFu;
}

int gvAppendEditEntry(GVInstance* instance) { return instance ? takeEntry(instance, false) : -1; }

// Gives the column an entry: its present one, a matching shared one, or a new one. With release 0
// a column that already holds a used entry of its code is left alone, so gvPositionEditControl can
// call this on each placement. With release set, the old entry is let go and the choice made anew,
// as is needed after a change to the column's style or colour.
void gvCreateEditControl(GVInstance* instance, GVColumnGobRecord* column, int release) {
  GVEditService* service = instance && instance->report ? instance->report->EditService() : nullptr;
  if (!service || !column) return;
  uint32_t code = gvColumnEditCode(instance, column);
  const bool windowless = !instance->window || !IsWindow(instance->window);
  if ((code & kCodeInk) && !windowless) {
    if (makeInkEntry(instance, column, service->ColumnBackColor(column), code)) return;
    // No ink host can be made here (the ink edit control is not on this system): the
    // column is a plain edit column, its style options kept, for the rest of the report's life.
    if (!makePlainEditColumn(instance, column)) return;
    // The conversion changed the column's edit style, so the code read at the top no longer fits.
    code = gvColumnEditCode(instance, column);
  }
  if (code & kCodeRich) {
    if (GVRichTextHost* host = instance->report->RichTextHost()) host->CreateColumnEditor(&column->head, nullptr);
    return;
  }
  const bool current = isCurrentColumn(instance, column);
  SavedText saved;

  // An entry of another code is not this column's (a record made before the table).
  GVEditEntry* held = gvEditEntryAt(instance, column->editIndex);
  if (held && (held->editCode & ~GV_EDIT_ENTRY_NO_REUSE) != code) held = nullptr;
  if (held && held->useCount > 0 && !release) return;
  if (held && held->useCount > 0) {
    --held->useCount;
    // The text has to be read before freeEntry, which destroys the window holding it. Only the
    // current column's text matters, since a shared window shows the cell being edited. If other
    // columns still use the entry, it stays as it is.
    if (current) saveText(instance, held, &saved);
    if (held->useCount == 0) freeEntry(instance, column->editIndex);
  }
  column->editIndex = -1;

  const EditorShape shape = shapeOf(instance, column, code);
  const COLORREF color = service->ColumnBackColor(column);
  // Only kinds whose editor holds nothing of one column are shared. Masked edits and drop-downs
  // carry a mask, a list or a child report, so each gets its own entry. Sharing needs equal
  // styles, code and background colour, the last because the entry holds the brush.
  if (code & (kCodeEdit | kCodeCheck | kCodeRadio)) {
    GVEditTable* table = tableOf(instance);
    for (int i = 0; table && i < table->count; ++i) {
      GVEditEntry& entry = table->entries[i];
      if (entry.useCount <= 0 || entry.style != shape.style || entry.exStyle != shape.exStyle ||
          (entry.editCode & ~GV_EDIT_ENTRY_NO_REUSE) != code || entry.backColor != color)
        continue;
      ++entry.useCount;
      column->editIndex = static_cast<int16_t>(i);
      if (current && saved.text && entry.editWindow) {
        SetWindowTextW(entry.editWindow, saved.text);
        SendMessageW(entry.editWindow, EM_SETSEL, saved.start, saved.end);
      }
      if (saved.text) KcPoolFree(instance->pool, saved.text);
      return;
    }
  }
  // Sharing kinds and released columns may take over a freed slot; the others add one at the end.
  const int index = takeEntry(instance, (code & (kCodeEdit | kCodeCheck | kCodeRadio)) || release);
  if (index < 0) {
    if (saved.text) KcPoolFree(instance->pool, saved.text);
    return;
  }
  // Looked up only now, since takeEntry may have moved the table. The use count set below also
  // marks the slot as taken before window creation can run other code.
  GVEditEntry* entry = gvEditEntryAt(instance, index);
  const bool ownBackground = !(instance->style & (GV_STYLE_NESTED | GV_STYLE_DATA_ONLY)) &&
                             !(instance->modeFlags & (GV_MODE_NESTED_CHILD | GV_MODE_HAS_NESTED));
  entry->brush = ownBackground ? CreateSolidBrush(color) : nullptr;
  entry->style = shape.style;
  entry->exStyle = shape.exStyle;
  entry->editCode = code;
  entry->dropDownWidth = 0;
  entry->useCount = 1;
  entry->backColor = color;
  column->editIndex = static_cast<int16_t>(index);
  // With no report window to be the parent, only a masked edit needs more than its entry: an
  // object that applies the mask. Saved text is not passed on, and freeEntry destroys the object.
  if (windowless) {
    if (code & kCodeMask) {
      wchar_t* mask = maskText(instance, column);
      KcEditMaskCreateInfo info;
      fillMaskInfo(instance, column, code, mask, nullptr, &info);
      gvEditEntryAt(instance, index)->maskObject = KcEditMaskCreate(&info);
      if (mask) KcPoolFree(instance->pool, mask);
    }
  } else {
    createWindows(instance, column, index, code, shape, saved.text);
  }
  // The table's first entry was just made for a column that is not current, so no editor is
  // current yet. A currentEdit left at 0 would otherwise name this entry.
  if (gvEditEntryCount(instance) == 1 && !current) {
    instance->currentEdit = -1;
    instance->editWindow = nullptr;
  }
  if (saved.text) KcPoolFree(instance->pool, saved.text);
}

bool gvInkEditorHoldsCurrentCell(GVInstance* instance) {
  int32_t row = -1;
  GVColumnGobRecord* column = instance ? gvcells::CurrentColumn(instance, &row) : nullptr;
  if (!column || !(gvColumnEditCode(instance, column) & kCodeInk)) return false;
  GVEditEntry* entry = gvEditEntryAt(instance, column->editIndex);
  return entry && gvInkEditorHoldsCell(static_cast<GVAxInkEdit*>(entry->inkHost), column);
}

// Brings the current cell's editor to the given rectangle, or hides it. The steps build on each
// other: make sure the entry exists, switch to its window, load the item's text, move, then show.
// A null cell means the cell has no place on screen.
void gvPositionEditControl(GVInstance* instance, const RECT* cell) {
  GVGridvale* report = instance ? instance->report : nullptr;
  GVEditService* service = report ? report->EditService() : nullptr;
  if (!service || !instance->window) return;
  int32_t row = -1;
  GVColumnGobRecord* column = gvcells::CurrentColumn(instance, &row);
  if (!column || row < 0) return;
  if (instance->stateFlags & GV_STATE_CAPTURE) return;
  gvCreateEditControl(instance, column, 0);
  GVEditEntry* entry = gvEditEntryAt(instance, column->editIndex);
  if (!entry) return;
  // An empty rectangle stands in for a missing cell, so the test below takes the hiding path.
  RECT rect = cell ? *cell : RECT{-1, -1, -1, -1};
  const bool wanted = (instance->stateFlags & (uint32_t{GV_STATE_HAS_FOCUS} | uint32_t{GV_STATE_EDIT_CHANGED})) &&
                      !(instance->stateFlags & (GV_STATE_PRINT_PREVIEW | 0x10u));
  if (!wanted || rect.right <= rect.left || rect.bottom <= rect.top) {
    // The flag makes this happen once and not on every paint. A busy masked edit is left in place,
    // and since the flag stays clear, a later call can hide it.
    if (!(instance->stateFlags & GV_STATE_EDITOR_HIDDEN) && !KcEditMaskIsBusy(instance->editWindow)) {
      instance->stateFlags |= GV_STATE_EDITOR_HIDDEN;
      service->HideEditor();
      instance->editRect.left = -1;
    }
    return;
  }
  if (!(entry->editCode & 0xF3) || !entry->editWindow || !IsWindow(entry->editWindow)) return;
  if (instance->currentEdit != column->editIndex || instance->editWindow != entry->editWindow) {
    // The previous editor is hidden while currentEdit still names it. After that, the hidden flag
    // and the left edge of -1 make the steps below both move and show the new window, even if it
    // lands on the same rectangle.
    if (instance->currentEdit >= 0) {
      instance->stateFlags |= GV_STATE_EDITOR_HIDDEN;
      service->HideEditor();
    }
    instance->stateFlags |= GV_STATE_EDITOR_HIDDEN;
    instance->editRect.left = -1;
    instance->currentEdit = column->editIndex;
    instance->editWindow = entry->editWindow;
    service->SetTextLimit(column->limit);
  }
  // A cell made current without the editor's text: the item's text goes in first.
  if (!(instance->stateFlags & GV_STATE_EDIT_CHANGED) &&
      (instance->editCellRow != row || instance->editCellColumn != column->columnNumber))
    service->RestoreEditText();
  // The ink editor takes the background colour of the row it edits.
  if (entry->inkHost) {
    const COLORREF color = service->ColumnBackColorAtRow(column, row);
    if (color != entry->backColor) {
      gvApplyInkBackColor(static_cast<GVAxInkEdit*>(entry->inkHost), color);
      entry->backColor = color;
    }
  }
  HWND window = entry->editWindow;
  // At least 1, so that the heights worked out below cannot come to nothing when no character
  // height is known.
  const int fontHeight = std::max<int>(1, instance->charHeight);
  // An unchanged rectangle skips the whole move, which spares the cells beneath a repaint and
  // leaves the window alone.
  if (memcmp(&rect, &instance->editRect, sizeof(RECT)) != 0) {
    // The place the editor leaves shows the cells under it: copied again from the paint
    // going on where that paint draws all of it, else painted anew.
    GVGridvaleCtrl* control = nullptr;
    if (instance->editRect.left != -1 && instance->renderer &&
        !(gvControlOfInstance(instance, &control) && control->Window() == instance->window &&
          control->RecopyAfterPaint(instance->editRect)))
      instance->renderer->InvalidateRect(instance->window, &instance->editRect, FALSE);
    // The whole cell is kept here, before the drop-down button's width is taken off rect. The next
    // call compares its cell with this value, so storing the narrowed one would make every paint
    // move the editor.
    instance->editRect = rect;
    service->SetRedraw(0);
    int height = std::max<int>(rect.bottom - rect.top, fontHeight);
    if (entry->editCode & (kCodeDdlb | kCodeDddw)) {
      // The list drops below the cell; the editor keeps the cell less its button.
      RECT text = rect;
      if (GVPaintService* paint = report->PaintService())
        paint->DropDownRect(row, column->columnNumber, &text, fontHeight);
      // Taken only when some width is left for text; otherwise the editor covers the full cell.
      if (text.right > text.left) rect.right = text.right, rect.left = text.left;
      height = std::max<int>(rect.bottom - rect.top, fontHeight);
      if (entry->dropDownWindow && (entry->editCode & kCodeDdlb)) {
        // The list's reply to this message is used as its number of lines, held between 1 and 8.
        // With a font height of 16, 3 lines give 17 * 3 + 1 = 52 pixels, and 20 lines are cut to 8
        // and give 137.
        const int lines = std::clamp(static_cast<int>(SendMessageW(entry->dropDownWindow, 1027, 0, 0)), 1, 8);
        if (GVPaintService* paint = report->PaintService())
          paint->ShowDropDownList(column->editIndex, &instance->editRect, (fontHeight + 1) * lines + 1, fontHeight);
      } else if (entry->dropDownWindow) {
        const auto* settings = static_cast<const GVDddwSettings*>(column->editSettings);
        const int lines = settings ? settings->lines : 0;
        // Without a line count the pop-up gets room for eight: 8 * 16 + 9 = 137 pixels at font
        // height 16. A setting of 5 lines gives 18 * 5 + 2 = 92.
        const int popupHeight = lines <= 0 ? 8 * fontHeight + 9 : (fontHeight + 2) * lines + 2;
        if (GVPaintService* paint = report->PaintService())
          paint->ShowDropDownList(column->editIndex, &instance->editRect, popupHeight, fontHeight);
      }
    }
    if (entry->editCode & kCodeRich) gvRichTextPlaceEditor(window, nullptr, rect, height);
    else MoveWindow(window, rect.left, rect.top, rect.right - rect.left, height, FALSE);
    service->SetRedraw(1);
  }
  if (!(entry->editCode & kCodeRich) && !marginsCleared(window))
    SendMessageW(window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  // While the report's window is itself not visible, the flag stays set, so the first placement
  // after it appears shows the editor.
  if ((instance->stateFlags & GV_STATE_EDITOR_HIDDEN) && IsWindowVisible(instance->window)) {
    ShowWindow(window, SW_SHOWNA);
    instance->stateFlags &= ~GV_STATE_EDITOR_HIDDEN;
    // SW_SHOWNA shows the window without activating it, so the focus is passed on by hand, and
    // only when the report has it. An editor shown merely because its text was changed does not
    // take the focus from elsewhere.
    if (instance->stateFlags & GV_STATE_HAS_FOCUS) SetFocus(window);
    // The option to show the list along with the editor sits at a different bit for lists and for
    // reports. Because this is inside the show step, the list appears when the editor does and not
    // on later moves.
    const uint32_t showList = (entry->editCode & kCodeDdlb)   ? 0x8000000u
                              : (entry->editCode & kCodeDddw) ? 0x10000000u
                                                              : 0;
    if (showList && (entry->editCode & showList) && entry->dropDownWindow)
      if (GVPaintService* paint = report->PaintService()) {
        instance->stateFlags |= GV_STATE_DROPDOWN_SHOWN;
        paint->DropDownListMessage(entry->dropDownWindow, window, 64);
      }
  }
  if (entry->editCode & kCodeMask) KcEditMaskRefresh(window);
}

int gvPlaceEditControl(GVInstance* instance) {
  if (!instance || !instance->window || !IsWindow(instance->window)) return 0;
  int32_t row = -1;
  GVColumnGobRecord* column = gvcells::CurrentColumn(instance, &row);
  if (!column || row < 0) return 0;
  gvCreateEditControl(instance, column, 0);
  // Painting places the editor over the cell it draws.
  InvalidateRect(instance->window, nullptr, FALSE);
  // UpdateWindow paints before it returns, so the placement is finished when the editor is
  // examined below. Painting can also end the instance, hence the check that follows before any
  // more of it is read.
  UpdateWindow(instance->window);
  if (!gvIsLiveInstance(instance, instance->window)) return 0;
  HWND editor = instance->editWindow;
  // 1 means an editor window is really on screen; a cell scrolled out of view, or one drawn
  // without a window, gives 0.
  return editor && IsWindow(editor) && IsWindowVisible(editor) ? 1 : 0;
}

int gvEditMaskButtonHit(GVInstance* instance, int x, int y) {
  GVEditEntry* entry = gvCurrentEditEntry(instance);
  if (!entry || !(entry->editCode & kCodeMask) || !(entry->editCode & 0x2000000u) || !entry->editWindow) return 0;
  const RECT cell = instance->editRect;
  const POINT point = {x, y};
  RECT button = cell;
  // The button is a strip as wide as a vertical scroll bar at the cell's right end. For a cell
  // from 100 to 200 and a width of 17 it starts at 183. In a cell narrower than that, the whole
  // cell is the button.
  button.left = std::max<LONG>(cell.left, cell.right - GetSystemMetrics(SM_CXVSCROLL));
  if (cell.left != -1 && PtInRect(&button, point)) KcEditMaskDropDown(entry->editWindow);
  return 0;
}

void gvDestroyEditTable(GVInstance* instance) {
  const int count = gvEditEntryCount(instance);
  // Entries are freed whatever their use count. The number of slots does not change while this
  // runs, so the count can be read once. The table block itself stays with the instance, its slots
  // cleared.
  for (int i = 0; i < count; ++i) freeEntry(instance, i);
  instance->currentEdit = -1;
  instance->editWindow = nullptr;
  instance->editRect.left = -1;
}

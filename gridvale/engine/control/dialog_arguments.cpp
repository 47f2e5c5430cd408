// The retrieval-argument dialog ("Specify Retrieval Arguments") and the parser that
// turns its texts into the typed argument block retrieval takes.
#include <windows.h>

#include <wchar.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "control/control_object.h"
#include "control/dialog_common.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/messages.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "control/dialog_ids.h"
#include "rowdata/retrieve_args.h"
#include "core/table_args.h"
#include "rowstore/table_data.h"

namespace {

// Asks the user for a report's declared retrieval arguments and turns the typed texts into the
// typed block that retrieval takes. RetrievalArgumentsDialog keeps an ArgumentPrompt on its stack
// and runs the modal dialog, whose window procedures reach that record through a window property.
// A fixed set of control rows slides over the entries: edits and null boxes write to the entries
// at once, and showRows copies them back into the controls. OK runs confirm, which builds the
// block through buildArguments and parseList and keeps the dialog open on failure.
// gvRetrieveArgFromText reaches the same list parser without a dialog.
constexpr wchar_t kProperty[] = L"PARGDLG";
constexpr wchar_t kEditProcedure[] = L"PARGDLG_EDIT";
constexpr int kRows = GV_ARG_ROWS;
constexpr UINT kRemoveMarker = 1025;         // command and notification: the marker leaves a row
constexpr UINT kFocusGained = 7;             // notification of a value edit that got the focus
constexpr uint16_t kMsgSupplyArgument = 83;  // "Please supply argument '%s' with a value."
constexpr uint16_t kMsgArgumentType = 86;    // "Retrieve argument %d does not match expected type."
constexpr uint16_t kMsgTitleError = 159;
constexpr size_t kDecimalChars = 256;  // the decimal reader takes at most this much

// The name is a borrowed pointer into the declared argument list, so that list has to outlive the
// dialog run. A value that is present but empty is an empty text, which is not the same as a null.
struct ArgumentEntry {
  const wchar_t* name;
  std::optional<std::wstring> value;  // none: the value is null
  bool array;
  int type;
};

// State shared by the dialog procedure and the subclassed value edits. It can live on the caller's
// stack because the dialog run is modal.
struct ArgumentPrompt {
  GVInstance* instance = nullptr;
  HBRUSH brush = nullptr;
  // Stays between 0 and lastFirst. Row r shows entry first + r, so with first at 2 the top row
  // shows the argument numbered 3.
  int first = 0;    // the argument in the first shown row
  // This is a control id, not a row number; the value edit of the same row has the id 4 higher.
  int marked = -1;  // the marker static of the row with the focus, -1 none
  // True while the code itself writes to a value edit, so that the EN_CHANGE this raises is not
  // mistaken for typing.
  bool updating = false;
  std::vector<ArgumentEntry> entries;
  // Comes from the instance's memory; RetrievalArgumentsDialog hands it to its caller or frees it,
  // unless the instance is gone by then.
  GVRetrieveValues* result = nullptr;  // built by OK
};

// The controls of a column repeat at a fixed id distance from row to row. rowOfEdit does the
// reverse for the value column.
int controlId(int base, int row) { return base + GV_ARG_ROW_STEP * row; }

// The type's name: strings 149-158 and 292, 293.
uint16_t typeNameId(const ArgumentEntry& entry) {
  if (entry.type == GV_ARG_DECIMAL) return entry.array ? 293 : 292;
  // A type outside the string to time range falls back to index 0. Type 3 gives index 2, hence
  // string 151 for a single value and 156 for an array.
  const int index = entry.type >= GV_ARG_STRING && entry.type <= GV_ARG_TIME ? entry.type - 1 : 0;
  return static_cast<uint16_t>((entry.array ? 154 : 149) + index);
}

// Commas separate array elements unless the decimal separator begins with one.
bool commaSeparates() {
  wchar_t decimal[11] = {};
  GetProfileStringW(L"intl", L"sDecimal", L".", decimal, 11);
  // With a decimal comma, "1,5 2" has to stay two elements, 1,5 and 2. With a decimal point the
  // same text splits into 1, 5 and 2.
  return decimal[0] != L',';
}

// One element text converted by type into a new value block; false when it is no value
// of the type.
bool convertElement(GVInstance* instance, int type, const std::wstring& text, void** out) {
  // A longer decimal text is cut, not refused: of 300 characters the first 256 are converted.
  if (type == GV_ARG_DECIMAL && text.size() > kDecimalChars)
    return gvRetrieveValueFromText(instance, type, text.substr(0, kDecimalChars), out) != 0;
  return gvRetrieveValueFromText(instance, type, text, out) != 0;
}

// The elements of an array text, left to right: white space between elements is
// skipped, a comma there stands for a null element, a single quote opens an element
// that runs to the next one (or the end), anything else runs to white space or a comma.
// A comma right after an element ends it.
std::vector<std::optional<std::wstring>> splitElements(const wchar_t* text, bool commas) {
  // With commas on, the text 'a b',,c gives "a b", null and "c": the first comma ends the quoted
  // element, and the second stands where an element should begin.
  std::vector<std::optional<std::wstring>> elements;
  const wchar_t* p = text;
  auto isSeparator = [&](wchar_t c) { return commas && c == L','; };
  while (*p) {
    while (*p && iswspace(*p)) ++p;
    if (!*p) break;
    // Reached only where an element could start, so "a ,b" yields a null between a and b, because
    // the blank has already ended a. In "a,b" the comma is consumed together with a.
    if (isSeparator(*p)) {
      elements.emplace_back(std::nullopt);
      ++p;
      continue;
    }
    const wchar_t* start = p;
    if (*p == L'\'') {
      start = ++p;
      while (*p && *p != L'\'') ++p;
      // An empty pair of quotes still adds an element, an empty text and not a null. There is no
      // escape for a quote inside an element.
      elements.emplace_back(std::wstring(start, p));
      if (*p) ++p;
    } else {
      while (*p && !iswspace(*p) && !isSeparator(*p)) ++p;
      elements.emplace_back(std::wstring(start, p));
    }
    // Takes a single comma, so a trailing one adds nothing: "a," is one element, while "a,," is a
    // followed by a null.
    if (isSeparator(*p)) ++p;
  }
  return elements;
}

// A count of 0 or more means that value points to an array of element pointers; a negative count
// means it is a single block. The count itself is left alone, so parseList resets it where it has
// to.
void freeEntryValue(GVInstance* instance, GVRetrieveValue& entry) {
  if (!entry.value) return;
  if (entry.elementCount >= 0) {
    auto** elements = static_cast<void**>(entry.value);
    for (int16_t e = 0; e < entry.elementCount; ++e)
      if (elements[e]) KcPoolFree(instance->pool, elements[e]);
  }
  KcPoolFree(instance->pool, entry.value);
  entry.value = nullptr;
}

// Entry `index` from a text split as a list: 1, 0 when memory ran out, -1 when an
// element is no value of the entry's type. On failure the entry is a null value.
int parseList(GVInstance* instance, GVRetrieveValue& entry, const wchar_t* text) {
  // The old value has to go while the old element count still describes it; setting the count
  // first would leak or misread the elements.
  freeEntryValue(instance, entry);
  entry.elementCount = 0;
  const std::vector<std::optional<std::wstring>> parts = splitElements(text ? text : L"", commaSeparates());
  // The element count is a signed 16-bit number, so more than 32767 elements cannot be
  // represented.
  if (parts.size() > 0x7FFF) return -1;
  // An empty or blank text is a valid list of no elements: count 0 and a null value.
  if (parts.empty()) return 1;
  auto** elements = static_cast<void**>(gvInstanceAlloc(instance, sizeof(void*) * parts.size()));
  if (!elements) return 0;
  // Null elements simply keep this null pointer, and freeEntryValue skips it when a later
  // conversion fails halfway.
  for (size_t e = 0; e < parts.size(); ++e) elements[e] = nullptr;
  // Array and count are put into the entry before any conversion, so that the failure path can
  // release the finished elements through freeEntryValue.
  entry.value = elements;
  entry.elementCount = static_cast<int16_t>(parts.size());
  for (size_t e = 0; e < parts.size(); ++e) {
    if (!parts[e]) continue;
    if (!convertElement(instance, entry.kind, *parts[e], &elements[e])) {
      freeEntryValue(instance, entry);
      entry.elementCount = 0;
      return -1;
    }
  }
  return 1;
}

// The argument block of the dialog's entries: null with *bad the 1-based number of the
// first value that is no value of its type (0 when memory ran out).
GVRetrieveValues* buildArguments(const ArgumentPrompt& prompt, int* bad) {
  *bad = 0;
  GVInstance* instance = prompt.instance;
  GVRetrieveValues* block = gvNewRetrieveArgs(instance, static_cast<int>(prompt.entries.size()));
  if (!block) return nullptr;
  for (size_t i = 0; i < prompt.entries.size(); ++i) {
    const ArgumentEntry& from = prompt.entries[i];
    GVRetrieveValue& to = block->entries[i];
    // Has to be set before parseList, which reads the element type from the entry and not from the
    // prompt.
    to.kind = static_cast<uint8_t>(from.type);
    int done = 1;
    // A value that is null and no array matches neither branch and leaves the entry as
    // gvNewRetrieveArgs made it.
    if (from.array) {
      done = parseList(instance, to, from.value ? from.value->c_str() : L"");
    } else if (from.value) {
      done = convertElement(instance, from.type, *from.value, &to.value) ? 1 : -1;
    }
    if (done != 1) {
      // The number is 1-based so that 0 stays free to mean that no particular argument was at
      // fault.
      if (done < 0) *bad = static_cast<int>(i + 1);
      // Releases the entries converted so far together with the block; the caller never sees a
      // partial one.
      gvFreeRetrieveArgs(instance, block);
      return nullptr;
    }
  }
  return block;
}

// --- the dialog ---------------------------------------------------------------------------

ArgumentPrompt* promptOf(HWND dialog) { return static_cast<ArgumentPrompt*>(gvDialogRecord(dialog, kProperty)); }

int count(const ArgumentPrompt& prompt) { return static_cast<int>(prompt.entries.size()); }
// The highest first entry that still fills the rows, and 0 when everything fits. It is also the
// upper end of the scroll range.
int lastFirst(const ArgumentPrompt& prompt) { return count(prompt) > kRows ? count(prompt) - kRows : 0; }

void drawMarker(HWND dialog, int markerId) {
  HWND marker = GetDlgItem(dialog, markerId);
  if (!marker) return;
  // Lets the static finish any pending paint first; done later, that paint would wipe out the
  // arrow.
  UpdateWindow(marker);
  RECT box;
  GetClientRect(marker, &box);
  HDC dc = GetDC(marker);
  if (!dc) return;
  // For a static 16 pixels high, middle is 8 and half is 5, which gives a triangle with the
  // corners (1,3), (1,13) and (6,8).
  const int middle = (box.top + box.bottom) / 2, half = (box.bottom - box.top) / 4 + 1;
  const POINT arrow[3] = {{box.left + 1, middle - half}, {box.left + 1, middle + half}, {box.left + 1 + half, middle}};
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_WINDOWTEXT));
  // Without a pen the polygon is filled but gets no outline. The system brush and the stock pen
  // are not ours to delete; they only have to be deselected before the DC is released.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, arrow, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  ReleaseDC(marker, dc);
}

void clearMarker(HWND dialog, ArgumentPrompt& prompt) {
  if (prompt.marked < 0) return;
  if (HWND marker = GetDlgItem(dialog, prompt.marked)) {
    // The arrow is not part of the static's own content, so erasing and repainting the control
    // removes it.
    InvalidateRect(marker, nullptr, TRUE);
    UpdateWindow(marker);
  }
  prompt.marked = -1;
}

void showRows(HWND dialog, ArgumentPrompt& prompt) {
  // Setting the edit texts below raises EN_CHANGE. Without this flag, command would store an empty
  // text for each null entry shown and clear its null box.
  prompt.updating = true;
  HWND bar = GetDlgItem(dialog, GV_ARG_SCROLL);
  if (count(prompt) <= kRows) {
    prompt.first = 0;
    ShowWindow(bar, SW_HIDE);
  } else {
    // Clamped before the range and position are set, so that the bar and the rows agree.
    if (prompt.first > lastFirst(prompt)) prompt.first = lastFirst(prompt);
    if (prompt.first < 0) prompt.first = 0;
    SetScrollRange(bar, SB_CTL, 0, lastFirst(prompt), FALSE);
    SetScrollPos(bar, SB_CTL, prompt.first, TRUE);
    ShowWindow(bar, SW_SHOW);
  }
  for (int row = 0; row < kRows; ++row) {
    const int index = prompt.first + row;
    const bool shown = index < count(prompt);
    // Rows past the last argument are hidden column by column, and rowShown later relies on that
    // visibility.
    for (int base : {GV_ARG_POSITION, GV_ARG_NAME, GV_ARG_TYPE, GV_ARG_VALUE, GV_ARG_NULL})
      ShowWindow(GetDlgItem(dialog, controlId(base, row)), shown ? SW_SHOW : SW_HIDE);
    if (!shown) continue;
    const ArgumentEntry& entry = prompt.entries[static_cast<size_t>(index)];
    SetDlgItemInt(dialog, controlId(GV_ARG_POSITION, row), static_cast<UINT>(index + 1), FALSE);
    SetDlgItemTextW(dialog, controlId(GV_ARG_NAME, row), entry.name ? entry.name : L"");
    SetDlgItemTextW(dialog, controlId(GV_ARG_TYPE, row), gvMessageTemplate(typeNameId(entry)).c_str());
    // A null and an empty text look the same in the edit; the null box set below tells them apart.
    SetDlgItemTextW(dialog, controlId(GV_ARG_VALUE, row), entry.value ? entry.value->c_str() : L"");
    CheckDlgButton(dialog, controlId(GV_ARG_NULL, row), entry.value ? BST_UNCHECKED : BST_CHECKED);
  }
  prompt.updating = false;
}

void focusRow(HWND dialog, int row) {
  if (HWND edit = GetDlgItem(dialog, controlId(GV_ARG_VALUE, row))) SetFocus(edit);
}

// Scrolls by a scroll code; 1 when the first shown argument changed.
void scroll(HWND dialog, ArgumentPrompt& prompt, int code, int thumb) {
  // The new position is worked out in a local and clamped afterwards, so the cases may overshoot
  // either end. A page up from entry 1 goes negative and ends at 0.
  int first = prompt.first;
  switch (code) {
    case SB_LINEUP:
      --first;
      break;
    case SB_LINEDOWN:
      ++first;
      break;
    case SB_PAGEUP:
      first -= kRows;
      break;
    case SB_PAGEDOWN:
      first += kRows;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      first = thumb;
      break;
    case SB_TOP:
      first = 0;
      break;
    case SB_BOTTOM:
      first = count(prompt) - kRows;
      break;
    default:
      break;
  }
  if (first > lastFirst(prompt)) first = lastFirst(prompt);
  if (first < 0) first = 0;
  // Redrawing only on a real change avoids rewriting the edits when the list is already at its
  // end.
  if (first != prompt.first) {
    prompt.first = first;
    showRows(dialog, prompt);
  }
  // The jumps also move the focus to the top row, even when nothing scrolled. Line steps and thumb
  // tracking leave it where it is, so a drag does not keep pulling the focus into an edit.
  if (code == SB_PAGEUP || code == SB_PAGEDOWN || code == SB_THUMBPOSITION || code == SB_TOP) {
    if (count(prompt) > 0) focusRow(dialog, 0);
  } else if (code == SB_BOTTOM) {
    focusRow(dialog, count(prompt) < kRows ? count(prompt) - 1 : kRows - 1);
  }
}

// Answers the row of a value edit, or -1 for any other control. The remainder test rejects the ids
// of the other columns that lie between two value edits.
int rowOfEdit(int id) {
  const int offset = id - GV_ARG_VALUE;
  return offset >= 0 && offset % GV_ARG_ROW_STEP == 0 && offset / GV_ARG_ROW_STEP < kRows ? offset / GV_ARG_ROW_STEP
                                                                                          : -1;
}

bool rowShown(HWND dialog, int row) {
  HWND edit = row >= 0 && row < kRows ? GetDlgItem(dialog, controlId(GV_ARG_VALUE, row)) : nullptr;
  return edit && IsWindowVisible(edit);
}

// The keys of the value edits: rows, scrolling and the dialog's buttons.
void valueKey(HWND dialog, ArgumentPrompt& prompt, int row, WPARAM key) {
  const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  // Moves to the next row or, from the last row, scrolls by one: the focus then stays put while
  // the next argument appears under it. False means there is nothing further, which lets Tab go on
  // to the buttons.
  auto down = [&] {
    if (row < kRows - 1 && rowShown(dialog, row + 1)) focusRow(dialog, row + 1);
    else if (row == kRows - 1 && prompt.first < lastFirst(prompt)) scroll(dialog, prompt, SB_LINEDOWN, 0);
    else return false;
    return true;
  };
  auto up = [&] {
    if (row > 0) focusRow(dialog, row - 1);
    else if (prompt.first > 0) scroll(dialog, prompt, SB_LINEUP, 0);
    else return false;
    return true;
  };
  switch (key) {
    case VK_TAB:
      if (shift) {
        if (!up()) SetFocus(GetDlgItem(dialog, IDCANCEL));
      } else if (!down()) {
        SetFocus(GetDlgItem(dialog, IDOK));
      }
      break;
    case VK_RETURN:
      // Posted, not sent, so that this key handler has returned before OK or Cancel takes the
      // subclass off the edit and ends the dialog.
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      break;
    case VK_ESCAPE:
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      break;
    case VK_PRIOR:
      scroll(dialog, prompt, SB_PAGEUP, 0);
      break;
    case VK_NEXT:
      scroll(dialog, prompt, SB_PAGEDOWN, 0);
      break;
    case VK_HOME:
      if (control) scroll(dialog, prompt, SB_TOP, 0);
      break;
    case VK_END:
      if (control) scroll(dialog, prompt, SB_BOTTOM, 0);
      break;
    case VK_UP:
      up();
      break;
    case VK_DOWN:
      down();
      break;
    default:
      break;
  }
}

bool keyTaken(UINT message, WPARAM key) {
  const bool control = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
      return true;
    case VK_HOME:
    case VK_END:
    case VK_INSERT:
    case VK_DELETE:
      // Without Ctrl these keys keep their ordinary editing meaning in the edit control.
      return control;
    case VK_UP:
    case VK_DOWN:
      return message == WM_KEYDOWN;
    default:
      return false;
  }
}

LRESULT CALLBACK valueEditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  // The replaced procedure is kept as a property of the edit itself, so one function can serve the
  // edits of all rows.
  auto previous = reinterpret_cast<WNDPROC>(GetPropW(edit, kEditProcedure));
  HWND dialog = GetParent(edit);
  const int id = GetDlgCtrlID(edit);
  switch (message) {
    case WM_GETDLGCODE:
      // Claims Tab, Enter and Esc as well, which the dialog manager would otherwise handle before
      // WM_KEYDOWN arrived here.
      return DLGC_WANTALLKEYS;
    case WM_SETFOCUS: {
      HWND from = reinterpret_cast<HWND>(wParam);
      // When the focus returns from a button or another window, the old row still carries its
      // arrow. It has to be cleared before the next message overwrites the marked id, or it could
      // no longer be found.
      if (!from || GetParent(from) != dialog || rowOfEdit(GetDlgCtrlID(from)) < 0)
        SendMessageW(dialog, WM_COMMAND, kRemoveMarker, 0);
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, kFocusGained), reinterpret_cast<LPARAM>(edit));
      break;
    }
    case WM_KILLFOCUS: {
      HWND to = reinterpret_cast<HWND>(wParam);
      // The arrow goes only when the focus moves to another value edit; on the way to a button it
      // stays and shows the row last used.
      if (to && GetParent(to) == dialog && rowOfEdit(GetDlgCtrlID(to)) >= 0)
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, kRemoveMarker), reinterpret_cast<LPARAM>(edit));
      break;
    }
    case WM_KEYDOWN:
      if (keyTaken(message, wParam) || (wParam == VK_HOME || wParam == VK_END)) {
        if (ArgumentPrompt* prompt = promptOf(dialog)) valueKey(dialog, *prompt, rowOfEdit(id), wParam);
        // Returning here keeps the key from the original edit procedure. Plain Home and End fall
        // through, so the caret still moves within the text.
        if (keyTaken(message, wParam) || GetKeyState(VK_CONTROL) < 0) return 0;
      }
      break;
    case WM_KEYUP:
    case WM_CHAR:
      if (keyTaken(message, wParam) || (message == WM_CHAR && (wParam == L'\t' || wParam == L'\r' || wParam == 27)))
        return 0;
      break;
    default:
      break;
  }
  return previous ? CallWindowProcW(previous, edit, message, wParam, lParam)
                  : DefWindowProcW(edit, message, wParam, lParam);
}

// Switching off twice is harmless, because the second RemovePropW finds no property; the buttons
// and WM_DESTROY both rely on that. Switching on twice must not happen: the edit would store this
// procedure as its own predecessor and call itself without end.
void subclassEdits(HWND dialog, bool on) {
  for (int row = 0; row < kRows; ++row) {
    HWND edit = GetDlgItem(dialog, controlId(GV_ARG_VALUE, row));
    if (!edit) continue;
    if (on) {
      SetPropW(edit, kEditProcedure,
               reinterpret_cast<HANDLE>(
                   SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(valueEditProcedure))));
    } else if (HANDLE previous = RemovePropW(edit, kEditProcedure)) {
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    }
  }
}

void initDialog(HWND dialog, ArgumentPrompt& prompt) {
  // Bound first, because the calls below send messages back to the dialog, and its procedure
  // ignores them until promptOf finds the record.
  gvDialogBind(dialog, kProperty, &prompt);
  gvDialogHelpButton(dialog, GV_ARG_HELP, prompt.instance, 1);
  // The values are remembered only inside the IDE, which this engine never runs in.
  ShowWindow(GetDlgItem(dialog, GV_ARG_REMEMBER), SW_HIDE);
  subclassEdits(dialog, true);
  prompt.first = 0;
  showRows(dialog, prompt);
  // Placed once the rows are filled and before the focus is set, while WM_INITDIALOG is still
  // being handled.
  gvDialogPlace(dialog);
  if (count(prompt) > 0) focusRow(dialog, 0);
  prompt.marked = GV_ARG_MARKER;
  drawMarker(dialog, prompt.marked);
}

// OK: every array argument needs a value text, and every value must be one of its
// type; the block is built here so that a bad value keeps the dialog open.
bool confirm(HWND dialog, ArgumentPrompt& prompt) {
  for (const ArgumentEntry& entry : prompt.entries) {
    // Only a null array is refused here. An emptied edit holds an empty text, which passes and
    // becomes a list of no elements.
    if (entry.array && !entry.value) {
      gvDialogWarning(prompt.instance, dialog, kMsgSupplyArgument, kMsgTitleError, entry.name ? entry.name : L"");
      return false;
    }
  }
  int bad = 0;
  prompt.result = buildArguments(prompt, &bad);
  if (prompt.result) return true;
  // With bad at 0 there is no argument to name, so the dialog stays open without a message.
  if (bad > 0) gvDialogWarning(prompt.instance, dialog, kMsgArgumentType, kMsgTitleError, bad);
  return false;
}

// Receives real control notifications as well as the private ones the value edits send, told apart
// by id and code.
void command(HWND dialog, ArgumentPrompt& prompt, int id, int code) {
  if (id == kRemoveMarker && code == 0) {
    clearMarker(dialog, prompt);
    return;
  }
  const int editRow = rowOfEdit(id);
  if (editRow >= 0) {
    if (code == static_cast<int>(kFocusGained)) {
      // The row's marker has the id 4 below its value edit; the WM_PAINT handler adds the 4 again
      // to get back to the edit.
      prompt.marked = id - 4;
      drawMarker(dialog, prompt.marked);
    } else if (code == static_cast<int>(kRemoveMarker)) {
      clearMarker(dialog, prompt);
    } else if (code == EN_CHANGE && !prompt.updating) {
      const size_t index = static_cast<size_t>(prompt.first + editRow);
      if (index >= prompt.entries.size()) return;
      HWND edit = GetDlgItem(dialog, id);
      // One more character than reported leaves room for the terminator, and the resize then cuts
      // the string to what was really copied.
      std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
      text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
      // Stored with each change, so a row can scroll out of view without losing its text. Typing
      // also ends a null, hence the box is cleared below.
      prompt.entries[index].value = text;
      CheckDlgButton(dialog, controlId(GV_ARG_NULL, editRow), BST_UNCHECKED);
    }
    return;
  }
  const int nullOffset = id - GV_ARG_NULL;
  if (nullOffset >= 0 && nullOffset % GV_ARG_ROW_STEP == 0 && nullOffset / GV_ARG_ROW_STEP < kRows) {
    if (code != BN_CLICKED) return;
    const int row = nullOffset / GV_ARG_ROW_STEP;
    const size_t index = static_cast<size_t>(prompt.first + row);
    if (index >= prompt.entries.size()) return;
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) {
      prompt.entries[index].value.reset();
      // Emptying the edit raises EN_CHANGE, which would turn the null just stored into an empty
      // text and clear the box again.
      prompt.updating = true;
      SetDlgItemTextW(dialog, controlId(GV_ARG_VALUE, row), L"");
      prompt.updating = false;
    } else {
      HWND edit = GetDlgItem(dialog, controlId(GV_ARG_VALUE, row));
      std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
      text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
      // Clearing the null box over an empty edit gives an empty text, so the argument is no longer
      // null.
      prompt.entries[index].value = text;
    }
    return;
  }
  switch (id) {
    case IDOK:
      if (!confirm(dialog, prompt)) return;
      // The edits get their own procedure back before the dialog starts to close.
      subclassEdits(dialog, false);
      EndDialog(dialog, IDOK);
      return;
    case IDCANCEL:
      subclassEdits(dialog, false);
      EndDialog(dialog, 0);
      return;
    case GV_ARG_CANCEL_ALL:
      subclassEdits(dialog, false);
      EndDialog(dialog, -1);
      return;
    case GV_ARG_HELP:
      gvDialogShowHelp(prompt.instance, L"help.typeid.retrieve.argument");
      return;
    default:
      return;
  }
}

INT_PTR CALLBACK argumentProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Memory exhaustion is caught here because a C++ exception must not travel through the window
  // manager that calls this procedure.
  try {
    if (message == WM_INITDIALOG) {
      initDialog(dialog, *reinterpret_cast<ArgumentPrompt*>(lParam));
      return FALSE;  // the focus is set
    }
    ArgumentPrompt* prompt = promptOf(dialog);
    // Messages that arrive before WM_INITDIALOG, or after WM_DESTROY has unbound the record, get
    // default handling.
    if (!prompt) return FALSE;
    switch (message) {
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSTATIC:
        return gvDialogColor(message, wParam, prompt->brush);
      case WM_COMMAND:
        command(dialog, *prompt, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
      case WM_VSCROLL:
        scroll(dialog, *prompt, LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
        return TRUE;
      case WM_PAINT:
        // Painting wipes the arrow. Posting the request draws it again after this paint is
        // through, and answering FALSE leaves the painting itself to the dialog manager.
        if (prompt->marked >= 0) PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(prompt->marked + 4, kFocusGained), 0);
        return FALSE;
      case WM_DESTROY:
        // Covers a dialog destroyed without one of its buttons; after a button this finds nothing
        // left to undo.
        subclassEdits(dialog, false);
        gvDialogUnbind(dialog, kProperty);
        return FALSE;
      default:
        return FALSE;
    }
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

}  // namespace

int gvRetrieveArgFromText(GVInstance* instance, GVRetrieveValues* arguments, int index, const wchar_t* text) {
  if (!instance || !arguments || index < 0 || index >= arguments->count) return 0;
  try {
    // parseList tells a bad element (-1) from exhausted memory (0); callers of this function get 0
    // for both.
    return parseList(instance, arguments->entries[index], text) == 1 ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int gvAskRetrieveArguments(GVInstance* instance, GVRetrieveValues** arguments) {
  // Cleared before any check, so that a caller never finds a stale pointer after a 0.
  if (arguments) *arguments = nullptr;
  GVGridvaleCtrl* control = nullptr;
  if (!arguments || !gvDialogsAllowed(instance) || !gvControlOfInstance(instance, &control)) return 0;
  return control->RetrievalArgumentsDialog(arguments);
}

int GVGridvaleCtrl::RetrievalArgumentsDialog(void* out) {
  auto** arguments = static_cast<GVRetrieveValues**>(out);
  if (arguments) *arguments = nullptr;
  // Taken into a local because the instance may be destroyed during the modal run; nothing after
  // the run reads a member.
  GVInstance* instance = instance_;
  if (!arguments || !gvDialogsAllowed(instance)) return 0;
  const GVRetrieveArgList* declared = instance->rowData ? instance->rowData->retrieveArgs : nullptr;
  if (!declared || declared->count == 0) return 0;
  try {
    ArgumentPrompt prompt;
    prompt.instance = instance;
    for (uint16_t i = 0; i < declared->count; ++i) {
      const GVRetrieveArg& arg = declared->entries[i];
      // The arguments start as nulls, so pressing OK at once passes nulls for single values but is
      // refused for an array.
      prompt.entries.push_back({arg.name, std::nullopt, arg.listFlag != 0, arg.type});
    }
    prompt.brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    const INT_PTR answer = gvRunDialog(instance, GV_DLG_RETRIEVE_ARGS, nullptr, GV_DIALOG_HOURGLASS, argumentProcedure,
                                       reinterpret_cast<LPARAM>(&prompt));
    int result = 0;
    // The modal loop dispatches messages, so the report can be closed underneath the dialog. The
    // instance must be checked before any use of it or its pool.
    if (!gvIsKnownInstance(instance)) {
      prompt.result = nullptr;  // its pool went with it
    } else if (answer == IDOK && prompt.result) {
      *arguments = prompt.result;
      result = 1;
    } else {
      // A block that is not handed to the caller still belongs to this function.
      if (prompt.result) gvFreeRetrieveArgs(instance, prompt.result);
      if (answer == -1) {
        // "Cancel All": the report asks no more until its retrieve is over.
        instance->viewFlags |= GV_VIEW_NO_ARGUMENT_PROMPT;
        result = -1;
      }
    }
    if (prompt.brush) DeleteObject(prompt.brush);
    return result;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

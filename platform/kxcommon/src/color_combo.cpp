// The colour list: standard colours with their names, custom entries for other values,
// and the drawing of a swatch and its name.
#include <windows.h>

#include <cwchar>
#include <string>

#include "kxcommon/kc_colorcombo.h"

namespace {

// Values up to 0xFFFFFF are COLORREFs, with red in the low byte: 255 is red and 16711680, or
// 0xFF0000, is blue.
struct NamedColour {
  const wchar_t* name;
  uint32_t value;
};

// The last three values lie above 0xFFFFFF, so they cannot be mistaken for a plain colour; Shown
// must have a case for each of them.
const NamedColour kColours[] = {
    {L"Black", 0},
    {L"White", 16777215},
    {L"Red", 255},
    {L"Green", 65280},
    {L"Blue", 16711680},
    {L"Yellow", 65535},
    {L"Magenta", 16711935},
    {L"Cyan", 16776960},
    {L"Maroon", 128},
    {L"Dark Green", 32768},
    {L"Navy", 8388608},
    {L"Olive", 32896},
    {L"Purple", 8388736},
    {L"Teal", 8421376},
    {L"Gray", 8421504},
    {L"Silver", 12632256},
    {L"Window Text", 33554432},
    {L"Button Face", 67108864},
    {L"Window Background", 1073741824},
};

// Message numbers of either kind of box.
struct Box {
  bool list = false;
  bool valid = false;
  // Only the plain class names count, in any letter case. A window of another class leaves `valid`
  // false and would get the combo box messages, so the functions that fill or select test it
  // first.
  explicit Box(HWND window) {
    wchar_t kind[32] = {};
    GetClassNameW(window, kind, 32);
    list = _wcsicmp(kind, L"listbox") == 0;
    valid = list || _wcsicmp(kind, L"combobox") == 0;
  }
  UINT Add() const { return list ? LB_ADDSTRING : CB_ADDSTRING; }
  UINT SetData() const { return list ? LB_SETITEMDATA : CB_SETITEMDATA; }
  UINT GetData() const { return list ? LB_GETITEMDATA : CB_GETITEMDATA; }
  UINT Count() const { return list ? LB_GETCOUNT : CB_GETCOUNT; }
  UINT Select() const { return list ? LB_SETCURSEL : CB_SETCURSEL; }
  UINT TextLength() const { return list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN; }
  UINT Text() const { return list ? LB_GETTEXT : CB_GETLBTEXT; }
};

int AddColour(HWND window, const Box& box, const wchar_t* name, uint32_t value) {
  // A sorted box may insert the name anywhere, so the value is attached at the index the box
  // returns. A negative index means that adding failed.
  const auto index = static_cast<int>(SendMessageW(window, box.Add(), 0, reinterpret_cast<LPARAM>(name)));
  if (index >= 0) SendMessageW(window, box.SetData(), index, static_cast<LPARAM>(value));
  return index;
}

// The RGB a run-time colour is drawn in.
COLORREF Shown(uint32_t value) {
  // System colours are looked up at drawing time, so a swatch follows the user's current scheme.
  switch (value) {
    case 33554432:
      return GetSysColor(COLOR_WINDOWTEXT);
    case 67108864:
      return GetSysColor(COLOR_BTNFACE);
    case 1073741824:
      return GetSysColor(COLOR_WINDOW);
    default:
      return static_cast<COLORREF>(value & 0xFFFFFF);
  }
}

}  // namespace

// Adds the table's colours to whatever the box already holds, then selects the entry whose value
// equals `initial`. No match leaves the selection alone.
int KcColorComboInit(void*, HWND window, uint32_t initial, int extras) {
  const Box box(window);
  if (!box.valid) return 0;
  for (const NamedColour& colour : kColours) AddColour(window, box, colour.name, colour.value);
  if (extras) AddColour(window, box, L"Transparent", KC_COLOR_TRANSPARENT);
  const auto count = static_cast<int>(SendMessageW(window, box.Count(), 0, 0));
  for (int i = 0; i < count; ++i)
    if (static_cast<uint32_t>(SendMessageW(window, box.GetData(), i, 0)) == initial)
      SendMessageW(window, box.Select(), i, 0);
  return 1;
}

// Returns the index of the selected entry. A value that is not in the box gets a new entry named
// by its decimal number, for instance 66051 for 0x010203, which later calls then find.
int KcColorComboSelect(HWND window, uint32_t value) {
  const Box box(window);
  if (!box.valid) return -1;
  const auto count = static_cast<int>(SendMessageW(window, box.Count(), 0, 0));
  int index = -1;
  for (int i = 0; i < count && index < 0; ++i)
    if (static_cast<uint32_t>(SendMessageW(window, box.GetData(), i, 0)) == value) index = i;
  if (index < 0) index = AddColour(window, box, std::to_wstring(value).c_str(), value);
  if (index >= 0) SendMessageW(window, box.Select(), index, 0);
  return index;
}

int KcColorComboDrawItem(HWND window, const DRAWITEMSTRUCT* item) {
  if (!item || static_cast<int>(item->itemID) < 0) return 0;
  const Box box(window);
  HDC dc = item->hDC;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF fore = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  RECT area = item->rcItem;
  HBRUSH fill = CreateSolidBrush(back);
  FillRect(dc, &area, fill);
  DeleteObject(fill);
  // The value AddColour stored comes with the drawing request, so no message is needed to fetch
  // it.
  const auto value = static_cast<uint32_t>(item->itemData);
  // The swatch is twice as wide as the row is high: in a row 16 high it is 32 wide and 12 high.
  RECT swatch{area.left + 2, area.top + 2, area.left + 2 + 2 * (area.bottom - area.top), area.bottom - 2};
  if (value == KC_COLOR_TRANSPARENT) {
    FrameRect(dc, &swatch, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  } else {
    HBRUSH colour = CreateSolidBrush(Shown(value));
    FillRect(dc, &swatch, colour);
    DeleteObject(colour);
    FrameRect(dc, &swatch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  const auto length = static_cast<int>(SendMessageW(window, box.TextLength(), item->itemID, 0));
  if (length > 0) {
    // The box writes a terminator after the text, hence the extra character that is dropped again
    // below.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(window, box.Text(), item->itemID, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    RECT place{swatch.right + 4, area.top, area.right, area.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fore);
    DrawTextW(dc, text.c_str(), length, &place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &area);
  return 1;
}

// The database layout service and its page "Object Colors": one colour drop-down per
// colour setting of section "Database" of the settings file, "&Default" to go back to
// the defaults, and Apply to write them and let the painters repaint.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <cwchar>
#include <cwctype>
#include <new>
#include <string>

#include "kxcommon/kc_pool.h"
#include "module/dv_module.h"
#include "ui/db/db_objects.h"
#include "ui/service_object.h"

namespace {

// Builds a property sheet page that edits the colour settings, and hands it out through a small
// service object. CreateColorsPage puts a pointer to the page object's record into the sheet
// page's lParam; OpenPage stores it in the dialog, where PageProc fetches it for each message.
// Choices stay in the drop-downs until the sheet is applied, and then Apply writes them and
// broadcasts the change. A colour travels as one 32-bit value: a plain colour of up to 0xFFFFFF,
// or one of three symbolic values above that range, which are turned into system colours only for
// drawing.
constexpr uint32_t kWindowBackground = 0x40000000;
constexpr uint32_t kWindowText = 0x2000000;
constexpr uint32_t kButtonFace = 0x4000000;

// A setting, its default (symbolic, or red-green-blue text) and nothing else: the
// control of setting i is KX_DB_COLOR_FIRST_ID + i.
struct ColorSetting {
  const wchar_t* key;
  // Counts only when the text is null; the 0 in the rows that have a text is not a default of
  // black.
  uint32_t symbolic;
  const wchar_t* text;  // the default as "R G B", or null for the symbolic one
};

// The order of the rows is part of the design: it ties each row to its control in the dialog and
// to kBackground.
constexpr ColorSetting kSettings[KX_DB_COLOR_COUNT] = {
    {L"BackgroundColor", kWindowBackground, nullptr},
    {L"TableHeaderColor", 0, L"128 128 128"},
    {L"TableHeaderTextColor", kWindowText, nullptr},
    {L"TableDetailColor", kButtonFace, nullptr},
    {L"TableColumnNameTextColor", kWindowText, nullptr},
    {L"TableDetailTextColor", 0, L"0 0 128"},
    {L"IndexKeyLineColor", 0, L"255 0 0"},
    {L"PrimaryKeyLineColor", 0, L"0 128 0"},
    {L"ForeignKeyLineColor", 0, L"0 0 255"},
    {L"JoinColor", 0, L"255 0 0"},
    {L"AssumedJoinColor", 0, L"0 0 255"},
};
// The row of BackgroundColor in kSettings; it must follow when the rows are moved, because the
// page treats this setting differently by its index.
constexpr int kBackground = 0;

// Up to three blank-separated numbers, each kept in one byte, as red, green and blue;
// blue is 255 when fewer than three are given, red and green 0 when missing.
uint32_t ParseRgb(const wchar_t* text) {
  wchar_t copy[100] = {};
  // Copying at most 99 characters into the zeroed buffer keeps it terminated; null is read as an
  // empty text.
  wcsncpy(copy, text ? text : L"", 99);
  uint32_t parts[3] = {0, 0, 255};
  int count = 0;
  for (const wchar_t* p = copy; *p && count < 3;) {
    while (*p == L' ') ++p;
    if (!*p) break;
    // The mask drops higher bits instead of limiting the number, so 300 becomes 44. Reading stops
    // at the first character that is not a digit.
    parts[count++] = static_cast<uint32_t>(_wtoi(p)) & 0xFF;
    while (*p && *p != L' ') ++p;
  }
  if (count < 3) parts[2] = 255;
  // Red goes in the low byte, as in a COLORREF. "0 0 128" gives 128 * 65536 = 0x800000, the value
  // listed as Navy.
  return parts[0] + parts[1] * 256 + parts[2] * 65536;
}

uint32_t DefaultOf(int index) {
  const ColorSetting& setting = kSettings[index];
  return setting.text ? ParseRgb(setting.text) : setting.symbolic;
}

// ---- The colour drop-down: items whose data are colour values, drawn as swatches.

struct NamedColor {
  uint32_t value;
  const wchar_t* name;
};

// The hexadecimal digits read blue, green, red, so 0x0000FF is Red and 0xFF0000 is Blue.
constexpr NamedColor kColors[] = {
    {0x000000, L"Black"},
    {0x000080, L"Maroon"},
    {0x008000, L"Green"},
    {0x008080, L"Olive"},
    {0x800000, L"Navy"},
    {0x800080, L"Purple"},
    {0x808000, L"Teal"},
    {0xC0C0C0, L"Silver"},
    {0x808080, L"Gray"},
    {0x0000FF, L"Red"},
    {0x00FF00, L"Lime"},
    {0x00FFFF, L"Yellow"},
    {0xFF0000, L"Blue"},
    {0xFF00FF, L"Fuchsia"},
    {0xFFFF00, L"Aqua"},
    {0xFFFFFF, L"White"},
    {kWindowBackground, L"Window Background"},
    {kWindowText, L"Window Text"},
    {kButtonFace, L"Button Face"},
};

int FindColor(HWND combo, uint32_t value) {
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (static_cast<uint32_t>(SendMessageW(combo, CB_GETITEMDATA, i, 0)) == value) return i;
  return CB_ERR;
}

// Fills the drop-down with the colours and selects `value` (added when it is none of them).
void ColorComboInit(HWND combo, uint32_t value) {
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  // The number is sent in place of a string pointer. This needs an owner-drawn drop-down without
  // CBS_HASSTRINGS, which keeps it as the item's data, where FindColor and SelectedColor read it.
  for (const NamedColor& color : kColors) SendMessageW(combo, CB_ADDSTRING, 0, color.value);
  int index = FindColor(combo, value);
  if (index == CB_ERR) index = static_cast<int>(SendMessageW(combo, CB_ADDSTRING, 0, value));
  SendMessageW(combo, CB_SETCURSEL, index, 0);
}

uint32_t SelectedColor(HWND combo) {
  const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  // Without a selection the answer is 0, the same value as Black.
  return index == CB_ERR ? 0 : static_cast<uint32_t>(SendMessageW(combo, CB_GETITEMDATA, index, 0));
}

// Unlike ColorComboInit this keeps the items, so a colour added for an earlier value stays
// available.
void SelectColor(HWND combo, uint32_t value) {
  int index = FindColor(combo, value);
  if (index == CB_ERR) index = static_cast<int>(SendMessageW(combo, CB_ADDSTRING, 0, value));
  SendMessageW(combo, CB_SETCURSEL, index, 0);
}

// System colours are looked up at each drawing, so a swatch follows the current scheme. The mask
// clears the high byte, which GDI would not read as part of the colour.
COLORREF Resolved(uint32_t value) {
  if (value == kWindowBackground) return GetSysColor(COLOR_WINDOW);
  if (value == kWindowText) return GetSysColor(COLOR_WINDOWTEXT);
  if (value == kButtonFace) return GetSysColor(COLOR_BTNFACE);
  return value & 0xFFFFFF;
}

void ColorComboMeasure(MEASUREITEMSTRUCT* measure) { measure->itemHeight = 16; }

void ColorComboDraw(const DRAWITEMSTRUCT* draw) {
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // Windows sends this item number when there is no item to draw; itemData then holds no colour,
  // and just the background is painted.
  if (draw->itemID == static_cast<UINT>(-1)) return;
  const auto value = static_cast<uint32_t>(draw->itemData);
  RECT swatch = draw->rcItem;
  // In an item 16 pixels high the swatch is 12 high and 24 wide, set 2 pixels in from the edge.
  InflateRect(&swatch, -2, -2);
  swatch.right = swatch.left + 24;
  HBRUSH brush = CreateSolidBrush(Resolved(value));
  FillRect(draw->hDC, &swatch, brush);
  // This brush was created here and must be deleted; those from GetSysColorBrush belong to the
  // system and must not be.
  DeleteObject(brush);
  FrameRect(draw->hDC, &swatch, GetSysColorBrush(COLOR_WINDOWTEXT));
  const wchar_t* name = nullptr;
  for (const NamedColor& color : kColors)
    if (color.value == value) name = color.name;
  wchar_t custom[32];
  if (!name) {
    // A colour outside the table is shown by its numbers: 0x102030 reads "48 32 16".
    swprintf(custom, 32, L"%u %u %u", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    name = custom;
  }
  RECT text = draw->rcItem;
  text.left = swatch.right + 4;
  SetBkMode(draw->hDC, TRANSPARENT);
  SetTextColor(draw->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(draw->hDC, name, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (draw->itemState & ODS_FOCUS) DrawFocusRect(draw->hDC, &draw->rcItem);
}

// ---- The page.

struct PageRecord {
  SyIdeContext* context;
  // The caller's flag, which may be null. Apply sets it to 1 and nothing here resets it, so it
  // must live as long as the page.
  int* applied;
  std::wstring owner;
  // The background colour can be edited only for this owner, in any letter case. For others its
  // control is disabled, and both reset and Apply pass over it.
  bool OwnsBackground() const { return _wcsicmp(owner.c_str(), L"Database") == 0; }
};

bool IsColorControl(UINT id) { return id >= KX_DB_COLOR_FIRST_ID && id < KX_DB_COLOR_FIRST_ID + KX_DB_COLOR_COUNT; }

HWND Control(HWND page, int index) { return GetDlgItem(page, KX_DB_COLOR_FIRST_ID + index); }

void OpenPage(HWND page, PageRecord* record) {
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
  for (int i = 0; i < KX_DB_COLOR_COUNT; ++i) {
    // A setting that is missing falls back to its default as a number, so "255 0 0" becomes 255.
    const auto value = static_cast<uint32_t>(
        SyProfileGetInt(record->context, L"Database", kSettings[i].key, static_cast<int>(DefaultOf(i))));
    ColorComboInit(Control(page, i), value);
  }
  if (!record->OwnsBackground()) EnableWindow(Control(page, kBackground), FALSE);
  PropSheet_UnChanged(GetParent(page), page);
}

void ResetToDefaults(HWND page, const PageRecord* record) {
  bool changed = false;
  for (int i = 0; i < KX_DB_COLOR_COUNT; ++i) {
    if (i == kBackground && !record->OwnsBackground()) continue;
    // Equal values are passed over, so pressing the button on a page that already shows the
    // defaults does not enable Apply.
    if (SelectedColor(Control(page, i)) == DefaultOf(i)) continue;
    SelectColor(Control(page, i), DefaultOf(i));
    changed = true;
  }
  // Needed because a selection made by CB_SETCURSEL sends no CBN_SELCHANGE, so PageProc would not
  // notice the change.
  if (changed) PropSheet_Changed(GetParent(page), page);
}

void Apply(HWND page, const PageRecord* record) {
  if (record->applied) *record->applied = 1;
  for (int i = 0; i < KX_DB_COLOR_COUNT; ++i) {
    if (i == kBackground && !record->OwnsBackground()) continue;
    wchar_t text[16];
    // Written as one decimal number, the form OpenPage reads back: "0 0 128" is stored as 8388608.
    // Ten digits are the most a 32-bit value needs.
    swprintf(text, 16, L"%u", SelectedColor(Control(page, i)));
    SyProfileWriteString(record->context, L"Database", kSettings[i].key, text);
  }
  // Sent after the last write, so that a receiver reading the settings finds the new values.
  SyBroadcastMessage(record->context, KX_IDE_MSG_LAYOUT_COLORS, 0);
}

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* record = reinterpret_cast<PageRecord*>(GetWindowLongPtrW(page, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      // For a property page the lParam of this message points to its PROPSHEETPAGEW, whose own
      // lParam holds the record.
      OpenPage(page, reinterpret_cast<PageRecord*>(reinterpret_cast<PROPSHEETPAGEW*>(lparam)->lParam));
      return TRUE;
    case WM_MEASUREITEM:
      // This message arrives while the controls are being created, before WM_INITDIALOG has stored
      // the record, so the branch must work without it.
      if (!IsColorControl(static_cast<UINT>(wparam))) break;
      ColorComboMeasure(reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_DRAWITEM:
      if (!IsColorControl(static_cast<UINT>(wparam))) break;
      ColorComboDraw(reinterpret_cast<DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_COMMAND:
      if (!record) break;
      if (LOWORD(wparam) == KX_DB_COLOR_DEFAULT_ID && HIWORD(wparam) == BN_CLICKED) {
        ResetToDefaults(page, record);
        return TRUE;
      }
      if (IsColorControl(LOWORD(wparam)) && HIWORD(wparam) == CBN_SELCHANGE) {
        PropSheet_Changed(GetParent(page), page);
        return TRUE;
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (!record || !header) break;
      if (header->code == static_cast<UINT>(PSN_APPLY)) {
        // While the sheet is not visible the notification is accepted, but nothing is written or
        // broadcast.
        if (IsWindowVisible(GetParent(page))) {
          Apply(page, record);
          PropSheet_UnChanged(GetParent(page), page);
        }
        // The answer to a notification goes through DWLP_MSGRESULT; returning TRUE only says that
        // the message was handled.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
      }
      if (header->code == static_cast<UINT>(PSN_HELP)) {
        SyShowHelp(record->context, 302);
        return TRUE;
      }
      break;
    }
    default:
      break;
  }
  return FALSE;
}

// The page object: the record the page works on, alive while the caller holds it.
class ColorsPage final : public kxdv::ServiceObject<IUnknown, IID_IUnknown> {
 public:
  PageRecord record{};
};

class LayoutService final : public kxdv::ServiceObject<IKX_DBLayoutService, IID_IKX_DBLayoutService> {
 public:
  STDMETHODIMP CreateColorsPage(SyIdeContext* context, int* applied, IKcString* owner, PROPSHEETPAGEW* page,
                                IUnknown** pageObject) override {
    if (!page || !pageObject) return E_INVALIDARG;
    *pageObject = nullptr;
    ColorsPage* made = kxdv::MakeService<ColorsPage>();
    if (!made) return E_OUTOFMEMORY;
    made->record.context = context;
    made->record.applied = applied;
    made->record.owner = kxdv::TextOf(owner);
    *page = PROPSHEETPAGEW{};
    page->dwSize = PROPSHEETPAGEW_V1_SIZE;
    // Enables the sheet's Help button for this page, which leads to PSN_HELP in PageProc.
    page->dwFlags = PSP_HASHELP;
    page->hInstance = kxdv::Module();
    page->pszTemplate = MAKEINTRESOURCEW(1033);
    page->pfnDlgProc = PageProc;
    // Points into the page object, so the caller must hold that object until the page's window is
    // gone.
    page->lParam = reinterpret_cast<LPARAM>(&made->record);
    *pageObject = made;
    return S_OK;
  }
};

}  // namespace

KXDVAPI HRESULT KX_CreateDBLayoutService(IKX_DBLayoutService** out) {
  if (!out) return E_INVALIDARG;
  *out = kxdv::MakeService<LayoutService>();
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The painter's options sheet and its grid and generation options pages.
#include "dialogs/options_sheet.h"

#include <commctrl.h>
#include <prsht.h>

#include <cmath>
#include <cstring>
#include <cwchar>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_colorcombo.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_numtext.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/painter_bar.h"
#include "layout/prefixes_page.h"

namespace {

const wchar_t kSection[] = L"Gridvale";

constexpr UINT kGridTemplate = 3413;
constexpr UINT kStylesTemplate = 3441;
constexpr UINT kPrefixesTemplate = 3208;
constexpr UINT kGridTitle = 3538;
constexpr UINT kStylesTitle = 3575;
constexpr UINT kPrefixesTitle = 3209;
constexpr UINT kCaption = 3574;
constexpr UINT kReportCaption = 3949;
constexpr UINT kNoneString = 3803;

// Grid page controls.
constexpr int kGridX = 110, kGridY = 111, kShowGrid = 112, kSnapGrid = 113, kRuler = 115, kEdges = 116,
              kRetainData = 118, kRetrieve = 119;
constexpr int kMinimumStep = 4;

// Generation page controls.
constexpr int kStyleList = 120, kShortList = 121, kBackColour = 114, kTextColour = 111, kTextBorder = 110,
              kColumnColour = 113, kColumnBorder = 112, kWrapLabel = 116, kWrapCombo = 117, kInches = 118,
              kCentimeters = 119;

constexpr uint32_t kWindowTextColour = 33554432u;
constexpr uint32_t kWindowColour = 1073741824u;

const wchar_t* const kBorders[] = {L"None", L"Underline", L"Box", L"Shadow Box", L"3D Raised", L"3D Lowered"};

// The listed presentation styles in type order: type, list name, key word.
struct StyleKind {
  int16_t type;
  const wchar_t* name;
  const wchar_t* key;
};
const StyleKind kStyles[] = {{2, L"crosstab", L"crosstab"}, {3, L"form", L"form"},     {5, L"grid", L"grid"},
                             {6, L"group", L"group"},       {7, L"label", L"label"},   {8, L"nup", L"nup"},
                             {11, L"tabular", L"tabular"},  {12, L"treeview", L"tree"}};
constexpr int kFormType = 3, kGridType = 5, kTreeType = 12;

const wchar_t* KeyWord(int type) {
  for (const StyleKind& kind : kStyles)
    if (kind.type == type) return kind.key;
  return L"form";
}

std::wstring LoadText(UINT id) {
  wchar_t text[128] = L"";
  if (LoadStringW(kxgvd::Module(), id, text, 128) <= 0) text[0] = L'\0';
  return text;
}

std::wstring ProfileText(SyIdeContext* ide, const std::wstring& key, const wchar_t* fallback, int size) {
  std::vector<wchar_t> text(static_cast<size_t>(size) + 1, L'\0');
  SyProfileGetString(ide, kSection, key.c_str(), fallback, text.data(), size + 1);
  return text.data();
}

void WriteText(SyIdeContext* ide, const wchar_t* key, const std::wstring& value) {
  SyProfileWriteString(ide, kSection, key, value.c_str());
}

// Windows' measurement system (1: U.S., inches) and decimal separator.
int Inches() {
  wchar_t text[8] = L"";
  return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, text, 8) > 0 && wcscmp(text, L"1") == 0 ? 1 : 0;
}

std::wstring DecimalSeparator() {
  wchar_t text[8] = L"";
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, 8) <= 0 || !text[0]) return L".";
  return text;
}

// A value in thousandths with one decimal: "%d%s%1.1d" of its whole and tenth.
std::wstring OneDecimal(long thousandths, const std::wstring& separator) {
  wchar_t text[48];
  swprintf(text, 48, L"%ld%ls%1.1ld", thousandths / 1000, separator.c_str(), (thousandths % 1000) / 100);
  return text;
}

GvOptionsPage* RecordOf(HWND page) { return reinterpret_cast<GvOptionsPage*>(pgvPageRecord(page)); }

int ReadOnly(GvPropertyPage* record) { return (record->flags & GV_PAGE_READ_ONLY) != 0; }

// ---- General.

GvGridSettings* GridOf(HWND page) {
  GvOptionsPage* record = RecordOf(page);
  return record ? static_cast<GvGridSettings*>(record->head.data) : nullptr;
}

bool ReadStep(HWND page, int id, int16_t* step) {
  wchar_t text[16] = L"";
  GetDlgItemTextW(page, id, text, 16);
  wchar_t* end = nullptr;
  const long value = wcstol(text, &end, 10);
  if (!text[0] || (end && *end) || value < kMinimumStep || value > 32767) return false;
  *step = static_cast<int16_t>(value);
  return true;
}

int ReadGrid(HWND page, GvPropertyPage* head, int) {
  auto* settings = static_cast<GvGridSettings*>(head->data);
  if (!settings) return 1;
  int16_t x = 0, y = 0;
  if (!ReadStep(page, kGridX, &x) || !ReadStep(page, kGridY, &y)) return 0;
  settings->gridX = x;
  settings->gridY = y;
  settings->showGrid = IsDlgButtonChecked(page, kShowGrid) == BST_CHECKED;
  settings->snapGrid = IsDlgButtonChecked(page, kSnapGrid) == BST_CHECKED;
  settings->ruler = IsDlgButtonChecked(page, kRuler) == BST_CHECKED;
  settings->showEdges = IsDlgButtonChecked(page, kEdges) == BST_CHECKED;
  settings->retainData = 1;
  settings->retrieveOnPreview = IsDlgButtonChecked(page, kRetrieve) == BST_CHECKED;
  return 1;
}

const GvPageHandlers kGridHandlers = {GV_HELP_ALIGNMENT_GRID, &ReadOnly, &ReadGrid, 0, nullptr};

void InitGrid(HWND page, GvOptionsPage* record) {
  auto* settings = new GvGridSettings{};
  pgvReadGridSettings(record->head.subPool, record->head.painter, settings);
  settings->showEdges = (record->head.flags & GV_PAGE_SHOW_EDGES) != 0;
  record->head.data = settings;
  SetDlgItemInt(page, kGridX, static_cast<UINT>(settings->gridX), FALSE);
  SetDlgItemInt(page, kGridY, static_cast<UINT>(settings->gridY), FALSE);
  CheckDlgButton(page, kShowGrid, settings->showGrid ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, kSnapGrid, settings->snapGrid ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, kRuler, settings->ruler ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, kEdges, settings->showEdges ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, kRetrieve, settings->retrieveOnPreview ? BST_CHECKED : BST_UNCHECKED);
  // Retain data is always on.
  CheckDlgButton(page, kRetainData, BST_CHECKED);
  ShowWindow(GetDlgItem(page, kRetainData), SW_HIDE);
  pgvPageChanged(page, 0);
}

// ---- Generation.

struct StyleEntry {
  uint32_t back = kWindowColour, text = kWindowTextColour, column = kWindowTextColour;
  std::wstring textBorder = L"None", columnBorder = L"None", wrap = L"0";
  int16_t type = 0;
  std::wstring key;
  bool shown = false;
};

struct StylesData {
  SyIdeContext* ide = nullptr;
  int16_t current = 0, showing = 0;
  bool shortMode = false, bordersFilled = false, coloursMade = false;
  StyleEntry entries[13];
  LONG baseHeight = 0;
  int inches = 0;
  std::wstring separator, none;
};

StylesData* StylesOf(HWND page) {
  GvOptionsPage* record = RecordOf(page);
  return record ? static_cast<StylesData*>(record->head.data) : nullptr;
}

void ReadEntry(SyIdeContext* ide, StyleEntry* entry, int type) {
  const std::wstring key = KeyWord(type);
  entry->type = static_cast<int16_t>(type);
  entry->key = key;
  const auto colour = [&](const wchar_t* format, const wchar_t* fallback) {
    wchar_t name[64];
    swprintf(name, 64, format, key.c_str());
    return static_cast<uint32_t>(wcstoul(ProfileText(ide, name, fallback, 20).c_str(), nullptr, 10));
  };
  entry->text = colour(L"new_%ls_text_color", L"33554432");
  entry->column = colour(L"new_%ls_column_color", L"33554432");
  entry->back = colour(L"new_%ls_color", L"1073741824");
  wchar_t name[64];
  swprintf(name, 64, L"new_%ls_text_border", key.c_str());
  entry->textBorder = ProfileText(ide, name, L"None", 20);
  swprintf(name, 64, L"new_%ls_column_border", key.c_str());
  entry->columnBorder = ProfileText(ide, name, L"None", 20);
  if (type == kFormType) entry->wrap = ProfileText(ide, L"new_form_wrap_height", L"0", 30);
}

void SelectText(HWND combo, const std::wstring& text) {
  const LRESULT found =
      SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(combo, CB_SETCURSEL, found == CB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(found), 0);
}

std::wstring ComboText(HWND page, int id, int size) {
  std::vector<wchar_t> text(static_cast<size_t>(size) + 1, L'\0');
  GetDlgItemTextW(page, id, text.data(), size + 1);
  return text.data();
}

uint32_t SelectedColour(HWND page, int id, uint32_t fallback) {
  HWND box = GetDlgItem(page, id);
  const LRESULT at = SendMessageW(box, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return fallback;
  return static_cast<uint32_t>(SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

void StoreEntry(HWND page, StylesData* data) {
  if (data->showing <= 0 || data->showing > 12) return;
  StyleEntry& entry = data->entries[data->showing];
  entry.back = SelectedColour(page, kBackColour, entry.back);
  entry.text = SelectedColour(page, kTextColour, entry.text);
  entry.column = SelectedColour(page, kColumnColour, entry.column);
  entry.textBorder = ComboText(page, kTextBorder, 20);
  entry.columnBorder = ComboText(page, kColumnBorder, 20);
  if (data->showing == kFormType)
    entry.wrap = pgvWrapHeightStored(ComboText(page, kWrapCombo, 30).c_str(), data->inches);
}

void ShowWrapRow(HWND page, StylesData* data, bool show) {
  RECT box{};
  GetWindowRect(page, &box);
  LONG height = data->baseHeight;
  if (show) {
    RECT label{};
    GetWindowRect(GetDlgItem(page, kWrapLabel), &label);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&label), 2);
    height = 2 * label.bottom - label.top;
    if (height < data->baseHeight) height = data->baseHeight;
  }
  SetWindowPos(page, nullptr, 0, 0, box.right - box.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(GetDlgItem(page, kWrapLabel), show ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(page, kWrapCombo), show ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(page, kInches), show && data->inches ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(page, kCentimeters), show && !data->inches ? SW_SHOW : SW_HIDE);
}

void ShowStyle(HWND page, StylesData* data, int type) {
  if (type <= 0 || type > 12) return;
  StyleEntry& entry = data->entries[type];
  if (!entry.type) ReadEntry(data->ide, &entry, type);
  entry.shown = true;
  data->showing = static_cast<int16_t>(type);
  for (const auto& colour :
       {std::pair<int, uint32_t>{kBackColour, entry.back}, {kTextColour, entry.text}, {kColumnColour, entry.column}}) {
    HWND box = GetDlgItem(page, colour.first);
    if (!data->coloursMade) KcColorComboInit(data->ide, box, colour.second, 0);
    KcColorComboSelect(box, colour.second);
  }
  data->coloursMade = true;
  if (!data->bordersFilled) {
    for (int id : {kTextBorder, kColumnBorder})
      for (const wchar_t* name : kBorders)
        SendDlgItemMessageW(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    data->bordersFilled = true;
  }
  SelectText(GetDlgItem(page, kTextBorder), entry.textBorder);
  SelectText(GetDlgItem(page, kColumnBorder), entry.columnBorder);
  const bool wrap = type == kFormType && !data->shortMode;
  if (wrap) {
    const std::wstring shown =
        pgvWrapHeightShown(entry.wrap.c_str(), data->inches, data->separator.c_str(), data->none.c_str());
    HWND combo = GetDlgItem(page, kWrapCombo);
    SelectText(combo, shown);
    if (SendMessageW(combo, CB_GETCURSEL, 0, 0) == CB_ERR) SetWindowTextW(combo, shown.c_str());
  }
  ShowWrapRow(page, data, wrap);
}

void InitStyles(HWND page, GvOptionsPage* record) {
  auto* data = new StylesData{};
  record->head.data = data;
  data->ide = record->head.ide;
  data->current = record->style;
  data->shortMode = (record->head.flags & GV_PAGE_SHORT_STYLES) != 0;
  data->inches = Inches();
  data->separator = DecimalSeparator();
  data->none = LoadText(kNoneString);
  if (data->none.empty()) data->none = L"None";
  RECT box{};
  GetWindowRect(page, &box);
  data->baseHeight = box.bottom - box.top;
  HWND wrap = GetDlgItem(page, kWrapCombo);
  SendMessageW(wrap, CB_LIMITTEXT, 30, 0);
  SendMessageW(wrap, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(data->none.c_str()));
  for (long tenths = 5; tenths <= 200; tenths += 5)
    SendMessageW(wrap, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(OneDecimal(tenths * 100, data->separator).c_str()));
  const bool tree = !(data->ide && (data->ide->mode & 0x8000));
  int selected = -1;
  if (data->shortMode) {
    HWND list = GetDlgItem(page, kShortList);
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"form"));
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"grid"));
    ShowWindow(GetDlgItem(page, kStyleList), SW_HIDE);
    SendMessageW(list, CB_SETCURSEL, 0, 0);
    ShowStyle(page, data, kFormType);
    data->entries[kGridType].type = 0;
  } else {
    HWND list = GetDlgItem(page, kStyleList);
    int position = 0;
    for (const StyleKind& kind : kStyles) {
      if (kind.type == kTreeType && !tree) continue;
      SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind.name));
      ReadEntry(data->ide, &data->entries[kind.type], kind.type);
      if (kind.type == data->current) selected = position;
      ++position;
    }
    ShowWindow(GetDlgItem(page, kShortList), SW_HIDE);
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    if (selected >= 0) {
      ShowStyle(page, data, data->current);
    } else {
      ShowWrapRow(page, data, false);
    }
  }
  pgvPageChanged(page, 0);
}

void StyleChosen(HWND page, StylesData* data, int id) {
  const LRESULT at = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return;
  StoreEntry(page, data);
  int type = 0;
  if (id == kShortList) {
    type = at == 0 ? kFormType : kGridType;
  } else {
    wchar_t name[32] = L"";
    SendDlgItemMessageW(page, id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
    for (const StyleKind& kind : kStyles)
      if (wcscmp(kind.name, name) == 0) type = kind.type;
  }
  ShowStyle(page, data, type);
}

int ReadStyles(HWND page, GvPropertyPage* head, int apply) {
  auto* data = static_cast<StylesData*>(head->data);
  if (data && apply) StoreEntry(page, data);
  return 1;
}

const GvPageHandlers kStylesHandlers = {GV_HELP_GENERATION_OPTIONS, &ReadOnly, &ReadStyles, 0, nullptr};

int GridUpdate(GvPropertyPage* page) { return pgvInvokeGridUpdate(reinterpret_cast<GvOptionsPage*>(page)); }
int StylesUpdate(GvPropertyPage* page) { return pgvInvokeGenOptionsUpdate(reinterpret_cast<GvOptionsPage*>(page)); }

// The stored prefixes, the Prefixes page's keys in its order: the page tells no one that
// it applied, a change of them does.
std::wstring StoredPrefixes(SyIdeContext* ide) {
  int count = 0;
  const GvPrefixEntry* entries = pgvPrefixTable(&count);
  std::wstring all;
  for (int i = 0; i < count; ++i) {
    if (!entries[i].field) continue;
    wchar_t text[32] = L"";
    SyProfileGetString(ide, L"gridvale", entries[i].key, L"\x01", text, 32);
    all += text;
    all += L'\n';
  }
  return all;
}

HWND SheetOwner(HWND owner) {
  HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  return root ? root : owner;
}

}  // namespace

std::wstring pgvWrapHeightShown(const wchar_t* stored, int inches, const wchar_t* separator, const wchar_t* none) {
  const std::wstring noneText = none ? none : L"None";
  if (!stored || !stored[0] || _wcsicmp(stored, L"None") == 0 || _wcsicmp(stored, noneText.c_str()) == 0)
    return noneText;
  wchar_t* end = nullptr;
  const long value = wcstol(stored, &end, 10);
  if ((end && *end) || value <= 0 || value > 100000000L) return noneText;
  const long shown = inches ? (static_cast<long>(value / 2.54) + 49) / 100 * 100 : (value + 49) / 100 * 100;
  if (shown <= 0) return noneText;
  return OneDecimal(shown, separator && separator[0] ? separator : L".");
}

std::wstring pgvWrapHeightStored(const wchar_t* shown, int inches) {
  if (!shown || !shown[0] || _wcsicmp(shown, L"None") == 0) return L"None";
  wchar_t plain[64] = L"";
  if (KcNumberTextToPlain(plain, shown, 64) != KC_NUMTEXT_OK || !plain[0]) return L"None";
  wchar_t* end = nullptr;
  double value = wcstod(plain, &end) * 1000.0;
  if ((end && *end) || !std::isfinite(value)) return L"None";
  if (inches) value *= 2.54;
  value = (value < 0 ? -std::floor(-value * 10.0 + 0.5) : std::floor(value * 10.0 + 0.5)) / 10.0;
  if (!(value >= 1.0) || value > 2147483647.0) return L"None";
  wchar_t text[24];
  swprintf(text, 24, L"%ld", static_cast<long>(value));
  return text;
}

void pgvReadGridSettings(KCSUBPOOL subPool, GvPainterContext* painter, GvGridSettings* settings) {
  if (!settings) return;
  *settings = GvGridSettings{};
  settings->painter = painter;
  settings->subPool = subPool;
  HWND canvas = painter ? painter->canvas : nullptr;
  settings->showGrid = canvas ? kxDrawGetGridShow(canvas) != 0 : 0;
  settings->snapGrid = canvas ? kxDrawGetGridSnap(canvas) != 0 : 0;
  settings->gridX = static_cast<int16_t>(canvas ? kxDrawGetGridX(canvas) : 8);
  settings->gridY = static_cast<int16_t>(canvas ? kxDrawGetGridY(canvas) : 8);
  settings->ruler = painter ? painter->rulersShown != 0 : 0;
  SyIdeContext* ide = painter ? painter->ide : nullptr;
  settings->previewOnNew = _wcsicmp(ProfileText(ide, L"PreviewOnNew", L"no", 8).c_str(), L"yes") == 0;
  settings->retainData = SyProfileGetInt(ide, kSection, L"preview_retaindata", 1) > 0;
  settings->retrieveOnPreview = SyProfileGetInt(ide, kSection, L"PreviewRetrieve", 1) > 0;
}

extern "C" INT_PTR CALLBACK PGV_QFXgridDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR handled = FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<GvOptionsPage*>(pgvPageAttach(page, lparam));
      if (!record) break;
      InitGrid(page, record);
      handled = TRUE;
      break;
    }
    case WM_DESTROY: {
      GvOptionsPage* record = RecordOf(page);
      if (GvGridSettings* settings = GridOf(page)) {
        delete settings;
        record->head.data = nullptr;
      }
      break;
    }
    case WM_COMMAND:
      if (GridOf(page)) KcDlgCommand(page, message, wparam, lparam);
      break;
    case WM_NOTIFY:
      handled = pgvPageNotifyAnswer(page, reinterpret_cast<const NMHDR*>(lparam), &kGridHandlers, handled);
      break;
    default:
      break;
  }
  KcDlgDefaultMessage(page, message);
  return handled;
}

extern "C" int32_t __stdcall pgvInvokeGridUpdate(GvOptionsPage* page) {
  const GvGridSettings* settings = page ? static_cast<const GvGridSettings*>(page->head.data) : nullptr;
  if (!settings) return 0;
  GvPainterContext* painter = page->head.painter;
  SyIdeContext* ide = page->head.ide;
  if (HWND canvas = painter ? painter->canvas : nullptr) {
    kxDrawSetGridXY(canvas, settings->gridX, settings->gridY);
    kxDrawShowGrid(canvas, settings->showGrid);
    kxDrawSnapGrid(canvas, settings->snapGrid);
    kxDrawOutline(canvas, settings->showEdges);
  }
  const auto flag = [](int on) { return std::wstring(on ? L"1" : L"0"); };
  WriteText(ide, L"GridX", std::to_wstring(settings->gridX));
  WriteText(ide, L"GridY", std::to_wstring(settings->gridY));
  WriteText(ide, L"GridOn", flag(settings->snapGrid));
  WriteText(ide, L"GridShow", flag(settings->showGrid));
  WriteText(ide, L"ruler", flag(settings->ruler));
  WriteText(ide, L"outline_objects", flag(settings->showEdges));
  // The page has no box for it: the setting keeps what was read.
  WriteText(ide, L"PreviewOnNew", settings->previewOnNew ? L"yes" : L"no");
  WriteText(ide, L"PreviewRetrieve", flag(settings->retrieveOnPreview));
  WriteText(ide, L"preview_retaindata", flag(settings->retainData));
  if (painter && (painter->rulersShown != 0) != (settings->ruler != 0)) {
    painter->rulersShown = settings->ruler;
    if (painter->canvas)
      pgvPositionCanvas(painter, MAKELPARAM(painter->clientWidth, painter->clientHeight), SIZE_RESTORED);
  }
  page->applied = 1;
  return 1;
}

extern "C" INT_PTR CALLBACK PGV_QFXstylesDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR handled = FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<GvOptionsPage*>(pgvPageAttach(page, lparam));
      if (!record) break;
      InitStyles(page, record);
      handled = TRUE;
      break;
    }
    case WM_DESTROY: {
      GvOptionsPage* record = RecordOf(page);
      if (StylesData* data = StylesOf(page)) {
        delete data;
        record->head.data = nullptr;
      }
      break;
    }
    case WM_COMMAND: {
      StylesData* data = StylesOf(page);
      if (!data) break;
      // A value changed, or another style looked at: the page is dirty.
      KcDlgCommand(page, message, wparam, lparam);
      const int id = LOWORD(wparam);
      if ((id == kStyleList || id == kShortList) && HIWORD(wparam) == CBN_SELCHANGE) {
        StyleChosen(page, data, id);
        handled = TRUE;
      }
      break;
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
      if (!measure ||
          (measure->CtlID != kBackColour && measure->CtlID != kTextColour && measure->CtlID != kColumnColour))
        break;
      measure->itemHeight = 14;
      SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
      handled = TRUE;
      break;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (!item || (item->CtlID != kBackColour && item->CtlID != kTextColour && item->CtlID != kColumnColour)) break;
      KcColorComboDrawItem(item->hwndItem, item);
      SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
      handled = TRUE;
      break;
    }
    case WM_NOTIFY:
      handled = pgvPageNotifyAnswer(page, reinterpret_cast<const NMHDR*>(lparam), &kStylesHandlers, handled);
      break;
    default:
      break;
  }
  KcDlgDefaultMessage(page, message);
  return handled;
}

extern "C" int32_t __stdcall pgvInvokeGenOptionsUpdate(GvOptionsPage* page) {
  const StylesData* data = page ? static_cast<const StylesData*>(page->head.data) : nullptr;
  if (!data) return 0;
  SyIdeContext* ide = page->head.ide;
  for (int type = 2; type <= 12; ++type) {
    if (type == 4 || type == 9 || type == 10) continue;
    const StyleEntry& entry = data->entries[type];
    if (!entry.shown) continue;
    const wchar_t* key = KeyWord(type);
    wchar_t name[64];
    swprintf(name, 64, L"new_%ls_text_color", key);
    WriteText(ide, name, std::to_wstring(static_cast<unsigned long>(entry.text)));
    swprintf(name, 64, L"new_%ls_column_color", key);
    WriteText(ide, name, std::to_wstring(static_cast<unsigned long>(entry.column)));
    swprintf(name, 64, L"new_%ls_color", key);
    WriteText(ide, name, std::to_wstring(static_cast<unsigned long>(entry.back)));
    swprintf(name, 64, L"new_%ls_text_border", key);
    WriteText(ide, name, entry.textBorder);
    swprintf(name, 64, L"new_%ls_column_border", key);
    WriteText(ide, name, entry.columnBorder);
    if (type == kFormType)
      WriteText(ide, L"new_form_wrap_height",
                _wcsicmp(entry.wrap.c_str(), data->none.c_str()) == 0 ? data->none : entry.wrap);
  }
  page->applied = 1;
  return 1;
}

extern "C" int32_t __stdcall pgvOptionsSheet(GvPainterContext* painter, int32_t start, HWND owner, int16_t style) {
  if (!painter) return 0;
  KCSUBPOOL sub = KcSubPoolOpen(painter->pool);
  GvOptionsPage grid{}, styles{};
  grid.head.painter = styles.head.painter = painter;
  grid.head.ide = styles.head.ide = painter->ide;
  styles.head.pool = painter->pool;
  grid.head.subPool = styles.head.subPool = sub;
  grid.head.update = &GridUpdate;
  styles.head.update = &StylesUpdate;
  styles.style = style;
  if (painter->canvas && kxDrawOutlineState(painter->canvas)) grid.head.flags |= GV_PAGE_SHOW_EDGES;
  // The Prefixes page keeps the record it was made with.
  GvOptionsRecord prefixes{painter->ide, 0};
  PROPSHEETPAGEW pages[3];
  wchar_t titles[3][32];
  pgvFillPageDescription(&pages[0], painter, kGridTemplate, PGV_QFXgridDlgProc, &grid.head, kGridTitle, titles[0]);
  pgvFillPageDescription(&pages[1], painter, kStylesTemplate, PGV_QFXstylesDlgProc, &styles.head, kStylesTitle,
                         titles[1]);
  pgvFillPageDescription(&pages[2], painter, kPrefixesTemplate, pgvPrefixesPageProc, nullptr, kPrefixesTitle,
                         titles[2]);
  pages[2].lParam = reinterpret_cast<LPARAM>(&prefixes);
  // The sheet reads its page descriptions at the stride of their own size (40 bytes).
  alignas(PROPSHEETPAGEW) unsigned char packed[3 * PROPSHEETPAGEW_V1_SIZE];
  for (int i = 0; i < 3; ++i) memcpy(packed + i * PROPSHEETPAGEW_V1_SIZE, &pages[i], PROPSHEETPAGEW_V1_SIZE);
  PROPSHEETHEADERW header;
  wchar_t caption[128];
  const int first = start < 0 || start > 2 ? 0 : start;
  pgvFillSheetHeader(&header, painter, (painter->flags & GVF_QFR) ? kReportCaption : kCaption, caption,
                     reinterpret_cast<PROPSHEETPAGEW*>(packed), 3, first);
  caption[100] = L'\0';
  header.hwndParent = SheetOwner(owner ? owner : header.hwndParent);
  const std::wstring before = StoredPrefixes(painter->ide);
  const int shown = KcPropertySheetShowHeader(&header);
  int result = 0;
  if (shown == 1 || grid.applied || styles.applied || StoredPrefixes(painter->ide) != before) {
    if (painter->canvas) InvalidateRect(painter->canvas, nullptr, TRUE);
    result = 1;
  }
  if (sub) KcSubPoolClose(painter->pool, sub);
  return result;
}

// The display format page and dialog: the kind list, the stored formats of the kind, the
// test of a format on a typed value, the report control's format read and written, and the
// exports over the stored formats of the IDE's database connection.
#include "dialogs/display_format_page.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <new>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_text.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "propertymodel/display_formats.h"

namespace {

// Lets a user pick, type and try a display format, either on a property page bound to a report
// control or in a modal dialog that returns the text. Both windows keep a FormatView with the
// current kind, the list's name width and the last test result, and both pass their commands to
// SharedCommand. The stored formats must be loaded on the connection before RebuildList can show
// them. pgvDescribeFormat and pgvModifyFormat read and write a page's format in the report, while
// the shFormat and shGetFormats exports sign on for themselves when the IDE has no connection.
constexpr int kFormatEdit = 111;
constexpr int kValueEdit = 112;
constexpr int kTestButton = 113;
constexpr int kHeading = 115;
constexpr int kResult = 116;
constexpr int kList = 117;
constexpr int kHelpButton = 118;
constexpr int kKindList = 120;
// Counted without the terminator; the text buffers are two characters larger and the formatters
// are given kTextLimit + 1.
constexpr int kTextLimit = 254;
constexpr UINT kHelpTopic = 116;
constexpr UINT kPageTemplate = 3418;
constexpr UINT kDialogTemplate = 3420;
constexpr UINT kFormatRefused = 3756;
constexpr wchar_t kDialogProperty[] = L"FMTDILOG";
constexpr wchar_t kPageProperty[] = L"FMTDPAGE";
// Longest list line in characters, name and format together; RebuildList cuts what goes beyond.
constexpr int kLineWidth = 300;

// The kind list in its order: the kind of each item and the item's text.
constexpr int16_t kKindOfItem[] = {GV_FORMAT_DATE, GV_FORMAT_DATETIME, GV_FORMAT_NUMBER, GV_FORMAT_STRING,
                                   GV_FORMAT_TIME};
// Parallel to kKindOfItem and to the positions ItemOfKind returns, so the three must change
// together. The kind list is addressed by position alone, which holds only while the combo box
// keeps the order of insertion.
constexpr UINT kItemText[] = {3652, 3654, 3651, 3650, 3653};

// The default takes the string kind and unknown kinds alike, so the result is a valid position for
// whatever kind comes in.
int ItemOfKind(int kind) {
  switch (kind) {
    case GV_FORMAT_DATE:
      return 0;
    case GV_FORMAT_DATETIME:
      return 1;
    case GV_FORMAT_NUMBER:
      return 2;
    case GV_FORMAT_TIME:
      return 4;
    default:
      return 3;
  }
}

// Unknown kinds fall to the number kind's name here, whereas ItemOfKind sends them to the string
// item.
UINT KindNameId(int kind) {
  switch (kind) {
    case GV_FORMAT_STRING:
      return 3751;
    case GV_FORMAT_DATE:
      return 3753;
    case GV_FORMAT_TIME:
      return 3754;
    case GV_FORMAT_DATETIME:
      return 3755;
    default:
      return 3752;
  }
}

// A text that cannot be loaded comes back empty, and a longer one is cut at 255 characters.
std::wstring LoadText(UINT id) {
  wchar_t text[256] = L"";
  LoadStringW(kxgvd::Module(), id, text, 256);
  return text;
}

// A null window gives an empty string because the buffer starts zeroed. GetWindowTextW counts the
// terminator in its size, hence limit + 1.
std::wstring WindowText(HWND window, int limit) {
  std::vector<wchar_t> text(static_cast<size_t>(limit) + 1, L'\0');
  if (window) GetWindowTextW(window, text.data(), limit + 1);
  return text.data();
}

// What the page and the dialog share: the connection, the kind, the stored list's name
// width and the last test's result.
struct FormatView {
  // The connection, context, caption and pools are borrowed from the page record or the dialog's
  // caller; the view frees none of them.
  KcDbTransaction* connection = nullptr;
  SyIdeContext* ide = nullptr;
  const wchar_t* caption = L"";
  KCPOOL pool = nullptr;
  KCSUBPOOL subPool = nullptr;
  int16_t kind = GV_FORMAT_NUMBER;
  // Characters before the format in each list line, padding included. TakeSelected splits the line
  // here, so the value must belong to the lines now in the list.
  int32_t nameWidth = 0;
  HFONT resultFont = nullptr;  // null: the dialog's own
  // Kept with its colour because the result control is owner-drawn and repaints from the view.
  std::wstring result;
  COLORREF colour = 0;
};

// Loads the connection's stored formats when they are not: false after the connection's
// error text in a box owned by `owner`.
bool LoadStoredFormats(KcDbTransaction* connection, SyIdeContext* ide, HWND owner, const wchar_t* caption) {
  // No connection counts as success: the window opens with an empty list and no error box.
  if (!connection || KcDbDisplayFormatsLoaded(connection)) return true;
  if (KcDbLoadDisplayFormats(connection)) return true;
  SyMessageBoxText(ide, owner, caption ? caption : L"", connection->message, MB_OK | MB_ICONERROR);
  return false;
}

void FillKindList(HWND dialog, int kind) {
  HWND list = GetDlgItem(dialog, kKindList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (UINT id : kItemText) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadText(id).c_str()));
  SendMessageW(list, CB_SETCURSEL, ItemOfKind(kind), 0);
}

// Rebuilds the stored-format list and its heading for the view's kind.
void RebuildList(HWND dialog, FormatView* view) {
  HWND list = GetDlgItem(dialog, kList);
  // Redrawing is off while the lines are replaced; without the matching TRUE and the invalidation
  // below, the list would not show its new content.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  std::vector<const KcDbDisplayFormat*> formats;
  if (view->connection && KcDbDisplayFormatsLoaded(view->connection)) {
    const int32_t count = KcDbDisplayFormatCount(view->connection);
    for (int32_t i = 0; i < count; ++i) {
      const KcDbDisplayFormat* entry = KcDbDisplayFormatAt(view->connection, i);
      if (entry && entry->name && entry->format && entry->typeClass == view->kind) formats.push_back(entry);
    }
  }
  size_t longest = 0;
  for (const KcDbDisplayFormat* entry : formats) longest = std::max(longest, wcslen(entry->name));
  // One more than the longest name, so below the cap at least one blank parts name and format.
  // Names of 4 and 9 characters give 10, and the formats all start at index 10. An empty list
  // gives 0.
  view->nameWidth = formats.empty() ? 0 : static_cast<int32_t>(std::min<size_t>(longest + 1, kLineWidth));
  for (const KcDbDisplayFormat* entry : formats) {
    std::wstring line = std::wstring(entry->name).substr(0, kLineWidth);
    line.resize(static_cast<size_t>(view->nameWidth), L' ');
    line += entry->format;
    if (line.size() > kLineWidth) line.resize(kLineWidth);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  const std::wstring name = LoadText(3749);
  std::wstring heading = name;
  // Puts the second heading over the formats, or one blank after the first heading when that is
  // wider: a 12-character heading over a name width of 10 is padded to 13.
  heading.resize(std::max<size_t>(name.size() + 1, static_cast<size_t>(view->nameWidth)), L' ');
  heading += LoadText(3750);
  SetDlgItemTextW(dialog, kHeading, heading.c_str());
}

// Formats the window text's "%s" with the kind's name (a text without one stays).
void FormatCaption(HWND dialog, int kind) {
  // The first successful call uses up the placeholder, so a later page activation finds none and
  // leaves the caption alone. The text is spliced rather than run through a formatter, so other
  // percent signs in it do no harm.
  const std::wstring caption = WindowText(dialog, 255);
  const size_t at = caption.find(L"%s");
  if (at == std::wstring::npos) return;
  const std::wstring text = caption.substr(0, at) + LoadText(KindNameId(kind)) + caption.substr(at + 2);
  SetWindowTextW(dialog, text.c_str());
}

// The selected stored format into the format edit.
void TakeSelected(HWND dialog, FormatView* view) {
  HWND list = GetDlgItem(dialog, kList);
  const LRESULT item = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (item == LB_ERR) return;
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, item, 0);
  if (length == LB_ERR) return;
  std::vector<wchar_t> line(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, item, reinterpret_cast<LPARAM>(line.data()));
  const std::wstring text(line.data());
  // With a name width of 10 the format starts at index 10. A line that ends within the name part
  // gives an empty format.
  const std::wstring format = static_cast<size_t>(view->nameWidth) < text.size() ? text.substr(view->nameWidth) : L"";
  SetDlgItemTextW(dialog, kFormatEdit, format.c_str());
  SetFocus(GetDlgItem(dialog, kFormatEdit));
}

// Compiles a format for the kind: the compiled format (freed with KcPoolFree), or null
// after a box naming the format, the focus on the format edit.
wchar_t* CompileShown(FormatView* view, HWND dialog, HWND owner, const std::wstring& format, int kind) {
  wchar_t* compiled = PDX_CompileFormat(format.c_str(), view->ide, format.c_str(), kind, owner, view->caption,
                                        view->pool, view->subPool);
  if (compiled) return compiled;
  MessageBeep(MB_ICONERROR);
  SyMessageBox(view->ide, owner, view->caption, MB_OK | MB_ICONERROR, kxgvd::Module(), kFormatRefused,
               LoadText(KindNameId(kind)).c_str(), format.c_str());
  SetFocus(GetDlgItem(dialog, kFormatEdit));
  return nullptr;
}

// The number of the leading digits of `text` from `at`, or -1 when none.
int NumberAt(const std::wstring& text, size_t& at) {
  while (at < text.size() && !iswdigit(text[at])) ++at;
  // `at` moves past what was read, so repeated calls walk through the numbers: "12/45" gives 12,
  // then 45, then -1.
  if (at >= text.size()) return -1;
  // Reading stops once the value reaches 100000, which rules out overflow: "12345678" gives 123456
  // and leaves 78 for the next call.
  int value = 0;
  while (at < text.size() && iswdigit(text[at]) && value < 100000) value = value * 10 + (text[at++] - L'0');
  return value;
}

// The message (3742-3748) of a test value that does not read as the kind.
UINT DateErrorMessage(const std::wstring& value, int parseKind, int error) {
  if (error == KC_DT_ERR_RANGE) return 3748;
  std::wstring text = value;
  const size_t first = text.find_first_not_of(L" \t");
  text = first == std::wstring::npos ? L"" : text.substr(first);
  size_t at = 0;
  if (error == KC_DT_ERR_DATE) {
    // The middle number is taken as the month: "31/13/2020" gives 13 and message 3743, while
    // "31/2/2020" has a valid month and gives 3742. A missing month reads as -1 and also ends in
    // 3743.
    NumberAt(text, at);
    const int month = NumberAt(text, at);
    return month < 1 || month > 12 ? 3743 : 3742;
  }
  if (error == KC_DT_ERR_TIME) {
    if (parseKind != 3) {
      // The time follows the date's three numbers.
      for (int i = 0; i < 3; ++i) NumberAt(text, at);
    }
    // For a time alone, "25:10" gives 3746 and "10:75" gives 3745. A missing number is -1, passes
    // both tests and ends in 3744.
    const int hour = NumberAt(text, at);
    const int minute = NumberAt(text, at);
    if (hour > 23) return 3746;
    if (minute > 59) return 3745;
    return 3744;
  }
  return 3747;
}

// The test: the value in the format edit's format, drawn in the result.
void RunTest(HWND dialog, FormatView* view, HWND owner) {
  const std::wstring value = WindowText(GetDlgItem(dialog, kValueEdit), kTextLimit);
  std::wstring format = WindowText(GetDlgItem(dialog, kFormatEdit), kTextLimit);
  // An empty format is tested as the kind's default; the edit itself stays empty.
  if (format.empty()) format = pgvFormatDefault(view->kind);
  wchar_t* compiled = CompileShown(view, dialog, owner, format, view->kind);
  if (!compiled) return;
  wchar_t out[kTextLimit + 2] = L"";
  uint32_t colour = 0;
  bool shown = true;
  if (view->kind == GV_FORMAT_NUMBER) {
    std::wstring text;
    if (pgvFormatTestNumber(value.c_str(), compiled, &text, &colour)) {
      // The buffer starts zeroed and is larger than the count, so the text stays terminated even
      // when all 254 characters are copied.
      wcsncpy(out, text.c_str(), kTextLimit);
    } else {
      SyMessageBox(view->ide, owner, view->caption, MB_OK | MB_ICONERROR, kxgvd::Module(), 3747);
      shown = false;
    }
  } else if (view->kind == GV_FORMAT_DATE || view->kind == GV_FORMAT_TIME || view->kind == GV_FORMAT_DATETIME) {
    // The parser's own kinds: 2 for a date, 3 for a time, 1 for both. DateErrorMessage relies on
    // the 3 to know that no date precedes the time.
    const int parseKind = view->kind == GV_FORMAT_DATE ? 2 : view->kind == GV_FORMAT_TIME ? 3 : 1;
    KcDateTime parsed{};
    const int error = KcDateTimeParse(&parsed, value.c_str(), parseKind);
    if (error == KC_DT_OK) {
      colour = KcFormatDateTime(out, kTextLimit + 1, compiled, &parsed, 0);
    } else {
      SyMessageBox(view->ide, owner, view->caption, MB_OK | MB_ICONERROR, kxgvd::Module(),
                   DateErrorMessage(value, parseKind, error));
      shown = false;
    }
  } else {
    colour = KcFormatString(out, kTextLimit + 1, compiled, value.c_str(), 0);
  }
  // Freed before the test of `shown`, so a refused value does not leak the compiled format.
  KcPoolFree(view->pool, compiled);
  if (!shown) {
    SetFocus(GetDlgItem(dialog, kFormatEdit));
    return;
  }
  // The view changes only from here on, so after a failed test the previous result stays on
  // display.
  view->result = out;
  // A COLORREF holds its colour in the low 24 bits; the high byte is cleared before SetTextColor
  // gets the value.
  view->colour = colour & 0x00FFFFFF;
  HWND result = GetDlgItem(dialog, kResult);
  SetWindowTextW(result, out);
  InvalidateRect(result, nullptr, TRUE);
  UpdateWindow(result);
}

// The result static: its face, the result at (2, 0) in the format's colour.
void DrawResult(HWND dialog, FormatView* view, const DRAWITEMSTRUCT* item) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  HBRUSH brush = CreateSolidBrush(face);
  // The whole rectangle is filled first, so a short result leaves nothing of a longer one behind.
  FillRect(item->hDC, &item->rcItem, brush);
  DeleteObject(brush);
  // PageInit sets no result font, so the page draws in its window font; DialogInit gives the
  // dialog one of its own.
  HFONT font = view->resultFont ? view->resultFont : reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  HGDIOBJ was = font ? SelectObject(item->hDC, font) : nullptr;
  SetTextColor(item->hDC, view->colour);
  SetBkColor(item->hDC, face);
  SetBkMode(item->hDC, OPAQUE);
  TextOutW(item->hDC, item->rcItem.left + 2, item->rcItem.top, view->result.c_str(),
           static_cast<int>(view->result.size()));
  // The device context is lent by the control and must get its font back, also because
  // DialogDestroy deletes the dialog's font later.
  if (was) SelectObject(item->hDC, was);
}

// Eight points at the screen's density, negative so that CreateFontW takes a character height and
// not a cell height: at 96 dpi, 8 * 96 / 72 rounds to 11 and gives -11. The pitch must be fixed
// because the list aligns its columns with blanks. The caller owns the font.
HFONT MakeListFont() {
  HDC screen = GetDC(nullptr);
  const int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
}

// The commands both windows share: true when handled.
bool SharedCommand(HWND dialog, FormatView* view, HWND owner, WPARAM wparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  if (id == kValueEdit && code == EN_CHANGE) {
    // A test needs a value, so the button follows the value edit; both windows start with it
    // disabled.
    EnableWindow(GetDlgItem(dialog, kTestButton), GetWindowTextLengthW(GetDlgItem(dialog, kValueEdit)) > 0);
    return true;
  }
  if (id == kTestButton && code == BN_CLICKED) {
    RunTest(dialog, view, owner);
    return true;
  }
  if (id == kList && code == LBN_SELCHANGE) {
    TakeSelected(dialog, view);
    return true;
  }
  if (id == kKindList && code == CBN_SELCHANGE) {
    const LRESULT item = SendMessageW(GetDlgItem(dialog, kKindList), CB_GETCURSEL, 0, 0);
    // CB_ERR is negative and leaves the kind as it was. The bound must match the length of
    // kKindOfItem.
    if (item >= 0 && item < 5) view->kind = kKindOfItem[item];
    RebuildList(dialog, view);
    return true;
  }
  return false;
}

// ---- the page

FormatView* PageView(HWND page) { return static_cast<FormatView*>(GetPropW(page, kPageProperty)); }

// The kind of a computed field's expression, from the record's check.
int16_t ColumnTypeOfExpression(GvFormatPage* record) {
  // No expression gives 0, and a missing report or an invalid expression gives -1;
  // pgvFormatKindOfColumnType turns both into the string kind.
  if (!record->expression || !record->expression[0]) return 0;
  GveObject* report = record->check ? record->check->report : nullptr;
  if (!report) return -1;
  wchar_t error[256];
  // This general check must come first: an invalid expression would otherwise fail each typed
  // check below and end as 3, a date-time.
  if (GveCheckExpression(report, record->expression, GVE_EXPR_ANY, error, 256) != 1) return -1;
  if (GveCheckExpression(report, record->expression, GVE_EXPR_STRING, error, 256) == 1) return 1;
  if (GveCheckExpression(report, record->expression, GVE_EXPR_NUMBER, error, 256) == 1) return 2;
  // Neither: a date, a time or a date-time, told apart by the parts they have.
  const std::wstring expression = record->expression;
  // An expression that checks only inside year() gives 4, one that checks only inside hour() gives
  // 5, and the rest give 3. These are the column types pgvFormatKindOfColumnType maps to date,
  // time and date-time.
  const bool hasDate =
      GveCheckExpression(report, (L"year(" + expression + L")").c_str(), GVE_EXPR_NUMBER, error, 256) == 1;
  const bool hasTime =
      GveCheckExpression(report, (L"hour(" + expression + L")").c_str(), GVE_EXPR_NUMBER, error, 256) == 1;
  if (hasDate && !hasTime) return 4;
  if (hasTime && !hasDate) return 5;
  return 3;
}

// Works the kind out again at each activation, so a computed field's page follows an expression
// that was changed elsewhere. A kind already set in the record is overwritten from the column
// type.
void PageActivate(HWND page, GvFormatPage* record, FormatView* view) {
  if (record->mode == GV_FORMAT_PAGE_COMPUTE) record->columnType = ColumnTypeOfExpression(record);
  record->kind = pgvFormatKindOfColumnType(record->columnType);
  view->kind = record->kind;
  SendMessageW(GetDlgItem(page, kKindList), CB_SETCURSEL, ItemOfKind(record->kind), 0);
  RebuildList(page, view);
  FormatCaption(page, record->kind);
  // Read after RebuildList, which computes it.
  record->nameWidth = view->nameWidth;
  if (record->format) SetDlgItemTextW(page, kFormatEdit, record->format);
  // Filling the edit is not a change by the user, so the sheet is told the page is unchanged,
  // unless it was already dirty.
  if (!KcPropPageIsDirty(page)) SendMessageW(GetParent(page), GV_PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
}

// The old string is freed before the new one is copied, so `format` must not point into
// record->format.
void ReplaceFormat(GvFormatPage* record, const wchar_t* format) {
  if (record->format) KcPoolFree(record->head.pool, record->format);
  record->format = KcPoolStrDup(record->head.pool, format, record->head.subPool);
}

// PSN_KILLACTIVE and PSN_APPLY: the message result (0 accept, 1 stay).
LRESULT PageLeave(HWND page, GvFormatPage* record, FormatView* view, bool apply) {
  const bool dirty = KcPropPageIsDirty(page) != 0;
  // Nothing was edited since pgvModifyFormat wrote the format to the report, so there is nothing
  // to check or store.
  if (!dirty && (record->head.flags & GV_FORMAT_PAGE_MODIFIED)) return 0;
  const std::wstring format = WindowText(GetDlgItem(page, kFormatEdit), kTextLimit);
  if (format.empty()) {
    // An empty edit is accepted without compiling; pgvFormatModifyText renders an empty format as
    // "[general]".
    ReplaceFormat(record, L"");
    return 0;
  }
  // The kind is settled again before compiling, because the format is compiled for that kind.
  if (record->expression) {
    record->columnType = ColumnTypeOfExpression(record);
    record->kind = pgvFormatKindOfColumnType(record->columnType);
    view->kind = record->kind;
  }
  wchar_t* compiled = CompileShown(view, page, GetParent(page), format, record->kind);
  if (!compiled) {
    // The refused text stays in the edit but not in the record, and the 1 keeps the page active.
    ReplaceFormat(record, L"");
    return 1;
  }
  // Compiled only as a check; the record keeps the format's text.
  KcPoolFree(record->head.pool, compiled);
  ReplaceFormat(record, format.c_str());
  // Losing activation only stores the format in the record. The update callback runs when a dirty
  // page is applied, after which the page counts as unchanged.
  if (apply && dirty) {
    if (record->head.update) record->head.update(&record->head);
    SendMessageW(GetParent(page), GV_PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
  }
  return 0;
}

// Ties a new FormatView to the window first. If that fails the page has a record but no view, and
// the procedure then skips its normal handling.
void PageInit(HWND page, GvFormatPage* record) {
  auto* view = new (std::nothrow) FormatView;
  if (!view || !SetPropW(page, kPageProperty, view)) {
    delete view;
    return;
  }
  // Called before the fields below are read, so that whatever it sets in the record reaches the
  // view.
  if (record->open) record->open(record);
  view->connection = record->connection;
  view->ide = record->head.ide;
  view->caption = record->caption ? record->caption : L"";
  view->pool = record->head.pool;
  view->subPool = record->head.subPool;
  // A kind of 0 counts as not set and is derived from the column type.
  view->kind = record->kind ? record->kind : pgvFormatKindOfColumnType(record->columnType);
  // The page's kind follows its column, so the list shows it without offering a choice.
  EnableWindow(GetDlgItem(page, kKindList), FALSE);
  LoadStoredFormats(record->connection, view->ide, GetParent(page), view->caption);
  // Fills the kind list only; the stored formats and the format edit wait for PageActivate.
  FillKindList(page, view->kind);
  SendDlgItemMessageW(page, kValueEdit, EM_LIMITTEXT, kTextLimit, 0);
  SendDlgItemMessageW(page, kFormatEdit, EM_LIMITTEXT, kTextLimit, 0);
  // Held by the record and not the view, so a window created again for the same record reuses the
  // font.
  if (!record->listFont) record->listFont = MakeListFont();
  SendDlgItemMessageW(page, kList, WM_SETFONT, reinterpret_cast<WPARAM>(record->listFont), FALSE);
  SendDlgItemMessageW(page, kHeading, WM_SETFONT, reinterpret_cast<WPARAM>(record->listFont), FALSE);
  EnableWindow(GetDlgItem(page, kTestButton), FALSE);
  SendMessageW(GetParent(page), GV_PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
}

// ---- the dialog

struct FormatDialog {
  // The record lives on shFormatDlg's stack, which is enough because the dialog is modal and ends
  // before that function returns.
  FormatView view;
  HWND window = nullptr;
  const wchar_t* initial = nullptr;
  wchar_t* result = nullptr;  // of the record's pool and sub-pool
  bool kindChosen = false;    // the kind list is enabled
};

// Null until WM_INITDIALOG has registered the record and again once WM_DESTROY has removed it, so
// PGV_FmtProc tests the result.
FormatDialog* DialogRecord(HWND dialog) {
  return static_cast<FormatDialog*>(pgvDialogPropertyGet(dialog, kDialogProperty));
}

void DialogInit(HWND dialog, FormatDialog* record) {
  record->window = dialog;
  FormatView* view = &record->view;
  // shFormatDlg was given a negative kind, which no stored format list can be built for; the user
  // starts from numbers.
  if (record->kindChosen) view->kind = GV_FORMAT_NUMBER;
  EnableWindow(GetDlgItem(dialog, kKindList), record->kindChosen ? TRUE : FALSE);
  LoadStoredFormats(view->connection, view->ide, dialog, view->caption);
  FillKindList(dialog, view->kind);
  RebuildList(dialog, view);
  SetDlgItemTextW(dialog, kFormatEdit, record->initial ? record->initial : L"");
  SendDlgItemMessageW(dialog, kValueEdit, EM_LIMITTEXT, kTextLimit, 0);
  SendDlgItemMessageW(dialog, kFormatEdit, EM_LIMITTEXT, kTextLimit, 0);
  EnableWindow(GetDlgItem(dialog, kTestButton), FALSE);
  HFONT listFont = MakeListFont();
  // The property is how DialogDestroy finds the font again. If it cannot be set, the font is
  // deleted at once and the controls keep their own.
  if (listFont && SetPropW(dialog, L"FMTDFONT", listFont)) {
    SendDlgItemMessageW(dialog, kList, WM_SETFONT, reinterpret_cast<WPARAM>(listFont), FALSE);
    SendDlgItemMessageW(dialog, kHeading, WM_SETFONT, reinterpret_cast<WPARAM>(listFont), FALSE);
  } else if (listFont) {
    DeleteObject(listFont);
  }
  // Belongs to the view from here on; DialogDestroy deletes it.
  view->resultFont = SyDefaultFont(view->ide, 18);
  FormatCaption(dialog, view->kind);
  KcDlgCenter(dialog);
}

void DialogOk(HWND dialog, FormatDialog* record) {
  FormatView* view = &record->view;
  const std::wstring format = WindowText(GetDlgItem(dialog, kFormatEdit), kTextLimit);
  if (!format.empty()) {
    wchar_t* compiled = CompileShown(view, dialog, dialog, format, view->kind);
    if (!compiled) return;
    KcPoolFree(view->pool, compiled);
  }
  // The copy is made before the old result is freed, so a failed allocation loses nothing and
  // leaves the dialog open. On success shFormatDlg takes the string over.
  wchar_t* copy = KcPoolStrDup(view->pool, format.c_str(), view->subPool);
  if (!copy) return;
  if (record->result) KcPoolFree(view->pool, record->result);
  record->result = copy;
  EndDialog(dialog, 1);
}

void DialogDestroy(HWND dialog, FormatDialog* record) {
  // Found through the window and not the record, so the font is released even when no record is
  // registered.
  if (HANDLE font = RemovePropW(dialog, L"FMTDFONT")) DeleteObject(static_cast<HFONT>(font));
  if (record && record->view.resultFont) {
    DeleteObject(record->view.resultFont);
    record->view.resultFont = nullptr;
  }
  pgvDialogPropertyRemove(dialog, kDialogProperty);
}

// The stored-formats connection of the exports: the IDE context's, signed on (and so to be
// signed off) when it has none.
KcDbTransaction* Connection(SyIdeContext* ide, const wchar_t* caption, HWND owner, bool* signedOn) {
  *signedOn = false;
  if (!ide) return nullptr;
  // The IDE's own connection is only borrowed: `signedOn` stays false, and the exports then leave
  // it open when they finish.
  if (ide->transaction) return static_cast<KcDbTransaction*>(ide->transaction);
  auto* made = static_cast<KcDbTransaction*>(pgvSignon(nullptr, ide, caption ? caption : L"", owner, 0));
  *signedOn = made != nullptr;
  return made;
}

// A data type's format kind: the column types' kinds for 2 to 5, else a string.
int16_t KindOfDataType(int type) { return type >= 2 && type <= 5 ? pgvFormatKindOfColumnType(type) : GV_FORMAT_STRING; }

// Tells shFormatDlg's caller which kind the user chose: the date format "dd/mm" comes back as
// "d,dd/mm". The first comma ends the prefix; later ones belong to the format.
const wchar_t* KindPrefix(int kind) {
  switch (kind) {
    case GV_FORMAT_DATE:
      return L"d,";
    case GV_FORMAT_TIME:
      return L"t,";
    case GV_FORMAT_DATETIME:
      return L"dt,";
    case GV_FORMAT_STRING:
      return L"s,";
    default:
      return L"n,";
  }
}

}  // namespace

// Types not listed become strings, including the 0 and -1 that ColumnTypeOfExpression returns for
// a missing or invalid expression.
int16_t pgvFormatKindOfColumnType(int32_t type) {
  switch (type) {
    case 2:
    case 10:
    case 11:
    case 12:
    case 13:
      return GV_FORMAT_NUMBER;
    case 3:
      return GV_FORMAT_DATETIME;
    case 4:
      return GV_FORMAT_DATE;
    case 5:
      return GV_FORMAT_TIME;
    default:
      return GV_FORMAT_STRING;
  }
}

int16_t pgvFormatKindOfResultType(int32_t type) { return pgvFormatKindOfColumnType(type); }

// Goes from the typed text to plain decimal text, then to a double, then through the compiled
// format. When either conversion fails the result is false and `out` and `colour` are left
// untouched.
bool pgvFormatTestNumber(const wchar_t* value, const wchar_t* compiled, std::wstring* out, uint32_t* colour) {
  wchar_t plain[kTextLimit + 2] = L"";
  if (KcDecimalToText(plain, kTextLimit + 1, value) < 0) return false;
  wchar_t* end = nullptr;
  const double number = wcstod(plain, &end);
  // Characters left over after the number refuse the value: plain text "12x" stops at the x.
  if (!end || *end) return false;
  wchar_t text[kTextLimit + 2] = L"";
  const uint32_t shown = KcFormatNumber(text, kTextLimit + 1, compiled, number, 0);
  if (colour) *colour = shown;
  if (out) *out = text;
  return true;
}

std::wstring pgvFormatFromDescribe(const wchar_t* answer) {
  if (!answer) return L"[general]";
  std::wstring value = answer;
  // Only the part before the first tab counts: "0.00", a tab and more text gives "0.00".
  const size_t tab = value.find(L'\t');
  if (tab != std::wstring::npos) value.resize(tab);
  while (!value.empty() && (value.back() == L'\n' || value.back() == L'\r')) value.pop_back();
  // "?": no value; "!": the report has no such control.
  if (value.empty() || value == L"?" || value == L"!") return L"[general]";
  // A value the report quotes with double quotes holds its double quotes "~"-escaped.
  if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') {
    std::wstring plain;
    // Drops the tilde before an inner double quote, so "0 ~"kg~"" becomes 0 "kg". The last bound
    // keeps the closing quote from being taken as an escaped one; a tilde right before it stays.
    for (size_t i = 1; i + 1 < value.size(); ++i) {
      if (value[i] == L'~' && value[i + 1] == L'"' && i + 2 < value.size()) ++i;
      plain += value[i];
    }
    return plain;
  }
  // Enclosing apostrophes go when no other is inside; a single closing one stays (it is the
  // format's own).
  if (value.size() >= 2 && value.front() == L'\'' && value.back() == L'\'' && value.find(L'\'', 1) == value.size() - 1)
    return value.substr(1, value.size() - 2);
  // So '0.00' loses its apostrophes, while 'a' 'b' comes back whole.
  return value;
}

// Builds one assignment with the value in apostrophes: reference qty and format 0 'kg' give
// qty.format='0 ~'kg~'' and a tab. A null or empty format is written as "[general]".
std::wstring pgvFormatModifyText(const wchar_t* reference, const wchar_t* format) {
  std::wstring text = std::wstring(reference ? reference : L"") + L".format='";
  const wchar_t* shown = format && format[0] ? format : L"[general]";
  for (const wchar_t* at = shown; *at; ++at) {
    // An unescaped apostrophe would end the value early, and a lone tilde would act on the
    // character after it.
    if (*at == L'\'' || *at == L'~') text += L'~';
    text += *at;
  }
  return text + L"'\t";
}

// Fills the name and format only while the page has no format, so a repeated call does not
// overwrite one already read or edited.
void pgvDescribeFormat(GvFormatPage* page) {
  if (!page || page->format || !page->reference) return;
  const std::wstring reference = page->reference;
  KCPOOL pool = page->head.pool;
  // A reference such as "#3" is not a name, so the report is asked for "#3.name"; other references
  // serve as the name themselves. No answer, "?" and "!" leave the name empty.
  if (reference.rfind(L"#", 0) == 0) {
    wchar_t* answer = GveDescribeWindow(page->report, (reference + L".name\t").c_str());
    std::wstring name = answer ? answer : L"";
    const size_t end = name.find_first_of(L"\t\r\n");
    if (end != std::wstring::npos) name.resize(end);
    if (name == L"?" || name == L"!") name.clear();
    if (answer) GveFreeString(answer);
    page->name = KcPoolStrDup(pool, name.c_str(), page->head.subPool);
  } else {
    page->name = KcPoolStrDup(pool, reference.c_str(), page->head.subPool);
  }
  wchar_t* answer = GveDescribeWindow(page->report, (reference + L".format\t").c_str());
  const std::wstring format = pgvFormatFromDescribe(answer);
  // The parsed format is a copy, so the answer can be released before it is used.
  if (answer) GveFreeString(answer);
  page->format = KcPoolStrDup(pool, format.c_str(), page->head.subPool);
}

// Returns 1 on each path, a refusal by the report included. Success is seen in
// GV_FORMAT_PAGE_MODIFIED, which PageLeave reads, and a refusal in the message box.
int pgvModifyFormat(GvFormatPage* page) {
  if (!page || !page->reference) return 1;
  const std::wstring text = pgvFormatModifyText(page->reference, page->format);
  wchar_t* error = GveModifyWindow(page->report, text.c_str());
  if (!error) {
    page->head.flags |= GV_FORMAT_PAGE_MODIFIED;
    return 1;
  }
  SyMessageBoxText(page->head.ide, page->report ? GetParent(page->report) : nullptr,
                   page->caption ? page->caption : L"", error, MB_OK | MB_ICONERROR);
  GveFreeString(error);
  return 1;
}

extern "C" INT_PTR CALLBACK PGV_QFXfmtdDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* record = static_cast<GvFormatPage*>(KcDlgSetData(page, lparam));
    if (record) PageInit(page, record);
    KcDlgDefaultMessage(page, message);
    return TRUE;
  }
  auto* record = static_cast<GvFormatPage*>(KcDlgGetData(page));
  FormatView* view = PageView(page);
  INT_PTR answer = FALSE;
  if (record && view) {
    switch (message) {
      case WM_NOTIFY: {
        const auto* notice = reinterpret_cast<const NMHDR*>(lparam);
        if (notice->code == static_cast<UINT>(PSN_SETACTIVE)) {
          PageActivate(page, record, view);
          // Returning TRUE only says the message was handled; the sheet reads the actual answer
          // from DWLP_MSGRESULT.
          SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
          answer = TRUE;
        } else if (notice->code == static_cast<UINT>(PSN_KILLACTIVE) || notice->code == static_cast<UINT>(PSN_APPLY)) {
          LRESULT result = 0;
          // With the sheet hidden the page accepts at once, without compiling or showing a box.
          if (IsWindowVisible(GetParent(page)))
            result = PageLeave(page, record, view, notice->code == static_cast<UINT>(PSN_APPLY));
          SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
          answer = TRUE;
        } else if (notice->code == static_cast<UINT>(PSN_HELP)) {
          SyShowHelp(record->head.ide, kHelpTopic);
          answer = TRUE;
        }
        break;
      }
      case WM_COMMAND:
        KcDlgCommand(page, message, wparam, lparam);
        answer = SharedCommand(page, view, GetParent(page), wparam) ? TRUE : FALSE;
        break;
      case WM_DRAWITEM:
        if (wparam == kResult) {
          DrawResult(page, view, reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
          answer = TRUE;
        }
        break;
      default:
        break;
    }
  } else if (message == WM_COMMAND) {
    // Without a record or view, commands are swallowed here because the handlers above need both.
    answer = TRUE;
  }
  // Comes after the switch, which still uses the view. Taking the property away in the same step
  // leaves no pointer to the deleted view, and deleting null is harmless when PageInit set none.
  if (message == WM_DESTROY) delete static_cast<FormatView*>(RemovePropW(page, kPageProperty));
  KcDlgDefaultMessage(page, message);
  return answer;
}

extern "C" INT_PTR CALLBACK PGV_FmtProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<FormatDialog*>(lparam);
    // On failure the dialog has already been told to end, so DialogInit must not run without its
    // record.
    if (!pgvDialogPropertyOpen(dialog, kDialogProperty, record)) return FALSE;
    DialogInit(dialog, record);
    return FALSE;
  }
  FormatDialog* record = DialogRecord(dialog);
  // Handled ahead of the null test, so the list font and the property are released even without a
  // record.
  if (message == WM_DESTROY) {
    DialogDestroy(dialog, record);
    return FALSE;
  }
  if (!record) return message == WM_COMMAND ? TRUE : FALSE;
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
          DialogOk(dialog, record);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        case kHelpButton:
          SyShowHelp(record->view.ide, kHelpTopic);
          return TRUE;
        default:
          return SharedCommand(dialog, &record->view, dialog, wparam) ? TRUE : FALSE;
      }
    case WM_DRAWITEM:
      if (wparam == kResult) {
        DrawResult(dialog, &record->view, reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Adds the format texts of one kind to a combo box, after whatever it already holds. With a null
// combo the formats are still loaded on the connection.
extern "C" void __stdcall shFormatLoad(HWND owner, SyIdeContext* ide, void*, void*, const wchar_t* caption, HWND combo,
                                       int16_t kind) {
  bool signedOn = false;
  KcDbTransaction* connection = Connection(ide, caption, owner, &signedOn);
  if (connection && LoadStoredFormats(connection, ide, owner, caption) && combo) {
    const int32_t count = KcDbDisplayFormatCount(connection);
    for (int32_t i = 0; i < count; ++i) {
      const KcDbDisplayFormat* entry = KcDbDisplayFormatAt(connection, i);
      if (entry && entry->format && entry->typeClass == kind)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->format));
    }
  }
  if (signedOn) PDX_Signoff(ide);
}

// Answers "Items=" with the names and "Values=" with the formats, parted by a tab; the
// bar-separated entries pair up by position. The text belongs to the IDE's pool. A failed sign-on
// or load still gives the "[General]" answer; null means no context, pool or memory.
extern "C" wchar_t* __stdcall shGetFormats(HWND owner, const wchar_t* caption, int16_t type) {
  SyIdeContext* ide = SyGetIdeContext();
  if (!ide || !ide->pool) return nullptr;
  const int16_t kind = KindOfDataType(type);
  int capacity = 1024;
  auto* text = static_cast<wchar_t*>(KcPoolAlloc(ide->pool, capacity * sizeof(wchar_t), nullptr));
  if (!text) return nullptr;
  bool signedOn = false;
  KcDbTransaction* connection = Connection(ide, caption, owner, &signedOn);
  bool loaded = connection != nullptr;
  // A failed load goes to the status line here, without the box LoadStoredFormats would show.
  if (connection && !KcDbDisplayFormatsLoaded(connection) && !KcDbLoadDisplayFormats(connection)) {
    SyStatusText(ide, kxgvd::Module(), 3230, SY_STATUS_ERROR, connection->message);
    loaded = false;
  }
  std::vector<const KcDbDisplayFormat*> formats;
  if (loaded) {
    const int32_t count = KcDbDisplayFormatCount(connection);
    for (int32_t i = 0; i < count; ++i) {
      const KcDbDisplayFormat* entry = KcDbDisplayFormatAt(connection, i);
      if (entry && entry->name && entry->format && entry->typeClass == kind) formats.push_back(entry);
    }
  }
  std::wstring built;
  if (formats.empty()) {
    built = L"Items=[General]\tValues=[General]";
  } else {
    built = L"Items=";
    for (const KcDbDisplayFormat* entry : formats) built += std::wstring(entry->name) + L"|";
    // Takes off the bar after the last name; the list is not empty in this branch, so there is
    // one.
    built.pop_back();
    built += L"\tValues=";
    for (const KcDbDisplayFormat* entry : formats) built += std::wstring(entry->format) + L"|";
    built.pop_back();
  }
  // `built` holds copies of the names and formats, so the entries are no longer needed once the
  // connection goes.
  if (signedOn) PDX_Signoff(ide);
  if (static_cast<size_t>(capacity) < built.size() + 1) {
    // Rounds up to whole blocks of 1024 characters, terminator included: a text of 2000 needs 2001
    // and gets 2048.
    capacity = static_cast<int>(built.size() + 1 + 1023) / 1024 * 1024;
    auto* grown = static_cast<wchar_t*>(KcPoolRealloc(ide->pool, text, capacity * sizeof(wchar_t), nullptr));
    if (!grown) {
      KcPoolFree(ide->pool, text);
      return nullptr;
    }
    text = grown;
  }
  wmemcpy(text, built.c_str(), built.size() + 1);
  return text;
}

// Returns a string of the caller's pool, or null when the dialog is cancelled or no connection can
// be had. A negative `kind` lets the user choose one, and the result then starts with its
// KindPrefix.
extern "C" wchar_t* __stdcall shFormatDlg(HWND owner, SyIdeContext* ide, KCPOOL pool, KCSUBPOOL subPool,
                                          const wchar_t* caption, const wchar_t* current, int16_t kind) {
  if (!ide || !pool) return nullptr;
  FormatDialog record;
  record.view.ide = ide;
  record.view.caption = caption ? caption : L"";
  record.view.pool = pool;
  record.view.subPool = subPool;
  record.view.kind = kind;
  record.kindChosen = kind < 0;
  record.initial = current;
  bool signedOn = false;
  record.view.connection = Connection(ide, caption, owner, &signedOn);
  if (!record.view.connection) return nullptr;
  const int ended = pgvDialogRun(kDialogTemplate, owner, PGV_FmtProc, &record);
  wchar_t* result = nullptr;
  if (ended == 1 && record.result) {
    if (record.kindChosen) {
      const std::wstring combined = std::wstring(KindPrefix(record.view.kind)) + record.result;
      result = KcPoolStrDup(pool, combined.c_str(), subPool);
    } else {
      result = record.result;
      // The string now belongs to the caller; clearing the field keeps the cleanup below from
      // freeing it.
      record.result = nullptr;
    }
  }
  if (record.result) KcPoolFree(pool, record.result);
  if (signedOn) PDX_Signoff(ide);
  return result;
}

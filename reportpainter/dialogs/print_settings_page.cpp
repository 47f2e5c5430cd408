// The print specifications page.
#include "dialogs/print_settings_page.h"

#include <prsht.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_numtext.h"
#include "kxcommon/kc_pool.h"
#include "layout/definition_print.h"
#include "layout/painter_utils.h"

namespace {

// Runs the print specifications page on a private copy of the painter's print settings, so the
// report changes only when the update runs. WM_INITDIALOG makes the copy and loads the paper
// lists, and each activation fills the controls from the copy. Read takes the controls back into
// it, and pgvInvokePrintSpecUpdate writes it to the painter. The copy hangs on the page record
// from WM_INITDIALOG to WM_DESTROY, so reading and updating have to happen between the two.
// Lengths pass through one pair of text conversions that depend on the report's units.
constexpr UINT kTemplate = 3432;
constexpr UINT kTitle = 3563;
constexpr int kDocumentName = 110;
constexpr int kOrientation = 119, kPaperSize = 120, kPaperSource = 121;
constexpr int kPrompt = 122, kPrintButton = 130, kPreviewButton = 131;
constexpr int kLeft = 115, kTop = 116, kRight = 117, kBottom = 118;
constexpr int kColumnsAcross = 124, kColumnWidth = 125;
// The group box and the unit label of each report unit (0 to 3).
constexpr int kUnitBoxes[4] = {111, 114, 113, 112};
// Runs parallel to the group boxes above: unit 1 shows box 114 together with label 129.
constexpr int kUnitLabels[4] = {126, 129, 128, 127};
constexpr UINT kOrientationTexts[3] = {3655, 3656, 3657};
constexpr int kLengthChars = 6;
// Larger than the typing limit because EM_LIMITTEXT does not shorten text set by the program. A
// stored value can therefore show more than six characters, and it must still be read back whole.
constexpr int kLengthRead = 12;
constexpr int kDocumentChars = 31;

// What the page edits: a copy of the painter's print settings and the paper lists.
struct PrintData {
  GvPainterContext* painter = nullptr;
  // Both lists are allocated with the sub-pool chosen in WM_INITDIALOG. WM_DESTROY deletes this
  // struct but does not free them.
  KCLIST sizes = nullptr;
  KCLIST sources = nullptr;
  wchar_t documentName[32] = {};
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  int32_t columnWidth = 0;
  int16_t columnsAcross = 0;
  int16_t orientation = 0, paperSize = 0, paperSource = 0;
  int32_t prompt = 0, printButton = 0, previewButton = 0;
};

GvPrintSpecPage* RecordOf(HWND page) { return reinterpret_cast<GvPrintSpecPage*>(pgvPageRecord(page)); }
PrintData* DataOf(GvPrintSpecPage* record) { return record ? static_cast<PrintData*>(record->head.data) : nullptr; }

// The record's own units pointer wins over the painter's setting, and 0 is the fallback without a
// painter. The result is not range checked here, so callers bring it into 0 to 3 before using it
// as an index.
int UnitsOf(const GvPrintSpecPage* record) {
  if (record->units) return *record->units;
  return record->head.painter ? record->head.painter->units : 0;
}

// The counterpart of pgvInvokePrintSpecUpdate: a setting added to the page needs a line in both,
// or it is lost on the way in or out.
void CopyFrom(PrintData* data, const GvReportSettings& report) {
  wcsncpy(data->documentName, report.documentName, 31);
  // wcsncpy writes no terminator when the source has 31 characters or more.
  data->documentName[31] = L'\0';
  data->left = report.marginLeft;
  data->right = report.marginRight;
  data->top = report.marginTop;
  data->bottom = report.marginBottom;
  data->columnWidth = report.printColumnsWidth;
  data->columnsAcross = report.printColumns;
  data->orientation = report.orientation;
  data->paperSize = report.paperSize;
  data->paperSource = report.paperSource;
  data->prompt = report.printFlags[0];
  data->printButton = report.printFlags[1];
  data->previewButton = report.printFlags[2];
}

// The combo gets the names in list order, and PaperPosition and PaperCode equate a combo index
// with a list index. A combo that sorted its entries would break that match.
void AddPapers(HWND combo, KCLIST list) {
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (auto* entry = static_cast<GvPaperEntry*>(KcListFirst(list)); entry;
       entry = static_cast<GvPaperEntry*>(KcListNext(list)))
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->name));
}

// The position of the paper of `code` (0 when it is 0 or none matches).
int PaperPosition(KCLIST list, int code) {
  // For codes 0, 1, 5 in the list, code 5 gives position 2. Code 9 is not found and gives 0, so
  // the first entry is selected and a later Read stores that entry's code.
  if (code == 0) return 0;
  int position = 0;
  for (auto* entry = static_cast<GvPaperEntry*>(KcListFirst(list)); entry;
       entry = static_cast<GvPaperEntry*>(KcListNext(list)), ++position)
    if (entry->code == code) return position;
  return 0;
}

int16_t PaperCode(KCLIST list, LRESULT position) {
  // CB_GETCURSEL returns -1 when nothing is selected, which becomes code 0.
  if (position < 0) return 0;
  LRESULT at = 0;
  for (auto* entry = static_cast<GvPaperEntry*>(KcListFirst(list)); entry;
       entry = static_cast<GvPaperEntry*>(KcListNext(list)), ++at)
    if (at == position) return static_cast<int16_t>(entry->code);
  return 0;
}

void SetLength(HWND page, int id, int32_t value, int units) {
  SendDlgItemMessageW(page, id, EM_LIMITTEXT, kLengthChars, 0);
  SetDlgItemTextW(page, id, pgvPrintLengthText(value, units).c_str());
}

int32_t ReadLength(HWND page, int id, int units) {
  wchar_t text[kLengthRead + 1] = {};
  GetDlgItemTextW(page, id, text, kLengthRead + 1);
  return pgvPrintLengthValue(text, units);
}

void Fill(HWND page, GvPrintSpecPage* record, PrintData* data) {
  // The combo order differs from the stored codes: code 1 sits at position 2 and code 2 at
  // position 1. Any other code selects position 0. Code 3 also checks the prompt box below, so
  // Read brings it back as orientation 0 with prompt 1. Read applies the same swap in reverse.
  const int orientation = data->orientation == 1 ? 2 : data->orientation == 2 ? 1 : 0;
  SendDlgItemMessageW(page, kOrientation, CB_SETCURSEL, orientation, 0);
  CheckDlgButton(page, kPrompt, data->prompt || data->orientation == 3 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, kPrintButton, data->printButton ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, kPreviewButton, data->previewButton ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessageW(page, kPaperSize, CB_SETCURSEL, PaperPosition(data->sizes, data->paperSize), 0);
  SendDlgItemMessageW(page, kPaperSource, CB_SETCURSEL, PaperPosition(data->sources, data->paperSource), 0);
  SendDlgItemMessageW(page, kDocumentName, EM_LIMITTEXT, kDocumentChars, 0);
  SetDlgItemTextW(page, kDocumentName, data->documentName);
  // Read repeats this clamp. The two must agree, since a length shown in one unit and parsed in
  // another would change its value.
  int units = UnitsOf(record);
  if (units < 0 || units > 3) units = 0;
  for (int i = 0; i < 4; ++i) {
    ShowWindow(GetDlgItem(page, kUnitBoxes[i]), i == units ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(page, kUnitLabels[i]), i == units ? SW_SHOW : SW_HIDE);
  }
  SetLength(page, kLeft, data->left, units);
  SetLength(page, kRight, data->right, units);
  SetLength(page, kTop, data->top, units);
  SetLength(page, kBottom, data->bottom, units);
  SetLength(page, kColumnWidth, data->columnWidth, units);
  SendDlgItemMessageW(page, kColumnsAcross, EM_LIMITTEXT, kLengthChars, 0);
  SetDlgItemTextW(page, kColumnsAcross, std::to_wstring(data->columnsAcross).c_str());
  // Style 2 disables both column fields, but they are still filled, because Read takes their text
  // whether they are enabled or not.
  const bool label = record->head.painter && record->head.painter->style == 2;
  EnableWindow(GetDlgItem(page, kColumnsAcross), !label);
  EnableWindow(GetDlgItem(page, kColumnWidth), !label);
}

// Answers 1 even without page data, so it never reports a failure. Bad input is replaced by a
// default instead.
int Read(HWND page, GvPropertyPage* head, int) {
  auto* record = reinterpret_cast<GvPrintSpecPage*>(head);
  PrintData* data = DataOf(record);
  if (!data) return 1;
  const LRESULT orientation = SendDlgItemMessageW(page, kOrientation, CB_GETCURSEL, 0, 0);
  data->orientation = static_cast<int16_t>(orientation == 1 ? 2 : orientation == 2 ? 1 : 0);
  data->prompt = IsDlgButtonChecked(page, kPrompt) == BST_CHECKED ? 1 : 0;
  data->printButton = IsDlgButtonChecked(page, kPrintButton) == BST_CHECKED ? 1 : 0;
  data->previewButton = IsDlgButtonChecked(page, kPreviewButton) == BST_CHECKED ? 1 : 0;
  // The name is cut to the settings' 31 characters.
  wchar_t name[32] = {};
  GetDlgItemTextW(page, kDocumentName, name, 32);
  wcsncpy(data->documentName, name, 31);
  data->documentName[31] = L'\0';
  int units = UnitsOf(record);
  if (units < 0 || units > 3) units = 0;
  data->left = ReadLength(page, kLeft, units);
  data->right = ReadLength(page, kRight, units);
  data->top = ReadLength(page, kTop, units);
  data->bottom = ReadLength(page, kBottom, units);
  data->columnWidth = ReadLength(page, kColumnWidth, units);
  wchar_t across[kLengthRead + 1] = {};
  GetDlgItemTextW(page, kColumnsAcross, across, kLengthRead + 1);
  const long count = wcstol(across, nullptr, 10);
  // Empty or non-numeric text parses as 0 and becomes 1, as does 40000, which would not fit the
  // 16-bit field. Text such as "3x" gives 3.
  data->columnsAcross = static_cast<int16_t>(count <= 0 || count > 32767 ? 1 : count);
  // A missing width is settled after the column count because it depends on it: one column stores
  // 0, while two or more take the canvas's value from kxDrawGetGobMaxX.
  if (data->columnWidth <= 0) {
    GvPainterContext* painter = record->head.painter;
    data->columnWidth = data->columnsAcross < 2 || !painter || !painter->canvas ? 0 : kxDrawGetGobMaxX(painter->canvas);
  }
  data->paperSize = PaperCode(data->sizes, SendDlgItemMessageW(page, kPaperSize, CB_GETCURSEL, 0, 0));
  data->paperSource = PaperCode(data->sources, SendDlgItemMessageW(page, kPaperSource, CB_GETCURSEL, 0, 0));
  return 1;
}

const GvPageHandlers kHandlers = {GV_HELP_PRINT_SPECIFICATIONS, nullptr, &Read, 0, nullptr};

// The cast back to the full record relies on head being the first member of GvPrintSpecPage.
int PageUpdate(GvPropertyPage* page) { return pgvInvokePrintSpecUpdate(reinterpret_cast<GvPrintSpecPage*>(page)); }

}  // namespace

std::wstring pgvPrintLengthText(int32_t value, int units) {
  wchar_t text[32] = {};
  pgvFormatMilliseconds(text, value, units);
  return text;
}

int32_t pgvPrintLengthValue(const std::wstring& text, int units) {
  const std::wstring cut = text.substr(0, kLengthRead);
  if (units != 2 && units != 3) return static_cast<int32_t>(wcstol(cut.c_str(), nullptr, 10));
  wchar_t plain[64] = {};
  if (KcNumberTextToPlain(plain, cut.c_str(), 64) != KC_NUMTEXT_OK) return 0;
  const double number = wcstod(plain, nullptr);
  // Rounding one digit further before cutting repairs products that fall just short of a whole
  // thousandth. 1000.99999 becomes 10010 and then 1001, where a plain cut would give 1000. A real
  // fourth decimal is still dropped: 1.2345 gives 12345, then 1234.5, then 1234.
  const double tenths = std::round(number * 1000.0 * 10.0);
  const double value = std::trunc(tenths / 10.0);
  // Written as a negated range so that NaN fails it too. Both limits are exclusive, and a value
  // outside them gives 0 instead of an undefined conversion.
  if (!(value > -2147483648.0 && value < 2147483647.0)) return 0;
  return static_cast<int32_t>(value);
}

extern "C" INT_PTR CALLBACK PGV_QFXpspecDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR handled = FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<GvPrintSpecPage*>(pgvPageAttach(page, lparam));
      GvPainterContext* painter = record ? record->head.painter : nullptr;
      // Without a painter no page data is made, and the other handlers test for that.
      if (!painter) break;
      auto* data = new PrintData{};
      data->painter = painter;
      CopyFrom(data, painter->report);
      record->head.data = data;
      pgvPageChanged(page, 0);
      HWND orientation = GetDlgItem(page, kOrientation);
      for (UINT id : kOrientationTexts) {
        const std::wstring text = pgvFormatString(id);
        SendMessageW(orientation, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      }
      KCSUBPOOL sub = record->head.subPool ? record->head.subPool : painter->subPool;
      data->sizes = pgvPaperSizeList(painter->pool, sub);
      data->sources = pgvPaperSourceList(painter->pool, sub);
      AddPapers(GetDlgItem(page, kPaperSize), data->sizes);
      AddPapers(GetDlgItem(page, kPaperSource), data->sources);
      handled = TRUE;
      break;
    }
    case WM_DESTROY: {
      GvPrintSpecPage* record = RecordOf(page);
      if (PrintData* data = DataOf(record)) {
        delete data;
        record->head.data = nullptr;
      }
      break;
    }
    case WM_COMMAND:
      KcDlgCommand(page, message, wparam, lparam);
      break;
    case WM_NOTIFY: {
      const auto* notice = reinterpret_cast<const NMHDR*>(lparam);
      GvPrintSpecPage* record = RecordOf(page);
      if (notice && record && notice->code == static_cast<UINT>(PSN_SETACTIVE)) {
        // The controls are filled at every activation; a page not changed before stays clean.
        const bool dirty = KcPropPageIsDirty(page) != 0;
        // Fill overwrites the controls from the copy, and setting texts can itself count as an
        // edit. The dirty state is therefore sampled before this call and restored after it.
        if (PrintData* data = DataOf(record)) Fill(page, record, data);
        if (!dirty) pgvPageChanged(page, 0);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        handled = TRUE;
        break;
      }
      handled = pgvPageNotifyAnswer(page, notice, &kHandlers, handled);
      break;
    }
    default:
      break;
  }
  KcDlgDefaultMessage(page, message);
  return handled;
}

extern "C" int32_t __stdcall pgvInvokePrintSpecUpdate(GvPrintSpecPage* page) {
  const PrintData* data = page ? static_cast<const PrintData*>(page->head.data) : nullptr;
  GvPainterContext* painter = page ? page->head.painter : nullptr;
  if (!data || !painter) return 0;
  GvReportSettings& report = painter->report;
  wcsncpy(report.documentName, data->documentName, 31);
  report.documentName[31] = L'\0';
  report.marginLeft = data->left;
  report.marginRight = data->right;
  report.marginTop = data->top;
  report.marginBottom = data->bottom;
  report.printColumnsWidth = data->columnWidth;
  report.printColumns = data->columnsAcross;
  report.orientation = data->orientation;
  report.paperSize = data->paperSize;
  report.paperSource = data->paperSource;
  report.printFlags[0] = data->prompt;
  report.printFlags[1] = data->printButton;
  report.printFlags[2] = data->previewButton;
  // Set without comparing old and new values, so an update that changes nothing also marks the
  // painter modified.
  painter->modified = 1;
  return 1;
}

extern "C" int32_t __stdcall pgvPrintSpecSheet(GvPainterContext* painter) {
  if (!painter) return 0;
  KCSUBPOOL sub = KcSubPoolOpen(painter->pool);
  // Zero-initialised, so units stays null and UnitsOf uses the painter's own. The record, title
  // and caption live on this stack frame, which works because the sheet is modal.
  GvPrintSpecPage record{};
  record.head.painter = painter;
  record.head.ide = painter->ide;
  record.head.pool = painter->pool;
  record.head.subPool = sub;
  record.head.update = &PageUpdate;
  PROPSHEETPAGEW page;
  wchar_t title[32];
  pgvFillPageDescription(&page, painter, kTemplate, PGV_QFXpspecDlgProc, &record.head, kTitle, title);
  PROPSHEETHEADERW header;
  wchar_t caption[128];
  pgvFillSheetHeader(&header, painter, kTitle, caption, &page, 1, 0);
  // A modal sheet is owned by the painter's top-level window, which it disables.
  if (HWND root = header.hwndParent ? GetAncestor(header.hwndParent, GA_ROOT) : nullptr) header.hwndParent = root;
  const int result = KcPropertySheetShowHeader(&header) == 1 ? 1 : 0;
  // Closed only after the sheet has returned, because the page's paper lists are allocated with
  // this sub-pool.
  if (sub) KcSubPoolClose(painter->pool, sub);
  return result;
}

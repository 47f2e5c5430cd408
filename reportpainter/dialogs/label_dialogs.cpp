// The label dialog and page of the label style, and the rows-in-detail dialog of the N-up
// style.
#include "dialogs/label_dialogs.h"

#include <prsht.h>

#include <cmath>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "dialogs/dialog_property.h"
#include "dialogs/property_page.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_numtext.h"
#include "kxcommon/kc_pool.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "propertymodel/report/labels_file.h"
#include "propertymodel/report/report_label_props.h"

namespace {

// ---- The label dialog and page ----------------------------------------------------------

constexpr wchar_t kLabelProperty[] = L"PLABELDLG";
constexpr UINT kLabelDialogTemplate = 3433;
constexpr UINT kLabelPageTemplate = 3421;
constexpr UINT kLabelTitle = 3578;
constexpr UINT kLengthTooLarge = 3975;
constexpr int kLabelHelp = 170;
constexpr int kPredefined = 171;
constexpr int kWidth = 163, kHeight = 162, kAcross = 160, kDown = 161;
constexpr int kContinuous = 172, kSheetFeed = 173;
constexpr int kTop = 168, kBottom = 169, kLeft = 166, kRight = 167;
constexpr int kBetweenColumns = 174, kBetweenRows = 175;
constexpr int kLeftToRight = 164, kTopToBottom = 165;
constexpr int kLengthChars = 6;
// Reads take up to 12 characters, more than the 6 that can be typed, because EM_LIMITTEXT bounds
// typing but not text the program sets itself.
constexpr int kLengthRead = 12;

// The length controls and the value each shows.
struct LengthControl {
  int id;
  int value;
};
// ReadLabelControls checks the lengths in this order, so with several bad ones the first listed
// here gets the message and the focus.
constexpr LengthControl kLengths[] = {{kBetweenColumns, GV_LABEL_COLUMN_SPACING},
                                      {kBetweenRows, GV_LABEL_ROW_SPACING},
                                      {kTop, GV_LABEL_TOP},
                                      {kLeft, GV_LABEL_LEFT},
                                      {kRight, GV_LABEL_RIGHT},
                                      {kBottom, GV_LABEL_BOTTOM},
                                      {kHeight, GV_LABEL_HEIGHT},
                                      {kWidth, GV_LABEL_WIDTH}};

GvLabelRecord* LabelRecordOf(HWND dialog) {
  return static_cast<GvLabelRecord*>(pgvDialogPropertyGet(dialog, kLabelProperty));
}

// Units, shape and corner sizes have no control here and live on in the record alone. The print
// direction is not shown either; FillLabelControls sets it.
void ShowValues(HWND window, const GvLabelRecord* record) {
  CheckRadioButton(window, kContinuous, kSheetFeed, record->values[GV_LABEL_SHEET] ? kSheetFeed : kContinuous);
  SetDlgItemTextW(window, kAcross, std::to_wstring(record->values[GV_LABEL_COLUMNS]).c_str());
  SetDlgItemTextW(window, kDown, std::to_wstring(record->values[GV_LABEL_ROWS]).c_str());
  for (const LengthControl& length : kLengths) {
    wchar_t text[32] = {};
    pgvFormatMilliseconds(text, record->values[length.value], 2);
    SendDlgItemMessageW(window, length.id, EM_LIMITTEXT, kLengthChars, 0);
    SetDlgItemTextW(window, length.id, text);
  }
}

// The predefined label the combo box shows, read from the file into the record and shown.
void ReadPredefined(HWND window, GvLabelRecord* record) {
  // The stock is read by its whole name; the record keeps the name cut to its 50 characters.
  HWND combo = GetDlgItem(window, kPredefined);
  // GetWindowTextLengthW leaves out the terminator, hence the extra element; an empty combo box
  // gives an empty name.
  std::vector<wchar_t> name(static_cast<size_t>(GetWindowTextLengthW(combo)) + 1, L'\0');
  GetWindowTextW(combo, name.data(), static_cast<int>(name.size()));
  wcsncpy(record->name, name.data(), 50);
  record->name[50] = L'\0';
  const gvlabels::LabelSheet sheet = gvlabels::ReadLabelSheet(record->file, name.data());
  // The left-to-right value is the one entry not set below, so choosing another stock keeps the
  // direction the user picked.
  int32_t* v = record->values;
  v[GV_LABEL_SHEET] = sheet.sheet;
  v[GV_LABEL_UNITS] = sheet.units;
  v[GV_LABEL_COLUMNS] = sheet.columns;
  v[GV_LABEL_COLUMN_SPACING] = sheet.columnsSpacing;
  v[GV_LABEL_ROWS] = sheet.rows;
  v[GV_LABEL_ROW_SPACING] = sheet.rowsSpacing;
  v[GV_LABEL_TOP] = sheet.topMargin;
  v[GV_LABEL_LEFT] = sheet.leftMargin;
  v[GV_LABEL_RIGHT] = sheet.rightMargin;
  v[GV_LABEL_BOTTOM] = sheet.bottomMargin;
  v[GV_LABEL_HEIGHT] = sheet.height;
  v[GV_LABEL_WIDTH] = sheet.width;
  // The file's shape code is turned into the record's 1 to 3; pgvInvokeLabelUpdate turns it back
  // for the painter.
  v[GV_LABEL_SHAPE] = pgvLabelRecordShape(sheet.shape);
  v[GV_LABEL_CORNER_WIDTH] = sheet.first;
  v[GV_LABEL_CORNER_HEIGHT] = sheet.second;
  ShowValues(window, record);
}

// The steps build on each other: the file must be found before its names can be listed, and
// listing selects the first stock, which is then either replaced by the given name or read into
// the record.
void FillLabelControls(HWND window, GvLabelRecord* record) {
  pgvFindLabelIniFile(window, record->file, 257, 0);
  pgvFillLabelNames(GetDlgItem(window, kPredefined), record->file);
  if (record->showGiven) {
    // The start index -1 searches the whole list. A name that is not found leaves the first stock
    // selected, while the given values are still shown.
    const LRESULT at = SendDlgItemMessageW(window, kPredefined, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(record->name));
    if (at != CB_ERR) SendDlgItemMessageW(window, kPredefined, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    CheckRadioButton(window, kLeftToRight, kTopToBottom,
                     record->values[GV_LABEL_LEFT_TO_RIGHT] ? kLeftToRight : kTopToBottom);
    ShowValues(window, record);
  } else {
    // The combo box now shows the first stock, and ReadPredefined takes the name from there. The
    // direction is not part of a stock, so it starts as left to right.
    ReadPredefined(window, record);
    CheckRadioButton(window, kLeftToRight, kTopToBottom, kLeftToRight);
  }
}

void RefuseLength(HWND window, int id, SyIdeContext* ide) {
  wchar_t most[32] = {};
  pgvFormatMilliseconds(most, kGvLabelMostLength, 2);
  const std::wstring text = pgvFormatString(kLengthTooLarge, most);
  wchar_t caption[128] = {};
  // On the label page the window is a child of the property sheet, so the message is owned by the
  // root window and takes its caption.
  HWND top = GetAncestor(window, GA_ROOT);
  GetWindowTextW(top ? top : window, caption, 128);
  SyMessageBoxText(ide ? ide : SyGetIdeContext(), top ? top : window, caption, text.c_str(), MB_OK | MB_ICONERROR);
  // The focus is set after the message box has closed, and the whole text is selected so that
  // typing replaces it.
  SetFocus(GetDlgItem(window, id));
  SendDlgItemMessageW(window, id, EM_SETSEL, 0, -1);
}

// Reads the controls into the record: 1 when every value is accepted. A length above the
// largest is refused with a message and the focus on it; a count that is no number or 0 and
// a height or width of 0 are refused without one.
int ReadLabelControls(HWND window, GvLabelRecord* record) {
  // The values are gathered in a copy, so a refusal halfway leaves the record's values as they
  // were. Starting from the record carries over units, shape and corner sizes, which no control
  // holds.
  int32_t values[GV_LABEL_VALUES];
  for (int i = 0; i < GV_LABEL_VALUES; ++i) values[i] = record->values[i];
  values[GV_LABEL_SHEET] = IsDlgButtonChecked(window, kContinuous) == BST_CHECKED ? 0 : 1;
  values[GV_LABEL_LEFT_TO_RIGHT] = IsDlgButtonChecked(window, kLeftToRight) == BST_CHECKED ? 1 : 0;
  const struct {
    int id;
    int value;
  } counts[] = {{kAcross, GV_LABEL_COLUMNS}, {kDown, GV_LABEL_ROWS}};
  for (const auto& count : counts) {
    wchar_t text[kLengthRead + 1] = {};
    GetDlgItemTextW(window, count.id, text, kLengthRead + 1);
    // Empty text, a sign, a decimal part, 0 and anything above 32767 all come back as 0 and are
    // refused here.
    values[count.value] = pgvLabelCountOf(text);
    if (!values[count.value]) {
      SetFocus(GetDlgItem(window, count.id));
      return 0;
    }
  }
  for (const LengthControl& length : kLengths) {
    wchar_t text[kLengthRead + 1] = {};
    GetDlgItemTextW(window, length.id, text, kLengthRead + 1);
    if (!pgvLabelLengthOf(text, &values[length.value])) {
      RefuseLength(window, length.id, record->ide);
      // The -1 tells the dialog procedure that a message was already shown, so it does not beep as
      // it does for 0.
      return -1;
    }
    // Text that is no number reads as 0. An empty margin or spacing is therefore accepted as 0,
    // while an empty height or width is refused here.
    if ((length.value == GV_LABEL_HEIGHT || length.value == GV_LABEL_WIDTH) && values[length.value] == 0) {
      SetFocus(GetDlgItem(window, length.id));
      return 0;
    }
  }
  wchar_t name[51] = {};
  GetDlgItemTextW(window, kPredefined, name, 51);
  wcsncpy(record->name, name, 50);
  record->name[50] = L'\0';
  // Nothing can be refused from here on, so the values go into the record together.
  for (int i = 0; i < GV_LABEL_VALUES; ++i) record->values[i] = values[i];
  return 1;
}

// What the dialog and the page share: the combo's change reads the chosen label.
bool LabelCommand(HWND window, GvLabelRecord* record, WPARAM wparam) {
  if (LOWORD(wparam) == kPredefined && HIWORD(wparam) == CBN_SELCHANGE && record) {
    // During CBN_SELCHANGE the combo box's own text can still be the previous choice, so the new
    // name is fetched from the list and set as the text before ReadPredefined reads it.
    const LRESULT at = SendDlgItemMessageW(window, kPredefined, CB_GETCURSEL, 0, 0);
    if (at != CB_ERR) {
      // CB_GETLBTEXTLEN does not count the terminator, so the buffer needs room beyond the length
      // it returns.
      std::vector<wchar_t> text(
          static_cast<size_t>(SendDlgItemMessageW(window, kPredefined, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0)) +
          2);
      SendDlgItemMessageW(window, kPredefined, CB_GETLBTEXT, static_cast<WPARAM>(at),
                          reinterpret_cast<LPARAM>(text.data()));
      SetDlgItemTextW(window, kPredefined, text.data());
    }
    ReadPredefined(window, record);
    return true;
  }
  return false;
}

// The cast relies on the page head being the first member of GvLabelPage; ReadLabelPage and
// LabelPageUpdate rely on the same layout.
GvLabelPage* LabelPageOf(HWND page) { return reinterpret_cast<GvLabelPage*>(pgvPageRecord(page)); }

int ReadLabelPage(HWND page, GvPropertyPage* head, int) {
  auto* record = reinterpret_cast<GvLabelPage*>(head);
  // Without a label record there are no controls to read, and the page counts as accepted.
  if (!record->label) return 1;
  // The two refusals, 0 and -1, both become 0 here, so a value refused without a message gets no
  // beep on the page.
  return ReadLabelControls(page, record->label) > 0 ? 1 : 0;
}

const GvPageHandlers kLabelHandlers = {GV_HELP_LABEL, nullptr, &ReadLabelPage, 0, nullptr};

// Adapts pgvInvokeLabelUpdate to the update pointer of the page head, which pgvLabelSheet sets.
int LabelPageUpdate(GvPropertyPage* page) { return pgvInvokeLabelUpdate(reinterpret_cast<GvLabelPage*>(page)); }

// A length of the painter's (in its units) in thousandths of an inch for a report in pixels
// or report units, as the canvas converts them.
int32_t PainterLength(GvPainterContext* painter, int32_t value, bool x) {
  // In units 2 and 3 the painter's lengths are already thousandths, and without a canvas there is
  // nothing to convert them with.
  if (painter->units == 2 || painter->units == 3 || !painter->canvas) return value;
  const int32_t pixels = x ? kxDrawGetLXtoPX(painter->canvas, value) : kxDrawGetLYtoPY(painter->canvas, value);
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, x ? LOGPIXELSX : LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  // 48 pixels on a 96 dpi screen give 48 * 1000 / 96 = 500 thousandths. MulDiv multiplies in 64
  // bits and rounds to the nearest.
  return MulDiv(pixels, 1000, dpi > 0 ? dpi : 96);
}

// ---- The rows-in-detail dialog ----------------------------------------------------------

constexpr wchar_t kProperty[] = L"PNUPDLG";
constexpr UINT kTemplate = 3446;
constexpr int kRows = 110;
constexpr int kHelp = 111;

GvNupRecord* RecordOf(HWND dialog) { return static_cast<GvNupRecord*>(pgvDialogPropertyGet(dialog, kProperty)); }

}  // namespace

// Accepts digits with white space around them and nothing else: " 3 " gives 3, while "3a", "+3"
// and "1" give 0.
int pgvNupRowsOf(const wchar_t* text) {
  if (!text) return 0;
  while (iswspace(*text)) ++text;
  if (!iswdigit(*text)) return 0;
  long rows = 0;
  for (; iswdigit(*text); ++text) {
    // The limit is tested after each digit, so the number is at most 327679 before it is refused
    // and cannot overflow a long, however many digits follow.
    rows = rows * 10 + (*text - L'0');
    // The record keeps the rows in 16 bits.
    if (rows > 32767) return 0;
  }
  while (iswspace(*text)) ++text;
  // The condition covers both tests: text left over after the digits or a number below 2 gives 0.
  return *text || rows < 2 ? 0 : static_cast<int>(rows);
}

extern "C" INT_PTR CALLBACK PGV_NupDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // The window property does not exist until WM_INITDIALOG has stored it, so that message takes
  // the record from its parameter. Messages sent earlier find no record, which WM_COMMAND tests
  // for.
  GvNupRecord* record = message == WM_INITDIALOG ? reinterpret_cast<GvNupRecord*>(lparam) : RecordOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      if (!pgvDialogPropertyOpen(dialog, kProperty, record)) return TRUE;
      SetDlgItemTextW(dialog, kRows, std::to_wstring(record->rows > 1 ? record->rows : 2).c_str());
      KcDlgCenter(dialog);
      return TRUE;
    case WM_DESTROY:
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    case WM_COMMAND: {
      if (!record) return FALSE;
      const int id = LOWORD(wparam);
      if (id == IDOK) {
        wchar_t text[16] = {};
        GetDlgItemTextW(dialog, kRows, text, 16);
        const int rows = pgvNupRowsOf(text);
        if (rows) {
          record->rows = static_cast<int16_t>(rows);
          EndDialog(dialog, 1);
        } else {
          // A refused entry is replaced by the smallest valid number and the dialog stays open, so
          // the user sees what a second OK would take.
          SetDlgItemTextW(dialog, kRows, L"2");
          MessageBeep(0);
        }
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == kHelp && HIWORD(wparam) == BN_CLICKED) {
        SyShowHelp(record->ide, GV_HELP_ROWS_IN_DETAIL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

extern "C" int32_t __stdcall pgvNupDialog(HWND owner, SyIdeContext* ide, int32_t rows) {
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // The record sits on this stack frame, which outlasts the modal dialog that points to it. Rows
  // outside 2 to 32767 start as 2, which also keeps the cast to 16 bits exact.
  GvNupRecord record{ide, static_cast<int16_t>(rows > 1 && rows <= 32767 ? rows : 2)};
  const int answer =
      KcDialogBoxParam(kxgvd::Module(), kTemplate, owner, PGV_NupDlgProc, reinterpret_cast<LPARAM>(&record));
  SetCursor(was);
  // An answer of 0 or below, such as Cancel, gives 0, which cannot be confused with a row count
  // because those start at 2.
  return answer > 0 ? record.rows : 0;
}

// ---- The label dialog and page ----------------------------------------------------------

int pgvLabelLengthOf(const wchar_t* text, int32_t* value) {
  // The result is cleared first, so each early return below hands back 0 for text that is no
  // number.
  if (value) *value = 0;
  wchar_t cut[kLengthRead + 1] = {};
  // The array starts zeroed and is one longer than the copy, so the text is terminated even when
  // it is cut at 12 characters.
  if (text) wcsncpy(cut, text, kLengthRead);
  wchar_t plain[64] = {};
  if (KcNumberTextToPlain(plain, cut, 64) != KC_NUMTEXT_OK) return 1;
  wchar_t* end = nullptr;
  const double number = wcstod(plain, &end);
  if (end == plain || !std::isfinite(number)) return 1;
  // Rounding at the ten-thousandth first removes binary noise: 1.005 * 1000 is 1004.9999999999999
  // in a double and a plain cut would give 1004, but 10049.99 rounds to 10050 and gives 1005. Real
  // fourth decimals are still cut: 1.0059 gives 1005.
  const double thousandths = std::trunc(std::round(number * 1000.0 * 10.0) / 10.0);
  // The test sees the cut value, so 32.0009 passes as 32000 and 32.001 is refused.
  if (thousandths > kGvLabelMostLength) return 0;
  // A negative number keeps the 0 set at the top and still counts as accepted.
  if (value && thousandths > 0) *value = static_cast<int32_t>(thousandths);
  return 1;
}

int pgvLabelCountOf(const wchar_t* text) {
  if (!text) return 0;
  while (iswspace(*text)) ++text;
  // The first character must be a digit, so signs are refused. Unlike pgvNupRowsOf, a count of 1
  // is valid, and a typed 0 gives the same 0 as bad text.
  if (!iswdigit(*text)) return 0;
  long count = 0;
  for (; iswdigit(*text); ++text) {
    count = count * 10 + (*text - L'0');
    // The painter keeps the counts in 16 bits.
    if (count > 32767) return 0;
  }
  while (iswspace(*text)) ++text;
  return *text ? 0 : static_cast<int>(count);
}

// A code that is neither oval nor rectangle counts as rounded, here and in pgvLabelPainterShape,
// so both directions have an answer for unknown codes.
int pgvLabelRecordShape(int painterShape) {
  return painterShape == gvlabels::kShapeOval ? 1 : painterShape == gvlabels::kShapeRectangle ? 2 : 3;
}

int16_t pgvLabelPainterShape(int recordShape) {
  return recordShape == 1   ? gvlabels::kShapeOval
         : recordShape == 2 ? gvlabels::kShapeRectangle
                            : gvlabels::kShapeRoundRectangle;
}

int pgvFillLabelNames(HWND combo, const wchar_t* file) {
  // The list is emptied first, so filling it again does not double the names.
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  int added = 0;
  // Every stock of the section is offered, however long the list: a cut list would drop
  // stocks and cut the last name.
  for (const std::wstring& name : gvlabels::LabelNames(file)) {
    const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // When the combo box can take no more, the names added so far stay and are counted.
    if (at == CB_ERR || at == CB_ERRSPACE) break;
    ++added;
  }
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the caller has to read the selected stock itself, as
  // FillLabelControls does.
  if (added) SendMessageW(combo, CB_SETCURSEL, 0, 0);
  return added;
}

extern "C" INT_PTR CALLBACK PGV_LabelDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  GvLabelRecord* record = message == WM_INITDIALOG ? reinterpret_cast<GvLabelRecord*>(lparam) : LabelRecordOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      if (!pgvDialogPropertyOpen(dialog, kLabelProperty, record)) return TRUE;
      FillLabelControls(dialog, record);
      KcDlgCenter(dialog);
      return TRUE;
    case WM_DESTROY:
      pgvDialogPropertyRemove(dialog, kLabelProperty);
      return FALSE;
    case WM_COMMAND: {
      if (!record) return FALSE;
      // A stock chosen in the combo box is handled before the buttons; other commands, including
      // the combo box's other notifications, fall through.
      if (LabelCommand(dialog, record, wparam)) return TRUE;
      const int id = LOWORD(wparam);
      if (id == IDOK) {
        // 1 closes the dialog, 0 beeps because nothing was said yet, and -1 stays silent after
        // RefuseLength's message. The focus is already on the refused control.
        const int read = ReadLabelControls(dialog, record);
        if (read > 0) EndDialog(dialog, 1);
        else if (read == 0) MessageBeep(0);
        return TRUE;
      }
      // Commands other than the combo box's choice and OK are answered here; the null test above
      // must come first because the record's ide is read.
      return pgvDialogCancelOrHelp(dialog, id, kLabelHelp, record->ide, GV_HELP_LABEL);
    }
    default:
      return FALSE;
  }
}

extern "C" int32_t __stdcall pgvLabelDialog(HWND owner, SyIdeContext* ide, wchar_t* name, int32_t nameLength,
                                            int32_t* sheet, int32_t* leftToRight, int32_t* units, int32_t* columns,
                                            int32_t* columnSpacing, int32_t* rows, int32_t* rowSpacing, int32_t* top,
                                            int32_t* left, int32_t* right, int32_t* bottom, int32_t* height,
                                            int32_t* width, int32_t* shape, int32_t* cornerWidth, int32_t* cornerHeight,
                                            int32_t useValues) {
  // The addresses must stand in GvLabelValue order, since the loops below match them to the record
  // by index alone; an address out of place would exchange two values unnoticed.
  int32_t* values[GV_LABEL_VALUES] = {sheet,      leftToRight, units,       columns,     columnSpacing, rows,
                                      rowSpacing, top,         left,        right,       bottom,        height,
                                      width,      shape,       cornerWidth, cornerHeight};
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  GvLabelRecord record{};
  record.ide = ide;
  record.showGiven = useValues ? 1 : 0;
  // Without useValues the caller's name and values are not read, and the addresses serve for
  // output alone.
  if (useValues) {
    if (name) wcsncpy(record.name, name, 50);
    record.name[50] = L'\0';
    for (int i = 0; i < GV_LABEL_VALUES; ++i) record.values[i] = values[i] ? *values[i] : 0;
  }
  const int answer = KcDialogBoxParam(kxgvd::Module(), kLabelDialogTemplate, owner, PGV_LabelDlgProc,
                                      reinterpret_cast<LPARAM>(&record));
  SetCursor(was);
  // After Cancel or a failure the caller's name and values stay untouched.
  if (answer <= 0) return 0;
  if (name && nameLength > 0) {
    // wcsncpy adds no terminator when it fills its count, so the last element is set by hand: a
    // length of 10 keeps 9 characters.
    wcsncpy(name, record.name, static_cast<size_t>(nameLength - 1));
    name[nameLength - 1] = L'\0';
  }
  for (int i = 0; i < GV_LABEL_VALUES; ++i)
    if (values[i]) *values[i] = record.values[i];
  return answer;
}

extern "C" INT_PTR CALLBACK PGV_QFXlabelDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR handled = FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<GvLabelPage*>(pgvPageAttach(page, lparam));
      if (!record) break;
      // The page edits this label record, so the initial values in the page's own record stay as
      // they were. The page owns it and deletes it in WM_DESTROY.
      auto* label = new GvLabelRecord{};
      label->ide = record->head.ide;
      wcsncpy(label->name, record->name, 49);
      label->name[49] = L'\0';
      for (int i = 0; i < GV_LABEL_VALUES; ++i) label->values[i] = record->values[i];
      // Without a name there is no stock to look up, so the page opens on the file's first one and
      // the values copied above are replaced by that stock's.
      label->showGiven = label->name[0] ? 1 : 0;
      record->label = label;
      FillLabelControls(page, label);
      // The page starts out unchanged; choosing another stock later marks it as changed.
      pgvPageChanged(page, 0);
      handled = TRUE;
      break;
    }
    case WM_DESTROY:
      if (GvLabelPage* record = LabelPageOf(page)) {
        delete record->label;
        // ReadLabelPage and pgvInvokeLabelUpdate test this pointer, so clearing it keeps them from
        // using the deleted record.
        record->label = nullptr;
      }
      break;
    case WM_COMMAND: {
      GvLabelPage* record = LabelPageOf(page);
      if (record && LabelCommand(page, record->label, wparam)) pgvPageChanged(page, 1);
      // The command is passed on even when LabelCommand has handled it.
      KcDlgCommand(page, message, wparam, lparam);
      break;
    }
    case WM_NOTIFY:
      handled = pgvPageNotifyAnswer(page, reinterpret_cast<const NMHDR*>(lparam), &kLabelHandlers, handled);
      break;
    default:
      break;
  }
  KcDlgDefaultMessage(page, message);
  return handled;
}

extern "C" int32_t __stdcall pgvInvokeLabelUpdate(GvLabelPage* page) {
  GvPainterContext* painter = page ? page->head.painter : nullptr;
  const GvLabelRecord* label = page ? page->label : nullptr;
  // A page without a painter or a label record changes nothing in the report.
  if (!painter || !label) return 0;
  GvReportSettings& r = painter->report;
  // The label's name is a buffer of its own, not the painter's string, so the old name can be
  // freed before the new one is copied.
  if (r.labelName) KcPoolFree(painter->pool, r.labelName);
  r.labelName = KcPoolStrDup(painter->pool, label->name, painter->subPool);
  const int32_t* v = label->values;
  r.labelShape = pgvLabelPainterShape(v[GV_LABEL_SHAPE]);
  // The units must change before the lengths are written. The change converts the layout, and the
  // label's values are already in the new units, so writing them first would convert them twice.
  pgvChangeUnitsOf(painter, v[GV_LABEL_UNITS] == 3 ? 3 : 2);
  r.marginTop = v[GV_LABEL_TOP];
  r.marginLeft = v[GV_LABEL_LEFT];
  r.marginRight = v[GV_LABEL_RIGHT];
  r.marginBottom = v[GV_LABEL_BOTTOM];
  r.labelSheet = v[GV_LABEL_SHEET] ? 1 : 0;
  // The painter stores the opposite sense: top down is 1 when left to right is 0.
  r.labelTopDown = v[GV_LABEL_LEFT_TO_RIGHT] ? 0 : 1;
  // Holds a value within 16 bits instead of letting it wrap: 40000 becomes 32767, where a plain
  // cast would turn negative. The margins above are stored without it.
  auto narrow = [](int32_t value) {
    return static_cast<int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
  };
  r.labelColumns = narrow(v[GV_LABEL_COLUMNS]);
  r.labelColumnsSpacing = narrow(v[GV_LABEL_COLUMN_SPACING]);
  r.labelRows = narrow(v[GV_LABEL_ROWS]);
  r.labelRowsSpacing = narrow(v[GV_LABEL_ROW_SPACING]);
  r.labelHeight = narrow(v[GV_LABEL_HEIGHT]);
  r.labelWidth = narrow(v[GV_LABEL_WIDTH]);
  // The painter's ellipse height holds the corner width the shape text gives first, as the
  // label name's property reads a stock.
  r.labelEllipseHeight = narrow(v[GV_LABEL_CORNER_WIDTH]);
  r.labelEllipseWidth = narrow(v[GV_LABEL_CORNER_HEIGHT]);
  painter->modified = 1;
  // The relay comes last because it works from the painter, whose label settings must all be in
  // place by then.
  gvreport::RelayLabels(painter, gvreport::LabelModeOfShape(r.labelShape));
  return 1;
}

extern "C" int32_t __stdcall pgvLabelSheet(GvPainterContext* painter) {
  if (!painter) return 0;
  KCSUBPOOL sub = KcSubPoolOpen(painter->pool);
  GvLabelPage record{};
  // The record lives on this stack frame until the sheet has closed; the page procedure and the
  // update work on it through its head.
  record.head.painter = painter;
  record.head.ide = painter->ide;
  record.head.pool = painter->pool;
  record.head.subPool = sub;
  record.head.update = &LabelPageUpdate;
  const GvReportSettings& r = painter->report;
  if (r.labelName) wcsncpy(record.name, r.labelName, 49);
  record.name[49] = L'\0';
  int32_t* v = record.values;
  v[GV_LABEL_SHEET] = r.labelSheet ? 1 : 0;
  v[GV_LABEL_LEFT_TO_RIGHT] = r.labelTopDown ? 0 : 1;
  // For units other than 2 and 3, PainterLength delivers thousandths of an inch, so the record
  // says 2. OK then sets the painter to these units.
  v[GV_LABEL_UNITS] = painter->units == 3 ? 3 : 2;
  v[GV_LABEL_COLUMNS] = r.labelColumns;
  v[GV_LABEL_COLUMN_SPACING] = PainterLength(painter, r.labelColumnsSpacing, true);
  v[GV_LABEL_ROWS] = r.labelRows;
  v[GV_LABEL_ROW_SPACING] = PainterLength(painter, r.labelRowsSpacing, false);
  v[GV_LABEL_TOP] = PainterLength(painter, r.marginTop, false);
  v[GV_LABEL_LEFT] = PainterLength(painter, r.marginLeft, true);
  v[GV_LABEL_RIGHT] = PainterLength(painter, r.marginRight, true);
  v[GV_LABEL_BOTTOM] = PainterLength(painter, r.marginBottom, false);
  v[GV_LABEL_HEIGHT] = PainterLength(painter, r.labelHeight, false);
  v[GV_LABEL_WIDTH] = PainterLength(painter, r.labelWidth, true);
  v[GV_LABEL_SHAPE] = pgvLabelRecordShape(r.labelShape);
  // Height and width are crossed here just as pgvInvokeLabelUpdate crosses them back, so a sheet
  // applied without changes keeps both corner sizes in place.
  v[GV_LABEL_CORNER_WIDTH] = r.labelEllipseHeight;
  v[GV_LABEL_CORNER_HEIGHT] = r.labelEllipseWidth;
  PROPSHEETPAGEW page;
  wchar_t title[32];
  pgvFillPageDescription(&page, painter, kLabelPageTemplate, PGV_QFXlabelDlgProc, &record.head, kLabelTitle, title);
  PROPSHEETHEADERW header;
  wchar_t caption[128];
  pgvFillSheetHeader(&header, painter, kLabelTitle, caption, &page, 1, 0);
  // The sheet is owned by the top-level window, so that window, and not one of its children, is
  // disabled while the sheet is open.
  if (HWND root = header.hwndParent ? GetAncestor(header.hwndParent, GA_ROOT) : nullptr) header.hwndParent = root;
  const int result = KcPropertySheetShowHeader(&header) == 1 ? 1 : 0;
  // The sub-pool serves the page record, so it is closed after the sheet has returned.
  if (sub) KcSubPoolClose(painter->pool, sub);
  return result;
}

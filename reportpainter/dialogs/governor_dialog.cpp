// The query governor's settings, their merge into the governor record and the Query Governor
// dialog over its one-row grid.
#include "dialogs/governor_dialog.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_profile.h"
#include "kxsystem.h"
#include "layout/painter_utils.h"

// Reads nine query limits from the run time's settings and from the IDE's, merges them into one
// record and lets the user edit the merged values in a grid. Both sources go through the same
// reader, which turns text into clamped numbers and a time, and the merge then decides per limit
// which source counts. The dialog fills row 1 from the merged record; OK or Enter commits the cell
// being edited, checks the cells and writes them back as text. Key table, column enum and grid
// share one column order.
static_assert(sizeof(KcDateTime) == sizeof(GvGovernorRecord::timeLimit), "the time limit is a run-time date-time");
static_assert(offsetof(KcDateTime, hour) == 8 && offsetof(KcDateTime, minute) == 9 &&
                  offsetof(KcDateTime, second) == 10,
              "the hour, minute and second at bytes 8, 9 and 10");

// Looked up by column number minus one, so kTimeLimit, column 6, reads entry 5,
// "report_governor_time_limit". A key moved here without its Column value would read and write the
// wrong setting.
const wchar_t* const kGovernorKeys[9] = {
    L"report_governor_tables",     L"report_governor_tablescount", L"report_governor_rows",
    L"report_governor_rows_limit", L"report_governor_time",        L"report_governor_time_limit",
    L"report_governor_cross",      L"report_governor_outerjoin",   L"report_governor_distinct"};

namespace {

constexpr wchar_t kSection[] = L"Gridvale";
constexpr wchar_t kProperty[] = L"PREPGVDLG";
constexpr UINT kTemplate = 3452;
constexpr int kGrid = 111;
constexpr int kHelp = 112;
constexpr UINT kHelpTopic = 133;
constexpr UINT kCellTooLong = 3118;
constexpr WORD kItemChanged = 256;
constexpr WORD kTabbedPast = 2304;
constexpr WORD kTabbedBack = 2305;
constexpr WORD kEnter = 2308;
constexpr WORD kScrolled = 2310;

// The column of each record field in the grid.
enum Column { kTables = 1, kTablesCount, kRows, kRowsLimit, kTime, kTimeLimit, kCross, kOuterJoin, kDistinct };

// A rows limit's text: optional blanks and sign, then decimal digits; clamped to 32 bits.
int32_t RowsLimit(const wchar_t* text) {
  while (*text == L' ' || *text == L'\t') ++text;
  bool negative = false;
  if (*text == L'+' || *text == L'-') negative = *text++ == L'-';
  long long value = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text) {
    value = value * 10 + (*text - L'0');
    // Capping inside the loop keeps a long run of digits from overflowing. The cap is one above
    // INT32_MAX so that the lowest negative value stays reachable: "99999999999" ends as
    // 2147483647 and "-99999999999" as -2147483648. Parsing stops at the first non-digit, so
    // "12abc" gives 12.
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

KcDateTime TimeLimit(const wchar_t* text) {
  KcDateTime time{};
  if (KcDateTimeParse(&time, text, 3) != KC_DT_OK) time = KcDateTime{};
  return time;
}

// Compares the clock fields only and ignores the date. Equal times are not later, which gives the
// merge its tie rule.
bool Later(const KcDateTime& a, const KcDateTime& b) {
  if (a.hour != b.hour) return a.hour > b.hour;
  if (a.minute != b.minute) return a.minute > b.minute;
  return a.second > b.second;
}

int16_t Larger(int16_t a, int16_t b) { return a > b ? a : b; }

std::wstring Cell(HWND grid, int column) {
  const int32_t length = GveGetItemTextLength(grid, 1, column, 0, 0);
  if (length <= 0) return L"";
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  GveGetItemString(grid, 1, column, text.data(), length + 1, 0, 0);
  return text.data();
}

double Number(HWND grid, int column) {
  double value = 0;
  if (GveGetItemNumber(grid, 1, column, &value, 0, 0) != 0) return 0;
  return value;
}

void SetNumber(HWND grid, int column, double value) { GveSetItemNumber(grid, 1, column, &value); }

// The time cell's text in the settings' own form "hh:mm:ss" (the grid shows it in the user's
// form, which the settings reader does not take); a text that is no time stays as it is.
std::wstring SettingsTime(const std::wstring& text) {
  KcDateTime time{};
  if (KcDateTimeParseAlt(&time, text.c_str(), 3, 1) != KC_DT_OK) return text;
  wchar_t clock[16];
  swprintf(clock, 16, L"%02u:%02u:%02u", time.hour, time.minute, time.second);
  return clock;
}

void Fill(HWND grid, SyIdeContext* ide) {
  GvGovernorRecord record{};
  // The grid shows the merged values, so a limit that comes from the run time's settings appears
  // here too and is written back on OK.
  pgvReportGovernorValues(ide, &record);
  // Every cell access uses row 1, so an empty grid gets a row before the first value is set.
  if (GveSendMessage(grid, GV_MSG_ROW_COUNT, 0, 0) < 1) GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, 0);
  const struct {
    int column;
    int32_t value;
  } numbers[] = {{kTables, record.tablesFlag},       {kTablesCount, record.tablesCount}, {kRows, record.rowsFlag},
                 {kRowsLimit, record.rowsLimit},     {kTime, record.timeFlag},           {kCross, record.crossFlag},
                 {kOuterJoin, record.outerJoinFlag}, {kDistinct, record.distinctFlag}};
  for (const auto& number : numbers) SetNumber(grid, number.column, number.value);
  KcDateTime time = pgvGovernorTime(record);
  // A time column takes the time part only.
  time.year = KC_DT_NO_DATE;
  GveSetItemDate(grid, 1, kTimeLimit, &time);
}

// A flag switched on gives its limit a starting value when it has none. The notice comes
// before the new value is stored: the cell still holds the old one.
void StartingLimit(HWND grid) {
  const int column = static_cast<int>(GveSendMessage(grid, GV_MSG_CURRENT_COLUMN, 0, 0));
  // An old value below 1 marks a flag that was off. With the count at 0 it becomes 5; a count of 3
  // stays.
  if (column == kTables && Number(grid, kTables) < 1 && Number(grid, kTablesCount) < 1) {
    SetNumber(grid, kTablesCount, 5);
  } else if (column == kRows && Number(grid, kRows) < 1 && Number(grid, kRowsLimit) < 1) {
    SetNumber(grid, kRowsLimit, 1000);
  } else if (column == kTime && Number(grid, kTime) < 1) {
    // The cell holds the user's time format, so it goes through SettingsTime before TimeLimit.
    // Only 00:00:00 is replaced, by 00:10:00; a text that neither parser reads counts as zero too.
    const KcDateTime time = TimeLimit(SettingsTime(Cell(grid, kTimeLimit)).c_str());
    if (time.hour == 0 && time.minute == 0 && time.second == 0) {
      KcDateTime start = time;
      start.year = KC_DT_NO_DATE;
      start.minute = 10;
      GveSetItemDate(grid, 1, kTimeLimit, &start);
    }
  }
}

// Writes every cell under its key: 1, or 0 when a cell is longer than the limit (the user
// is told, the cell made current and nothing written).
int Write(HWND dialog, SyIdeContext* ide) {
  HWND grid = GetDlgItem(dialog, kGrid);
  std::wstring cells[9];
  // Reads and checks all nine cells before the first write, so a cell that is too long in column 9
  // leaves the settings as they were.
  for (int column = 1; column <= 9; ++column) {
    cells[column - 1] = column == kTimeLimit ? SettingsTime(Cell(grid, column)) : Cell(grid, column);
    if (cells[column - 1].size() > static_cast<size_t>(kGovernorCellLimit)) {
      wchar_t caption[128] = L"";
      GetWindowTextW(dialog, caption, 128);
      const std::wstring text = pgvFormatString(kCellTooLong, kGovernorCellLimit);
      SyMessageBoxText(ide, dialog, caption, text.c_str(), MB_OK | MB_ICONERROR);
      GveSetCurrentCell(grid, 1, column);
      SetFocus(grid);
      return 0;
    }
  }
  for (int column = 1; column <= 8; ++column)
    KcProfileWriteString(kSection, kGovernorKeys[column - 1], cells[column - 1].c_str());
  SyProfileWriteString(ide, kSection, kGovernorKeys[kDistinct - 1], cells[kDistinct - 1].c_str());
  return 1;
}

}  // namespace

KcDateTime pgvGovernorTime(const GvGovernorRecord& record) {
  KcDateTime time{};
  memcpy(&time, record.timeLimit, sizeof time);
  return time;
}

void pgvSetGovernorTime(GvGovernorRecord* record, const KcDateTime& time) {
  memcpy(record->timeLimit, &time, sizeof time);
}

void pgvReadGovernorSource(SyIdeContext* ide, bool runtime, GvGovernorRecord* values) {
  *values = GvGovernorRecord{};
  if (runtime && !KcProfileAvailable()) return;
  // Only the IDE's reader uses `fallback`; a key missing at run time reads as 0. The IDE's number
  // is clamped to 16 bits, so 40000 becomes 32767 where a plain cast would give -25536.
  auto flag = [&](int column, int fallback) -> int16_t {
    const wchar_t* key = kGovernorKeys[column - 1];
    if (runtime) return KcProfileGetShort(kSection, key, 0);
    const int value = SyProfileGetInt(ide, kSection, key, fallback);
    return static_cast<int16_t>(value > INT16_MAX ? INT16_MAX : value < INT16_MIN ? INT16_MIN : value);
  };
  // The limits are read as far as the dialog writes them.
  auto text = [&](int column, const wchar_t* fallback) {
    wchar_t buffer[kGovernorCellLimit + 1] = L"";
    if (runtime) KcProfileGetStringEx(kSection, kGovernorKeys[column - 1], fallback, buffer, kGovernorCellLimit + 1);
    else SyProfileGetString(ide, kSection, kGovernorKeys[column - 1], fallback, buffer, kGovernorCellLimit + 1);
    return std::wstring(buffer);
  };
  values->tablesFlag = flag(kTables, 0);
  values->tablesCount = flag(kTablesCount, 0);
  values->rowsFlag = flag(kRows, 0);
  // Read as text because a rows limit such as 100000 does not fit the 16 bits that `flag` returns.
  values->rowsLimit = RowsLimit(text(kRowsLimit, L"0").c_str());
  values->timeFlag = flag(kTime, 0);
  pgvSetGovernorTime(values, TimeLimit(text(kTimeLimit, L"00:00:00").c_str()));
  // With no key set in either source, the merge keeps this 2, so crossFlag is the one value that
  // is not zero by default.
  values->crossFlag = flag(kCross, 2);
  values->outerJoinFlag = flag(kOuterJoin, 0);
  values->distinctFlag = flag(kDistinct, 0);
}

void pgvMergeGovernorValues(const GvGovernorRecord& r, const GvGovernorRecord& i, GvGovernorRecord* merged) {
  // Built in a separate record, so `merged` may be one of the sources. Limits start at zero and
  // stay so when neither flag is on, whatever number a source holds.
  GvGovernorRecord out{};
  out.tablesFlag = Larger(r.tablesFlag, i.tablesFlag);
  out.crossFlag = Larger(r.crossFlag, i.crossFlag);
  out.outerJoinFlag = Larger(r.outerJoinFlag, i.outerJoinFlag);
  out.distinctFlag = Larger(r.distinctFlag, i.distinctFlag);
  out.rowsFlag = Larger(r.rowsFlag, i.rowsFlag);
  out.timeFlag = Larger(r.timeFlag, i.timeFlag);
  // Counts of 5 and 3 give 3 when both flags are on; with only the run time's flag on its 5
  // stands, although the IDE holds 3.
  if (r.tablesFlag > 0 && i.tablesFlag > 0)
    out.tablesCount = r.tablesCount < i.tablesCount ? r.tablesCount : i.tablesCount;
  else if (r.tablesFlag > 0) out.tablesCount = r.tablesCount;
  else if (i.tablesFlag > 0) out.tablesCount = i.tablesCount;
  if (r.rowsFlag > 0 && i.rowsFlag > 0) out.rowsLimit = r.rowsLimit < i.rowsLimit ? r.rowsLimit : i.rowsLimit;
  else if (r.rowsFlag > 0) out.rowsLimit = r.rowsLimit;
  else if (i.rowsFlag > 0) out.rowsLimit = i.rowsLimit;
  // Unlike the two numbers, the larger time wins: 00:10:00 and 00:05:00 give 00:10:00.
  if (r.timeFlag > 0 && i.timeFlag > 0)
    memcpy(out.timeLimit, Later(pgvGovernorTime(r), pgvGovernorTime(i)) ? r.timeLimit : i.timeLimit,
           sizeof out.timeLimit);
  else if (r.timeFlag > 0) memcpy(out.timeLimit, r.timeLimit, sizeof out.timeLimit);
  else if (i.timeFlag > 0) memcpy(out.timeLimit, i.timeLimit, sizeof out.timeLimit);
  *merged = out;
}

extern "C" void __stdcall pgvReportGovernorValues(SyIdeContext* ide, GvGovernorRecord* record) {
  // Past the null test the record is cleared at once, so a caller with no IDE, or one whose mode
  // has neither bit of 0x6, gets zeros and not old values.
  if (!record) return;
  *record = GvGovernorRecord{};
  // The governor is off unless the IDE works with it.
  if (!ide || !(ide->mode & 0x6)) return;
  GvGovernorRecord runtime{}, own{};
  pgvReadGovernorSource(ide, true, &runtime);
  pgvReadGovernorSource(ide, false, &own);
  pgvMergeGovernorValues(runtime, own, record);
}

extern "C" INT_PTR __stdcall PGV_ReportGovDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // `lParam` is the address of a pointer held by pgvReportGovernorDlg, not the IDE itself. A
    // null IDE therefore still gives a property that can be told from a missing one.
    auto* ide = reinterpret_cast<SyIdeContext**>(lParam);
    if (!pgvDialogPropertyOpen(dialog, kProperty, ide)) return FALSE;
    HWND grid = GetDlgItem(dialog, kGrid);
    // The grid reports every notice, the item changes and Enter among them.
    GveSetEventMask(grid, 0xFFFFFFFFu, 0xFFFFFFFFu, 0);
    Fill(grid, ide ? *ide : nullptr);
    KcDlgCenter(dialog);
    return FALSE;
  }
  if (message == WM_DESTROY) {
    pgvDialogPropertyRemove(dialog, kProperty);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* held = static_cast<SyIdeContext**>(pgvDialogPropertyGet(dialog, kProperty));
  if (!held) return FALSE;
  SyIdeContext* ide = *held;
  HWND grid = GetDlgItem(dialog, kGrid);
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == IDOK) {
    // Moves the text still being typed into its cell so that Write reads it. A negative result
    // keeps the dialog open.
    if (GveSendMessage(grid, GV_MSG_ACCEPT_TEXT, 0, 0) < 0) return TRUE;
    if (Write(dialog, ide)) EndDialog(dialog, 1);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, 0);
  } else if (id == kHelp) {
    SyShowHelp(ide, kHelpTopic);
  } else if (id == kGrid) {
    switch (code) {
      case kItemChanged:
        StartingLimit(grid);
        break;
      case kTabbedPast:
      case kTabbedBack:
        SetFocus(GetDlgItem(dialog, IDOK));
        break;
      case kEnter:
        GveSetActionCode(grid, 1, 0);
        if (GveSendMessage(grid, GV_MSG_ACCEPT_TEXT, 0, 0) >= 0 && Write(dialog, ide)) EndDialog(dialog, 1);
        break;
      case kScrolled:
        GveSendMessage(grid, GV_MSG_FIRST_COLUMN, 0, 0);
        break;
      default:
        return FALSE;
    }
  } else {
    return FALSE;
  }
  return TRUE;
}

extern "C" int16_t __stdcall pgvReportGovernorDlg(HWND owner, SyIdeContext* ide) {
  // A dialog template can only create controls of registered classes, so this must come before
  // pgvDialogRun. `held` has to live until the modal run ends, since the property keeps its
  // address.
  GveRegisterControlClass();
  SyIdeContext* held = ide;
  return static_cast<int16_t>(pgvDialogRun(kTemplate, owner, PGV_ReportGovDlgProc, &held) == 1 ? 1 : 0);
}

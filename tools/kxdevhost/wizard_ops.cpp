// --wizard WHAT ...: new reports.
//   preview STYLE      pgvPreviewStyle's text for the style code (CR LF as \r\n), or
//                      `cancelled` when it returns 0
//   defaults ITEMS|none the IDE's report-generation defaults (none: the context has none).
//                      ITEMS: ";" between FIELD=VALUE items, `color=N` the control colour,
//                      `fontK=HEIGHT,WEIGHT,ITALIC,UNDERLINE,CHARSET,PITCHFAMILY,FACE` for
//                      K from 0 to 3 (unset fields 0, faces empty)
//   from-columns STYLE COL,...  a painter opened in the wizard's mode (PGV_Create mode 1046)
//                      over a request of the style whose column list holds the columns, each
//                      NAME[:TYPE[:LENGTH]] (type "string" of length 20 unless given; "-"
//                      for an empty list): `opened` or `not opened`; the painter operations
//                      (--dump, --write-source, ...) act on it
//   from-select STYLE SQL, from-proc STYLE TEXT  the same over a request of the style whose
//                      source text is the SELECT ("KXSELECT" graphic selects among them) or
//                      the procedure call ("execute NAME ARGS", a result-set number before
//                      it), built on the connection of the settings file's [Database]
//   record             the wizard request the last painter's layout view keeps, a
//                      `FIELD=VALUE` line per field in the record's order: texts (CR, LF and
//                      TAB as \r \n \t, `-` for none), numbers in decimal, the parsed
//                      column list as its column count, other pointers `set` or `-`; `none`
//                      without a request
//   ewiz avail|clear|disconnect  EwizIsAvail, EwizClear and EwizDisconnect of the IDE
//                      context: their results
//   filter check|apply TEXT  the filter text checked or applied over the last painter's
//                      report as the Specify Filter dialog's Verify and OK do: `0x%08x` of
//                      the result (1 valid or applied, 0 refused, 0xffffffff without a
//                      report); the engine's message and "Filter is OK." come as boxes
//   ewiz sql TEXT      EwizGetSQL with TEXT as the first question: `sql SQL` (or `sql -`),
//                      then `question Q` (or `question -`), the add-on's form of it
//   ewiz lexicon MODE  EwizLexiconMaint in the mode: its result, then `window TITLE` for
//                      each window it opened (the ad hoc query window of mode 1), which is
//                      closed again: `closed`, or `left open` when it does not close
#include "wizard_ops.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

#include "gvdesign/gvdesign.h"
#include "kxcommon/kc_base.h"
#include "host_ops.h"
#include "kxsystem.h"
#include "painter_ops.h"

namespace kxdevhost {
namespace {

using PreviewStyleFn = int32_t(__stdcall*)(SyIdeContext*, int32_t, wchar_t*, HWND);

std::wstring Shown(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\r') out += L"\\r";
    else if (c == L'\n') out += L"\\n";
    else out += c;
  }
  return out;
}

long Number(const std::wstring& text, const std::wstring& item) {
  wchar_t* end = nullptr;
  const long long value = wcstoll(text.c_str(), &end, 0);
  if (text.empty() || (end && *end)) Fail(L"--wizard defaults: not a number in " + item);
  return static_cast<long>(value);
}

void SetDefaults(const std::wstring& items) {
  if (items == L"none") return KxsHostSetGenerationDefaults(nullptr);
  SyGenerationDefaults defaults{};
  for (const std::wstring& item : SplitText(items, L';')) {
    if (item.empty()) continue;
    const size_t equals = item.find(L'=');
    if (equals == std::wstring::npos) Fail(L"--wizard defaults: FIELD=VALUE expected, not " + item);
    const std::wstring field = item.substr(0, equals), value = item.substr(equals + 1);
    if (field == L"color") {
      defaults.controlColor = static_cast<uint32_t>(Number(value, item));
      continue;
    }
    if (field.size() != 5 || field.compare(0, 4, L"font") != 0 || field[4] < L'0' || field[4] > L'3')
      Fail(L"--wizard defaults: unknown field " + field);
    SyGenerationFont& font = defaults.fonts[field[4] - L'0'];
    const std::vector<std::wstring> parts = SplitText(value, L',');
    if (parts.size() != 7) Fail(L"--wizard defaults: seven font values expected in " + item);
    font.height = static_cast<int16_t>(Number(parts[0], item));
    font.weight = static_cast<int16_t>(Number(parts[1], item));
    font.italic = static_cast<int16_t>(Number(parts[2], item));
    font.underline = static_cast<int16_t>(Number(parts[3], item));
    font.charset = static_cast<uint8_t>(Number(parts[4], item));
    font.pitchFamily = static_cast<uint8_t>(Number(parts[5], item));
    wcsncpy(font.face, parts[6].c_str(), 31);
    font.face[31] = L'\0';
  }
  KxsHostSetGenerationDefaults(&defaults);
}

// The wizard's column-list text of "NAME[:TYPE[:LENGTH]],..." items: each group's fields
// apart by "," and ended by the three characters ",\t".
std::wstring ColumnListText(const std::wstring& columns) {
  if (columns == L"-") return std::wstring();
  std::wstring text;
  for (const std::wstring& item : SplitText(columns, L',')) {
    std::vector<std::wstring> parts = SplitText(item, L':');
    if (parts.size() < 2) parts.push_back(L"string");
    if (parts.size() < 3 && parts[1] == L"string") parts.push_back(L"20");
    for (const std::wstring& part : parts) text += part + L",";
    text += L"\\t";
  }
  return text;
}

// A painter opened in the wizard's mode over a request of the style with the column list
// (source kind 1) or the SELECT or procedure-call source text (source kind 0).
void OpenWizardPainter(long style, const std::wstring* list, const std::wstring* source) {
  SyIdeContext* ide = SyGetIdeContext();
  auto* request = static_cast<GvNewReportRequest*>(KcPoolAlloc(ide->pool, sizeof(GvNewReportRequest), 0));
  if (!request) Fail(L"no memory");
  memset(request, 0, sizeof(GvNewReportRequest));
  request->reportKind = static_cast<int16_t>(style);
  if (list) request->columnList = KcPoolStrDup(ide->pool, list->c_str(), 0);
  if (source) request->texts[0] = KcPoolStrDup(ide->pool, source->c_str(), 0);
  SyRegSetValue(ide, L"Layout\\Default", L"Gridvale", L"KXTR{0 GVLO{1 }100 }");
  auto create = reinterpret_cast<PGV_CreateFn>(reinterpret_cast<void*>(PainterExport("PGV_Create")));
  // The group style's definition sheet is shown for the watcher (a quiet host refuses sheets).
  const int quiet = KcIsQuiet();
  const int16_t plain = static_cast<int16_t>(style < 0 ? -style : style);
  if (plain == 6 && source) KcSetQuiet(0);
  HWND shown = create(0, GV_OPEN_WIZARD, 0, reinterpret_cast<GvOpenRequest*>(request), ide);
  Settle();
  KcSetQuiet(quiet);
  HWND frames[64];
  const int count = SyOpenPainters(frames, 64);
  HWND frame = count > 0 && count <= 64 ? frames[count - 1] : nullptr;
  if (frame) SetPainterFrame(frame);
  Settle();
  HostLine(shown && frame && IsWindow(frame) ? L"opened" : L"not opened");
}

void FromColumns(const std::vector<std::wstring>& args, size_t& next) {
  const long style = TakeNumber(args, next, L"STYLE");
  const std::wstring list = ColumnListText(TakeArgument(args, next, L"COL,..."));
  OpenWizardPainter(style, &list, nullptr);
}

void FromSource(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what) {
  const long style = TakeNumber(args, next, L"STYLE");
  const std::wstring source = TakeArgument(args, next, what);
  OpenWizardPainter(style, nullptr, &source);
}

std::wstring TextField(const wchar_t* text) {
  if (!text) return L"-";
  std::wstring out;
  for (const wchar_t* c = text; *c; ++c) {
    if (*c == L'\t') out += L"\\t";
    else if (*c == L'\r') out += L"\\r";
    else if (*c == L'\n') out += L"\\n";
    else out += *c;
  }
  return out;
}

void Record() {
  HWND view = PainterView();
  HGLOBAL block = view ? static_cast<HGLOBAL>(GetPropW(view, L"PROPGVSYNTAX")) : nullptr;
  auto* slot = block ? static_cast<GvNewReportRequest**>(GlobalLock(block)) : nullptr;
  const GvNewReportRequest* request = slot ? *slot : nullptr;
  if (slot) GlobalUnlock(block);
  if (!request) return HostLine(L"none");
  auto pointer = [](const void* p) { return std::wstring(p ? L"set" : L"-"); };
  const auto* parsed = static_cast<const uint8_t*>(request->columnRequest);
  int16_t parsedCount = 0;
  if (parsed) memcpy(&parsedCount, parsed + 4, sizeof(parsedCount));
  const std::pair<const wchar_t*, std::wstring> fields[] = {
      {L"syntax", TextField(request->name)},
      {L"style", std::to_wstring(request->reportKind)},
      {L"source_text", TextField(request->texts[0])},
      {L"style_options", TextField(request->texts[1])},
      {L"crosstab_rows", TextField(request->texts[2])},
      {L"crosstab_values", TextField(request->texts[3])},
      {L"crosstab_columns", TextField(request->texts[4])},
      {L"crosstab_static", std::to_wstring(request->values[0])},
      {L"arguments_from_procedure", std::to_wstring(request->values[1])},
      {L"result_set_description", pointer(request->arguments)},
      {L"nested_report_names", TextField(request->text38)},
      {L"nested_report_count", std::to_wstring(request->value42)},
      {L"graph_category", TextField(request->moreTexts[0])},
      {L"graph_values", TextField(request->moreTexts[1])},
      {L"graph_series", TextField(request->moreTexts[2])},
      {L"graph_title", TextField(request->moreTexts[3])},
      {L"graph_type", std::to_wstring(request->value62)},
      {L"ole_target", TextField(request->lastTexts[0])},
      {L"ole_group_by", TextField(request->lastTexts[1])},
      {L"column_list", TextField(request->columnList)},
      {L"parsed_column_list", parsed ? std::to_wstring(parsedCount) : std::wstring(L"-")},
      {L"extra_text", TextField(request->text80)},
      {L"web_service_description", pointer(request->dataSource)}};
  for (const auto& field : fields) HostLine(std::wstring(field.first) + L"=" + field.second);
}

using EwizIsAvailFn = int32_t(__stdcall*)(SyIdeContext*);
using EwizClearFn = int(__stdcall*)();
using EwizDisconnectFn = int(__stdcall*)(void*);
using EwizGetSqlFn = wchar_t*(__stdcall*)(SyIdeContext*, HWND, void*, void*, wchar_t**);
using EwizLexiconMaintFn = int32_t(__stdcall*)(SyIdeContext*, int32_t);

template <typename Fn>
Fn Bound(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(PainterExport(name)));
}

// EwizLexiconMaint's result and the windows it opened, each closed again.
void LexiconMaintenance(SyIdeContext* ide, long mode) {
  HWND before[64];
  const int known = SyOpenPainters(before, 64);
  HostLine(std::to_wstring(Bound<EwizLexiconMaintFn>("EwizLexiconMaint")(ide, static_cast<int32_t>(mode))));
  Settle();
  HWND frames[64];
  const int count = SyOpenPainters(frames, 64);
  for (int i = known < 0 ? 0 : known; i < count && i < 64; ++i) {
    HWND sheet = GetParent(frames[i]) ? GetParent(frames[i]) : frames[i];
    wchar_t title[256] = L"";
    GetWindowTextW(sheet, title, 256);
    HostLine(std::wstring(L"window ") + title);
    PostMessageW(sheet, WM_CLOSE, 0, 0);
    Settle();
    HostLine(IsWindow(sheet) ? L"left open" : L"closed");
  }
}

void EnglishQuery(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring what = TakeArgument(args, next, L"avail|clear|disconnect|lexicon|sql");
  SyIdeContext* ide = SyGetIdeContext();
  if (what == L"avail") return HostLine(std::to_wstring(Bound<EwizIsAvailFn>("EwizIsAvail")(ide)));
  if (what == L"clear") return HostLine(std::to_wstring(Bound<EwizClearFn>("EwizClear")()));
  if (what == L"disconnect") return HostLine(std::to_wstring(Bound<EwizDisconnectFn>("EwizDisconnect")(ide)));
  if (what == L"lexicon") return LexiconMaintenance(ide, TakeNumber(args, next, L"MODE"));
  if (what != L"sql") Fail(L"--wizard ewiz avail|clear|disconnect|lexicon|sql, not " + what);
  const std::wstring text = TakeArgument(args, next, L"TEXT");
  wchar_t* question = KcPoolStrDup(ide->pool, text.c_str(), 0);
  wchar_t* asked = question;
  wchar_t* sql = Bound<EwizGetSqlFn>("EwizGetSQL")(ide, ide->mainWindow, ide->pool, nullptr, &question);
  HostLine(sql ? L"sql " + TextField(sql) : std::wstring(L"sql -"));
  HostLine(question ? L"question " + TextField(question) : std::wstring(L"question -"));
  if (sql) KcPoolFree(ide->pool, sql);
  if (question) KcPoolFree(ide->pool, question);
  if (asked) KcPoolFree(ide->pool, asked);
}

using PainterOfFn = GvPainterContext*(__stdcall*)(HWND);
using FilterTextFn = int32_t(__stdcall*)(GvPainterContext*, const wchar_t*, int32_t);

void Filter(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring what = TakeArgument(args, next, L"check|apply");
  if (what != L"check" && what != L"apply") Fail(L"--wizard filter check|apply, not " + what);
  const std::wstring text = TakeArgument(args, next, L"TEXT");
  HWND view = PainterView();
  GvPainterContext* painter = view ? Bound<PainterOfFn>("PGV_RTE_PainterOf")(view) : nullptr;
  const int32_t result = Bound<FilterTextFn>("pgvFilterText")(painter, text.c_str(), what == L"apply" ? 1 : 0);
  wchar_t line[16];
  swprintf(line, 16, L"0x%08x", static_cast<unsigned>(result));
  HostLine(line);
}

}  // namespace

bool IsWizardOperation(const std::wstring& name) { return name == L"--wizard"; }

void WizardOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring what =
      TakeArgument(args, next, L"preview|defaults|from-columns|from-select|from-proc|record|ewiz|filter");
  if (what == L"preview") {
    const long style = TakeNumber(args, next, L"STYLE");
    auto preview = reinterpret_cast<PreviewStyleFn>(reinterpret_cast<void*>(PainterExport("pgvPreviewStyle")));
    std::wstring text(1024, L'\x7f');
    SyIdeContext* ide = SyGetIdeContext();
    const int32_t done = preview(ide, static_cast<int32_t>(style), text.data(), ide ? ide->mainWindow : nullptr);
    if (!done) return HostLine(text[0] == L'\0' ? L"cancelled" : L"cancelled (text left)");
    return HostLine(Shown(text.c_str()));
  }
  if (what == L"defaults") return SetDefaults(TakeArgument(args, next, L"ITEMS|none"));
  if (what == L"from-columns") return FromColumns(args, next);
  if (what == L"from-select") return FromSource(args, next, L"SQL");
  if (what == L"from-proc") return FromSource(args, next, L"TEXT");
  if (what == L"record") return Record();
  if (what == L"colors") return WizardColors(args, next);
  if (what == L"ewiz") return EnglishQuery(args, next);
  if (what == L"filter") return Filter(args, next);
  Fail(L"--wizard preview|defaults|from-columns|from-select|from-proc|record|ewiz|filter, not " + what);
}

}  // namespace kxdevhost

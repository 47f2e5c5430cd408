// Merging a new SELECT of 200 columns into a report of 200 column controls, in the painter
// and the plain way, in the same run; each run takes the columns in the other order, so
// every merge moves every column.
// Ours: the painter verifies the statement on a real SQLite file (prepared and described
// through the connection's describe, never run), matches every new column with its old
// one, renumbers and re-creates the 200 controls, derives the update settings from the
// table's key, writes the merged report and reads the canvas again from it.
// The baseline: the same statement described by the same describe on the same connection
// and the table's key asked, each new column matched with its old one by name (a map), the
// merged report's source written as the painter writes it (the table's columns in the new
// order with their types and key, the new statement and update table, each control's text
// with its column's new id), compiled through the engine, and the describe answers a
// command-line describer prints for it (bands, objects, each object's type, band and
// geometry) written to a file. Before the times, both sides merge the same statement and
// must write the same source text. The ratio is what the painter's merge costs over the
// plain one (goal: under 2).
#include <windows.h>

#include <cwchar>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_painter.h"
#include "bench_painter_db.h"
#include "bench_ratio.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/temp.h"
#include "layout/painter_services.h"
#include "layout/report_loader.h"
#include "shell/select_merge.h"
#include "sourcewriter/source_sections.h"

namespace {

constexpr int kColumns = 200;

std::wstring Name(int c) { return L"c_" + std::to_wstring(c); }

std::wstring Select(bool reversed) {
  std::wstring text = L"select ";
  for (int i = 1; i <= kColumns; ++i) {
    const int c = reversed ? kColumns + 1 - i : i;
    text += (i > 1 ? L", t." : L"t.") + Name(c);
  }
  return text + L" from t";
}

std::wstring Report() {
  std::wstring text =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=400)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\ntable(";
  for (int c = 1; c <= kColumns; ++c)
    text += L"column=(type=" + std::wstring(c % 2 ? L"long" : L"char(20)") + L" update=yes updatewhereclause=yes" +
            (c == 1 ? L" key=yes" : L"") + L" name=" + Name(c) + L" dbname=\"t." + Name(c) + L"\") ";
  text += L"retrieve=\"" + Select(false) + L"\" update=\"t\" updatewhere=0 updatekeyinplace=no)\r\n";
  for (int c = 1; c <= kColumns; ++c)
    text += L"column(band=detail id=" + std::to_wstring(c) + L" x=\"" + std::to_wstring(4 + (c - 1) % 10 * 78) +
            L"\" y=\"" + std::to_wstring(2 + (c - 1) / 10 * 19) + L"\" height=\"16\" width=\"74\" name=" + Name(c) +
            L")\r\n";
  return text;
}

// The report the plain merge works on, as the painter writes it: the text before the
// table's columns, each column's entry (its type and key apart), the table's settings after
// the statement and its update table, each column control's text around its id, and the
// text after the controls.
struct PlainReport {
  struct Column {
    std::wstring dbName, settings, named;  // settings: up to the key; named: from the name
  };
  struct Control {
    std::wstring before, after;  // the text before and after the id's number
    int column = 0;              // 0-based
  };
  std::wstring head, tableTail, rest;
  std::vector<Column> columns;
  std::vector<Control> controls;
};

// The line of TEXT starting at AT, its end included.
std::wstring LineAt(const std::wstring& text, size_t at) {
  const size_t end = text.find(L'\n', at);
  return text.substr(at, end == std::wstring::npos ? std::wstring::npos : end + 1 - at);
}

// The painter's written source in parts; false when it is not of the expected form.
bool ParseWritten(const std::wstring& text, PlainReport* out) {
  *out = PlainReport{};
  const size_t table = text.find(L"\ntable(");
  if (table == std::wstring::npos) return false;
  size_t at = table + 7;
  out->head = text.substr(0, at);
  for (;;) {
    if (text.compare(at, 1, L" ") == 0 && text.compare(at + 1, 8, L"column=(") == 0) ++at;
    if (text.compare(at, 13, L"column=(type=") != 0) break;
    const std::wstring line = LineAt(text, at);
    at += line.size();
    const size_t typeEnd = line.find(L' ', 13);
    const size_t named = line.find(L" name=");
    const size_t db = line.find(L"dbname=\"");
    if (typeEnd == std::wstring::npos || named == std::wstring::npos || db == std::wstring::npos) return false;
    PlainReport::Column column;
    column.settings = line.substr(typeEnd + 1, named + 1 - (typeEnd + 1));
    if (const size_t key = column.settings.find(L"key=yes "); key != std::wstring::npos) column.settings.erase(key, 8);
    column.named = line.substr(named + 1);
    column.dbName = line.substr(db + 8, line.find(L'"', db + 8) - (db + 8));
    out->columns.push_back(column);
  }
  if (text.compare(at, 11, L" retrieve=\"") != 0) return false;
  at = text.find(L'"', at + 11);
  if (at == std::wstring::npos) return false;
  ++at;
  if (text.compare(at, 9, L" update=\"") == 0) at = text.find(L'"', at + 9) + 1;
  const std::wstring tail = LineAt(text, at);
  out->tableTail = tail;
  at += tail.size();
  while (text.compare(at, 22, L"column(band=detail id=") == 0) {
    const std::wstring line = LineAt(text, at);
    at += line.size();
    size_t digits = 22;
    while (digits < line.size() && iswdigit(line[digits])) ++digits;
    PlainReport::Control control;
    control.before = line.substr(0, 22);
    control.after = line.substr(digits);
    control.column = std::stoi(line.substr(22, digits - 22)) - 1;
    out->controls.push_back(control);
  }
  out->rest = text.substr(at);
  return !out->columns.empty() && !out->controls.empty();
}

struct Scene {
  GvPainterContext context{};
  HWND parent = nullptr;
  PainterDatabase db;
  std::wstring selects[2];
  int turn = 0;
  PlainReport plain;
  int plainTurn = 0;
  std::wstring described;
};

std::wstring WrittenSource(GvPainterContext* context) {
  wchar_t* source = nullptr;
  std::wstring text;
  if (pgvPrepareSource(context, &source) > 0 && source) text = source;
  if (source) KcPoolFree(context->pool, source);
  return text;
}

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    MakePainterCanvas(&s.context, &s.parent);
    KcSetQuiet(1);
    std::wstring create = L"create table t (";
    for (int c = 1; c <= kColumns; ++c)
      create +=
          (c > 1 ? L", " : L"") + Name(c) + (c % 2 ? L" integer" : L" varchar(20)") + (c == 1 ? L" primary key" : L"");
    create += L")";
    s.db = SignOnToNewDatabase(&s.context, L"gvmerge", L"merge.db", {create});
    s.described = kxsupport::FreshTempPath(L"gvmerge", L"described.txt");
    if (pgvReloadReport(&s.context, Report().c_str(), GV_RELOAD_SYNTAX) != 0)
      PainterBenchFail("the report was not opened");
    s.selects[0] = Select(true);
    s.selects[1] = Select(false);
    return s;
  }();
  return scene;
}

// The plain merge of STATEMENT into the report: its written source, empty when a step
// failed.
std::wstring PlainMerge(Scene& s, const std::wstring& statement) {
  auto* t = static_cast<KcDbTransaction*>(s.context.ide->transaction);
  KCLIST list = nullptr;
  if (KcDbDescribeSelect(t, statement.c_str(), nullptr, 0, &list) != 1 || !list) return L"";
  std::vector<const GVSelectColumn*> described;
  for (void* item = KcListFirst(list); item; item = KcListNext(list))
    described.push_back(static_cast<const GVSelectColumn*>(item));
  const std::wstring table = !described.empty() && described[0]->tableName ? described[0]->tableName : L"";
  wchar_t** keys = nullptr;
  if (table.empty() || KcDbPrimaryKeyColumns(t, table.c_str(), nullptr, &keys) != 1 || !keys) {
    KcDbFreeSelectColumns(t, list);
    return L"";
  }
  PlainReport& old = s.plain;
  std::unordered_map<std::wstring, int> byName;
  for (size_t j = 0; j < old.columns.size(); ++j) byName.emplace(old.columns[j].dbName, static_cast<int>(j));
  std::vector<int> moved(old.columns.size(), -1);
  std::vector<PlainReport::Column> columns;
  std::wstring text = old.head;
  bool keyed = true;
  for (wchar_t** key = keys; *key && (*key)[0]; ++key) {
    bool found = false;
    for (const GVSelectColumn* column : described) found = found || _wcsicmp(column->name, *key) == 0;
    keyed = keyed && found;
  }
  for (size_t i = 0; i < described.size(); ++i) {
    const GVSelectColumn* column = described[i];
    const auto match = byName.find(table + L"." + column->name);
    if (match == byName.end()) break;
    moved[static_cast<size_t>(match->second)] = static_cast<int>(i);
    columns.push_back(old.columns[static_cast<size_t>(match->second)]);
    bool key = false;
    for (wchar_t** k = keys; !key && *k && (*k)[0]; ++k) key = _wcsicmp(column->name, *k) == 0;
    const std::wstring type =
        column->type == 5 ? L"long" : L"char(" + std::to_wstring(column->length > 1 ? column->length - 1 : 0) + L")";
    text += (i ? L" column=(type=" : L"column=(type=") + type + L" " + columns.back().settings +
            (key && keyed ? L"key=yes " : L"") + columns.back().named;
  }
  KcDbFreeList(t, keys);
  KcDbFreeSelectColumns(t, list);
  if (columns.size() != old.columns.size()) return L"";
  text += L" retrieve=\"" + statement + L"\"" + (keyed ? L" update=\"" + table + L"\"" : L"") + old.tableTail;
  for (PlainReport::Control& control : old.controls) {
    control.column = moved[static_cast<size_t>(control.column)];
    text += control.before + std::to_wstring(control.column + 1) + control.after;
  }
  text += old.rest;
  old.columns.swap(columns);
  GveObject* report = GveCreateFromSyntax(text.c_str(), nullptr, nullptr, 0);
  if (!report) return L"";
  PainterBenchWriteText(s.described, PainterBenchDescribe(report));
  GveDestroyObject(report);
  return text;
}

void MergeSelect(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    if (pgvMergeSelect(&s.context, s.parent, s.selects[s.turn].c_str()) != 1) state.SkipWithError("not merged");
    s.turn = 1 - s.turn;
  }
}

void PlainMergeEachTurn(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    if (PlainMerge(s, s.selects[s.plainTurn]).empty()) state.SkipWithError("not merged");
    s.plainTurn = 1 - s.plainTurn;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Scene& s = TheScene();
  // The plain merge starts from the report the painter writes after a first merge; both
  // sides then merge the other statement and must write the same report.
  if (pgvMergeSelect(&s.context, s.parent, s.selects[0].c_str()) != 1) PainterBenchFail("the first merge failed");
  if (!ParseWritten(WrittenSource(&s.context), &s.plain)) PainterBenchFail("the written report is not understood");
  if (pgvMergeSelect(&s.context, s.parent, s.selects[1].c_str()) != 1) PainterBenchFail("the second merge failed");
  const std::wstring painter = WrittenSource(&s.context), plain = PlainMerge(s, s.selects[1]);
  if (plain.empty()) PainterBenchFail("the plain merge failed");
  if (painter != plain) {
    size_t at = 0;
    while (at < painter.size() && at < plain.size() && painter[at] == plain[at]) ++at;
    std::fprintf(stderr, "the two merges differ at %u: %ls | %ls\n", static_cast<unsigned>(at),
                 painter.substr(at, 60).c_str(), plain.substr(at, 60).c_str());
    return 1;
  }
  s.turn = s.plainTurn = 0;
  const int result =
      kxbench::RunAlternating(argc, argv, "merge a 200-column SELECT (aim < 2)", "select_merge_200/painter_merge",
                              MergeSelect, "select_merge_200/plain_merge", PlainMergeEachTurn);
  SignOffAndRemove(&s.context, s.db);
  DeleteFileW(s.described.c_str());
  return result;
}

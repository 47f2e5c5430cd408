// Operations of report generation: the argument list of the next generation, report
// source from a SELECT on the tool's connection and from a column description, through
// the external table's generation slots as a host reaches them. A generated report that
// compiles becomes the tool's report.
#include "session.h"

namespace gvtool {
namespace {

// The retrieval arguments the next generation takes; emptied by it.
std::vector<uint8_t> g_arguments;

const GV_SqlArgumentList* Arguments() {
  return g_arguments.empty() ? nullptr : reinterpret_cast<const GV_SqlArgumentList*>(g_arguments.data());
}

// A presentation string; a single word W stands for style(type=W).
std::wstring Presentation(const std::wstring& text) {
  bool word = !text.empty();
  for (wchar_t c : text)
    if (!(std::iswalnum(c) || c == L'_')) word = false;
  return word ? L"style(type=" + text + L")" : text;
}

// Prints the generated source (or `!` and the message) and makes it the tool's report.
void Finish(Session& session, wchar_t* text, const wchar_t* error, void* pool) {
  g_arguments.clear();
  if (!text) return Print(L"!" + std::wstring(error ? error : L""));
  const std::wstring source = text;
  EXT(PoolFreeIn, pool, text);
  Print(source);
  if (!session.ReplaceReport(source)) Print(L"!compile");
}

// --gen-arg NAME TYPE
void GenArg(Session&, const std::vector<std::wstring>& args) {
  static const wchar_t* const types[] = {L"number",   L"numberlist",   L"string",  L"stringlist",
                                         L"datetime", L"datetimelist", L"date",    L"datelist",
                                         L"time",     L"timelist",     L"decimal", L"decimallist"};
  uint8_t type = 0;
  for (size_t i = 0; i < std::size(types); ++i)
    if (_wcsicmp(args[1].c_str(), types[i]) == 0) type = static_cast<uint8_t>(i + 1);
  if (g_arguments.empty()) g_arguments.assign(GV_SQLARG_LIST_SIZE(0), 0);
  auto* list = reinterpret_cast<GV_SqlArgumentList*>(g_arguments.data());
  const uint16_t count = list->count;
  g_arguments.resize(GV_SQLARG_LIST_SIZE(count + 1), 0);
  list = reinterpret_cast<GV_SqlArgumentList*>(g_arguments.data());
  GV_SqlArgument& entry = list->entries[count];
  wcsncpy(entry.name, args[0].c_str(), 127);
  entry.type = type;
  list->count = static_cast<uint16_t>(count + 1);
}

// --generate PRESENTATION SELECT
void Generate(Session& session, const std::vector<std::wstring>& args) {
  if (session.DbInterface().empty()) {
    g_arguments.clear();
    return Print(L"!no connection: --db comes first");
  }
  KCPOOL pool = KC(KcPoolCreate)(0);
  KcDbTransaction* t = nullptr;
  const std::wstring params = session.DbConnectParameters();
  KC(KcDbTransInit)(pool, session.DbInterface().c_str(), L"", L"", L"", params.c_str(), 0, &t);
  if (t && t->errorCode == 0) KC(KcDbConnect)(t, L"", L"", L"", 0);
  if (!t || t->errorCode != 0) {
    g_arguments.clear();
    Print(L"!" + std::wstring(t ? t->message : L"no connection"));
  } else {
    wchar_t error[GV_SYNTAX_ERROR_CHARS] = {};
    wchar_t* text = nullptr;
    const std::wstring presentation = Presentation(args[0]);
    EXT(SyntaxFromSQL, pool, nullptr, t, args[1].c_str(), Arguments(), presentation.c_str(), error, &text);
    Finish(session, text, error, pool);
  }
  if (t) KC(KcDbTransFree)(t);
  KC(KcPoolDestroy)(pool);
}

// --generate-desc PRESENTATION COLUMNS: dbname:type[:length[:label]] entries, ";" apart.
void GenerateDesc(Session& session, const std::vector<std::wstring>& args) {
  const std::vector<std::wstring> entries = Split(args[1], L';');
  std::vector<GVSyntaxDescColumn> columns(entries.size() + 1);
  std::vector<std::wstring> labels(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    GVSyntaxDescColumn& c = columns[i];
    memset(&c, 0, sizeof(c));
    const std::vector<std::wstring> parts = Split(entries[i], L':');
    wcsncpy(c.dbname, parts[0].c_str(), GV_SYNTAX_NAME_CHARS - 1);
    long number = 0;
    if (parts.size() > 1 && WholeNumber(parts[1], &number)) c.type = static_cast<uint8_t>(number);
    if (parts.size() > 2 && WholeNumber(parts[2], &number)) c.length = static_cast<int32_t>(number);
    if (parts.size() > 3) {
      // The label is the rest of the entry, colons included.
      labels[i] = entries[i].substr(parts[0].size() + parts[1].size() + parts[2].size() + 3);
      c.label = labels[i].c_str();
    }
  }
  memset(&columns.back(), 0, sizeof(GVSyntaxDescColumn));
  GVSyntaxDescription description;
  memset(&description, 0, sizeof(description));
  description.count = static_cast<int16_t>(std::min<size_t>(entries.size(), 32767));
  description.columns = columns.data();
  KCPOOL pool = KC(KcPoolCreate)(0);
  wchar_t error[GV_SYNTAX_ERROR_CHARS] = {};
  wchar_t* text = nullptr;
  const std::wstring presentation = Presentation(args[0]);
  EXT(SyntaxFromDescription, pool, nullptr, &description, nullptr, Arguments(), presentation.c_str(), error, nullptr,
      &text);
  Finish(session, text, error, pool);
  KC(KcPoolDestroy)(pool);
}

const ToolOperation kOperations[] = {
    {L"--gen-arg", 2, 0, GenArg,
     "--gen-arg NAME TYPE     add a retrieval argument (number, string, date, ...list) to the next generation"},
    {L"--generate", 2, 0, Generate,
     "--generate PRES SELECT  print report source generated from SELECT on the --db connection "
     "(`!` and the message); it becomes the report when it compiles, else `!compile`"},
    {L"--generate-desc", 2, 0, GenerateDesc,
     "--generate-desc PRES COLUMNS  the same from dbname:type[:length[:label]] entries apart by `;`"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool

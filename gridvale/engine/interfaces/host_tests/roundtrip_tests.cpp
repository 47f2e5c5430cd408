// kx_add_test: DATABASE
// Every writer and reader pair of the engine as a host drives them: each report of the
// table (grouped, tree, nested, label, and reports of NULLs, long texts, non-ASCII and
// non-BMP texts, line breaks, decimals, dates and a blob column, and reports over a small
// music store: a join, groups with sums, the crosstab of sales by country and year
// generated statically and dynamically, the customers as a tree, as labels and with their
// invoices nested, the lines sold with graphs of them, the tracks as a grid) retrieves its rows from a real database
// (SQLite, and the PostgreSQL test cluster), is written to each output (XML with each
// template kind, text, CSV, dBase, XLS, SQL statements, the report file, a storage, the
// memory image; the music store's reports also as PDF and printed into a PostScript
// file without a window) and read back by the engine's own reader for that output; every value
// read back must equal the row the report held. Where an output cannot hold a value the
// save must fail naming the row and the column; a save never changes a value in silence.
// With KX_ROUNDTRIP_FILES set to a folder, each written file is kept there with a JSON
// note of the rows it must hold (and an XML file with the schema the engine writes for
// it, SQL statements with the tables they go into), for the readers of the Linux side
// (roundtrip_check.py).
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <objidl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/odbc.h"
#include "kxsupport/pgtest.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

using kxsupport::Narrow;
using Cell = std::optional<std::wstring>;  // nullopt: NULL
using Row = std::vector<Cell>;

// --- the fixtures: tables and reports ---------------------------------------------------------

struct Column {
  std::wstring name;
  std::wstring type;  // the report's column type; "blob" columns are not in the SELECT
  std::wstring sql;   // the database column type
};

struct Table {
  std::wstring name;
  std::vector<Column> columns;
  std::vector<Row> rows;
};

struct ReportCase {
  const char* name;
  Table table;          // the report's columns; the table made with its rows, or the update table
  std::wstring layout;  // its groups, tree and objects beside the column objects
  int processing = 0;
  bool grouped = false;
  std::optional<Table> child;  // the rows of the nested child report, per parent id
  // A report over the tables of a script (data/NAME) in place of the table: its own
  // table section, the rows it retrieves and the column its groups break on.
  const wchar_t* script = nullptr;
  std::wstring tableSection;
  size_t rows = 0;
  std::wstring groupColumn = L"grp";
  // The report saved is the crosstab generated from the rows it retrieves: static (1) or
  // dynamic (2).
  int crosstab = 0;
  int summary = 0;  // the summary band's height
};

const Column kId{L"id", L"long", L"INTEGER"};
const Column kGroup{L"grp", L"char(10)", L"VARCHAR(10)"};
Column Text(const wchar_t* name, int length) {
  return {name, L"char(" + std::to_wstring(length) + L")", L"VARCHAR(" + std::to_wstring(length) + L")"};
}
const Column kAmount{L"amount", L"decimal(2)", L"DECIMAL(12,2)"};

std::wstring Repeat(const std::wstring& piece, size_t count) {
  std::wstring out;
  for (size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// Four rows in two groups, the shape the styled reports share.
Table Grouped(const wchar_t* name) {
  return {name,
          {kId, kGroup, Text(L"name", 20), kAmount},
          {{L"1", L"A", L"ann", L"1.50"},
           {L"2", L"A", L"bob", L"2.25"},
           {L"3", L"B", L"cy", L"-3.00"},
           {L"4", L"C", L"dee", std::nullopt}}};
}

const wchar_t kGroupBands[] = L"group(level=1 header.height=16 trailer.height=16 by=(\"grp\"))\r\n";

// Reports over the music store of data/music_store.sql: each column's third text is its
// database name, which carries its table; they update the table named.
ReportCase StoreReport(const char* name, const wchar_t* update, std::vector<Column> columns, const std::wstring& select,
                       size_t rows, const std::wstring& layout = L"", const std::wstring& groupColumn = L"") {
  ReportCase report{name, {update, std::move(columns), {}}, layout};
  report.script = L"music_store.sql";
  report.rows = rows;
  report.grouped = !groupColumn.empty();
  if (report.grouped) report.groupColumn = groupColumn;
  std::wstring section = L"table(";
  for (const Column& c : report.table.columns)
    section += L"column=(type=" + c.type + L" name=" + c.name + L" dbname=\"" + c.sql + L"\") ";
  report.tableSection = section + L"retrieve=\"" + select + L"\" update=\"" + update + L"\")\r\n";
  return report;
}

std::vector<ReportCase> StoreReports() {
  // A join: each invoice with its customer (none for one), the long note among them.
  ReportCase grid =
      StoreReport("store_grid", L"ms_invoice",
                  {{L"id", L"long", L"ms_invoice.id"},
                   {L"customer", L"char(60)", L"ms_customer.name"},
                   {L"country", L"char(30)", L"ms_customer.country"},
                   {L"billed", L"datetime", L"ms_invoice.billed_at"},
                   {L"total", L"decimal(2)", L"ms_invoice.total"},
                   {L"city", L"char(40)", L"ms_invoice.city"},
                   {L"notes", L"char(100000)", L"ms_customer.notes"}},
                  L"select ms_invoice.id, ms_customer.name, ms_customer.country, ms_invoice.billed_at, "
                  L"ms_invoice.total, ms_invoice.city, ms_customer.notes from ms_invoice left join ms_customer on "
                  L"ms_customer.id = ms_invoice.customer_id order by ms_invoice.id",
                  12);
  // The invoices of each country with their sums, an expression of the SELECT beside them.
  ReportCase groups =
      StoreReport("store_groups", L"ms_invoice",
                  {{L"country", L"char(30)", L"ms_customer.country"},
                   {L"id", L"long", L"ms_invoice.id"},
                   {L"customer", L"char(60)", L"ms_customer.name"},
                   {L"since", L"date", L"ms_customer.since"},
                   {L"total", L"decimal(2)", L"ms_invoice.total"},
                   {L"ref", L"long", L"compute_0006"}},
                  L"select ms_customer.country, ms_invoice.id, ms_customer.name, ms_customer.since, ms_invoice.total, "
                  L"ms_invoice.customer_id * 100 + ms_invoice.id from ms_invoice join ms_customer on ms_customer.id = "
                  L"ms_invoice.customer_id "
                  L"order by coalesce(ms_customer.country, ''), ms_invoice.id",
                  11,
                  L"group(level=1 header.height=16 trailer.height=16 by=(\"country\"))\r\n"
                  L"compute(band=trailer.1 expression=\"sum(total for group 1)\" x=\"60\" y=\"1\" height=\"14\" "
                  L"width=\"60\" name=country_sum)\r\n"
                  L"compute(band=summary expression=\"sum(total for all)\" x=\"60\" y=\"1\" height=\"14\" "
                  L"width=\"60\" name=store_sum)\r\n",
                  L"country");
  // Sales by country and year, the crosstab of the invoices generated statically and
  // dynamically: decimal sums, an invoice without a year and one without a country.
  ReportCase sales =
      StoreReport("store_crosstab_static", L"ms_invoice",
                  {{L"country", L"char(30)", L"ms_customer.country"},
                   {L"yr", L"char(4)", L"compute_0002"},
                   {L"total", L"decimal(2)", L"ms_invoice.total"}},
                  L"select ms_customer.country, substr(cast(ms_invoice.billed_at as varchar(30)), 1, 4), "
                  L"ms_invoice.total from ms_invoice join ms_customer on ms_customer.id = ms_invoice.customer_id "
                  L"order by 1, 2",
                  11,
                  L"crosstab(band=foreground columns=\"yr\" rows=\"country\" values=\"sum(total for crosstab)\" "
                  L"sourcenames=\"country, yr, total\")\r\n");
  sales.crosstab = 1;
  ReportCase salesDynamic = sales;
  salesDynamic.name = "store_crosstab_dynamic";
  salesDynamic.crosstab = 2;
  // The customers as a tree by country, and as labels.
  const std::vector<Column> customers = {{L"country", L"char(30)", L"ms_customer.country"},
                                         {L"id", L"long", L"ms_customer.id"},
                                         {L"customer", L"char(60)", L"ms_customer.name"},
                                         {L"email", L"char(80)", L"ms_customer.email"},
                                         {L"since", L"date", L"ms_customer.since"}};
  const std::wstring byCountry =
      L"select country, id, name, email, since from ms_customer order by coalesce(country, ''), id";
  ReportCase tree = StoreReport("store_tree", L"ms_customer", customers, byCountry, 8,
                                L"group(level=1 header.height=16 trailer.height=16 by=(\"country\"))\r\n"
                                L"tree(type=1 defaultexpandtolevel=2 indent=64 showconnectlines=yes)\r\n",
                                L"country");
  ReportCase labels = StoreReport("store_label", L"ms_customer", customers, byCountry, 8);
  labels.processing = 2;
  // Each customer with the invoices billed to them nested beside it (none for one, and
  // an invoice of no customer the report does not show).
  ReportCase nested = StoreReport("store_nested", L"ms_customer",
                                  {{L"id", L"long", L"ms_customer.id"},
                                   {L"customer", L"char(60)", L"ms_customer.name"},
                                   {L"country", L"char(30)", L"ms_customer.country"}},
                                  L"select id, name, country from ms_customer order by id", 8,
                                  L"report(band=detail x=\"200\" y=\"1\" height=\"30\" width=\"200\" name=kid "
                                  L"dataobject=\"kid\" nest_arguments=((\"id\")))\r\n");
  nested.child =
      Table{L"ms_invoice",
            {Column{L"customer_id", L"long", L"INTEGER"}, Column{L"id", L"long", L"INTEGER"}, Text(L"city", 40)},
            {{L"1", L"1", L"S\u00e3o Paulo"},
             {L"1", L"2", L"S\u00e3o Paulo"},
             {L"1", L"3", std::nullopt},
             {L"2", L"4", L"\u6771\u4eac"},
             {L"2", L"5", L"\u6771\u4eac"},
             {L"3", L"6", L"\u041c\u043e\u0441\u043a\u0432\u0430"},
             {L"4", L"7", L"Krak\u00f3w"},
             {L"5", L"8", L"Gda\u0144sk"},
             {L"5", L"9", L"Gda\u0144sk"},
             {L"6", L"10", std::nullopt},
             {L"8", L"11", L"\u5317\u4eac"}}};
  // The lines sold, with the graphs of their sales by genre (the tracks of no genre among
  // them) and by the tracks' release date (some unknown).
  ReportCase graph = StoreReport(
      "store_graph", L"ms_line",
      {{L"id", L"long", L"ms_line.id"},
       {L"genre", L"char(40)", L"ms_genre.name"},
       {L"track", L"char(200)", L"ms_track.name"},
       {L"released", L"date", L"ms_track.released"},
       {L"price", L"decimal(2)", L"ms_line.unit_price"},
       {L"qty", L"long", L"ms_line.quantity"}},
      L"select ms_line.id, ms_genre.name, ms_track.name, ms_track.released, ms_line.unit_price, ms_line.quantity from "
      L"ms_line "
      L"join ms_track on ms_track.id = ms_line.track_id left join ms_genre on ms_genre.id = ms_track.genre_id "
      L"order by ms_line.id",
      12,
      L"graph(band=summary name=by_genre x=\"10\" y=\"5\" height=\"200\" width=\"300\" graphtype=\"7\" "
      L"title=\"Sales by genre\" category=\"genre\" values=\"sum(price * qty for graph)\")\r\n"
      L"graph(band=summary name=by_release x=\"320\" y=\"5\" height=\"200\" width=\"300\" graphtype=\"7\" "
      L"title=\"Lines by release\" category=\"released\" values=\"count(qty for graph)\")\r\n");
  graph.summary = 210;
  // The tracks as a grid: a join to their genres, lengths, prices and release dates.
  ReportCase tracks = StoreReport("store_tracks", L"ms_track",
                                  {{L"id", L"long", L"ms_track.id"},
                                   {L"track", L"char(200)", L"ms_track.name"},
                                   {L"genre", L"char(40)", L"ms_genre.name"},
                                   {L"ms", L"long", L"ms_track.milliseconds"},
                                   {L"price", L"decimal(2)", L"ms_track.unit_price"},
                                   {L"released", L"date", L"ms_track.released"}},
                                  L"select ms_track.id, ms_track.name, ms_genre.name, ms_track.milliseconds, "
                                  L"ms_track.unit_price, ms_track.released from ms_track left join ms_genre on "
                                  L"ms_genre.id = ms_track.genre_id order by ms_track.id",
                                  7);
  tracks.processing = 1;
  return {grid, groups, sales, salesDynamic, tree, labels, nested, graph, tracks};
}

// The reports of a table of their own.
std::vector<ReportCase> OwnReports() {
  const std::wstring greek = L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac";
  const std::wstring tokyo = L"\u6771\u4eac";
  const std::wstring guitar = L"\U0001F3B8";
  return {
      {"grouped", Grouped(L"rt_grouped"),
       std::wstring(kGroupBands) +
           L"compute(band=trailer.1 expression=\"sum(amount for group 1)\" x=\"60\" y=\"1\" height=\"14\" "
           L"width=\"60\" name=subtotal)\r\n",
       0, true},
      {"tree", Grouped(L"rt_tree"),
       std::wstring(kGroupBands) + L"tree(type=1 defaultexpandtolevel=2 indent=64 showconnectlines=yes)\r\n", 0, true},
      {"nested",
       {L"rt_nested", {kId, Text(L"name", 20)}, {{L"1", L"ann"}, {L"2", L"bob"}, {L"3", L"cy"}}},
       L"report(band=detail x=\"200\" y=\"1\" height=\"30\" width=\"200\" name=kid dataobject=\"kid\" "
       L"nest_arguments=((\"id\")))\r\n",
       0,
       false,
       Table{L"rt_nested_kid",
             {Column{L"pk", L"long", L"INTEGER"}, Column{L"k", L"long", L"INTEGER"}, Text(L"v", 20)},
             {{L"1", L"1", L"a1"}, {L"1", L"2", std::nullopt}, {L"3", L"1", L"c\u00e91"}}}},
      {"label", Grouped(L"rt_label"), L"", 2},
      {"nulls",
       {L"rt_nulls",
        {kId,
         Text(L"s", 20),
         {L"n", L"number", L"DOUBLE PRECISION"},
         {L"d", L"date", L"DATE"},
         {L"at", L"datetime", L"TIMESTAMP"},
         {L"dec", L"decimal(4)", L"DECIMAL(14,4)"}},
        {{L"1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
         {L"2", L"", L"0", L"2026-01-02", L"2026-01-02 03:04:05", L"0.0000"},
         {L"3", L"x", std::nullopt, L"1999-12-31", std::nullopt, L"-1.2500"}}}},
      {"longtext",
       {L"rt_longtext",
        {kId, Text(L"s", 8000)},
        {{L"1", Repeat(L"0123456789", 25) + L"abcde"},  // 255 characters
         {L"2", Repeat(L"0123456789", 25) + L"abcdef"},
         {L"3", Repeat(L"long text ", 700)},
         {L"4", Repeat(L"\u00e9", 300)}}}},
      {"nonascii",
       {L"rt_nonascii",
        {kId, Text(L"s", 40)},
        {{L"1", L"Zo\u00eb caf\u00e9 \u20ac 100"},
         {L"2", greek},
         {L"3", L"Stanis\u0142aw"},
         {L"4", tokyo + L" \u30c6\u30b9\u30c8"}}}},
      {"nonbmp",
       {L"rt_nonbmp", {kId, Text(L"s", 20)}, {{L"1", guitar}, {L"2", L"a\U0001F600b"}, {L"3", L"ab" + guitar}}}},
      {"nonbmp_full",
       {L"rt_nonbmp_full",
        {kId, Text(L"s", 3)},
        {{L"1", L"ab" + guitar}, {L"2", guitar + guitar + guitar}, {L"3", L"\U0001F600"}}}},
      {"linebreaks",
       {L"rt_linebreaks",
        {kId, Text(L"s", 40)},
        {{L"1", L"two\r\nlines"},
         {L"2", L"lone\rcr"},
         {L"3", L"lf\nonly"},
         {L"4", L"tab\there, \"quoted\""},
         {L"5", L"\"starts with a quote"}}}},
      {"decimals",
       {L"rt_decimals",
        {kId, {L"dec", L"decimal(4)", L"DECIMAL(18,4)"}, {L"n", L"number", L"DOUBLE PRECISION"}},
        {{L"1", L"0.0001", L"1.5"},
         {L"2", L"-12345678.9999", L"-0.25"},
         {L"3", L"99999999999999.9999", L"1234567.125"},
         {L"4", L"0.0000", L"0"}}}},
      {"dates",
       {L"rt_dates",
        {kId, {L"d", L"date", L"DATE"}, {L"at", L"datetime", L"TIMESTAMP"}, {L"t", L"time", L"TIME"}},
        {{L"1", L"2026-02-28", L"2026-02-28 23:59:59.123456", L"23:59:59"},
         {L"2", L"1999-12-31", L"2000-01-01 00:00:00", L"00:00:00"},
         {L"3", L"1900-03-01", L"1970-01-01 12:30:45.5", L"12:00:01.25"}}}},
      {"blobs",
       {L"rt_blobs",
        {kId, {L"b", L"blob", L""}, Text(L"s", 10)},
        {{L"1", std::nullopt, L"one"}, {L"2", std::nullopt, L"two"}}}},
  };
}

std::vector<ReportCase> Reports() {
  std::vector<ReportCase> reports = OwnReports();
  for (ReportCase& store : StoreReports()) reports.push_back(std::move(store));
  return reports;
}

bool IsBlob(const Column& c) { return c.type == L"blob"; }
bool IsQuoted(const Column& c) {
  return c.type.rfind(L"char", 0) == 0 || c.type == L"date" || c.type == L"datetime" || c.type == L"time";
}

std::wstring Quoted(const std::wstring& text, wchar_t quote) {
  std::wstring out(1, quote);
  for (wchar_t c : text) {
    if (c == quote) out += quote;
    out += c;
  }
  return out + quote;
}

// A text in report syntax: "~" before double quotes, backslashes and "~".
std::wstring SyntaxText(const std::wstring& text) {
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    if (c == L'"' || c == L'\\' || c == L'~') out += L'~';
    out += c;
  }
  return out + L"\"";
}

std::wstring SelectOf(const Table& table, const std::wstring& where) {
  std::wstring list;
  for (const Column& c : table.columns)
    if (!IsBlob(c)) list += (list.empty() ? L"" : L", ") + c.name;
  return L"select " + list + L" from " + table.name + where + L" order by " + table.columns[0].name +
         (table.columns.size() > 1 && table.columns[1].type == L"long" ? L", " + table.columns[1].name : L"");
}

// The section of a report over the table, which it updates.
std::wstring TableSection(const Table& table, const std::wstring& where, const std::wstring& extra) {
  std::wstring out = L"table(";
  for (const Column& c : table.columns)
    out += L"column=(type=" + c.type + L" name=" + c.name + L" dbname=\"" + c.name + L"\") ";
  return out + L"retrieve=\"" + SelectOf(table, where) + L"\" update=\"" + table.name + L"\"" + extra + L")\r\n";
}

std::wstring ColumnObjects(const Table& table, int x) {
  std::wstring out;
  for (size_t i = 0; i < table.columns.size(); ++i) {
    if (IsBlob(table.columns[i])) continue;
    out += L"column(band=detail id=" + std::to_wstring(i + 1) + L" x=\"" + std::to_wstring(x + 50 * i) +
           L"\" y=\"1\" height=\"16\" width=\"48\" name=" + table.columns[i].name + L")\r\n";
  }
  return out;
}

std::wstring Bands(int detail, int summary = 0) {
  return L"header(height=16)\r\ndetail(height=" + std::to_wstring(detail) + L")\r\nsummary(height=" +
         std::to_wstring(summary) + L")\r\nfooter(height=0)\r\n";
}

// The nested child: the rows of its table whose first column is the parent row's id.
std::wstring ChildSource(const Table& child) {
  return L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + Bands(20) +
         TableSection(child, L" where " + child.columns[0].name + L" = :pk", L" arguments=((\"pk\", number))") +
         ColumnObjects(child, 1);
}

// --- the outputs --------------------------------------------------------------------------------

enum class Reader { Import, ReportFile, Storage, Memory, None };
enum class Template { None, Default, Detail, Group };

struct Output {
  const char* name;
  Reader reader;
  int32_t saveType;     // save-as type; 0 for the report-file roads
  int32_t encoding;     // the text encoding of text and data files
  int32_t importFlags;  // ImportFile's request word, the file source included
  bool headings;        // the file's first line names the columns
  const wchar_t* extension;
  Template kind = Template::None;
};

constexpr int32_t kFileSource = 8;
// Not save-as types: the XML text a host asks for and writes to a file itself, and the
// PostScript file the report prints into without a window.
constexpr int32_t kXmlText = -17;
constexpr int32_t kPrint = -19;
const Output kOutputs[] = {
    {"xml_default", Reader::Import, 17, GV_SAVE_ENCODING_NONE, 0x400 | kFileSource, false, L".xml", Template::Default},
    {"xml_detail", Reader::Import, 17, GV_SAVE_ENCODING_NONE, 0x400 | kFileSource, false, L".xml", Template::Detail},
    {"xml_group", Reader::Import, 17, GV_SAVE_ENCODING_NONE, 0x400 | kFileSource, false, L".xml", Template::Group},
    {"xml_text", Reader::Import, kXmlText, 0, 0x400 | kFileSource, false, L".xml", Template::Default},
    {"text", Reader::Import, 2, GV_SAVE_ENCODING_UTF16LE, 0x100 | kFileSource, true, L".txt"},
    {"csv", Reader::Import, 3, GV_SAVE_ENCODING_UTF8, 0x800 | kFileSource, true, L".csv"},
    {"dbase", Reader::Import, 9, GV_SAVE_ENCODING_UTF8, 0x200 | kFileSource, false, L".dbf"},
    {"xls", Reader::None, 1, GV_SAVE_ENCODING_NONE, 0, true, L".xls"},
    // INSERT statements, which the Linux side runs into an empty copy of the tables.
    {"sql", Reader::None, 10, GV_SAVE_ENCODING_NONE, 0, false, L".sql"},
    {"reportfile", Reader::ReportFile, 0, 0, 0, false, L".qfr"},
    {"storage", Reader::Storage, 0, 0, 0, false, L".stg"},
    {"memory", Reader::Memory, 0, 0, 0, false, L""},
    // The pages: the PDF the engine writes and the print, which the Linux side compares.
    {"pdf", Reader::None, 19, GV_SAVE_ENCODING_NONE, 0, false, L".pdf"},
    {"print", Reader::None, kPrint, 0, 0, false, L".ps"},
};

bool IsPages(const Output& output) { return output.saveType == 19 || output.saveType == kPrint; }

// The export template of a kind over the report's columns, and the import settings that
// read its documents back.
std::wstring XmlSettings(const ReportCase& report, Template kind) {
  if (kind == Template::Default) return L"";
  std::wstring leaves;
  for (const Column& c : report.table.columns)
    if (!IsBlob(c)) leaves += L"<" + c.name + L">" + c.name + L"</" + c.name + L">";
  const std::wstring& group = report.groupColumn;
  std::wstring xml = kind == Template::Detail ? L"<rows><row __kxband=\"detail\">" + leaves + L"</row></rows>"
                                              : L"<groups><g __kxband=\"group\" " + group + L"=\"" + group +
                                                    L"\"><row __kxband=\"detail\">" + leaves + L"</row></g></groups>";
  return L"export.xml(usetemplate=\"t\" template=(name=\"t\" encoding=\"UTF-8\" xml=" + SyntaxText(xml) +
         L"))\r\nimport.xml(usetemplate=\"t\")\r\n";
}

std::wstring Source(const ReportCase& report, const Output& output) {
  std::wstring settings = L"units=1 processing=" + std::to_wstring(report.processing);
  if (report.processing == 2)
    settings += L" label.width=300 label.height=40 label.rows=4 label.rows.spacing=2 label.columns=2";
  return L"release 17;\r\ngridvale(" + settings + L")\r\n" + Bands(report.child ? 40 : 20, report.summary) +
         (report.script ? report.tableSection : TableSection(report.table, L"", L"")) + ColumnObjects(report.table, 1) +
         report.layout + (output.kind != Template::None ? XmlSettings(report, output.kind) : L"");
}

// --- the databases --------------------------------------------------------------------------------

struct Database {
  std::wstring name;  // "sqlite" or "postgresql"
  std::wstring connectString, user, password;
};

std::wstring Wide(const std::string& utf8) { return kxsupport::FromUtf8(utf8).value_or(L""); }

std::optional<Database> PostgreSql(std::string* reason) {
  const kxsupport::PgSettings pg = kxsupport::ReadPgSettings();
  if (!pg.ok) {
    *reason = pg.reason;
    return std::nullopt;
  }
  return Database{L"postgresql", pg.connect, pg.user, pg.password};
}

std::optional<Database> OpenDatabase(const std::string& kind, std::string* reason) {
  if (kind == "postgresql") return PostgreSql(reason);
  static const std::wstring path = kxsupport::FreshTempPath(L"gvroundtrip", L"rows.db");
  return Database{L"sqlite", L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(path)};
}

// The statements that make a table and those that fill it.
struct Statements {
  std::vector<std::wstring> schema, fill;
};

Statements TableStatements(const Table& table) {
  Statements out;
  std::wstring create;
  for (const Column& c : table.columns)
    if (!IsBlob(c)) create += (create.empty() ? L"" : L", ") + c.name + L" " + c.sql;
  out.schema.push_back(L"CREATE TABLE " + table.name + L" (" + create + L")");
  for (const Row& row : table.rows) {
    std::wstring values;
    for (size_t i = 0; i < row.size(); ++i) {
      if (IsBlob(table.columns[i])) continue;
      const std::wstring value = !row[i] ? L"NULL" : IsQuoted(table.columns[i]) ? Quoted(*row[i], L'\'') : *row[i];
      values += (values.empty() ? L"" : L", ") + value;
    }
    out.fill.push_back(L"INSERT INTO " + table.name + L" VALUES (" + values + L")");
  }
  return out;
}

// The statements of a script of data/, one a line (CREATE TABLE ones make the tables),
// and the tables it makes; no statements when it cannot be read.
Statements ScriptStatements(const wchar_t* name, std::vector<std::wstring>* tables) {
  std::wstring path = Wide(KX_SOURCE_DIR) + L"\\gridvale\\engine\\interfaces\\host_tests\\data\\" + name;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  const std::wstring text = Wide(kxsupport::ReadFileBytes(path));
  Statements out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(L'\n', at);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == L'\r' || line.back() == L' ' || line.back() == L';')) line.pop_back();
    if (line.empty() || line.rfind(L"--", 0) == 0) continue;
    if (line.rfind(L"CREATE TABLE ", 0) == 0) {
      out.schema.push_back(line);
      tables->push_back(line.substr(13, line.find(L' ', 13) - 13));
    } else {
      out.fill.push_back(line);
    }
  }
  return out;
}

// Makes the tables anew through a connection of the host's own.
::testing::AssertionResult MakeTables(const Database& db, const std::vector<std::wstring>& tables,
                                      const Statements& statements) {
  KCPOOL pool = KcPoolCreate(0);
  KcDbTransaction* t = nullptr;
  const std::wstring params = L"ConnectString=" + Quoted(db.connectString, L'\'') + L",AutoCommit=1";
  KcDbTransInit(pool, L"ODBC", L"", db.user.c_str(), db.password.c_str(), params.c_str(), 0, &t);
  std::string failure;
  auto run = [&](const std::wstring& sql) {
    if (failure.empty() && (KcDbExecImmediate(t, sql.c_str()) == 0 || t->errorCode != 0))
      failure = Narrow(sql.substr(0, 200)) + ": " + Narrow(t->message);
  };
  if (!t || t->errorCode != 0 || !KcDbConnect(t, L"", L"", L"", 0)) failure = t ? Narrow(t->message) : "no transaction";
  for (const std::wstring& table : tables)
    if (failure.empty()) KcDbExecImmediate(t, (L"DROP TABLE IF EXISTS " + table).c_str());
  if (statements.schema.empty()) failure = "no statements";
  for (const std::wstring& sql : statements.schema) run(sql);
  for (const std::wstring& sql : statements.fill) run(sql);
  if (t) KcDbTransFree(t);
  KcPoolDestroy(pool);
  return failure.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << failure;
}

// --- the host ---------------------------------------------------------------------------------------

// The Linux side's folder for the written files, empty when they are not kept.
std::wstring KeptFilesFolder() {
  const wchar_t* env = _wgetenv(L"KX_ROUNDTRIP_FILES");
  return env ? env : L"";
}

std::string Json(const std::wstring& text) {
  std::string out = "\"";
  for (char c : kxsupport::ToUtf8(text)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

using Driver = std::string;
using Param = std::tuple<Driver, size_t, size_t>;  // the driver, the report, the output

class RoundTrip : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_.Loaded()) << Narrow(engine_.Error());
    sem_ = engine_.ByOrdinal<GV_PFN_CreateSemanticFunctions>(GV_ORDINAL_CreateSemanticFunctions)();
    ext_ = engine_.ByOrdinal<GV_PFN_CreateExternalFunctions>(GV_ORDINAL_CreateExternalFunctions)();
    ASSERT_TRUE(sem_ && ext_);
    const auto& [driver, reportIndex, outputIndex] = GetParam();
    report_ = Reports()[reportIndex];
    output_ = kOutputs[outputIndex];
    std::string reason;
    db_ = OpenDatabase(driver, &reason);
    if (!db_) GTEST_SKIP() << reason;
    folder_ = kxsupport::FreshTempPath(L"gvroundtrip", Wide(std::string(report_.name) + "_" + output_.name).c_str());
    CreateDirectoryW(folder_.c_str(), nullptr);
    std::vector<std::wstring> tables;
    if (report_.script) {
      statements_ = ScriptStatements(report_.script, &tables);
    } else {
      statements_ = TableStatements(report_.table);
      tables.push_back(report_.table.name);
    }
    ASSERT_TRUE(MakeTables(*db_, tables, statements_));
    if (report_.child) {
      if (!report_.script) {
        ASSERT_TRUE(MakeTables(*db_, {report_.child->name}, TableStatements(*report_.child)));
      }
      library_ = folder_ + L"\\kids.kxl";
      KCPOOL pool = KcPoolCreate(0);
      KcLibCreate(pool, library_.c_str(), L"");
      KcPoolDestroy(pool);
      GVInstance* kid = Compile(ChildSource(*report_.child));
      ASSERT_NE(kid, nullptr);
      ASSERT_EQ(engine_.ByName<GV_PFN_gvSaveLibrary>("gvSaveLibrary")(kid, library_.c_str(), L"kid"), 1);
    }
  }
  void TearDown() override {
    for (GVInstance* instance : instances_) ext_->lpVtbl->DestroyInstance(ext_, instance);
    for (IStorage* storage : storages_) storage->Release();
    if (sem_) sem_->lpVtbl->Release(sem_);
    if (ext_) ext_->lpVtbl->Release(ext_);
    if (!folder_.empty()) {
      WIN32_FIND_DATAW found;
      HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
      if (search != INVALID_HANDLE_VALUE) {
        do DeleteFileW((folder_ + L"\\" + found.cFileName).c_str());
        while (FindNextFileW(search, &found));
        FindClose(search);
      }
      RemoveDirectoryW(folder_.c_str());
    }
  }

  GVInstance* Keep(GVInstance* instance) {
    if (instance) instances_.push_back(instance);
    return instance;
  }
  // A report compiled with its library list and window-less data side, connected.
  GVInstance* Compile(const std::wstring& source) {
    GVInstance* instance = nullptr;
    wchar_t error[256] = {};
    ext_->lpVtbl->Create(ext_, source.c_str(), nullptr, error, 0, &instance);
    EXPECT_NE(instance, nullptr) << Narrow(error) << "\n" << Narrow(source);
    return Prepare(Keep(instance));
  }
  GVInstance* Prepare(GVInstance* instance) {
    if (!instance) return nullptr;
    // The library list goes before the data side, which takes the nested children.
    if (!library_.empty()) {
      const wchar_t* list[] = {library_.c_str()};
      ext_->lpVtbl->SetLibraryList(ext_, instance, list, 1);
    }
    EXPECT_EQ(ext_->lpVtbl->InitData(ext_, instance), 1);
    const std::wstring params = L"ConnectString=" + Quoted(db_->connectString, L'\'');
    int32_t result = 0;
    sem_->lpVtbl->SetTransTexts(sem_, instance, L"", L"ODBC", L"", db_->user.c_str(), db_->password.c_str(), L"", L"",
                                params.c_str(), &result);
    return instance;
  }

  int32_t Rows(GVInstance* instance) {
    int32_t count = -1;
    sem_->lpVtbl->RowCount(sem_, instance, &count);
    return count;
  }
  // The report's data columns (blob columns included) and their names.
  std::vector<std::wstring> ColumnNames(GVInstance* instance) {
    int16_t count = 0;
    int32_t status = 0;
    ext_->lpVtbl->GetColumnCount(ext_, instance, &count, &status);
    std::vector<std::wstring> names;
    for (int32_t c = 1; c <= count; ++c) {
      const wchar_t* name = nullptr;
      ext_->lpVtbl->GetColumnNamePointer(ext_, instance, c, &name, 0);
      names.push_back(name ? name : L"");
    }
    return names;
  }
  // An item as its text, nullopt for a null.
  Cell Item(GVInstance* instance, int32_t row, int32_t column) {
    auto get = engine_.ByName<GV_PFN_gvGetItemString>("gvGetItemString");
    std::wstring text(64, L'\0');
    int32_t length = static_cast<int32_t>(text.size());
    int32_t status = get(instance, row, column, 0, 0, text.data(), &length);
    if (status == 0 && length >= static_cast<int32_t>(text.size())) {
      text.assign(static_cast<size_t>(length) + 1, L'\0');
      length = static_cast<int32_t>(text.size());
      status = get(instance, row, column, 0, 0, text.data(), &length);
    }
    if (status == -6) return std::nullopt;
    if (status != 0) return L"<status " + std::to_wstring(status) + L">";
    text.resize(wcslen(text.c_str()));
    return text;
  }
  std::vector<Row> Values(GVInstance* instance) {
    std::vector<Row> rows;
    const int32_t count = Rows(instance);
    const size_t columns = ColumnNames(instance).size();
    for (int32_t r = 1; r <= count; ++r) {
      Row row;
      for (size_t c = 1; c <= columns; ++c) row.push_back(Item(instance, r, static_cast<int32_t>(c)));
      rows.push_back(row);
    }
    return rows;
  }
  // The rows of a nested child attached to a parent row, through its describe (item
  // access reads a child at its parent's first row).
  std::vector<Row> AttachedValues(GVInstance* child) {
    std::vector<Row> rows;
    const std::vector<std::wstring> names = ColumnNames(child);
    for (int32_t r = 1; r <= Rows(child); ++r) {
      Row row;
      for (const std::wstring& name : names) {
        const std::wstring value = Evaluate(child, L"if(isnull(" + name + L"), '<null>', string(" + name + L"))", r);
        row.push_back(value == L"<null>" ? Cell() : Cell(value));
      }
      rows.push_back(row);
    }
    return rows;
  }
  std::wstring Describe(GVInstance* instance, const std::wstring& request) {
    wchar_t* answer = nullptr;
    sem_->lpVtbl->Describe(sem_, instance, request.c_str(), &answer);
    std::wstring text = answer ? answer : L"";
    if (answer) ext_->lpVtbl->PoolFree(ext_, instance, answer);
    return text;
  }
  std::wstring Evaluate(GVInstance* instance, const std::wstring& expression, int32_t row) {
    return Describe(instance, L"evaluate(\"" + expression + L"\", " + std::to_wstring(row) + L")");
  }
  // The crosstab generated from the source report's rows, connected, or null; the case's
  // columns become the crosstab's, with their types and database names, and the import
  // reads into a report compiled from its syntax.
  GVInstance* Crosstab(GVInstance* source) {
    GVInstance* made = nullptr;
    if (report_.crosstab == 2) engine_.ByName<GV_PFN_gvCrossTabDefDynamic>("gvCrossTabDefDynamic")(source, &made);
    else engine_.ByName<GV_PFN_gvCrossTabDef>("gvCrossTabDef")(source, &made);
    if (!Prepare(Keep(made))) return nullptr;
    report_.table.columns.clear();
    for (const std::wstring& name : ColumnNames(made))
      report_.table.columns.push_back({name, Describe(made, name + L".coltype"), Describe(made, name + L".dbname")});
    crosstabSource_ = Describe(made, L"gridvale.syntax");
    if (output_.kind != Template::Detail) return made;
    // A template names the crosstab's own columns: the crosstab's syntax with it, compiled,
    // retrieves the same rows.
    crosstabSource_ += XmlSettings(report_, output_.kind);
    GVInstance* templated = Compile(crosstabSource_);
    if (!templated) return nullptr;
    int32_t retrieved = -1;
    sem_->lpVtbl->Retrieve(sem_, templated, 0, nullptr, &retrieved);
    EXPECT_EQ(retrieved, Rows(made));
    EXPECT_EQ(Values(templated), Values(made)) << "the crosstab compiled from its syntax";
    return templated;
  }
  // The table the crosstab's INSERT statements in the file go into, made of its columns.
  std::vector<std::wstring> CrosstabSchema(const std::wstring& path) {
    const std::wstring script = Wide(kxsupport::ReadFileBytes(path));
    const size_t at = script.find(L"INSERT INTO \"");
    if (at == std::wstring::npos) return {};
    const size_t from = at + 13, end = script.find(L'"', from);
    std::wstring columns;
    for (const Column& c : report_.table.columns) {
      std::wstring type = L"TEXT";
      if (c.type.rfind(L"char(", 0) == 0) type = L"VARCHAR" + c.type.substr(4);
      else if (c.type.rfind(L"decimal(", 0) == 0) type = L"DECIMAL(18," + c.type.substr(8);
      else if (c.type == L"long") type = L"INTEGER";
      else if (c.type == L"number") type = L"DOUBLE PRECISION";
      columns += (columns.empty() ? L"\"" : L", \"") + c.sql + L"\" " + type;
    }
    return {L"CREATE TABLE \"" + script.substr(from, end - from) + L"\" (" + columns + L")"};
  }
  // The rows of each parent row's nested child, for reports with one.
  std::vector<std::vector<Row>> ChildValues(GVInstance* instance) {
    std::vector<std::vector<Row>> children;
    if (!report_.child) return children;
    for (int32_t r = 1; r <= Rows(instance); ++r) {
      GVInstance* child = nullptr;
      HWND window = nullptr;
      if (!ext_->lpVtbl->GetNestedReportChild(ext_, instance, L"kid", r, &child, &window) || !child) {
        children.push_back({{L"<no child>"}});
        continue;
      }
      children.push_back(AttachedValues(child));
      ext_->lpVtbl->ReleaseNestedChild(ext_, 0, child, 0);
    }
    return children;
  }
  std::wstring ExportMessage(GVInstance* instance) {
    wchar_t* text = nullptr;
    sem_->lpVtbl->GetExportMessage(sem_, instance, &text);
    std::wstring message = text ? text : L"";
    if (text) ext_->lpVtbl->PoolFree(ext_, instance, text);
    return message;
  }

  // The report's XML text (or the schema or DTD of its export: `kind`) written in the
  // encoding its declaration names (UTF-8, else UTF-16LE after its mark): the row count,
  // or -1 when no text was made.
  int32_t SaveXmlText(GVInstance* instance, const std::wstring& path, int32_t kind = GV_XML_TEXT_DATA) {
    auto generate = engine_.ByName<GV_PFN_gvGenerateXMLText>("gvGenerateXMLText");
    const int32_t length = generate(instance, kind, nullptr, 0);
    if (length <= 0) return -1;
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    generate(instance, kind, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    const std::wstring declaration = text.substr(0, text.find(L"?>"));
    std::string bytes;
    if (declaration.find(L"UTF-8") != std::wstring::npos) {
      bytes = kxsupport::ToUtf8(text);
    } else {
      bytes = "\xFF\xFE";
      for (wchar_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    }
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return -1;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && written ? Rows(instance) : -1;
  }

  // Writes the report to the output: the save's result (rows written, or negative).
  int32_t Save(GVInstance* instance, const std::wstring& path, std::vector<uint8_t>* memory) {
    switch (output_.reader) {
      case Reader::ReportFile:
        return engine_.ByName<GV_PFN_gvSaveReportToImageFile>("gvSaveReportToImageFile")(path.c_str(), instance, -1);
      case Reader::Storage: {
        IStorage* storage = nullptr;
        if (FAILED(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage)))
          return -100;
        const int32_t result =
            engine_.ByName<GV_PFN_gvSaveReportToStorage>("gvSaveReportToStorage")(storage, instance, -1);
        storage->Commit(STGC_DEFAULT);
        storage->Release();
        return result;
      }
      case Reader::Memory: {
        void* block = nullptr;
        int32_t size = 0, status = -100;
        sem_->lpVtbl->SaveToMemoryImage(sem_, instance, &block, &size, &status);
        if (block && size > 0) memory->assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size);
        if (block) ext_->lpVtbl->PoolFree(ext_, instance, block);
        return status == 0 ? Rows(instance) : status;
      }
      default:
        if (output_.saveType == kXmlText) return SaveXmlText(instance, path);
        if (output_.saveType == kPrint) return PrintInto(instance, path);
        const int32_t result = engine_.ByName<GV_PFN_gvSaveAsEncoded>("gvSaveAsEncoded")(
            instance, output_.saveType, path.c_str(), output_.headings ? 1 : 0, output_.encoding);
        // A PDF save answers success, not the rows.
        return IsPages(output_) && result >= 0 ? Rows(instance) : result;
    }
  }

  // Prints the report into the file as a window-less host does: the rows, or negative.
  int32_t PrintInto(GVInstance* instance, const std::wstring& path) {
    wchar_t* error = nullptr;
    sem_->lpVtbl->Modify(sem_, instance, (L"gridvale.print.filename=" + Quoted(path, L'\'')).c_str(), &error);
    if (error) {
      ADD_FAILURE() << "the print file was refused: " << Narrow(error);
      ext_->lpVtbl->PoolFree(ext_, instance, error);
      return -100;
    }
    int32_t result = -1;
    sem_->lpVtbl->PrintEx(sem_, instance, 0, &result);
    return result == 0 ? Rows(instance) : -1;
  }

  // Reads the output back with the engine's reader into a report of its own, or null.
  GVInstance* ReadBack(const std::wstring& source, const std::wstring& path, const std::vector<uint8_t>& memory) {
    switch (output_.reader) {
      case Reader::Import: {
        GVInstance* target = Compile(report_.crosstab ? crosstabSource_ : source);
        if (!target) return nullptr;
        const GVImportRowsRequest request = {path.c_str(), output_.importFlags, output_.headings ? 2 : 1, 0, 1, 0, 1};
        const int32_t imported = engine_.ByName<GV_PFN_gvImportRows>("gvImportRows")(target, &request);
        EXPECT_GE(imported, 0) << "the import answered " << imported;
        return target;
      }
      case Reader::ReportFile: {
        GVInstance* loaded =
            Prepare(Keep(engine_.ByName<GV_PFN_gvCreateFromQFRFile>("gvCreateFromQFRFile")(path.c_str(), nullptr)));
        if (loaded) {
          EXPECT_EQ(engine_.ByName<GV_PFN_gvLoadReportFileData>("gvLoadReportFileData")(loaded, -1), 0);
        }
        return loaded;
      }
      case Reader::Storage: {
        IStorage* storage = nullptr;
        if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage)))
          return nullptr;
        storages_.push_back(storage);
        GVInstance* loaded =
            Prepare(Keep(engine_.ByName<GV_PFN_gvLoadFromStorageObject>("gvLoadFromStorageObject")(storage, nullptr)));
        if (loaded) {
          EXPECT_EQ(engine_.ByName<GV_PFN_gvLoadDataFromStorage>("gvLoadDataFromStorage")(storage, loaded, 0), 0);
        }
        return loaded;
      }
      case Reader::Memory: {
        void* storage = nullptr;
        GVInstance* made = nullptr;
        int32_t status = 0;
        sem_->lpVtbl->CreateFromMemory(sem_, nullptr, memory.data(), static_cast<int32_t>(memory.size()), &storage,
                                       &made, &status);
        if (storage) storages_.push_back(static_cast<IStorage*>(storage));
        GVInstance* loaded = Prepare(Keep(made));
        if (loaded) {
          EXPECT_EQ(ext_->lpVtbl->LoadDataFromStorage(ext_, loaded, storage, 0), 0);
        }
        return loaded;
      }
      case Reader::None:
        break;
    }
    return nullptr;
  }

  // A value in the form the Linux side parses: numbers in full, dates and times in ISO
  // form with every microsecond digit, texts as they are.
  Cell Canonical(GVInstance* instance, int32_t row, const Column& column) {
    static const std::map<std::wstring, std::wstring> kForms = {
        {L"date", L"string(#, 'yyyy-mm-dd')"},
        {L"datetime", L"string(#, 'yyyy-mm-dd hh:mm:ss.ffffff')"},
        {L"time", L"string(#, 'hh:mm:ss.ffffff')"},
        {L"number", L"string(#)"}};
    auto form = kForms.find(column.type);
    if (form == kForms.end() && column.type.rfind(L"decimal", 0) == 0) form = kForms.find(L"number");
    if (form == kForms.end()) return Item(instance, row, ColumnNumber(instance, column.name));
    std::wstring expression = form->second;
    expression.replace(expression.find(L'#'), 1, column.name);
    return Evaluate(instance, expression, row);
  }
  int32_t ColumnNumber(GVInstance* instance, const std::wstring& name) {
    int32_t column = 0;
    ext_->lpVtbl->LookupName(ext_, instance, name.c_str(), &column);
    return column;
  }

  // Keeps the written file and the rows it must hold for the Linux side's readers.
  void KeepForLinuxSide(const std::wstring& path, GVInstance* instance, const std::vector<Row>& rows) {
    const std::wstring kept = KeptFilesFolder();
    if (kept.empty() || output_.reader == Reader::Memory || output_.reader == Reader::Storage ||
        output_.reader == Reader::ReportFile)
      return;
    std::string stem = std::get<0>(GetParam()) + "-" + report_.name + "-" + output_.name;
    const std::wstring target = kept + L"\\" + Wide(stem) + output_.extension;
    ASSERT_TRUE(CopyFileW(path.c_str(), target.c_str(), FALSE)) << Narrow(target);
    if (output_.reader == Reader::Import && output_.extension == std::wstring(L".dbf")) {
      // The table's code page is named in the file beside it.
      const std::wstring codePage = path.substr(0, path.size() - 4) + L".cpg";
      if (GetFileAttributesW(codePage.c_str()) != INVALID_FILE_ATTRIBUTES) {
        ASSERT_TRUE(CopyFileW(codePage.c_str(), (kept + L"\\" + Wide(stem) + L".cpg").c_str(), FALSE));
      }
    }
    std::string extra;
    if (output_.extension == std::wstring(L".xml")) {
      // The schema the engine writes for the report's XML export.
      const std::wstring schema = kept + L"\\" + Wide(stem) + L".xsd";
      ASSERT_GE(SaveXmlText(instance, schema, GV_XML_TEXT_SCHEMA), 0) << "no schema";
      extra += ", \"schema\": " + Json(Wide(stem) + L".xsd");
    }
    if (output_.saveType == 10 && report_.crosstab) statements_ = {CrosstabSchema(path), {}};
    if (output_.saveType == 10) {
      // What makes an empty copy of the tables, and what fills the tables the rows came from.
      for (const auto& [key, list] : {std::pair{"schema", &statements_.schema}, std::pair{"fill", &statements_.fill}}) {
        extra += std::string(", \"") + key + "\": [";
        for (size_t i = 0; i < list->size(); ++i) extra += (i ? ", " : "") + Json((*list)[i]);
        extra += "]";
      }
    }
    const std::vector<std::wstring> names = ColumnNames(instance);
    std::string note = "{\"format\": " + Json(Wide(output_.name)) + extra +
                       ", \"file\": " + Json(Wide(stem) + output_.extension) +
                       ", \"report\": " + Json(Wide(report_.name)) +
                       ", \"grouped\": " + (report_.grouped ? "true" : "false") + ", \"columns\": [";
    for (size_t c = 0; c < names.size(); ++c)
      note += std::string(c ? ", " : "") + "[" + Json(names[c]) + ", " + Json(report_.table.columns[c].type) + "]";
    // The headings of the files: the database names' columns.
    note += "], \"headings\": [";
    for (size_t c = 0; c < names.size(); ++c) {
      const std::wstring& db = report_.script ? report_.table.columns[c].sql : report_.table.columns[c].name;
      note += std::string(c ? ", " : "") + Json(db.substr(db.find_last_of(L'.') + 1));
    }
    note += "], \"rows\": [";
    for (size_t r = 0; r < rows.size(); ++r) {
      note += r ? ", [" : "[";
      for (size_t c = 0; c < rows[r].size(); ++c) {
        const Cell value =
            rows[r][c] ? Canonical(instance, static_cast<int32_t>(r + 1), report_.table.columns[c]) : std::nullopt;
        note += std::string(c ? ", " : "") + (value ? Json(*value) : "null");
      }
      note += "]";
    }
    note += "]}\n";
    FILE* f = _wfopen((kept + L"\\" + Wide(stem) + L".json").c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fwrite(note.data(), 1, note.size(), f);
    fclose(f);
  }

  GvEngineModule engine_;
  IKX_GV_SemanticFunctions* sem_ = nullptr;
  IKX_GV_ExternalFunctions* ext_ = nullptr;
  ReportCase report_{};
  Output output_{};
  std::optional<Database> db_;
  std::wstring folder_, library_;
  std::vector<GVInstance*> instances_;
  std::vector<IStorage*> storages_;
  Statements statements_;  // those that made the report's tables
  std::wstring crosstabSource_;
};

std::string Show(const std::vector<Row>& rows) {
  std::string out;
  for (const Row& row : rows) {
    for (const Cell& cell : row) out += (cell ? "'" + Narrow(cell->substr(0, 60)) + "'" : std::string("NULL")) + " ";
    out += "\n";
  }
  return out;
}

TEST_P(RoundTrip, EveryValueComesBackOrTheSaveNamesTheCell) {
  const std::wstring source = Source(report_, output_);
  GVInstance* report = Compile(source);
  ASSERT_NE(report, nullptr);
  int32_t retrieved = -1;
  sem_->lpVtbl->Retrieve(sem_, report, 0, nullptr, &retrieved);
  ASSERT_EQ(retrieved, static_cast<int32_t>(report_.script ? report_.rows : report_.table.rows.size()));
  if (report_.crosstab) {
    report = Crosstab(report);
    ASSERT_NE(report, nullptr) << "no crosstab was generated";
  }
  const std::vector<Row> held = Values(report);
  const std::vector<std::vector<Row>> children = ChildValues(report);
  if (report_.child) {
    // Each parent row holds its own child rows: those of the child table with its id.
    std::vector<std::vector<Row>> own;
    for (const Row& parent : held) {
      own.emplace_back();
      for (const Row& row : report_.child->rows)
        if (row[0] == parent[0]) own.back().push_back(row);
    }
    ASSERT_EQ(children, own);
  }

  // An XML file's default template is named after the file, as the schema's is.
  const std::wstring path = folder_ + L"\\data" + output_.extension;
  std::vector<uint8_t> memory;
  const int32_t saved = Save(report, path, &memory);
  if (IsPages(output_)) {
    ASSERT_GE(saved, 0) << "no pages written: " << Narrow(ExportMessage(report));
  }
  if (saved < 0) {
    // Refused: the message names the row and the column of a value the output cannot hold.
    const std::wstring message = ExportMessage(report);
    const std::vector<std::wstring> names = ColumnNames(report);
    const bool namesColumn = std::any_of(names.begin(), names.end(), [&](const std::wstring& name) {
      return !name.empty() && message.find(name) != std::wstring::npos;
    });
    const bool namesRow = std::any_of(message.begin(), message.end(), [](wchar_t c) { return iswdigit(c) != 0; });
    EXPECT_TRUE(namesColumn && namesRow) << "the save answered " << saved << " with the message '" << Narrow(message)
                                         << "'";
    return;
  }
  EXPECT_EQ(saved, static_cast<int32_t>(held.size()));
  KeepForLinuxSide(path, report, held);
  if (output_.reader == Reader::None) return;
  GVInstance* back = ReadBack(source, path, memory);
  ASSERT_NE(back, nullptr);
  std::vector<Row> want = held, got = Values(back);
  if (output_.reader == Reader::Import) {
    // The exchange formats write a NULL text as an empty one: the two are one value there.
    for (std::vector<Row>* rows : {&want, &got})
      for (Row& row : *rows)
        for (size_t c = 0; c < row.size() && c < report_.table.columns.size(); ++c)
          if (report_.table.columns[c].type.rfind(L"char", 0) == 0 && row[c] && row[c]->empty()) row[c].reset();
  }
  EXPECT_EQ(got, want) << "held:\n" << Show(held) << "read back:\n" << Show(got);
  if (output_.reader != Reader::Import) {
    EXPECT_EQ(ChildValues(back), children) << "the nested child rows";
  }
}

// One case per report and output; the group template only for reports with groups, and
// the pages for the music store's reports.
std::vector<Param> Cases() {
  std::vector<Param> cases;
  const std::vector<ReportCase> reports = Reports();
  for (const char* driver : {"sqlite", "postgresql"})
    for (size_t r = 0; r < reports.size(); ++r)
      for (size_t o = 0; o < std::size(kOutputs); ++o)
        if ((kOutputs[o].kind != Template::Group || reports[r].grouped) && (!IsPages(kOutputs[o]) || reports[r].script))
          cases.emplace_back(driver, r, o);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTrip, ::testing::ValuesIn(Cases()), [](const auto& info) {
  return std::get<0>(info.param) + "_" + Reports()[std::get<1>(info.param)].name + "_" +
         kOutputs[std::get<2>(info.param)].name;
});

}  // namespace

// gvobjtypes_build DLL: writes the report objects of the painter's grids into a library,
// compiled from their sources by the report engine, and appends it to DLL (gvobjtypes.dll).
// gvobjtypes_build --runtime DLL: adds the list definitions that dialog templates name as
// "typ(NAME)" to the library appended to DLL (kxruntime.dll), keeping its other entries.
//
// The three column-field reports list a data definition's columns one row each, their
// table's columns numbered 1 name, 2 type, 3 length, 4 decimals, 5 query-criteria flag,
// 6 initial value, 7 validation expression, 8 validation message, 9 database name; the
// row indicator is the compute "get_row" and the headers over the row indicator, name,
// type and decimals are "var_row", "var_name", "var_type" and "var_dec". "preview_empty"
// is a report with no rows and nothing to draw.
//
// The value editors' grids: "vs_codetbl" (1 display value, 2 data value), "vs_retrieval_args"
// (1 argument name, 2 argument type) and "vs_nest_args" (1 argument name, 2 argument type,
// 3 the expression, an editable drop-down list), one row per entry. "report_governor" is the
// query governor's one row of nine settings. The edit style pages "es_checkbox", "es_edit",
// "es_radio", "es_listbox" and "es_ddgv" are one row of the style's settings laid out as a
// form ("es_ddgv"'s report, display column and data column are editable drop-down lists
// the dialog fills); "es_codetbl" is their code table (1 display value, 2 data value).
//
// The export-template dialogs' grids: "xml_attributes" (1 name, 2 report control, 3 text,
// 4 expression, the button "b_expr"), and one text column each for the XHTML styles and
// event handlers, generated and custom: "xhtml_default_styles", "xhtml_custom_styles",
// "xhtml_default_events", "xhtml_custom_events".
//
// "sp_update" lists a stored procedure's arguments one row each: 1 the name, 2 what it is
// bound to (an editable drop-down list), 3 the old-value flag, 4 the direction.
//
// "modify_result_set" lists a result set's columns one row each: 1 name, 2 type (a report
// type word from a drop-down list), 3 the column's index in the described table (-1 a new
// row), 4 length, 5 decimals, 6 and 7 whether the type takes a length and decimals (1 or -1);
// 3, 6 and 7 are not shown.
//
// The run time's list definitions, laid out in thousandths of an inch with rows 166 high
// and no header, and three hidden rectangles r1 (the line), r2 and r3 (its end marks, 41
// wide, 52 above and below it) that the drag lists place as their drop marker:
// "crosstab" (1 the item's text) and "sort_expr" (1 the expression, 2 the order, a check box
// that is "A" when checked and "D" when not, "A" for a new row).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_lib.h"

namespace {

// The source of a column-field grid: `typeWidth` pixels for the type column, which for a
// database selection reads "char(40)" and the like and otherwise the bare type name.
std::wstring ColumnFields(int typeWidth) {
  const std::wstring type = std::to_wstring(typeWidth);
  const int typeRight = 31 + 161 + typeWidth;
  auto at = [](int x) { return std::to_wstring(x); };
  std::wstring s =
      L"release 17;\r\n"
      L"gridvale(units=1 color=16777215 processing=1 selected.mouse=no)\r\n"
      L"header(height=20)\r\n"
      L"detail(height=20)\r\n"
      L"summary(height=0)\r\n"
      L"footer(height=0)\r\n"
      L"table(column=(type=char(40) name=name dbname=\"name\")\r\n"
      L" column=(type=char(40) name=type dbname=\"type\")\r\n"
      L" column=(type=long name=length dbname=\"length\")\r\n"
      L" column=(type=long name=decimals dbname=\"decimals\")\r\n"
      L" column=(type=long name=criteria initial=\"0\" dbname=\"criteria\")\r\n"
      L" column=(type=char(255) name=initial dbname=\"initial\")\r\n"
      L" column=(type=char(255) name=validation dbname=\"validation\")\r\n"
      L" column=(type=char(255) name=validationmsg dbname=\"validationmsg\")\r\n"
      L" column=(type=char(255) name=dbname dbname=\"dbname\"))\r\n";
  s += L"text(band=header text=\"\" x=\"1\" y=\"1\" height=\"18\" width=\"29\" name=var_row)\r\n";
  s += L"text(band=header text=\"Name\" x=\"31\" y=\"1\" height=\"18\" width=\"160\" name=var_name)\r\n";
  s += L"text(band=header text=\"Type\" x=\"192\" y=\"1\" height=\"18\" width=\"" + type + L"\" name=var_type)\r\n";
  s += L"text(band=header text=\"Length\" x=\"" + at(typeRight + 1) +
       L"\" y=\"1\" height=\"18\" width=\"50\" name=var_len)\r\n";
  s += L"text(band=header text=\"Dec\" x=\"" + at(typeRight + 52) +
       L"\" y=\"1\" height=\"18\" width=\"40\" name=var_dec)\r\n";
  s += L"text(band=header text=\"Criteria\" x=\"" + at(typeRight + 93) +
       L"\" y=\"1\" height=\"18\" width=\"50\" name=var_criteria)\r\n";
  s += L"text(band=header text=\"Initial Value\" x=\"" + at(typeRight + 144) +
       L"\" y=\"1\" height=\"18\" width=\"100\" name=var_initial)\r\n";
  s += L"text(band=header text=\"Validation Expression\" x=\"" + at(typeRight + 245) +
       L"\" y=\"1\" height=\"18\" width=\"160\" name=var_validation)\r\n";
  s += L"text(band=header text=\"Validation Message\" x=\"" + at(typeRight + 406) +
       L"\" y=\"1\" height=\"18\" width=\"160\" name=var_validationmsg)\r\n";
  s += L"text(band=header text=\"Database Name\" x=\"" + at(typeRight + 567) +
       L"\" y=\"1\" height=\"18\" width=\"160\" name=var_dbname)\r\n";
  s += L"compute(band=detail expression=\"getrow()\" alignment=\"1\" x=\"1\" y=\"1\" height=\"18\" width=\"29\" "
       L"name=get_row)\r\n";
  s += L"column(band=detail id=1 x=\"31\" y=\"1\" height=\"18\" width=\"160\" name=name tabsequence=10 "
       L"edit.limit=40)\r\n";
  s += L"column(band=detail id=2 x=\"192\" y=\"1\" height=\"18\" width=\"" + type +
       L"\" name=type tabsequence=20 edit.limit=40)\r\n";
  s += L"column(band=detail id=3 alignment=\"1\" x=\"" + at(typeRight + 1) +
       L"\" y=\"1\" height=\"18\" width=\"50\" name=length tabsequence=30)\r\n";
  s += L"column(band=detail id=4 alignment=\"1\" x=\"" + at(typeRight + 52) +
       L"\" y=\"1\" height=\"18\" width=\"40\" name=decimals tabsequence=40)\r\n";
  s += L"column(band=detail id=5 x=\"" + at(typeRight + 93) +
       L"\" y=\"1\" height=\"18\" width=\"50\" name=criteria tabsequence=50 checkbox.text=\"\" checkbox.on=\"1\" "
       L"checkbox.off=\"0\")\r\n";
  s += L"column(band=detail id=6 x=\"" + at(typeRight + 144) +
       L"\" y=\"1\" height=\"18\" width=\"100\" name=initial tabsequence=60)\r\n";
  s += L"column(band=detail id=7 x=\"" + at(typeRight + 245) +
       L"\" y=\"1\" height=\"18\" width=\"160\" name=validation tabsequence=70)\r\n";
  s += L"column(band=detail id=8 x=\"" + at(typeRight + 406) +
       L"\" y=\"1\" height=\"18\" width=\"160\" name=validationmsg tabsequence=80)\r\n";
  s += L"column(band=detail id=9 x=\"" + at(typeRight + 567) +
       L"\" y=\"1\" height=\"18\" width=\"160\" name=dbname tabsequence=90)\r\n";
  return s;
}

const wchar_t kPreviewEmpty[] =
    L"release 17;\r\n"
    L"gridvale(units=1 color=16777215 processing=0)\r\n"
    L"header(height=0)\r\n"
    L"detail(height=0)\r\n"
    L"summary(height=0)\r\n"
    L"footer(height=0)\r\n"
    L"table(column=(type=char(10) name=empty dbname=\"empty\"))\r\n";

// The query governor's one row: 1 tables flag, 2 tables count, 3 rows flag, 4 rows limit, 5 time
// flag, 6 time limit, 7 cross products, 8 outer joins, 9 DISTINCT. The three on/off flags are
// check boxes ("1" on, "0" off); the three join settings offer 0 allowed, 1 warned and 2
// refused; the counts and the rows limit are numbers, the time limit a time.
std::wstring GovernorGrid() {
  std::wstring s =
      L"release 17;\r\n"
      L"gridvale(units=1 color=16777215 processing=0 selected.mouse=no)\r\n"
      L"header(height=20)\r\n"
      L"detail(height=20)\r\n"
      L"summary(height=0)\r\n"
      L"footer(height=0)\r\n"
      L"table(column=(type=long name=tables initial=\"0\" dbname=\"tables\")"
      L" column=(type=long name=tablescount initial=\"0\" dbname=\"tablescount\")"
      L" column=(type=long name=rows initial=\"0\" dbname=\"rows\")"
      L" column=(type=number name=rows_limit initial=\"0\" dbname=\"rows_limit\")"
      L" column=(type=long name=time initial=\"0\" dbname=\"time\")"
      L" column=(type=time name=time_limit initial=\"00:00:00\" dbname=\"time_limit\")";
  for (const wchar_t* join : {L"cross", L"outerjoin", L"distinct"})
    s += std::wstring(L" column=(type=long name=") + join + L" initial=\"0\" dbname=\"" + join +
         L"\" values=\"Allowed~t0/Warned~t1/Refused~t2/\")";
  s += L")\r\n";
  struct Cell {
    const wchar_t* name;
    const wchar_t* title;
    int width;
    const wchar_t* edit;
  } const cells[] = {
      {L"tables", L"Tables", 45, L" checkbox.text=\"\" checkbox.on=\"1\" checkbox.off=\"0\""},
      {L"tablescount", L"Count", 45, L""},
      {L"rows", L"Rows", 40, L" checkbox.text=\"\" checkbox.on=\"1\" checkbox.off=\"0\""},
      {L"rows_limit", L"Row Limit", 70, L""},
      {L"time", L"Time", 40, L" checkbox.text=\"\" checkbox.on=\"1\" checkbox.off=\"0\""},
      {L"time_limit", L"Time Limit", 70, L" format=\"hh:mm:ss\""},
      {L"cross", L"Cross Products", 90, L" ddlb.limit=0 ddlb.allowedit=no"},
      {L"outerjoin", L"Outer Joins", 90, L" ddlb.limit=0 ddlb.allowedit=no"},
      {L"distinct", L"Distinct", 90, L" ddlb.limit=0 ddlb.allowedit=no"},
  };
  int x = 1, id = 1;
  for (const Cell& cell : cells) {
    const std::wstring at = std::to_wstring(x), width = std::to_wstring(cell.width);
    s += L"text(band=header text=\"" + std::wstring(cell.title) + L"\" x=\"" + at +
         L"\" y=\"1\" height=\"18\" width=\"" + width + L"\" name=" + cell.name + L"_t)\r\n";
    s += L"column(band=detail id=" + std::to_wstring(id) + L" x=\"" + at + L"\" y=\"1\" height=\"18\" width=\"" +
         width + L"\" name=" + cell.name + L" tabsequence=" + std::to_wstring(id * 10) + cell.edit + L")\r\n";
    x += cell.width + 1;
    ++id;
  }
  return s;
}

// The edit style pages: one row whose cells are laid out as a form, three cells a line, each
// with its label before it. An option cell is a check box ("1" on, "0" off), a number cell
// a long, a case cell a long offering 0 any and the two cases in `cases` order, a text cell
// a char(300).
struct PageCell {
  const wchar_t* name;
  const wchar_t* label;
  wchar_t kind;  // 'o' option, 'n' number, 'c' case, 't' text, 'd' text with a list of names
};
std::wstring EditStylePage(const std::vector<PageCell>& cells, const wchar_t* cases, const wchar_t* optionLabel) {
  std::wstring s =
      L"release 17;\r\n"
      L"gridvale(units=1 color=67108864 processing=0 selected.mouse=no)\r\n"
      L"header(height=0)\r\n"
      L"detail(height=" +
      std::to_wstring(((cells.size() + 2) / 3) * 20 + 22) +
      L")\r\n"
      L"summary(height=0)\r\n"
      L"footer(height=0)\r\n"
      L"table(";
  for (size_t i = 0; i < cells.size(); ++i) {
    const PageCell& cell = cells[i];
    const bool text = cell.kind == 't' || cell.kind == 'd';
    s += std::wstring(i ? L" " : L"") + L"column=(type=" + (text ? L"char(300)" : L"long") + L" name=" + cell.name +
         L" dbname=\"" + cell.name + L"\"" + (text ? L"" : L" initial=\"0\"") +
         (cell.kind == 'c' ? std::wstring(L" values=\"") + cases + L"\"" : L"") + L")";
  }
  s += L")\r\n";
  s += L"text(band=detail text=\"" + std::wstring(optionLabel) +
       L"\" x=\"4\" y=\"2\" height=\"18\" width=\"200\" name=option_t)\r\n";
  for (size_t i = 0; i < cells.size(); ++i) {
    const PageCell& cell = cells[i];
    const int x = 4 + static_cast<int>(i % 3) * 166, y = 22 + static_cast<int>(i / 3) * 20;
    const std::wstring at = std::to_wstring(x), top = std::to_wstring(y);
    s += L"text(band=detail text=\"" + std::wstring(cell.label) + L"\" x=\"" + at + L"\" y=\"" + top +
         L"\" height=\"18\" width=\"104\" alignment=\"1\" name=" + cell.name + L"_t)\r\n";
    s += L"column(band=detail id=" + std::to_wstring(i + 1) + L" x=\"" + std::to_wstring(x + 106) + L"\" y=\"" + top +
         L"\" height=\"18\" width=\"" + (cell.kind == 'o' ? L"16" : L"54") + L"\" name=" + cell.name +
         L" tabsequence=" + std::to_wstring((i + 1) * 10) + L" border=\"5\"";
    if (cell.kind == 'o') s += L" checkbox.text=\"\" checkbox.on=\"1\" checkbox.off=\"0\"";
    if (cell.kind == 'c') s += L" ddlb.limit=0 ddlb.allowedit=no";
    if (cell.kind == 't') s += L" edit.limit=300 edit.autohscroll=yes";
    // A name typed or picked from the page's own list of names.
    if (cell.kind == 'd') s += L" ddlb.limit=300 ddlb.allowedit=yes ddlb.vscrollbar=yes ddlb.autohscroll=yes";
    s += L")\r\n";
  }
  return s;
}

const wchar_t kUpperFirst[] = L"Any~t0/Upper~t1/Lower~t2/";
const wchar_t kLowerFirst[] = L"Any~t0/Lower~t1/Upper~t2/";

std::wstring CheckBoxPage() {
  return EditStylePage({{L"text", L"Text:", 't'},
                        {L"lefttext", L"Left Text", 'o'},
                        {L"threestates", L"3 States", 'o'},
                        {L"scale", L"Scale", 'o'},
                        {L"threed", L"3D", 'o'},
                        {L"on", L"On:", 't'},
                        {L"off", L"Off:", 't'},
                        {L"other", L"Other:", 't'}},
                       kUpperFirst, L"Options");
}

std::wstring EditPage() {
  return EditStylePage({{L"elimit", L"Limit:", 'n'},
                        {L"ecase", L"Case:", 'c'},
                        {L"eaccelerator", L"Accelerator:", 't'},
                        {L"format", L"Format:", 't'},
                        {L"codetable", L"Use Code Table", 'o'},
                        {L"validatecode", L"Validate", 'o'},
                        {L"displayonly", L"Display Only", 'o'},
                        {L"nilisnull", L"Empty is Null", 'o'},
                        {L"autoselect", L"Auto Selection", 'o'},
                        {L"focusrect", L"Show Focus Rectangle", 'o'},
                        {L"password", L"Password", 'o'},
                        {L"required", L"Required", 'o'},
                        {L"autohscroll", L"Auto Horz Scroll", 'o'},
                        {L"autovscroll", L"Auto Vert Scroll", 'o'},
                        {L"hscrollbar", L"Horz Scroll Bar", 'o'},
                        {L"vscrollbar", L"Vert Scroll Bar", 'o'}},
                       kUpperFirst, L"Options");
}

// The edit mask page's options, one row: the type index ("etype", labelled "etype_t"), the
// accelerator, focus rectangle, auto skip, spin, spin increment, code table, read-only,
// spin minimum and maximum, required, use format and drop-down calendar.
std::wstring MaskOptionsPage() {
  return EditStylePage({{L"etype", L"Type:", 'c'},
                        {L"eaccelerator", L"Accelerator:", 't'},
                        {L"focusrect", L"Focus Rectangle", 'o'},
                        {L"autoskip", L"Autoskip", 'o'},
                        {L"spin", L"Spin Control", 'o'},
                        {L"spinincr", L"Spin Increment:", 'n'},
                        {L"codetable", L"Use Code Table", 'o'},
                        {L"readonly", L"Read Only", 'o'},
                        {L"spinmin", L"Min:", 't'},
                        {L"spinmax", L"Max:", 't'},
                        {L"required", L"Required", 'o'},
                        {L"useformat", L"Use Format", 'o'},
                        {L"ddcalendar", L"DropDown Calendar", 'o'}},
                       L"String~t0/Number~t1/Date~t2/Time~t3/DateTime~t4/", L"Options");
}

// The edit mask page's masks: the mask, a test field of each data type with its own edit
// mask (string, number, date, time, date-time), and the type index.
std::wstring MaskTestPage() {
  std::wstring s =
      L"release 17;\r\n"
      L"gridvale(units=1 color=67108864 processing=0 selected.mouse=no)\r\n"
      L"header(height=0)\r\ndetail(height=42)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=char(254) name=mask dbname=\"mask\") column=(type=char(254) name=tstring "
      L"dbname=\"tstring\") column=(type=number name=tnumber dbname=\"tnumber\") column=(type=date name=tdate "
      L"dbname=\"tdate\") column=(type=time name=ttime dbname=\"ttime\") column=(type=datetime name=tdatetime "
      L"dbname=\"tdatetime\") column=(type=long name=mtype dbname=\"mtype\" initial=\"0\"))\r\n"
      L"text(band=detail text=\"Mask:\" x=\"4\" y=\"2\" height=\"18\" width=\"60\" alignment=\"1\" name=mask_t)\r\n"
      L"column(band=detail id=1 x=\"66\" y=\"2\" height=\"18\" width=\"260\" name=mask tabsequence=10 "
      L"border=\"5\" edit.limit=254 edit.autohscroll=yes)\r\n"
      L"text(band=detail text=\"Test:\" x=\"4\" y=\"22\" height=\"18\" width=\"60\" alignment=\"1\" name=test_t)\r\n";
  const wchar_t* const tests[] = {L"tstring", L"tnumber", L"tdate", L"ttime", L"tdatetime"};
  const wchar_t* const masks[] = {L"XXXXXXXXXXXXXXXXXXXX", L"###,###.00", L"mm/dd/yy", L"hh:mm:ss:fff",
                                  L"mm/dd/yy hh:mm:ss:fff"};
  for (int i = 0; i < 5; ++i)
    s += L"column(band=detail id=" + std::to_wstring(i + 2) + L" x=\"66\" y=\"22\" height=\"18\" width=\"260\" name=" +
         tests[i] + L" tabsequence=" + std::to_wstring(20 + i * 10) + L" border=\"5\" editmask.mask=\"" + masks[i] +
         L"\" visible=\"1~tif(mtype = " + std::to_wstring(i) + L", 1, 0)\")\r\n";
  return s;
}

std::wstring RadioPage() {
  return EditStylePage({{L"eacross", L"Columns Across:", 'n'},
                        {L"lefttext", L"Left Text", 'o'},
                        {L"scale", L"Scale Circles", 'o'},
                        {L"threed", L"3D Look", 'o'}},
                       kUpperFirst, L"Options");
}

std::wstring ListBoxPage() {
  return EditStylePage({{L"elimit", L"Limit:", 'n'},
                        {L"ecase", L"Case:", 'c'},
                        {L"eaccelerator", L"Accelerator:", 't'},
                        {L"sorted", L"Sorted", 'o'},
                        {L"showlist", L"Always Show List", 'o'},
                        {L"autohscroll", L"Auto Horz Scroll", 'o'},
                        {L"keepempty", L"Keep Empty Entries", 'o'},
                        {L"useasborder", L"Always Show Arrow", 'o'},
                        {L"vscrollbar", L"Vert Scroll Bar", 'o'},
                        {L"allowedit", L"Allow Editing", 'o'},
                        {L"nilisnull", L"Empty is Null", 'o'}},
                       kLowerFirst, L"Options");
}

std::wstring DropDownReportPage() {
  return EditStylePage({{L"egridvale", L"Gridvale:", 'd'},
                        {L"edisplaycolumn", L"Display Column:", 'd'},
                        {L"edatacolumn", L"Data Column:", 'd'},
                        {L"eaccelerator", L"Accelerator:", 't'},
                        {L"showlist", L"Always Show List", 'o'},
                        {L"useasborder", L"Always Show Arrow", 'o'},
                        {L"elimit", L"Limit:", 'n'},
                        {L"ecase", L"Case:", 'c'},
                        {L"required", L"Required", 'o'},
                        {L"autohscroll", L"Auto Horz Scroll", 'o'},
                        {L"allowedit", L"Allow Editing", 'o'},
                        {L"nilisnull", L"Empty is Null", 'o'},
                        {L"vscrollbar", L"Vert Scroll Bar", 'o'},
                        {L"hscrollbar", L"Horz Scroll Bar", 'o'},
                        {L"hsplitscroll", L"Split Horz Scroll Bar", 'o'},
                        {L"eddgvwidth", L"Width of Drop-down (%):", 'n'},
                        {L"edddlines", L"Lines in Drop-down:", 'n'},
                        {L"keepwidth", L"Keep Report Width", 'o'}},
                       kLowerFirst, L"Options");
}

// A grid of text columns, one row per entry: `names` and `widths` (pixels) per column; an
// empty `dropDown` name gives that column an editable drop-down list.
std::wstring EntryGrid(const std::vector<const wchar_t*>& names, const std::vector<const wchar_t*>& titles,
                       const std::vector<int>& widths, const wchar_t* dropDown) {
  std::wstring s =
      L"release 17;\r\n"
      L"gridvale(units=1 color=16777215 processing=1 selected.mouse=no)\r\n"
      L"header(height=20)\r\n"
      L"detail(height=20)\r\n"
      L"summary(height=0)\r\n"
      L"footer(height=0)\r\n"
      L"table(";
  for (size_t i = 0; i < names.size(); ++i)
    s += std::wstring(i ? L" " : L"") + L"column=(type=char(" + (i == names.size() - 1 ? L"1000" : L"300") +
         L") name=" + names[i] + L" dbname=\"" + names[i] + L"\")";
  s += L")\r\n";
  int x = 1;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::wstring at = std::to_wstring(x), width = std::to_wstring(widths[i]);
    s += L"text(band=header text=\"" + std::wstring(titles[i]) + L"\" x=\"" + at +
         L"\" y=\"1\" height=\"18\" width=\"" + width + L"\" name=" + names[i] + L"_t)\r\n";
    s += L"column(band=detail id=" + std::to_wstring(i + 1) + L" x=\"" + at + L"\" y=\"1\" height=\"18\" width=\"" +
         width + L"\" name=" + names[i] + L" tabsequence=" + std::to_wstring((i + 1) * 10);
    if (dropDown && wcscmp(dropDown, names[i]) == 0) s += L" ddlb.limit=0 ddlb.allowedit=yes";
    s += L")\r\n";
    x += widths[i] + 1;
  }
  return s;
}

// The export-template attribute grid: 1 the attribute's name, 2 a report control (an
// editable drop-down list the dialog fills), 3 a literal text, 4 an expression; the button
// "b_expr" on each row opens the expression dialog for column 4.
std::wstring AttributeGrid() {
  std::wstring s = EntryGrid({L"name", L"control", L"literal", L"expression"},
                             {L"Name", L"Report Control", L"Text", L"Expression"}, {100, 100, 110, 130}, L"control");
  s += L"button(band=detail text=\"...\" x=\"446\" y=\"1\" height=\"18\" width=\"20\" name=b_expr action=\"0\")\r\n";
  return s;
}

// The result-set description grid.
std::wstring ResultSetGrid() {
  std::wstring s =
      L"release 17;\r\n"
      L"gridvale(units=1 color=16777215 processing=1 selected.mouse=no)\r\n"
      L"header(height=20)\r\n"
      L"detail(height=20)\r\n"
      L"summary(height=0)\r\n"
      L"footer(height=0)\r\n"
      L"table(column=(type=char(389) name=name dbname=\"name\")"
      L" column=(type=char(32) name=type initial=\"string\" dbname=\"type\" values=\"";
  for (const wchar_t* word :
       {L"string", L"number", L"decimal", L"long", L"ulong", L"real", L"date", L"time", L"datetime", L"timestamp"})
    s += std::wstring(word) + L"~t" + word + L"/";
  s += L"\")"
       L" column=(type=long name=oldindex initial=\"-1\" dbname=\"oldindex\")"
       L" column=(type=long name=length initial=\"10\" dbname=\"length\")"
       L" column=(type=long name=decimals initial=\"2\" dbname=\"decimals\")"
       L" column=(type=long name=haslength initial=\"-1\" dbname=\"haslength\")"
       L" column=(type=long name=hasdecimals initial=\"-1\" dbname=\"hasdecimals\"))\r\n";
  const struct {
    int id;
    const wchar_t* name;
    const wchar_t* title;
    int x, width;
    const wchar_t* edit;
  } cells[] = {{1, L"name", L"Name", 1, 150, L""},
               {2, L"type", L"Type", 152, 90, L" ddlb.limit=0 ddlb.allowedit=no"},
               {4, L"length", L"Length", 243, 60, L""},
               {5, L"decimals", L"Decimals", 304, 60, L""}};
  for (const auto& cell : cells) {
    const std::wstring at = std::to_wstring(cell.x), width = std::to_wstring(cell.width);
    s += L"text(band=header text=\"" + std::wstring(cell.title) + L"\" x=\"" + at +
         L"\" y=\"1\" height=\"18\" width=\"" + width + L"\" name=" + cell.name + L"_t)\r\n";
    s += L"column(band=detail id=" + std::to_wstring(cell.id) + L" x=\"" + at + L"\" y=\"1\" height=\"18\" width=\"" +
         width + L"\" name=" + cell.name + L" tabsequence=" + std::to_wstring(cell.id * 10) + cell.edit + L")\r\n";
  }
  return s;
}

// The stored-procedure update page's grid: one row per procedure argument, 1 the argument's
// name (read only), 2 what it is bound to (an editable drop-down list whose entries the page
// sets: column and computed-field names, "(Expression)", "(Unused)"), 3 the old-value flag
// and 4 the direction (numbers).
std::wstring ProcedureArgumentGrid() {
  std::wstring s =
      L"release 17;\r\n"
      L"gridvale(units=1 color=16777215 processing=1 selected.mouse=no)\r\n"
      L"header(height=20)\r\n"
      L"detail(height=20)\r\n"
      L"summary(height=0)\r\n"
      L"footer(height=0)\r\n"
      L"table(column=(type=char(128) name=argument dbname=\"argument\")"
      L" column=(type=char(256) name=source dbname=\"source\" "
      L"values=\"(Expression)~t(Expression)/(Unused)~t(Unused)/\")"
      L" column=(type=long name=original initial=\"0\" dbname=\"original\")"
      L" column=(type=long name=direction initial=\"0\" dbname=\"direction\"))\r\n";
  const struct {
    int id;
    const wchar_t* name;
    const wchar_t* title;
    int x, width;
    int tab;
    const wchar_t* edit;
  } cells[] = {{1, L"argument", L"Argument Name", 1, 120, 0, L""},
               {2, L"source", L"Value", 122, 150, 10, L" ddlb.limit=0 ddlb.allowedit=yes ddlb.vscrollbar=yes"},
               {3, L"original", L"Original", 273, 50, 20, L""},
               {4, L"direction", L"Direction", 324, 50, 30, L""}};
  for (const auto& cell : cells) {
    const std::wstring at = std::to_wstring(cell.x), width = std::to_wstring(cell.width);
    s += L"text(band=header text=\"" + std::wstring(cell.title) + L"\" x=\"" + at +
         L"\" y=\"1\" height=\"18\" width=\"" + width + L"\" name=" + cell.name + L"_t)\r\n";
    s += L"column(band=detail id=" + std::to_wstring(cell.id) + L" x=\"" + at + L"\" y=\"1\" height=\"18\" width=\"" +
         width + L"\" name=" + cell.name + L" tabsequence=" + std::to_wstring(cell.tab) + cell.edit + L")\r\n";
  }
  return s;
}

// A list definition of the run time: one text column, with `order` a one-letter order column.
std::wstring DragList(bool order) {
  const std::wstring font = L" font.face=\"Tahoma\" font.height=\"-8\" font.weight=\"400\" background.mode=\"1\"";
  std::wstring s =
      L"release 17;\r\n"
      L"gridvale(units=2 color=16777215 processing=0 selected.mouse=no)\r\n"
      L"header(height=0)\r\n"
      L"detail(height=166)\r\n"
      L"summary(height=0)\r\n"
      L"footer(height=0)\r\n"
      L"table(column=(type=char(390) name=item dbname=\"item\")";
  if (order) s += L" column=(type=char(1) name=ascending initial=\"A\" dbname=\"ascending\")";
  s += L")\r\n";
  const int first = order ? 1900 : 3000;
  s += L"column(band=detail id=1 x=\"20\" y=\"10\" height=\"146\" width=\"" + std::to_wstring(first) +
       L"\" name=item tabsequence=10 border=\"0\"" + font + L")\r\n";
  if (order)
    s += L"column(band=detail id=2 x=\"" + std::to_wstring(first + 60) +
         L"\" y=\"10\" height=\"146\" width=\"300\" name=ascending tabsequence=20 checkbox.text=\"\" checkbox.on=\"A\" "
         L"checkbox.off=\"D\" border=\"0\"" +
         font + L")\r\n";
  for (const wchar_t* marker : {L"rectangle(band=foreground x=\"0\" y=\"0\" height=\"20\" width=\"1000\" name=r1",
                                L"rectangle(band=foreground x=\"0\" y=\"-52\" height=\"104\" width=\"41\" name=r2",
                                L"rectangle(band=foreground x=\"959\" y=\"-52\" height=\"104\" width=\"41\" name=r3"})
    s += std::wstring(marker) + L" visible=\"0\" brush.color=\"0\" pen.color=\"0\")\r\n";
  return s;
}

// The pipeline painter's grids. "pipeline_source_dest" maps the source's columns to the
// destination's, one row each: 1 the source column's name, 2 its type, 3 dest_name, 4
// dest_type (an editable drop-down of the destination's types), 5 dest_key (a check box, 1
// or 0), 6 dest_precision, 7 dest_scale, 8 dest_bblob (1 a large object), 9 dest_value (the
// initial value, an editable drop-down), 10 dest_bprecision and 11 dest_bscale (1 when the
// type takes a width or decimals, else -1), 12 dest_null (1 on the rows of blob columns, else
// -1), 13 dest_dbvalue (the database value, a drop-down shown only when the destination has
// such values); 8, 10 and 11 are not shown. "pipeline_table_options" is one row: 1 table, 2
// key (the key name), 3 option (0 create to 4 update), 4 commit, 5 maxerrors, 6 cataloginfo
// (a check box). "pipeline_error_hdr" is one row of 1 table and 2 option, read only.
// The destination's cells have no initial values: a row past the destination's columns shows
// them empty.
struct GridCell {
  const wchar_t* name;
  const wchar_t* type;
  const wchar_t* title;
  int width;
  int tab;
  const wchar_t* column;  // the column's own settings in the table
  const wchar_t* edit;    // the cell's edit style and attributes
};

constexpr wchar_t kOptionValues[] =
    L"Create - Add Table~t0/Replace - Drop/Add Table~t1/Refresh - Delete/Insert Rows~t2/"
    L"Append - Insert Rows~t3/Update - Update/Insert Rows~t4/";

std::wstring PipelineGrid(const std::vector<GridCell>& cells, int rowHeight) {
  const std::wstring row = std::to_wstring(rowHeight), cell = std::to_wstring(rowHeight - 2);
  std::wstring s =
      L"release 17;\r\n"
      L"gridvale(units=1 color=16777215 processing=1 selected.mouse=no)\r\n"
      L"header(height=" +
      row + L")\r\ndetail(height=" + row +
      L")\r\n"
      L"summary(height=0)\r\n"
      L"footer(height=0)\r\n"
      L"table(";
  for (size_t i = 0; i < cells.size(); ++i)
    s += std::wstring(i ? L" " : L"") + L"column=(type=" + cells[i].type + L" name=" + cells[i].name + L" dbname=\"" +
         cells[i].name + L"\"" + cells[i].column + L")";
  s += L")\r\n";
  // The hidden cells lie past the shown ones: a grid keeps its cells in the order of their x.
  int hiddenAt = 1;
  for (const GridCell& c : cells) hiddenAt += c.width > 0 ? c.width + 1 : 0;
  int x = 1;
  for (size_t i = 0; i < cells.size(); ++i) {
    const GridCell& c = cells[i];
    const bool shown = c.width > 0;
    const std::wstring at = std::to_wstring(shown ? x : hiddenAt), width = std::to_wstring(shown ? c.width : 10);
    if (!shown) hiddenAt += 11;
    const std::wstring visible = shown ? L"" : L" visible=\"0\"";
    if (c.title)
      s += L"text(band=header text=\"" + std::wstring(c.title) + L"\" x=\"" + at + L"\" y=\"1\" height=\"" + cell +
           L"\" width=\"" + width + L"\" name=" + c.name + L"_t" + visible + L")\r\n";
    s += L"column(band=detail id=" + std::to_wstring(i + 1) + L" x=\"" + at + L"\" y=\"1\" height=\"" + cell +
         L"\" width=\"" + width + L"\" name=" + c.name + L" tabsequence=" + std::to_wstring(c.tab) + visible + c.edit +
         L")\r\n";
    if (shown) x += c.width + 1;
  }
  return s;
}

constexpr wchar_t kCheckBox[] = L" checkbox.text=\"\" checkbox.on=\"1\" checkbox.off=\"0\"";

std::wstring PipelineColumnGrid() {
  std::wstring s = PipelineGrid(
      {{L"source_name", L"char(128)", L"Source Name", 140, 0, L"", L""},
       {L"source_type", L"char(64)", L"Type", 100, 0, L"", L""},
       {L"dest_name", L"char(128)", L"Destination Name", 140, 10, L"", L" edit.limit=128 edit.autohscroll=yes"},
       {L"dest_type", L"char(64)", L"Type", 100, 20, L"",
        L" ddlb.limit=0 ddlb.allowedit=yes ddlb.vscrollbar=yes ddlb.autohscroll=yes"},
       {L"dest_key", L"number", L"Key", 30, 30, L"", kCheckBox},
       {L"dest_precision", L"number", L"Width", 50, 40, L"", L""},
       {L"dest_scale", L"number", L"Dec", 40, 50, L"", L""},
       {L"dest_bblob", L"number", nullptr, 0, 0, L"", L""},
       {L"dest_value", L"char(255)", L"Initial Value", 100, 70, L"",
        L" ddlb.limit=0 ddlb.allowedit=yes ddlb.vscrollbar=yes ddlb.autohscroll=yes"},
       {L"dest_bprecision", L"number", nullptr, 0, 0, L"", L""},
       {L"dest_bscale", L"number", nullptr, 0, 0, L"", L""},
       {L"dest_null", L"number", L"Nulls", 40, 60, L"", L" checkbox.text=\"\" checkbox.on=\"1\" checkbox.off=\"-1\""},
       {L"dest_dbvalue", L"char(255)", L"Default Value", 120, 80, L"",
        L" ddlb.limit=0 ddlb.allowedit=no ddlb.vscrollbar=yes"}},
      20);
  // The database value and its title stay hidden until the destination offers values.
  const std::wstring hidden[] = {L"text(band=header text=\"Default Value\"", L"column(band=detail id=13 "};
  for (const std::wstring& start : hidden) {
    const size_t at = s.find(start);
    if (at != std::wstring::npos) s.insert(s.find(L")\r\n", at), L" visible=\"0\"");
  }
  return s;
}

std::wstring PipelineOptionsGrid() {
  return PipelineGrid({{L"table", L"char(1200)", L"Table", 200, 10, L"",
                        L" edit.limit=0 edit.autoselect=yes edit.required=yes edit.nilisnull=yes edit.autohscroll=yes"},
                       {L"key", L"char(128)", L"Key", 140, 20, L"", L" edit.limit=128 edit.autohscroll=yes"},
                       {L"option", L"number", L"Options", 200, 30,
                        (std::wstring(L" initial=\"0\" values=\"") + kOptionValues + L"\"").c_str(),
                        L" ddlb.limit=0 ddlb.allowedit=no"},
                       {L"commit", L"number", L"Commit", 60, 40, L" initial=\"100\"", L" edit.required=yes"},
                       {L"maxerrors", L"number", L"Max Errors", 70, 50, L" initial=\"100\"", L""},
                       {L"cataloginfo", L"number", L"Extended Attributes", 120, 60, L" initial=\"0\"", kCheckBox}},
                      24);
}

std::wstring PipelineErrorHeader() {
  return PipelineGrid({{L"table", L"char(1200)", L"Table", 300, 0, L"", L""},
                       {L"option", L"number", L"Options", 200, 0,
                        (std::wstring(L" initial=\"0\" values=\"") + kOptionValues + L"\"").c_str(),
                        L" ddlb.limit=0 ddlb.allowedit=no"}},
                      24);
}

struct ReportObject {
  const wchar_t* entry;
  std::wstring source;
};

// Compiles each object and stores it as its library entry: true when all are.
bool WriteEach(const std::wstring& library, const std::vector<ReportObject>& objects) {
  bool ok = true;
  for (const ReportObject& object : objects) {
    wchar_t error[256] = {};
    GveObject* built = GveCreateFromSyntax(object.source.c_str(), error, nullptr, 0);
    if (!built) {
      fwprintf(stderr, L"gvobjtypes_build: %ls does not build: %ls\n", object.entry, error);
      ok = false;
      continue;
    }
    if (!GveWriteObjectFile(built, library.c_str(), object.entry)) {
      fwprintf(stderr, L"gvobjtypes_build: cannot store %ls\n", object.entry);
      ok = false;
    }
    GveDestroyObject(built);
  }
  return ok;
}

// Each object compiled and stored as its library entry: true when all are.
bool WriteObjects(const std::wstring& library) {
  return WriteEach(
      library,
      {
          {L"view_column_fields", ColumnFields(100)},
          {L"view_column_fields_external", ColumnFields(80)},
          {L"view_column_fields_crosstab", ColumnFields(80)},
          {L"preview_empty", kPreviewEmpty},
          {L"vs_codetbl", EntryGrid({L"display", L"data"}, {L"Display Value", L"Data Value"}, {150, 150}, nullptr)},
          {L"vs_retrieval_args", EntryGrid({L"name", L"type"}, {L"Name", L"Type"}, {150, 100}, nullptr)},
          {L"vs_nest_args", EntryGrid({L"name", L"type", L"expression"}, {L"Argument", L"Type", L"Expression"},
                                      {120, 80, 200}, L"expression")},
          {L"report_governor", GovernorGrid()},
          {L"modify_result_set", ResultSetGrid()},
          {L"sp_update", ProcedureArgumentGrid()},
          {L"es_checkbox", CheckBoxPage()},
          {L"es_edit", EditPage()},
          {L"es_radio", RadioPage()},
          {L"es_listbox", ListBoxPage()},
          {L"es_ddgv", DropDownReportPage()},
          {L"es_emmasks", MaskTestPage()},
          {L"es_emoptions", MaskOptionsPage()},
          {L"es_codetbl", EntryGrid({L"display", L"data"}, {L"Display Value", L"Data Value"}, {150, 150}, nullptr)},
          {L"xml_attributes", AttributeGrid()},
          {L"xhtml_default_styles", EntryGrid({L"declaration"}, {L"Declaration"}, {300}, nullptr)},
          {L"xhtml_custom_styles", EntryGrid({L"declaration"}, {L"Declaration"}, {300}, nullptr)},
          {L"xhtml_default_events", EntryGrid({L"handler"}, {L"Event Handler"}, {300}, nullptr)},
          {L"xhtml_custom_events", EntryGrid({L"handler"}, {L"Event Handler"}, {300}, nullptr)},
          {L"pipeline_source_dest", PipelineColumnGrid()},
          {L"pipeline_table_options", PipelineOptionsGrid()},
          {L"pipeline_error_hdr", PipelineErrorHeader()},
      });
}

// An entry of a library read whole, with its comment and time stamp.
struct KeptEntry {
  std::wstring name;
  KcLibEntryRecord description;
  std::vector<unsigned char> body;
};

int KeepEntry(KcLibEntryRecord* record, void* data) {
  if (record && record->name) static_cast<std::vector<std::wstring>*>(data)->push_back(record->name);
  return 0;
}

// The library appended to `module` and its entries; false when it cannot be read.
bool ReadAppended(const std::wstring& module, std::wstring* comment, std::vector<KeptEntry>* entries) {
  KCLIB lib = KcLibOpen(nullptr, module.c_str(), KC_LIB_READ, 0);
  if (!lib) return false;
  KcLibInfo info{};
  if (KcLibGetInfo(lib, &info) == 0 && info.comment) *comment = info.comment;
  std::vector<std::wstring> names;
  bool ok = KcLibEnumEntries(lib, L".*", &KeepEntry, &names) >= 0;
  for (const std::wstring& name : names) {
    KeptEntry entry{name, {}, {}};
    if (KcLibEntryGetComment(lib, name.c_str(), &entry.description) != 0) entry.description = KcLibEntryRecord{};
    entry.description.name = nullptr;
    KcLibEntryInfoRecord size{};
    if (!ok || KcLibEntryInfo(lib, name.c_str(), &size) != 0 ||
        KcLibEntryOpen(lib, name.c_str(), KC_LIB_READ, nullptr) != 0) {
      ok = false;
      break;
    }
    entry.body.resize(size.size);
    const int read = size.size ? KcLibEntryRead(lib, entry.body.data(), size.size) : 0;
    ok = KcLibEntryClose(lib) == 0 && read == static_cast<int>(size.size);
    entries->push_back(std::move(entry));
  }
  KcLibClose(lib);
  return ok;
}

// The run time's module gets its list definitions beside the entries it carries.
int AddRuntimeLists(const std::wstring& module) {
  std::wstring comment;
  std::vector<KeptEntry> entries;
  if (!ReadAppended(module, &comment, &entries)) {
    fwprintf(stderr, L"gvobjtypes_build: %ls carries no library to add to\n", module.c_str());
    return 1;
  }
  const std::wstring library = module + L".kxl";
  DeleteFileW(library.c_str());
  bool ok = KcLibCreateEx(nullptr, library.c_str(), comment.c_str(), KC_LIB_FORM_UNICODE) == 0;
  if (ok) {
    if (KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0)) {
      for (const KeptEntry& entry : entries) {
        // The list definitions are written again below.
        if (_wcsicmp(entry.name.c_str(), L"crosstab.gvo") == 0 || _wcsicmp(entry.name.c_str(), L"sort_expr.gvo") == 0)
          continue;
        if (!ok || KcLibEntryOpen(lib, entry.name.c_str(), KC_LIB_READWRITE, &entry.description) != 0) {
          ok = false;
          break;
        }
        const auto bytes = static_cast<uint32_t>(entry.body.size());
        const bool written = !bytes || KcLibEntryWrite(lib, entry.body.data(), bytes) == static_cast<int>(bytes);
        ok = KcLibEntryClose(lib) == 0 && written;
      }
      ok = KcLibClose(lib) == 0 && ok;
    } else {
      ok = false;
    }
  }
  ok = ok && WriteEach(library, {{L"crosstab", DragList(false)}, {L"sort_expr", DragList(true)}});
  const int rc = ok && KcLibAppendToExecutable(nullptr, library.c_str(), module.c_str()) == 0 ? 0 : 1;
  DeleteFileW(library.c_str());
  if (rc != 0) fwprintf(stderr, L"gvobjtypes_build: cannot add the list definitions to %ls\n", module.c_str());
  return rc;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  KcSetQuiet(1);
  if (argc == 3 && wcscmp(argv[1], L"--runtime") == 0) return AddRuntimeLists(argv[2]);
  if (argc != 2) {
    fwprintf(stderr, L"usage: gvobjtypes_build DLL | gvobjtypes_build --runtime DLL\n");
    return 2;
  }
  const std::wstring module = argv[1];
  const std::wstring library = module + L".kxl";
  DeleteFileW(library.c_str());
  int rc = 1;
  if (KcLibCreateEx(nullptr, library.c_str(), L"the report painter's report objects", KC_LIB_FORM_UNICODE) == 0 &&
      WriteObjects(library))
    rc = KcLibAppendToExecutable(nullptr, library.c_str(), module.c_str()) == 0 ? 0 : 1;
  DeleteFileW(library.c_str());
  if (rc != 0) fwprintf(stderr, L"gvobjtypes_build: cannot append the report objects to %ls\n", module.c_str());
  return rc;
}

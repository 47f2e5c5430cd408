// kx_add_test: DESKTOP
// The report objects of gvobjtypes.dll, read back as the painter reads them: GveLoadObject
// on the module beside this program, each object's columns and named objects described;
// the run time's list definitions in kxruntime.dll's library; both found by the window
// texts "gvo(NAME)" and "typ(NAME)" of report controls made as a dialog template makes them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"

namespace {

// Builds the full path by cutting the running program's own path after its last separator:
// C:\out\tests.exe gives C:\out\gvobjtypes.dll. The null module handle asks for the program
// itself. If no separator is found, npos + 1 wraps to 0, the kept prefix is empty and the bare
// module name is returned.
std::wstring ModuleBesideProgram(const wchar_t* name = L"gvobjtypes.dll") {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text = path;
  return text.substr(0, text.find_last_of(L"\\/") + 1) + name;
}

// Copies the answer into a wstring before freeing it, so callers hold nothing of the engine's. A
// null answer becomes "(null)", which lets a comparison fail with readable text instead of
// building a string from a null pointer.
std::wstring Described(GveObject* object, const std::wstring& request) {
  wchar_t* answer = GveDescribe(object, request.c_str());
  std::wstring text = answer ? answer : L"(null)";
  GveFreeString(answer);
  return text;
}

// Owns one loaded object for the length of a scope, so it is destroyed even when a failed ASSERT
// returns early from the test. The object may be null after construction, which is why the tests
// assert on it before describing it. One instance means one destroy call, so pass it by reference,
// not by copy.
struct Loaded {
  explicit Loaded(const wchar_t* entry, const wchar_t* module = L"gvobjtypes.dll")
      : object(GveLoadObject(ModuleBesideProgram(module).c_str(), entry)) {}
  ~Loaded() { GveDestroyObject(object); }
  GveObject* object;
};

// The parameter is the entry name to load; the fixture itself holds no state between tests.
class ColumnFieldsTest : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(ColumnFieldsTest, NumbersTheColumnsAndNamesTheObjectsTheViewUses) {
  Loaded loaded(GetParam());
  ASSERT_NE(loaded.object, nullptr);
  // Column numbers in requests start at 1 and the array at 0, hence columns[n - 1]: "#3.name" must
  // answer "length".
  const wchar_t* columns[] = {L"name",    L"type",       L"length",        L"decimals", L"criteria",
                              L"initial", L"validation", L"validationmsg", L"dbname"};
  for (int n = 1; n <= 9; ++n)
    EXPECT_EQ(Described(loaded.object, L"#" + std::to_wstring(n) + L".name"), columns[n - 1]) << n;
  EXPECT_EQ(Described(loaded.object, L"gridvale.processing"), L"1");
  // These objects are addressed by name, not number. _wtoi yields 0 for text that is not a number,
  // so the check fails for an error answer such as "!" as well as for a zero width.
  for (const wchar_t* name : {L"get_row", L"name", L"type", L"var_row", L"var_name", L"var_type", L"var_dec"}) {
    const std::wstring width = Described(loaded.object, std::wstring(name) + L".width");
    EXPECT_GT(_wtoi(width.c_str()), 0) << name << L" " << width;
  }
  // The modify texts the view sends at every build are taken.
  for (const wchar_t* text : {L"gridvale.color=67108864 gridvale.selected.mouse=no name.Edit.limit=40",
                              L"#3.visible=\"1\tif(#2 = 'string',1,0)\"", L"#4.visible=\"1\tif(#2 = 'decimal',1,0)\"",
                              L"var_row.width=13 var_name.width=69 var_type.width=45 var_dec.width=28"}) {
    // A null result means the whole text was taken; otherwise it is the error text, shown in the
    // failure message and then freed. The conditional values hold a default, a tab and an
    // expression: with if(#2 = 'string',1,0), column 3 (length) is visible in rows whose type is
    // 'string' and hidden in the others.
    wchar_t* error = GveModify(loaded.object, text);
    EXPECT_EQ(error, nullptr) << text << L": " << (error ? error : L"");
    GveFreeString(error);
  }
}

// The same checks run once per entry, so an entry added here must have the nine columns in the
// same order and the get_row and var_ objects as well.
INSTANTIATE_TEST_SUITE_P(Objects, ColumnFieldsTest,
                         ::testing::Values(L"view_column_fields", L"view_column_fields_external",
                                           L"view_column_fields_crosstab"));

// The definition still has a column, "empty", although its detail band has no height.
TEST(PreviewEmptyTest, IsAReportWithoutRows) {
  Loaded loaded(L"preview_empty");
  ASSERT_NE(loaded.object, nullptr);
  EXPECT_EQ(Described(loaded.object, L"gridvale.processing"), L"0");
  EXPECT_EQ(Described(loaded.object, L"gridvale.detail.height"), L"0");
  EXPECT_EQ(Described(loaded.object, L"#1.name"), L"empty");
}

// The value editors' grids and the run time's lists: their columns by number, their
// layout and the objects the dialogs change by name.
TEST(ObjectTypesTest, EditorGridsAndListsHaveTheirColumns) {
  // One definition and what it must answer. The columns stand in number order, and units and
  // detail height are kept as text because Describe answers in text.
  struct Case {
    const wchar_t* entry;
    const wchar_t* module;
    std::vector<const wchar_t*> columns;
    const wchar_t* units;
    const wchar_t* detail;
  } const cases[] = {
      {L"vs_codetbl", L"gvobjtypes.dll", {L"display", L"data"}, L"1", L"20"},
      {L"vs_retrieval_args", L"gvobjtypes.dll", {L"name", L"type"}, L"1", L"20"},
      {L"vs_nest_args", L"gvobjtypes.dll", {L"name", L"type", L"expression"}, L"1", L"20"},
      {L"report_governor",
       L"gvobjtypes.dll",
       {L"tables", L"tablescount", L"rows", L"rows_limit", L"time", L"time_limit", L"cross", L"outerjoin", L"distinct"},
       L"1",
       L"20"},
      {L"modify_result_set",
       L"gvobjtypes.dll",
       {L"name", L"type", L"oldindex", L"length", L"decimals", L"haslength", L"hasdecimals"},
       L"1",
       L"20"},
      {L"sp_update", L"gvobjtypes.dll", {L"argument", L"source", L"original", L"direction"}, L"1", L"20"},
      {L"xml_attributes", L"gvobjtypes.dll", {L"name", L"control", L"literal", L"expression"}, L"1", L"20"},
      {L"xhtml_default_styles", L"gvobjtypes.dll", {L"declaration"}, L"1", L"20"},
      {L"xhtml_custom_styles", L"gvobjtypes.dll", {L"declaration"}, L"1", L"20"},
      {L"xhtml_default_events", L"gvobjtypes.dll", {L"handler"}, L"1", L"20"},
      {L"xhtml_custom_events", L"gvobjtypes.dll", {L"handler"}, L"1", L"20"},
      {L"crosstab", L"kxruntime.dll", {L"item"}, L"2", L"166"},
      {L"sort_expr", L"kxruntime.dll", {L"item", L"ascending"}, L"2", L"166"},
  };
  for (const Case& c : cases) {
    // The checks in this loop share their source lines, so the trace adds the entry name to a
    // failure. PrintToString turns the wide name into narrow text for it.
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.entry)));
    Loaded loaded(c.entry, c.module);
    // A definition that fails to load ends the whole test here, so the cases after it are not run.
    ASSERT_NE(loaded.object, nullptr);
    for (size_t n = 0; n < c.columns.size(); ++n)
      EXPECT_EQ(Described(loaded.object, L"#" + std::to_wstring(n + 1) + L".name"), c.columns[n]);
    // Asking one past the last number must give "!", which catches a surplus column: vs_codetbl
    // has two, so "#3.name" is asked.
    EXPECT_EQ(Described(loaded.object, L"#" + std::to_wstring(c.columns.size() + 1) + L".name"), L"!");
    EXPECT_EQ(Described(loaded.object, L"gridvale.units"), c.units);
    EXPECT_EQ(Described(loaded.object, L"gridvale.detail.height"), c.detail);
  }
  Loaded sort(L"sort_expr", L"kxruntime.dll");
  // The order is a check box: "A" checked, "D" not.
  EXPECT_EQ(Described(sort.object, L"ascending.edit.style"), L"checkbox");
  // The on and off values are the data stored in the column, so a row holds "A" or "D", and the
  // initial value "A" makes a new row start checked.
  EXPECT_EQ(Described(sort.object, L"ascending.checkbox.on"), L"A");
  EXPECT_EQ(Described(sort.object, L"ascending.checkbox.off"), L"D");
  EXPECT_EQ(Described(sort.object, L"ascending.initial"), L"A");
  // The drag lists' marker: hidden at first, shown and placed by name.
  for (const wchar_t* entry : {L"crosstab", L"sort_expr"}) {
    // Loaded afresh for both entries, so the visibility read first is the definition's own and not
    // the result of an earlier modify.
    Loaded list(entry, L"kxruntime.dll");
    for (const wchar_t* name : {L"r1", L"r2", L"r3"})
      EXPECT_EQ(Described(list.object, std::wstring(name) + L".visible"), L"0");
    // One text carries several assignments separated by spaces. Reading back r2.y and r3.x, which
    // stand in the middle and near the end, shows that the settings after the first are applied
    // too.
    wchar_t* error = GveModify(list.object,
                               L"r1.visible=1 r2.visible=1 r3.visible=1 r1.y=332 r2.y=280 r3.y=280 "
                               L"r1.width=2500 r3.x=2469 gridvale.color=67108864");
    EXPECT_EQ(error, nullptr) << (error ? error : L"");
    GveFreeString(error);
    EXPECT_EQ(Described(list.object, L"r2.y"), L"280");
    EXPECT_EQ(Described(list.object, L"r3.x"), L"2469");
  }
  // Both drop-down columns must accept typed text as well as a choice from the list.
  Loaded nested(L"vs_nest_args");
  EXPECT_EQ(Described(nested.object, L"expression.ddlb.allowedit"), L"yes");
  Loaded attributes(L"xml_attributes");
  EXPECT_EQ(Described(attributes.object, L"control.ddlb.allowedit"), L"yes");
  EXPECT_EQ(Described(attributes.object, L"b_expr.type"), L"button");
}

// The attribute grid's control list is the dialog's to fill: entries set by number, the
// list emptied again; the object under the pointer answers as "NAME<TAB>ROW".
TEST(ObjectTypesTest, AttributeGridTakesAControlList) {
  // The class must be registered before a control of it can be created. The other window test
  // registers it too, so a repeated call in one process must also answer 1.
  ASSERT_EQ(GveRegisterControlClass(), 1);
  HWND parent =
      CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  // For a child window the menu argument is the control's identifier, here 111, not a menu handle.
  // The window text is what selects the definition.
  HWND control = CreateWindowExW(0, GVE_CONTROL_CLASS, L"gvo(xml_attributes)", WS_CHILD | WS_VISIBLE, 0, 0, 560, 200,
                                 parent, reinterpret_cast<HMENU>(111), GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(control, nullptr);
  // Column 2 is "control" in this grid, and the last argument is the entry's number in the list,
  // counted from 1. The first entry is empty text, followed by two names.
  EXPECT_EQ(GveSetValue(control, 2, L"", 1), 0);
  EXPECT_EQ(GveSetValue(control, 2, L"emp_name", 2), 0);
  EXPECT_EQ(GveSetValue(control, 2, L"salary", 3), 0);
  wchar_t* values = GveDescribeWindow(control, L"control.values");
  EXPECT_TRUE(values && wcsstr(values, L"emp_name") && wcsstr(values, L"salary")) << (values ? values : L"");
  GveFreeString(values);
  EXPECT_EQ(GveClearValues(control, 2), 0);
  // The pointer is reused only after the earlier answer was freed. An emptied list may answer null
  // or text without the old entries; both are accepted.
  values = GveDescribeWindow(control, L"control.values");
  EXPECT_TRUE(!values || !wcsstr(values, L"salary")) << values;
  GveFreeString(values);
  // The grid has four columns, so number 9 must be refused with the column error.
  EXPECT_EQ(GveSetValue(control, 9, L"x", 1), GV_ERR_COLUMN);
  wchar_t text[64] = L"x";
  // The test does not place the pointer, so only the result is checked here and not the text. The
  // parent is a plain STATIC window, and asking it must give the not-a-report error and empty
  // text.
  EXPECT_EQ(GveGetObjectAtPointer(control, text, 64), 1);
  EXPECT_EQ(GveGetObjectAtPointer(parent, text, 64), GV_ERR_NOT_REPORT);
  EXPECT_STREQ(text, L"");
  // The child goes first: destroying the parent destroys its children, and the control's handle
  // would then no longer be valid.
  DestroyWindow(control);
  DestroyWindow(parent);
}

// A report control whose window text names a definition, as a dialog template makes it,
// shows that definition: rows are inserted, set and read back.
TEST(ObjectTypesTest, WindowTextsNameTheDefinitions) {
  ASSERT_EQ(GveRegisterControlClass(), 1);
  HWND parent =
      CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  // The column count bounds the set and read loop and also gives the first column number that must
  // be refused.
  struct Case {
    const wchar_t* text;
    int columns;
  } const cases[] = {{L"gvo(vs_codetbl)", 2},
                     {L"gvo(vs_retrieval_args)", 2},
                     {L"gvo(vs_nest_args)", 3},
                     {L"gvo(xml_attributes)", 4},
                     {L"gvo(xhtml_custom_styles)", 1},
                     {L"gvo(xhtml_custom_events)", 1},
                     {L"typ(crosstab)", 1},
                     {L"typ(sort_expr)", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    HWND control = CreateWindowExW(0, GVE_CONTROL_CLASS, c.text, WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 300, 200,
                                   parent, reinterpret_cast<HMENU>(111), GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GveSendMessage(control, GV_MSG_ROW_COUNT, 0, 0), 0);
    // The insert answers the new row's number. It has to be 1, because the calls below address row
    // 1.
    ASSERT_EQ(GveSendMessage(control, GV_MSG_INSERT_ROW, 0, 0), 1);
    // Columns get "v1", "v2" and so on, except column 2 of typ(sort_expr), the only text starting
    // with 't' that has two columns. That column is a check box, so it gets its off value "D",
    // which also differs from the initial "A" and so shows that the set took effect.
    for (int column = 1; column <= c.columns; ++column) {
      const std::wstring value =
          column == 2 && c.columns == 2 && c.text[0] == L't' ? L"D" : L"v" + std::to_wstring(column);
      EXPECT_EQ(GveSetItemString(control, 1, column, value.c_str()), 0);
      wchar_t text[16] = {};
      // The result is the length in characters without the terminator: 2 for "v1", 1 for "D".
      EXPECT_EQ(GveGetItemString(control, 1, column, text, 16, 0, 0), static_cast<int32_t>(value.size()));
      EXPECT_EQ(text, value);
    }
    EXPECT_EQ(GveGetItemString(control, 1, c.columns + 1, nullptr, 0, 0, 0), GV_ERR_COLUMN);
    DestroyWindow(control);
  }
  // A name no library holds leaves an empty control that is no report.
  HWND none = CreateWindowExW(0, GVE_CONTROL_CLASS, L"typ(no_such_list)", WS_CHILD, 0, 0, 100, 100, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  // The row count alone cannot tell this control from an empty report, since both answer 0. The
  // item read does: it gives the not-a-report error instead of the column error.
  EXPECT_EQ(GveSendMessage(none, GV_MSG_ROW_COUNT, 0, 0), 0);
  EXPECT_EQ(GveGetItemString(none, 1, 1, nullptr, 0, 0, 0), GV_ERR_NOT_REPORT);
  if (none) DestroyWindow(none);
  DestroyWindow(parent);
}

// The pipeline painter's three grids: their columns by number, and every modify text the
// painter sends them (protections, tab orders and colours per table option, the table
// column's edit styles, the database value shown or hidden) taken and in effect.
TEST(ObjectTypesTest, PipelineGridsTakeThePainterModifies) {
  // The modify texts are applied in list order to one object, so a later text replaces an earlier
  // setting: dest_null.tabsequence goes to 60 and then to 0. An empty list means only the columns
  // are checked.
  struct Case {
    const wchar_t* entry;
    std::vector<const wchar_t*> columns;
    std::vector<const wchar_t*> modifies;
  } const cases[] = {
      {L"pipeline_source_dest",
       {L"source_name", L"source_type", L"dest_name", L"dest_type", L"dest_key", L"dest_precision", L"dest_scale",
        L"dest_bblob", L"dest_value", L"dest_bprecision", L"dest_bscale", L"dest_null", L"dest_dbvalue"},
       {L"dest_value.visible='1~t if(dest_null=1,0,1)'",
        L"dest_precision.visible='1~t if(dest_bprecision>0,1,0)'",
        L"dest_scale.visible='1~t if(dest_bscale>0,1,0)'",
        L"dest_name.protect='0~t if(dest_bblob>0,1,0)'",
        L"dest_key.protect='0~t if(dest_bblob>0,1,0)'",
        L"dest_null.protect='0~t if(dest_bblob>0,1,0)'",
        L"dest_value.protect='0~t if(dest_bblob>0,1,0)'",
        L"dest_null.tabsequence=60",
        L"dest_key.tabsequence=30",
        L"dest_name.tabsequence=10 dest_name.background.color=1090518784",
        L"dest_type.tabsequence=20 dest_type.background.color=1090518784",
        L"dest_precision.tabsequence=40 dest_precision.background.color=1090518784",
        L"dest_scale.tabsequence=50 dest_scale.background.color=1090518784",
        L"dest_dbvalue.tabsequence=80 dest_dbvalue.background.color=1090518784",
        L"dest_null.tabsequence=0",
        L"dest_name.tabsequence=0 dest_name.background.color=75530240",
        L"dest_type.tabsequence=0 dest_type.background.color=75530240",
        L"dest_key.tabsequence=0",
        L"dest_precision.tabsequence=0 dest_precision.background.color=75530240",
        L"dest_scale.tabsequence=0 dest_scale.background.color=75530240",
        L"dest_dbvalue.tabsequence=0 dest_dbvalue.background.color=75530240",
        L"dest_name.background.color=75530240 dest_type.background.color=75530240 "
        L"dest_precision.background.color=75530240 dest_scale.background.color=75530240 "
        L"dest_value.background.color=75530240 dest_dbvalue.background.color=75530240",
        L"dest_value.background.color=1090518784 ",
        L"dest_dbvalue_t.visible=1 dest_dbvalue.visible=1",
        L"dest_dbvalue_t.visible=0 dest_dbvalue.visible=0"}},
      {L"pipeline_table_options",
       {L"table", L"key", L"option", L"commit", L"maxerrors", L"cataloginfo"},
       {L"key.tabsequence=20", L"key.tabsequence=0",
        L"table.edit.limit=0 table.edit.case=any table.edit.autoselect=yes table.edit.required=yes "
        L"table.edit.nilisnull=yes table.edit.autohscroll=yes",
        L"table.ddlb.limit=0 table.ddlb.sorted=yes table.ddlb.allowedit=yes table.ddlb.case=any "
        L"table.ddlb.required=no table.ddlb.nilisnull=yes table.ddlb.autohscroll=yes table.ddlb.vscrollbar=yes",
        L"cataloginfo.visible=0", L"cataloginfo.visible=1"}},
      {L"pipeline_error_hdr", {L"table", L"option"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.entry)));
    Loaded loaded(c.entry);
    ASSERT_NE(loaded.object, nullptr);
    for (size_t n = 0; n < c.columns.size(); ++n)
      EXPECT_EQ(Described(loaded.object, L"#" + std::to_wstring(n + 1) + L".name"), c.columns[n]);
    EXPECT_EQ(Described(loaded.object, L"#" + std::to_wstring(c.columns.size() + 1) + L".name"), L"!");
    // This loop proves only that the texts are accepted; their effect is read back further down on
    // newly loaded objects.
    for (const wchar_t* text : c.modifies) {
      wchar_t* error = GveModify(loaded.object, text);
      EXPECT_EQ(error, nullptr) << text << L": " << (error ? error : L"");
      GveFreeString(error);
    }
  }
  // A new load is needed because the loop above changed its own object, and the visibility and tab
  // order below must be those of the definition.
  Loaded columns(L"pipeline_source_dest");
  // Numbers are doubles; the large-object and has-width flags are not shown; the database
  // value waits for a destination that offers values.
  EXPECT_EQ(Described(columns.object, L"dest_precision.coltype"), L"number");
  for (const wchar_t* name : {L"dest_bblob", L"dest_bprecision", L"dest_bscale", L"dest_dbvalue", L"dest_dbvalue_t"})
    EXPECT_EQ(Described(columns.object, std::wstring(name) + L".visible"), L"0") << name;
  EXPECT_EQ(Described(columns.object, L"source_name.tabsequence"), L"0");
  EXPECT_EQ(Described(columns.object, L"source_name_t.text"), L"Source Name");
  EXPECT_EQ(Described(columns.object, L"source_name_t.visible"), L"1");
  EXPECT_EQ(Described(columns.object, L"dest_key.edit.style"), L"checkbox");
  // The returned text is only freed here, as the values read back below show whether the settings
  // took effect. The protect value is sent in single quotes with "~t" and comes back in double
  // quotes with a real tab.
  for (const wchar_t* text : {L"dest_key.tabsequence=0 dest_name.background.color=75530240",
                              L"dest_value.protect='0~t if(dest_bblob>0,1,0)'"}) {
    wchar_t* error = GveModify(columns.object, text);
    GveFreeString(error);
  }
  EXPECT_EQ(Described(columns.object, L"dest_key.tabsequence"), L"0");
  EXPECT_EQ(Described(columns.object, L"dest_name.background.color"), L"75530240");
  // "~t" is the tab between the default and the expression.
  EXPECT_EQ(Described(columns.object, L"dest_value.protect"), L"\"0\t if(dest_bblob>0,1,0)\"");
  Loaded options(L"pipeline_table_options");
  // Setting only ddlb properties must leave the table column with the ddlb edit style, as the next
  // check reads.
  GveFreeString(GveModify(options.object, L"table.ddlb.limit=0 table.ddlb.sorted=yes table.ddlb.allowedit=yes"));
  EXPECT_EQ(Described(options.object, L"table.edit.style"), L"ddlb");
  EXPECT_EQ(Described(options.object, L"table.ddlb.sorted"), L"yes");
  // The list comes back as one string, so the words are searched for in it; their order and the
  // data values behind them are not checked.
  const std::wstring values = Described(options.object, L"option.values");
  for (const wchar_t* word : {L"Create", L"Replace", L"Refresh", L"Append", L"Update"})
    EXPECT_NE(values.find(word), std::wstring::npos) << values;
}

// Two separate failures must both give null: a module that is there but lacks the entry, and a
// known entry name in a path that does not exist. Nothing needs destroying, so the results are
// compared directly without Loaded.
TEST(ObjectTypesTest, AnUnknownEntryOrModuleLoadsNothing) {
  EXPECT_EQ(GveLoadObject(ModuleBesideProgram().c_str(), L"no_such_object"), nullptr);
  EXPECT_EQ(GveLoadObject(L"Z:\\no\\such\\gvobjtypes.dll", L"preview_empty"), nullptr);
}

}  // namespace

// The report's property type over a report loaded onto a real canvas: the class and system
// type id of each processing style, the fixed order of the report's properties, the general,
// background and print values, the newspaper columns, the paper sizes, the retrieval
// arguments of a composite report, the kept list items, the deferred page-state changes and
// the session that caches and publishes the report type.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "kxcommon/kc_dialogs.h"
#include "layout/data_definition.h"
#include "layout/painter_services.h"
#include "layout/registered_services.h"
#include "layout/tests/dialog_answers.h"
#include "propertymodel/report/report_arguments.h"
#include "propertymodel/report/report_graph_only.h"
#include "propertymodel/report/report_gv_type.h"
#include "propertymodel/report/report_print_props.h"
#include "propertymodel/tests/property_type_fixture.h"

using namespace gvprop;

namespace {

// Default source of the ReportType fixture. It has no group, so the gray-line row comes out
// disabled, and its two retrieval arguments are what the composite tests read back as
// "a|number|b|string". The column reaches far enough right to give the canvas a positive extent
// for the newspaper width rules.
const wchar_t kPlainSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0 print.margin.left=250 print.columns=1)\r\n"
    L"header(height=40)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\" "
    L"arguments=((\"a\", number),(\"b\", string)))\r\n"
    L"text(band=header text=\"City\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=t_city)\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"290\" name=city)\r\n";

// One group at level 1 gives the layout a levelCount of 1. That count sets the upper bound of the
// tree expansion level at 2 and keeps the gray-line row enabled.
const wchar_t kGroupSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\n"
    L"header(height=40)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
    L"group(level=1 header.height=20 trailer.height=0 by=(\"city\"))\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n";

// The report's rows in order for a plain report (steps 1, 3, 4 and 7).
const wchar_t* const kGeneral[] = {L"redoUnits",
                                   L"Timer_interval",
                                   L"brushmode",
                                   L"Color",
                                   L"transparency",
                                   L"gradient.color",
                                   L"gradient.transparency",
                                   L"gradient.angle",
                                   L"gradient.focus",
                                   L"gradient.scale",
                                   L"gradient.spread",
                                   L"gradient.repetition.mode",
                                   L"gradient.repetition.count",
                                   L"gradient.repetition.length",
                                   L"picture.file",
                                   L"picture.mode",
                                   L"picture.scale.x",
                                   L"picture.scale.y",
                                   L"picture.clip.left",
                                   L"picture.clip.right",
                                   L"picture.clip.top",
                                   L"picture.clip.bottom",
                                   L"picture.transparency",
                                   L"HideGrayLine"};
// Held apart from kGeneral because a composite report has its Nest_Arguments row between the two
// blocks. The order of the entries matters: Expected copies them as they stand and the tests
// compare whole vectors.
const wchar_t* const kPrint[] = {L"Pointer",
                                 L"Print.DocumentName",
                                 L"Print.PrinterName",
                                 L"Print.Margin.Left",
                                 L"Print.Margin.Right",
                                 L"Print.Margin.Top",
                                 L"Print.Margin.Bottom",
                                 L"Print.Orientation",
                                 L"Print.Paper.Size",
                                 L"Print.Paper.Source",
                                 L"Print.Default.Printer",
                                 L"Print.Prompt",
                                 L"Print.Preview.Buttons",
                                 L"Print.Buttons",
                                 L"Print.Cliptext",
                                 L"Print.Overrideprintjob",
                                 L"Print.Collate.Copies",
                                 L"Print.Preview.Outline",
                                 L"Print.Background",
                                 L"Print.Preview.Background"};

// Joins the fixed blocks with the optional rows in their places: 24 general rows, the arguments
// row of a composite, 20 print rows, the two newspaper rows, and ShowBackcolorOnXp at the end. A
// plain report with columns thus has 24 + 20 + 2 + 1 = 47 names, and one with both flags has 48.
std::vector<std::wstring> Expected(bool composite, bool columns) {
  std::vector<std::wstring> names(std::begin(kGeneral), std::end(kGeneral));
  if (composite) names.push_back(L"Nest_Arguments");
  names.insert(names.end(), std::begin(kPrint), std::end(kPrint));
  if (columns) {
    names.push_back(L"Print.Columns");
    names.push_back(L"Print.Columns.Width");
  }
  names.push_back(L"ShowBackcolorOnXp");
  return names;
}

// The rows of the report's general, background and print groups among a type's rows, in
// their order (the other groups' rows left out).
std::vector<std::wstring> OwnRows(const std::vector<std::wstring>& names) {
  // The widest list serves as the filter, so a row that a kind should not have still gets through.
  // A label report that wrongly registered Print.Columns would keep it here and fail against
  // Expected(false, false).
  const std::vector<std::wstring> all = Expected(true, true);
  std::vector<std::wstring> own;
  for (const std::wstring& name : names)
    if (std::find(all.begin(), all.end(), name) != all.end()) own.push_back(name);
  // Duplicates are kept, so a property registered twice makes the comparison with Expected fail
  // too.
  return own;
}

// A units change that only records the new code (the shell's conversion is its own test).
void RecordUnits(GvPainterContext* context, int units) { context->units = static_cast<int16_t>(units); }

// Fixture for the tests on a loaded report. The tests steer the kind of type by writing
// context_.style, context_.tree and context_.units before they ask for one, and put those values
// back at their end. Types come either from the session, which caches them by key, or straight
// from the factory.
class ReportType : public PropertyTypeFixture {
 protected:
  // The derived fixtures replace this to run the same helpers on a report with groups or on a
  // graph report.
  const wchar_t* Source() override { return kPlainSource; }
  void SetUp() override {
    PropertyTypeFixture::SetUp();
    // Installed after the base has set up, so that every change of redoUnits in these tests goes
    // through RecordUnits. The hook is set through a free function and not on the fixture, so
    // TearDown has to take it out again.
    pgvSetUnitsChanger(&RecordUnits);
  }
  void TearDown() override {
    pgvSetUnitsChanger(nullptr);
    PropertyTypeFixture::TearDown();
  }
  // Page state with everything zero but the key and the PDF method. The method starts at 2 so that
  // a later change to 1 can be told from the start value. A test that needs a new type from the
  // session passes a key not used before.
  GV_ReportPropertyPages Pages(int32_t key = 3030) const {
    GV_ReportPropertyPages pages = {};
    pages.key = key;
    pages.pdfMethod = 2;
    return pages;
  }
  // The session's report type of the page state (kept for the test).
  IMT_TypeQuery* Report(const GV_ReportPropertyPages& pages) {
    // Null is the answer both for a failed call and for success without an object, so callers need
    // one check only. The pointer goes into types_ and callers do not release it themselves.
    IUnknown* type = nullptr;
    if (FAILED(session_->GetReportType(&context_, 0, &pages.key, &type)) || !type) return nullptr;
    types_.push_back(type);
    // A downcast from IUnknown is right only when the pointer handed out is the IUnknown of the
    // IMT_TypeQuery base. If the session returned that of another interface base, this would give
    // a wrong address without any error.
    return static_cast<IMT_TypeQuery*>(type);
  }
  IMT_TypeQuery* Report() { return Report(Pages()); }
  // A type made by the factory alone (not the session's).
  IMT_TypeQuery* Made() {
    // Goes past the session's cache, so a loop over processing styles gets a type of the current
    // style on each call. The session does not know the object: IsSessionObject answers S_FALSE
    // for it.
    IMT_TypeQuery* type = nullptr;
    const GV_ReportPropertyPages pages = Pages();
    if (FAILED(pgvCreateReportPropertyType(&context_, nullptr, &pages, &type)) || !type) return nullptr;
    types_.push_back(type);
    return type;
  }
  // Delivers what the type posted to the painter window, as the window does.
  std::vector<UINT> Deliver() {
    std::vector<UINT> delivered;
    MSG message;
    // Runs until the queue has nothing left for the window, so messages posted while a step is
    // being handled are delivered in the same call.
    while (PeekMessageW(&message, parent_, 0, 0, PM_REMOVE)) {
      // Messages from 3000 to 4999 are taken as deferred steps and recorded in the order they
      // arrive. Their wParam carries the type and their lParam the list row, as the format item
      // tests check.
      if (message.message >= 3000 && message.message < 5000) {
        delivered.push_back(message.message);
        pgvRunDeferredStep(&context_, message.message, reinterpret_cast<void*>(message.wParam), message.lParam);
      } else {
        // Other messages must be dispatched, not dropped. PeekMessage leaves WM_PAINT in the queue
        // even with PM_REMOVE until the window has painted, so without this call a pending paint
        // would keep the loop going forever.
        DispatchMessageW(&message);
      }
    }
    return delivered;
  }
  // Counts over everything the listener has recorded so far, so tests take the count before a step
  // and compare the difference.
  int ShowObjectCount() const {
    int count = 0;
    for (uint32_t code : listener_.codes)
      if (code == KXN_SHOW_OBJECT) ++count;
    return count;
  }
};

// A grid report with a group, two columns in the detail band.
const wchar_t kGridGroupSource[] =
    L"release 17;\r\ngridvale(units=1 processing=1)\r\n"
    L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=city dbname=\"city\") column=(type=char(10) name=state dbname=\"state\")"
    L" retrieve=\"select city, state from t\")\r\n"
    L"group(level=1 header.height=20 trailer.height=0 by=(\"city\"))\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n"
    L"column(band=detail id=2 x=\"80\" y=\"2\" height=\"16\" width=\"60\" name=state)\r\n";

// Same helpers on the source with one group, for behavior that depends on the number of groups.
class GroupedReportType : public ReportType {
 protected:
  const wchar_t* Source() override { return kGroupSource; }
};

// Walks the processing styles and checks the class three ways: by the name pgvReportTypeClass
// gives, by the system type id, and by dynamic_cast on the object the factory made. Styles 8 and 9
// appear twice because a tree definition turns them into the tree kinds: style 8 has id 100
// without a tree and 106 with one.
TEST_F(ReportType, EachProcessingGetsItsClassAndSystemTypeId) {
  GvTreeDefinition tree = {};
  const struct {
    int16_t processing;
    bool tree;
    const wchar_t* className;
    int32_t system;
  } cases[] = {
      {0, false, L"CMT_GV_TYPE_gv", 100},          {1, false, L"CMT_GV_TYPE_gvCrossGrid", 101},
      {2, false, L"CMT_GV_TYPE_gvLabel", 102},     {3, false, L"CMT_GV_TYPE_gv", 104},
      {4, false, L"CMT_GV_TYPE_gvCrossGrid", 101}, {5, false, L"CMT_GV_TYPE_gv", 105},
      {6, false, L"CMT_GV_TYPE_gvOle", 103},       {7, false, L"CMT_GV_TYPE_gv", 100},
      {8, false, L"CMT_GV_TYPE_gv", 100},          {8, true, L"CMT_GV_TYPE_gvTree<CMT_GV_TYPE_gv>", 106},
      {9, false, L"CMT_GV_TYPE_gvCrossGrid", 101}, {9, true, L"CMT_GV_TYPE_gvTree<CMT_GV_TYPE_gvCrossGrid>", 106}};
  for (const auto& c : cases) {
    context_.style = c.processing;
    // Both fields are set before the class is asked for and before the type is made, since the
    // choice is read from the context. Style alone does not settle it for 8 and 9.
    context_.tree = c.tree ? &tree : nullptr;
    SCOPED_TRACE(std::to_wstring(c.processing) + (c.tree ? L" with tree" : L""));
    // The name is only a text, so the casts further down are needed to show that the object made
    // is really of that class and that the two choices agree.
    EXPECT_STREQ(pgvReportTypeClass(&context_), c.className);
    IMT_TypeQuery* type = Made();
    ASSERT_NE(type, nullptr);
    int32_t system = 0;
    type->GetSystemTypeID(&system);
    EXPECT_EQ(system, c.system);
    Text name;
    type->GetName(name.out());
    EXPECT_EQ(name.str(), L"Gridvale");
    // Holds for style 9 with a tree as well, since the tree class over the grid is still a grid.
    // The plain tree of style 8 must fail this cast.
    const bool grid = dynamic_cast<CMT_GV_TYPE_gvCrossGrid*>(type) != nullptr;
    EXPECT_EQ(grid, c.processing == 1 || c.processing == 4 || c.processing == 9);
    EXPECT_EQ(dynamic_cast<CMT_GV_TYPE_gvLabel*>(type) != nullptr, c.processing == 2);
    EXPECT_EQ(dynamic_cast<CMT_GV_TYPE_gvOle*>(type) != nullptr, c.processing == 6);
  }
  // The tree lives on this test's stack, so the context must let go of it before the test returns;
  // TearDown would otherwise run with a dangling pointer.
  context_.tree = nullptr;
  context_.style = 0;
}

// The id of a property of the type ("kx_id"), -1 without it.
int32_t IdOf(CMT_GV_VARIABLE* variable) {
  // Starts at -1 and stays so for a null variable, for one without a property set, and for one
  // that does not give the id. A missing row therefore shows up as a mismatch of ids and not as a
  // crash.
  int32_t id = -1;
  IKX_PropertySet* keys = nullptr;
  if (variable && SUCCEEDED(variable->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys))) && keys) {
    Text key(L"kx_id");
    keys->GetPropertyAsLong(key.object, &id);
    keys->Release();
  }
  return id;
}

// Checks both tree kinds for the seven tree rows at the end of the list, their ids, their values,
// the refusal of expressions, and the redisplay of the indent. The table is in registration order,
// while the offsets follow another order, so ids must not be worked out from the position in the
// list.
TEST_F(ReportType, TreeKindsShowTheTreeSettings) {
  GvTreeDefinition tree = {};
  tree.indent = 16;
  tree.showConnectLines = 1;
  context_.tree = &tree;
  // In the order of registration, with each one's offset from the first id.
  const struct {
    const wchar_t* name;
    int32_t offset;
  } treeRows[] = {{L"Tree.Indent", 0},           {L"redoTree.DefaultExpandToLevel", 4}, {L"Tree.StateIconAlignMode", 5},
                  {L"Tree.showconnectlines", 1}, {L"Tree.showleafnodeconnectLines", 3}, {L"Tree.showtreenodeicon", 2},
                  {L"Tree.SelectNodeByMouse", 6}};
  for (int16_t processing : {8, 9}) {
    SCOPED_TRACE(processing);
    context_.style = processing;
    // The grid variant starts its tree ids four higher, as its own grid options begin at 394,
    // where Grid.Lines sits. Tree.StateIconAlignMode with offset 5 is therefore 399 for style 8
    // and 403 for style 9.
    const int32_t first = processing == 8 ? 394 : 398;
    IMT_TypeQuery* type = Report(Pages(3030 + processing));
    ASSERT_NE(type, nullptr);
    const std::vector<std::wstring> names = Names(type);
    ASSERT_GE(names.size(), 7u);
    std::vector<std::wstring> expected;
    for (const auto& row : treeRows) {
      expected.push_back(row.name);
      EXPECT_EQ(IdOf(Variable(type, row.name)), first + row.offset) << row.name;
    }
    EXPECT_EQ(std::vector<std::wstring>(names.end() - 7, names.end()), expected);
    int32_t system = 0;
    type->GetSystemTypeID(&system);
    EXPECT_EQ(system, 106);
    EXPECT_EQ(Value(type, L"Tree.Indent"), L"16");
    EXPECT_EQ(Value(type, L"Tree.showconnectlines"), L"yes");
    // Written in order onto one tree definition. "Yes" shows as "no" because the match is exact:
    // anything but the lower-case word turns the option off.
    const struct {
      const wchar_t* name;
      const wchar_t* value;
      const wchar_t* shown;
    } cases[] = {{L"Tree.Indent", L"24", L"24"},
                 {L"Tree.showconnectlines", L"no", L"no"},
                 {L"Tree.showconnectlines", L"Yes", L"no"},
                 {L"Tree.showleafnodeconnectLines", L"yes", L"yes"},
                 {L"Tree.showtreenodeicon", L"yes", L"yes"},
                 {L"redoTree.DefaultExpandToLevel", L"3", L"3"},
                 {L"Tree.StateIconAlignMode", L"1", L"1"},
                 {L"Tree.SelectNodeByMouse", L"yes", L"yes"}};
    for (const auto& c : cases) {
      EXPECT_EQ(Set(type, c.name, c.value), S_OK) << c.name;
      EXPECT_EQ(Value(type, c.name), c.shown) << c.name;
    }
    // No tree option, nor a grid option of the grid variant, takes an expression.
    for (const auto& row : treeRows) EXPECT_EQ(Expression(type, row.name), L"(denied)") << row.name;
    if (processing == 9) {
      EXPECT_EQ(IdOf(Variable(type, L"Grid.Lines")), 394);
      EXPECT_EQ(Expression(type, L"Grid.Lines"), L"(denied)");
      EXPECT_EQ(SetExpr(type, L"Grid.Lines", L"1"), E_FAIL);
    }
    ListOf list(type, parent_);
    // The type must hold the row of the attached list itself, because the redisplay after a units
    // change goes through that kept item.
    EXPECT_EQ(static_cast<CMT_GV_TYPE_gv*>(type)->KeptItem(L"Tree.Indent"), list.Row(L"Tree.Indent"));
    // A change of units shows the indent anew.
    tree.indent = 40;
    // The indent was written straight into the definition, so the list still shows the old text
    // until the units change reads it again. RecordUnits converts nothing, hence 40 and not a
    // scaled number.
    ASSERT_EQ(Set(type, L"redoUnits", L"0"), S_OK);
    EXPECT_EQ(list.Shown(L"Tree.Indent"), L"40");
    // Puts back the values that the second pass expects to find: indent 16 and the connecting
    // lines on. The other tree settings are left as written and are checked after the loop.
    context_.units = 1;
    tree.indent = 16;
    tree.showConnectLines = 1;
  }
  EXPECT_EQ(tree.showLeafConnectLines, 1);
  EXPECT_EQ(tree.iconAlignment, 1);
  EXPECT_EQ(tree.selectNodeByMouse, 1);
  context_.tree = nullptr;
  context_.style = 0;
}

// The default expansion level's choices are 1 to the groups + 1, the stored level clamped
// into them; "Show Lines" off disables "Connect Leaf Nodes" at once.
TEST_F(GroupedReportType, TreeExpansionLevelsAndTheLeafLinesRow) {
  GvTreeDefinition tree = {};
  tree.showConnectLines = 1;
  context_.tree = &tree;
  context_.style = 8;
  ASSERT_EQ(context_.layout->data->levelCount, 1);
  const struct {
    int32_t stored;
    int32_t shown;
  } cases[] = {{5, 2}, {0, 1}, {-3, 1}, {2, 2}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    tree.defaultExpandToLevel = c.stored;
    // Cleared on each pass so that the check below can show that the clamp, although it writes to
    // the definition, does not mark the report as changed. Merely showing a report must not make
    // it ask to be saved.
    context_.modified = 0;
    IMT_TypeQuery* type = Made();
    ASSERT_NE(type, nullptr);
    ListOf list(type, parent_);
    EXPECT_EQ(tree.defaultExpandToLevel, c.shown);
    EXPECT_EQ(list.Shown(L"redoTree.DefaultExpandToLevel"), std::to_wstring(c.shown));
    EXPECT_EQ(context_.modified, 0);
    IKX_ListProperty* choices = nullptr;
    // The row has to answer the list interface, which shows that the level is offered as a choice
    // and not as a free number.
    ASSERT_EQ(list.Row(L"redoTree.DefaultExpandToLevel")
                  ->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices)),
              S_OK);
    choices->Release();
  }
  IMT_TypeQuery* type = Report(Pages(3038));
  ListOf list(type, parent_);
  EXPECT_EQ(list.Enabled(L"Tree.showleafnodeconnectLines"), 1);
  ASSERT_EQ(Set(type, L"Tree.showconnectlines", L"no"), S_OK);
  // The dependent row follows at once in the attached list, in both directions, without the list
  // being attached again.
  EXPECT_EQ(list.Enabled(L"Tree.showleafnodeconnectLines"), 0);
  ASSERT_EQ(Set(type, L"Tree.showconnectlines", L"yes"), S_OK);
  EXPECT_EQ(list.Enabled(L"Tree.showleafnodeconnectLines"), 1);
  context_.tree = nullptr;
  context_.style = 0;
}

class GridGroupedReportType : public ReportType {
 protected:
  const wchar_t* Source() override { return kGridGroupSource; }
};

// Node icons and the indent move a grid-based tree's columns: icons on and off by 16
// pixels, the indent by its change times the groups; a free-form tree's stay.
TEST_F(GridGroupedReportType, TreeOptionsShiftTheColumnsOfAGridTree) {
  GvTreeDefinition tree = {};
  context_.tree = &tree;
  // Measures the column named state, the second one of the detail band. Without it the differences
  // below would have nothing to measure, so the test stops here.
  KXDrawGob* city = Named(L"state");
  ASSERT_NE(city, nullptr);
  auto left = [&] {
    RECT rect{};
    kxDrawGetGobRect(context_.canvas, city, &rect);
    // The canvas gives the rectangle in logical units, while the shifts are stated in pixels,
    // hence the conversion before the comparison.
    return kxDrawGetLXtoPX(context_.canvas, rect.left);
  };
  const struct {
    int16_t style;
    const wchar_t* name;
    const wchar_t* value;
    int32_t moved;  // pixels
  } cases[] = {{9, L"Tree.showtreenodeicon", L"yes", 16},
               {9, L"Tree.showtreenodeicon", L"yes", 0},
               {9, L"Tree.showtreenodeicon", L"no", -16},
               {9, L"Tree.Indent", L"20", 20},
               {9, L"Tree.Indent", L"20", 0},
               {8, L"Tree.Indent", L"50", 0},
               {8, L"Tree.showtreenodeicon", L"yes", 0}};
  int32_t key = 4000;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::wstring(c.name) + L"=" + c.value + L" style " + std::to_wstring(c.style));
    context_.style = c.style;
    // A new key on each pass keeps the session from answering with the type it cached for the case
    // before, which may be of the other style.
    IMT_TypeQuery* type = Report(Pages(key++));
    const int32_t before = left();
    ASSERT_EQ(Set(type, c.name, c.value), S_OK);
    EXPECT_EQ(left() - before, c.moved);
  }
  // The free-form tree still took the value, although no column moved for it.
  EXPECT_EQ(tree.indent, 50);
  context_.tree = nullptr;
  context_.style = 0;
}

// A null place for the result has to be answered with E_POINTER before anything is made; the help
// topic is read through the property set of the type itself and not of a variable.
TEST_F(ReportType, HelpTopicAndNullArgumentsOfTheFactory) {
  IMT_TypeQuery* type = Made();
  ASSERT_NE(type, nullptr);
  IKX_PropertySet* keys = nullptr;
  ASSERT_EQ(type->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys)), S_OK);
  Text key(L"kx_help"), help;
  keys->GetPropertyAsString(key.object, help.out());
  keys->Release();
  EXPECT_EQ(help.str(), L"Gridvale_gv");
  const GV_ReportPropertyPages pages = Pages();
  EXPECT_EQ(pgvCreateReportPropertyType(&context_, nullptr, &pages, nullptr), E_POINTER);
}

// Compares the report's own rows for a plain, a label, a graph, a composite and an OLE report.
// Style 5 adds the arguments row, and style 2 goes without the two newspaper rows.
TEST_F(ReportType, RegistersTheReportsPropertiesInTheirOrder) {
  const struct {
    int16_t processing;
    bool composite, columns;
  } cases[] = {{0, false, true}, {2, false, false}, {3, false, true}, {5, true, true}, {6, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.processing);
    context_.style = c.processing;
    IMT_TypeQuery* type = Made();
    ASSERT_NE(type, nullptr);
    const std::vector<std::wstring> names = Names(type);
    // OwnRows drops the rows that a kind adds for itself, so this check covers the presence and
    // order of the shared ones. The check below on the front of the list uses the unfiltered
    // names.
    EXPECT_EQ(OwnRows(names), Expected(c.composite, c.columns));
    // The general rows come first.
    ASSERT_GE(names.size(), std::size(kGeneral));
    EXPECT_EQ(std::vector<std::wstring>(names.begin(), names.begin() + std::size(kGeneral)),
              std::vector<std::wstring>(std::begin(kGeneral), std::end(kGeneral)));
  }
  context_.style = 0;
  // Control-window mode: no painter, so no composite or newspaper rows.
  IMT_TypeQuery* window = nullptr;
  // Made without a context, so the kind falls back to the plain one with id 100. This object does
  // not go into types_, hence the explicit Release below.
  ASSERT_EQ(PGV_MTCreateGV(nullptr, nullptr, nullptr, &window), S_OK);
  int32_t system = 0;
  window->GetSystemTypeID(&system);
  EXPECT_EQ(system, 100);
  EXPECT_EQ(OwnRows(Names(window)), Expected(false, false));
  window->Release();
  EXPECT_EQ(PGV_MTCreateGV(nullptr, nullptr, nullptr, nullptr), E_POINTER);
}

// The wording of the units choices depends on a bit of the IDE mode and is settled while the type
// is made: the mode is put back before the descriptors are read, and they must still say
// "Normalized". A type made afterwards has the other wording.
TEST_F(ReportType, NormalizedUnitsWordingAndTheArgumentsGridsChoices) {
  const uint32_t mode = Ide()->mode;
  Ide()->mode |= 0x8000;
  context_.style = 5;
  // Cleared here and checked after the type is made, as making one must not mark the report as
  // changed.
  context_.modified = 0;
  IMT_TypeQuery* type = Made();
  Ide()->mode = mode;
  context_.style = 0;
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(context_.modified, 0);
  const std::wstring units = TextOf(Variable(type, L"redoUnits")->descriptor());
  EXPECT_NE(units.find(L"Items=Normalized (0)|Pixels (1)"), std::wstring::npos) << units;
  const std::wstring grid = TextOf(Variable(type, L"Nest_Arguments")->descriptor());
  const std::wstring tail = L"\tItems1=string|number|decimal|date|time|datetime";
  ASSERT_GE(grid.size(), tail.size());
  // Only the end of the descriptor is compared, so the text before the second column's choices may
  // vary. The size check comes first because substr with a start below zero would wrap round and
  // throw.
  EXPECT_EQ(grid.substr(grid.size() - tail.size()), tail) << grid;
  IMT_TypeQuery* plain = Made();
  EXPECT_NE(std::wstring(TextOf(Variable(plain, L"redoUnits")->descriptor())).find(L"Korvexstudio (0)"),
            std::wstring::npos);
}

// Writes each value through the type and reads it back, then looks at the painter's settings
// directly, so that a value kept only inside the type would be noticed.
TEST_F(ReportType, GeneralAndPrintValuesReadAndWriteThePainter) {
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  const std::wstring longName(80, L'n');
  const std::wstring printer = longName.substr(0, 63);
  // The pairs run in order on one report. "Print.Prompt" gets "yes" first and "Yes" after it, so
  // the second must really switch the flag off. Numbers are read up to the first character that is
  // no digit: "12abc" gives 12 and "x" gives 0. Names of 80 letters are cut to 31 and 63.
  const struct {
    const wchar_t* name;
    const wchar_t* value;
    const wchar_t* shown;
  } cases[] = {{L"Timer_interval", L"250", L"250"},
               {L"Print.DocumentName", longName.c_str(), L"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
               {L"Print.PrinterName", longName.c_str(), printer.c_str()},
               {L"Print.Orientation", L"1", L"1"},
               {L"Print.Paper.Size", L"9", L"9"},
               {L"Print.Paper.Source", L"14", L"14"},
               {L"Print.Prompt", L"yes", L"yes"},
               {L"Print.Prompt", L"Yes", L"no"},
               {L"Print.Default.Printer", L"yes", L"yes"},
               {L"Print.Buttons", L"yes", L"yes"},
               {L"Print.Preview.Buttons", L"yes", L"yes"},
               {L"Print.Cliptext", L"yes", L"yes"},
               {L"Print.Overrideprintjob", L"yes", L"yes"},
               {L"Print.Collate.Copies", L"no", L"no"},
               {L"Print.Preview.Outline", L"no", L"no"},
               {L"Print.Background", L"yes", L"yes"},
               {L"Print.Preview.Background", L"yes", L"yes"},
               {L"HideGrayLine", L"yes", L"yes"},
               {L"ShowBackcolorOnXp", L"yes", L"yes"},
               {L"Pointer", L"HyperLink!", L"HyperLink!"},
               {L"Pointer", L"", L""},
               {L"Print.Margin.Top", L"12abc", L"12"},
               {L"Print.Margin.Bottom", L"x", L"0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::wstring(c.name) + L"=" + c.value);
    EXPECT_EQ(Set(type, c.name, c.value), S_OK);
    EXPECT_EQ(Value(type, c.name), c.shown);
  }
  const GvReportSettings& r = context_.report;
  EXPECT_EQ(r.timerInterval, 250);
  EXPECT_EQ(std::wstring(r.documentName).size(), 31u);
  EXPECT_EQ(std::wstring(r.printerName).size(), 63u);
  EXPECT_EQ(r.paperSize, 9);
  EXPECT_EQ(r.paperSource, 14);
  EXPECT_EQ(r.canUseDefaultPrinter, 1);
  EXPECT_EQ(r.printFlags[0], 0);  // prompt, set "Yes" last
  EXPECT_EQ(r.printFlags[1], 1);
  EXPECT_EQ(r.printFlags[2], 1);
  EXPECT_EQ(r.printFlags[3], 1);
  EXPECT_EQ(r.printFlags[4], 1);
  // The zeros at 5 and 6 come from the collate and outline options, which were set to "no"; the
  // flags around them were set to "yes".
  EXPECT_EQ(r.printFlags[5], 0);
  EXPECT_EQ(r.printFlags[6], 0);
  EXPECT_EQ(r.printFlags[7], 1);
  EXPECT_EQ(r.printFlags[8], 1);
  EXPECT_EQ(r.hideGrayLine, 1);
  EXPECT_TRUE(context_.flags & GVF_BACKCOLOR_XP);
  // An empty pointer is an empty text, not a missing one.
  ASSERT_NE(context_.layout->pointer, nullptr);
  EXPECT_STREQ(context_.layout->pointer, L"");
  // Shows that writing through the type marks the report as changed, unlike making a type or
  // attaching it to a list.
  EXPECT_EQ(context_.modified, 1);
  ASSERT_EQ(Set(type, L"ShowBackcolorOnXp", L"no"), S_OK);
  EXPECT_FALSE(context_.flags & GVF_BACKCOLOR_XP);
}

// Units 2 and 3 keep thousandths, so "1.5" is stored as 1500 and shown as "1.500". Units 0 and 1
// keep whole numbers, so the same text is stored as 1. Digits past the third place are cut,
// "1.2505" giving 1250, and a product too large for 32 bits stops at INT32_MAX.
TEST_F(ReportType, MarginsFollowTheUnits) {
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  const struct {
    int16_t units;
    const wchar_t* text;
    int32_t stored;
    const wchar_t* shown;
  } cases[] = {{2, L"1.5", 1500, L"1.500"},
               {3, L"0.25", 250, L"0.250"},
               {1, L"1.5", 1, L"1"},
               {0, L"20", 20, L"20"},
               {2, L"", 0, L"0.000"},
               {2, L"1.2505", 1250, L"1.250"},
               {2, L"99999999", INT32_MAX, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_wstring(c.units) + L" " + c.text);
    // The units must be set before the text is, since they decide how it is read and how the
    // stored number is shown.
    context_.units = c.units;
    ASSERT_EQ(Set(type, L"Print.Margin.Left", c.text), S_OK);
    EXPECT_EQ(context_.report.marginLeft, c.stored);
    if (c.shown) {
      EXPECT_EQ(Value(type, L"Print.Margin.Left"), c.shown);
    }
  }
  context_.units = 2;
  // Stored directly, without a text, to check the way from number to text alone.
  context_.report.marginRight = 1250;
  EXPECT_EQ(Value(type, L"Print.Margin.Right"), L"1.250");
  context_.units = 1;
}

// The user's decimal separator of the profile, put back as it was when the test ends, also
// when the user had none.
class DecimalSeparatorKept {
 public:
  DecimalSeparatorKept() {
    wchar_t read[16] = {};
    // The default is a line feed, which an entry of the profile cannot hold, so getting it back
    // means that the user has no entry. An empty entry is thereby told apart from a missing one.
    GetProfileStringW(L"intl", L"sDecimal", L"\n", read, 16);
    had_ = std::wcscmp(read, L"\n") != 0;
    if (had_) kept_ = read;
  }
  // A null value makes WriteProfileString delete the entry, which is the right way back for a user
  // who had none. Writing an empty text would leave an entry behind.
  ~DecimalSeparatorKept() { WriteProfileStringW(L"intl", L"sDecimal", had_ ? kept_.c_str() : nullptr); }
  // A copy would write the setting back a second time, perhaps after someone else had changed it,
  // so copying is ruled out.
  DecimalSeparatorKept(const DecimalSeparatorKept&) = delete;
  DecimalSeparatorKept& operator=(const DecimalSeparatorKept&) = delete;

 private:
  bool had_ = false;
  std::wstring kept_;
};

// Mended: a measure is shown with the user's decimal separator and read back with it too;
// the shown "1,250" read as 1 before. The user's own separator is there again afterwards.
TEST_F(ReportType, MeasuresReadTheUsersDecimalSeparator) {
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  wchar_t before[16] = {};
  GetProfileStringW(L"intl", L"sDecimal", L"\n", before, 16);
  {
    // Must be made before the first write to the profile, since its constructor reads what is to
    // be put back. The inner block ends its life before the last read of the test, which can then
    // compare the setting with the one from the start.
    DecimalSeparatorKept kept;
    context_.units = 2;
    context_.report.marginLeft = 1250;
    WriteProfileStringW(L"intl", L"sDecimal", L",");
    EXPECT_EQ(Value(type, L"Print.Margin.Left"), L"1,250");
    ASSERT_EQ(Set(type, L"Print.Margin.Left", L"1,250"), S_OK);
    EXPECT_EQ(context_.report.marginLeft, 1250);
    // A point is still taken as the decimal sign while the user's separator is a comma: "2.5"
    // gives 2500.
    ASSERT_EQ(Set(type, L"Print.Margin.Left", L"2.5"), S_OK);
    EXPECT_EQ(context_.report.marginLeft, 2500);
    WriteProfileStringW(L"intl", L"sDecimal", L".");
    EXPECT_EQ(Value(type, L"Print.Margin.Left"), L"2.500");
    context_.units = 1;
  }
  wchar_t after[16] = {};
  GetProfileStringW(L"intl", L"sDecimal", L"\n", after, 16);
  EXPECT_STREQ(after, before);
}

// Sets the background values one by one and then reads the whole record from the canvas, which
// shows that the type writes them there. The angle is set twice, with 40000 last: it is cut to 16
// signed bits, 40000 - 65536 = -25536. The repetition count of 70000 comes back whole, so it is
// not cut that way.
TEST_F(ReportType, BackgroundValuesGoToTheCanvasRecord) {
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  const struct {
    const wchar_t* name;
    const wchar_t* value;
    const wchar_t* shown;
  } cases[] = {{L"brushmode", L"3", L"3"},
               {L"Color", L"255", L"255"},
               {L"transparency", L"40", L"40"},
               {L"gradient.color", L"65280", L"65280"},
               {L"gradient.transparency", L"10", L"10"},
               {L"gradient.angle", L"45", L"45"},
               {L"gradient.focus", L"20", L"20"},
               {L"gradient.scale", L"30", L"30"},
               {L"gradient.spread", L"60", L"60"},
               {L"gradient.repetition.mode", L"1", L"1"},
               {L"gradient.repetition.count", L"70000", L"70000"},
               {L"gradient.repetition.length", L"123456", L"123456"},
               {L"picture.file", L"C:\\pics\\back.bmp", L"C:\\pics\\back.bmp"},
               {L"picture.mode", L"5", L"5"},
               {L"picture.scale.x", L"150", L"150"},
               {L"picture.scale.y", L"50", L"50"},
               {L"picture.clip.left", L"1", L"1"},
               {L"picture.clip.right", L"2", L"2"},
               {L"picture.clip.top", L"3", L"3"},
               {L"picture.clip.bottom", L"4", L"4"},
               {L"picture.transparency", L"70", L"70"},
               {L"gradient.angle", L"40000", L"-25536"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Set(type, c.name, c.value), S_OK);
    EXPECT_EQ(Value(type, c.name), c.shown);
  }
  KXDrawBackground b{};
  kxDrawGetCanvasBackground(context_.canvas, &b);
  EXPECT_EQ(b.brushMode, 3);
  EXPECT_EQ(b.color, 255u);
  EXPECT_EQ(b.transparency, 40);
  EXPECT_EQ(b.gradientColor, 65280u);
  EXPECT_EQ(b.gradientTransparency, 10);
  EXPECT_EQ(b.gradientAngle, -25536);
  EXPECT_EQ(b.gradientFocus, 20);
  EXPECT_EQ(b.gradientScale, 30);
  EXPECT_EQ(b.gradientSpread, 60);
  EXPECT_EQ(b.gradientRepetitionMode, 1);
  EXPECT_EQ(b.gradientRepetitionCount, 70000);
  EXPECT_EQ(b.gradientRepetitionLength, 123456);
  EXPECT_STREQ(b.pictureFile, L"C:\\pics\\back.bmp");
  EXPECT_EQ(b.pictureMode, 5);
  EXPECT_EQ(b.pictureScaleX, 150);
  EXPECT_EQ(b.pictureScaleY, 50);
  EXPECT_EQ(b.pictureClipLeft, 1);
  EXPECT_EQ(b.pictureClipRight, 2);
  EXPECT_EQ(b.pictureClipTop, 3);
  EXPECT_EQ(b.pictureClipBottom, 4);
  EXPECT_EQ(b.pictureTransparency, 70);
  // The canvas answers the same color as its own background color. The mask leaves the three color
  // bytes and drops whatever is in the top byte.
  EXPECT_EQ(kxDrawGetBkColor(context_.canvas) & 0xFFFFFF, 255u);
}

// Reading an expression is denied for every id of the table, known or not, and leaves the result
// null. Writing differs by id: some are denied, while others answer S_OK and the text goes
// nowhere, as with the unknown id 9999.
TEST_F(ReportType, ExpressionsAreRefusedOrIgnored) {
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  Text expression(L"1");
  const struct {
    int32_t id;
    HRESULT set;
  } cases[] = {{256, E_ACCESSDENIED}, {261, S_OK}, {262, S_OK},           {263, S_OK},           {264, E_ACCESSDENIED},
               {265, S_OK},           {267, S_OK}, {277, E_ACCESSDENIED}, {281, E_ACCESSDENIED}, {362, E_ACCESSDENIED},
               {363, S_OK},           {364, S_OK}, {369, E_ACCESSDENIED}, {382, E_ACCESSDENIED}, {393, S_OK},
               {394, S_OK},           {9999, S_OK}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Text out;
    EXPECT_EQ(type->GetPropertyExpression(c.id, out.out()), E_ACCESSDENIED);
    EXPECT_EQ(out.object, nullptr);
    EXPECT_EQ(type->SetPropertyExpression(c.id, expression.object), c.set);
  }
  // Ids no group takes answer S_OK without a value.
  Text none;
  EXPECT_EQ(type->GetPropertyValue(9999, none.out()), S_OK);
  EXPECT_EQ(none.object, nullptr);
  EXPECT_EQ(type->SetPropertyValue(9999, expression.object), S_OK);
}

// With a list attached the width rules read the count and the width from the list's rows, so the
// test puts both there with Show before it calls Set, as typing into the list would.
TEST_F(ReportType, NewspaperColumnsTakeTheObjectsExtentAsWidth) {
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  const int32_t extent = kxDrawGetGobMaxX(context_.canvas);
  ASSERT_GT(extent, 0);
  ListOf list(type, parent_);
  ASSERT_NE(list.list, nullptr);
  // Three columns while the width is 0: the width becomes the extent.
  list.Show(L"Print.Columns", L"3");
  ASSERT_EQ(Set(type, L"Print.Columns", L"3"), S_OK);
  EXPECT_EQ(context_.report.printColumns, 3);
  EXPECT_EQ(context_.report.printColumnsWidth, extent);
  EXPECT_EQ(list.Shown(L"Print.Columns.Width"), std::to_wstring(extent));
  // A width of 0 with several columns is refused and the extent is put in its place.
  context_.report.printColumnsWidth = 17;
  EXPECT_EQ(Set(type, L"Print.Columns.Width", L"0"), E_FAIL);
  EXPECT_EQ(context_.report.printColumnsWidth, extent);
  // One column while the width is 0: the width stays 0.
  ASSERT_EQ(Set(type, L"Print.Columns.Width", L"0"), E_FAIL);
  list.Show(L"Print.Columns", L"1");
  // Stored width and shown width are both brought to 0, and the shown count is already 1. The
  // rules would otherwise see several columns or an old width and put the extent in.
  context_.report.printColumnsWidth = 0;
  list.Show(L"Print.Columns.Width", L"0");
  ASSERT_EQ(Set(type, L"Print.Columns", L"1"), S_OK);
  EXPECT_EQ(context_.report.printColumns, 1);
  EXPECT_EQ(context_.report.printColumnsWidth, 0);
  // With one column a width of 0 is a proper value and is taken, unlike the refusal above with
  // three.
  ASSERT_EQ(Set(type, L"Print.Columns.Width", L"0"), S_OK);
  ASSERT_EQ(Set(type, L"Print.Columns.Width", L"120"), S_OK);
  EXPECT_EQ(context_.report.printColumnsWidth, 120);
  EXPECT_EQ(list.Shown(L"Print.Columns.Width"), L"120");
}

// Mended: a width below one unit is a width: with units 2 "0.500" is half an inch, which
// the check for a width of 0 took for none.
TEST_F(ReportType, NewspaperWidthBelowOneUnitIsKept) {
  context_.units = 2;
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  ListOf list(type, parent_);
  list.Show(L"Print.Columns", L"2");
  ASSERT_EQ(Set(type, L"Print.Columns.Width", L"0.500"), S_OK);
  EXPECT_EQ(context_.report.printColumnsWidth, 500);
  EXPECT_EQ(list.Shown(L"Print.Columns.Width"), L"0.500");
  // The count keeps a width that shows as "0.500".
  ASSERT_EQ(Set(type, L"Print.Columns", L"3"), S_OK);
  EXPECT_EQ(context_.report.printColumnsWidth, 500);
  context_.units = 1;
}

// Mended: without a list the width rules read the stored count and width, so that several
// columns never keep a width of 0 (a source the report compiler refuses).
TEST_F(ReportType, NewspaperColumnsWithoutAListKeepAWidth) {
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  const int32_t extent = kxDrawGetGobMaxX(context_.canvas);
  ASSERT_EQ(Set(type, L"Print.Columns", L"2"), S_OK);
  EXPECT_EQ(context_.report.printColumns, 2);
  EXPECT_EQ(context_.report.printColumnsWidth, extent);
  EXPECT_EQ(Set(type, L"Print.Columns.Width", L"0"), E_FAIL);
  EXPECT_EQ(context_.report.printColumnsWidth, extent);
  ASSERT_EQ(Set(type, L"Print.Columns.Width", L"40"), S_OK);
  ASSERT_EQ(Set(type, L"Print.Columns", L"4"), S_OK);
  EXPECT_EQ(context_.report.printColumnsWidth, 40);
  ASSERT_EQ(Set(type, L"Print.Columns", L"1"), S_OK);
  ASSERT_EQ(Set(type, L"Print.Columns.Width", L"0"), S_OK);
  EXPECT_EQ(context_.report.printColumnsWidth, 0);
}

// The measures are written behind the list's back, so its rows are out of date until the change of
// units reads them anew. As nothing is converted, the stored 7 shows as "0.007" and 3500 as
// "3.500".
TEST_F(ReportType, UnitsChangeShowsTheMeasuresInTheNewUnits) {
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  ListOf list(type, parent_);
  context_.report.marginLeft = 1250;
  context_.report.marginRight = 500;
  context_.report.marginTop = 2000;
  context_.report.marginBottom = 7;
  context_.report.printColumnsWidth = 3500;
  ASSERT_EQ(Set(type, L"redoUnits", L"2"), S_OK);
  EXPECT_EQ(context_.units, 2);
  EXPECT_EQ(list.Shown(L"Print.Margin.Left"), L"1.250");
  EXPECT_EQ(list.Shown(L"Print.Margin.Right"), L"0.500");
  EXPECT_EQ(list.Shown(L"Print.Margin.Top"), L"2.000");
  EXPECT_EQ(list.Shown(L"Print.Margin.Bottom"), L"0.007");
  EXPECT_EQ(list.Shown(L"Print.Columns.Width"), L"3.500");
  EXPECT_EQ(Value(type, L"redoUnits"), L"2");
}

// A label report shows its four label measures anew in place of the newspaper width. The rows are
// added and handed to KeepItem by hand, because the redisplay goes through the kept items.
TEST_F(ReportType, UnitsChangeOfALabelReportShowsTheLabelMeasures) {
  context_.style = 2;
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  ListOf list(type, parent_);
  for (const wchar_t* name :
       {L"Label.Width", L"Label.Height", L"Label.Rows.Spacing", L"Label.Columns.Spacing", L"Print.Columns.Width"}) {
    list.Add(name);
    static_cast<CMT_GV_TYPE_gv*>(type)->KeepItem(list.list, name);
  }
  context_.report.labelWidth = 2500;
  context_.report.labelHeight = 1000;
  context_.report.labelRowsSpacing = 125;
  context_.report.labelColumnsSpacing = 0;
  context_.report.printColumnsWidth = 3500;
  // A marker text: a redisplay of this row would replace it with "3.500", so finding it unchanged
  // proves that the label kind leaves the row alone.
  list.Show(L"Print.Columns.Width", L"untouched");
  ASSERT_EQ(Set(type, L"redoUnits", L"3"), S_OK);
  EXPECT_EQ(list.Shown(L"Label.Width"), L"2.500");
  EXPECT_EQ(list.Shown(L"Label.Height"), L"1.000");
  EXPECT_EQ(list.Shown(L"Label.Rows.Spacing"), L"0.125");
  EXPECT_EQ(list.Shown(L"Label.Columns.Spacing"), L"0.000");
  EXPECT_EQ(list.Shown(L"Print.Columns.Width"), L"untouched");
  context_.style = 0;
  context_.units = 1;
}

TEST_F(ReportType, PaperSizesAreTheFortyTwoChoices) {
  // Set before the list is attached, as the row's value is taken from the painter at that moment.
  context_.report.paperSize = 9;
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  ListOf list(type, parent_);
  EXPECT_EQ(list.Shown(L"Print.Paper.Size"), L"9");
  // The item takes exactly the values of its choices: 0 to 41.
  auto taken = [&] {
    std::wstring values;
    for (int n = -1; n <= 43; ++n) {
      list.Show(L"Print.Paper.Size", std::to_wstring(n).c_str());
      if (list.Shown(L"Print.Paper.Size") == std::to_wstring(n))
        values += (values.empty() ? L"" : L"|") + std::to_wstring(n);
    }
    return values;
  };
  std::wstring expected;
  for (int n = 0; n < 42; ++n) expected += (n ? L"|" : L"") + std::to_wstring(n);
  EXPECT_EQ(taken(), expected);
  // Attached again, the choices are the same.
  type->AttachPropertyList(list.list, 0);
  EXPECT_EQ(list.Shown(L"Print.Paper.Size"), L"9");
  EXPECT_EQ(taken(), expected);
  // The texts the choices are made of.
  const struct {
    int number;
    const wchar_t* text;
  } texts[] = {{0, L"Default (0)"},
               {9, L"A4 210 x 297 mm (9)"},
               {24, L"C size sheet (24)"},
               {36, L"Envelope 110 x 230 mm (36)"},
               {41, L"German Legal Fanfold 8 1/2 x 13 in (41)"}};
  for (const auto& t : texts) {
    wchar_t text[128] = L"";
    // The texts lie in the string table in the order of their numbers, starting at 3659, so size 9
    // is string 3668. A string put in between would shift every later size.
    LoadStringW(kxgvd::Module(), static_cast<UINT>(3659 + t.number), text, 128);
    EXPECT_STREQ(text, t.text);
  }
}

TEST_F(ReportType, GrayLineSwitchIsDisabledWithoutGroups) {
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  ListOf list(type, parent_);
  // The source has no group, and the switch is turned off in the attached list.
  EXPECT_EQ(list.Enabled(L"HideGrayLine"), 0);
  // A graph report keeps no gray-line item and leaves it as it is.
  context_.style = 3;
  IMT_TypeQuery* graph = Made();
  ListOf graphList(graph, parent_);
  EXPECT_EQ(graphList.Enabled(L"HideGrayLine"), 1);
  EXPECT_EQ(static_cast<CMT_GV_TYPE_gv*>(graph)->KeptItem(L"HideGrayLine"), nullptr);
  EXPECT_NE(static_cast<CMT_GV_TYPE_gv*>(graph)->KeptItem(L"Print.Paper.Size"), nullptr);
  context_.style = 0;
}

TEST_F(GroupedReportType, GrayLineSwitchStaysEnabledWithGroups) {
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  ListOf list(type, parent_);
  EXPECT_EQ(list.Enabled(L"HideGrayLine"), 1);
}

// A text is read as pairs of name and type word, and a pair without a name or with an unknown word
// is left out: "a|number|b|money|c|date" keeps a and c. Blanks before a field are dropped but
// those after it stay, so "  x | time" gives the name "x " with its blank. Type words must match
// in case, hence "Time" is left out.
TEST_F(ReportType, CompositeArgumentsAreReadAndWrittenAsPairs) {
  context_.style = 5;
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(Value(type, L"Nest_Arguments"), L"a|number|b|string");
  const struct {
    const wchar_t* text;
    const wchar_t* shown;  // null: no value
    int count;
  } cases[] = {{L"a|number|b|money|c|date", L"a|number|c|date", 2},
               {L"|number", nullptr, 0},
               {L"  x | time|y|datetime", L"x |time|y|datetime", 2},
               {L"d|decimal|s|string|t|Time", L"d|decimal|s|string", 2},
               {L"lonely", nullptr, 0},
               {L"n|number|", L"n|number", 1},
               {L"", nullptr, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(Set(type, L"Nest_Arguments", c.text), S_OK);
    // Fetched again after every Set, because the list belongs to the layout and setting a text
    // replaces it; a pointer from an earlier pass may be dead.
    GvArgumentList* list = context_.layout->data->arguments;
    if (c.count) {
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->count, c.count);
    }
    // "-" is what the helper Value gives when the property has no value, which differs from an
    // empty text.
    EXPECT_EQ(Value(type, L"Nest_Arguments"), c.shown ? c.shown : L"-");
    // A list without entries is let go: the next read answers no value again.
    if (!c.count) {
      EXPECT_EQ(context_.layout->data->arguments, nullptr);
      EXPECT_EQ(Value(type, L"Nest_Arguments"), L"-");
    }
  }
  ASSERT_EQ(Set(type, L"Nest_Arguments", L"a|number|c|date"), S_OK);
  GvArgumentList* list = context_.layout->data->arguments;
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->entries[0].name, L"a");
  EXPECT_EQ(list->entries[0].type, GV_ARGUMENT_NUMBER);
  EXPECT_STREQ(list->entries[1].name, L"c");
  EXPECT_EQ(list->entries[1].type, GV_ARGUMENT_DATE);
  // Set by the write, so that the rest of the painter can tell that the arguments are no longer
  // those of the loaded source.
  EXPECT_EQ(context_.layout->data->argumentsChanged, 1);
  context_.style = 0;
}

// Mended: the list has room for every pair of the text; room for the old count plus two
// was written past by a longer text.
TEST_F(ReportType, ArgumentsTakeEveryPairOfALongText) {
  context_.style = 5;
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  std::wstring text;
  for (int n = 0; n < 60; ++n) text += (n ? L"|" : L"") + std::wstring(L"arg") + std::to_wstring(n) + L"|number";
  ASSERT_EQ(Set(type, L"Nest_Arguments", text.c_str()), S_OK);
  GvArgumentList* list = context_.layout->data->arguments;
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 60);
  EXPECT_GE(list->capacity, list->count);
  EXPECT_STREQ(list->entries[59].name, L"arg59");
  EXPECT_EQ(Value(type, L"Nest_Arguments"), text);
  context_.style = 0;
}

// Works on the cutter alone, without a painter. The cursor moves past the pipe, or becomes null
// when the text has ended. A field too long for the buffer is cut to the capacity less one, and
// its remainder is skipped: "abcdef|x" with room for 4 gives "abc" and goes on at "x".
TEST(ReportArguments, NextPipeFieldCutsAndMoves) {
  const struct {
    const wchar_t* text;
    size_t capacity;
    const wchar_t* field;
    const wchar_t* rest;  // null: the cursor ends
  } cases[] = {{L"abc|def", 40, L"abc", L"def"}, {L"|def", 40, L"", L"def"},      {L"   abc", 40, L"abc", nullptr},
               {L"abcdef|x", 4, L"abc", L"x"},   {L"abcdef", 4, L"abc", nullptr}, {L"", 40, L"", nullptr},
               {L"  |x", 40, L"", L"x"},         {L"a b |c", 40, L"a b ", L"c"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    wchar_t buffer[40];
    // Filled with a sign that no case contains, so a missing terminator or a buffer left unwritten
    // cannot pass for the expected field, above all where that field is empty.
    wmemset(buffer, L'#', 40);
    const wchar_t* cursor = c.text;
    pgvNextPipeField(&cursor, buffer, c.capacity);
    EXPECT_STREQ(buffer, c.field);
    if (c.rest) {
      EXPECT_STREQ(cursor, c.rest);
    } else {
      EXPECT_EQ(cursor, nullptr);
    }
  }
  // A null cursor leaves the buffer as it is.
  wchar_t kept[4] = L"old";
  const wchar_t* none = nullptr;
  pgvNextPipeField(&none, kept, 4);
  EXPECT_STREQ(kept, L"old");
  // The words are passed in by the caller. The comparison is exact, so "Number", an empty text and
  // an unknown word all give 0.
  const GvArgumentWords words = {{L"string", L"number", L"decimal", L"date", L"time", L"datetime"}};
  const struct {
    const wchar_t* text;
    int code;
  } types[] = {{L"number", GV_ARGUMENT_NUMBER},
               {L"decimal", GV_ARGUMENT_DECIMAL},
               {L"string", GV_ARGUMENT_STRING},
               {L"date", GV_ARGUMENT_DATE},
               {L"time", GV_ARGUMENT_TIME},
               {L"datetime", GV_ARGUMENT_DATETIME},
               {L"Number", 0},
               {L"", 0},
               {L"money", 0}};
  for (const auto& t : types) {
    const wchar_t* cursor = t.text;
    EXPECT_EQ(ArgumentTypeCode(&cursor, words), t.code) << t.text;
  }
}

// Feeds the parser random mixtures of pipes, blanks, names and type words and checks what must
// hold for any text: the count stays within the capacity, names are neither empty nor longer than
// 39 characters, and the type codes lie in their range.
TEST_F(ReportType, ArgumentParserFuzz) {
  const GvArgumentWords words = {{L"string", L"number", L"decimal", L"date", L"time", L"datetime"}};
  // The fixed seed gives the same texts on each run, so a failing round can be repeated.
  std::mt19937 random(58);
  const wchar_t* const pieces[] = {L"|",    L"||",       L" ",        L"a",  L"name",   L"number",
                                   L"date", L"datetime", L"x|string", L"\t", L"\x00e9", L"decimal|"};
  for (int round = 0; round < 2000; ++round) {
    std::wstring text;
    const int parts = static_cast<int>(random() % 40);
    for (int n = 0; n < parts; ++n) {
      // Runs of up to 199 equal letters go well past the 39 characters a name may have, which
      // tries the cutting of long fields.
      if (random() % 10 == 0) text += std::wstring(random() % 200, static_cast<wchar_t>(L'a' + random() % 26));
      else text += pieces[random() % (sizeof pieces / sizeof *pieces)];
    }
    GvArgumentList* list = ParseArguments(&context_, text.c_str(), words);
    // The parser gives a list even when the text holds no valid pair; dropping an empty list is
    // left to the code that stores it.
    ASSERT_NE(list, nullptr);
    ASSERT_LE(list->count, list->capacity);
    for (int n = 0; n < list->count; ++n) {
      ASSERT_NE(list->entries[n].name, nullptr);
      ASSERT_GT(wcslen(list->entries[n].name), 0u);
      ASSERT_LE(wcslen(list->entries[n].name), 39u);
      ASSERT_GE(list->entries[n].type, GV_ARGUMENT_NUMBER);
      ASSERT_LE(list->entries[n].type, GV_ARGUMENT_TIME);
    }
    wchar_t* formatted = FormatArguments(&context_, list, words);
    ASSERT_NE(formatted, nullptr);
    // What the format writes reads back to the same list.
    GvArgumentList* again = ParseArguments(&context_, formatted, words);
    ASSERT_NE(again, nullptr);
    // Formatting writes kept pairs only, so reading the text back must lose none of them. This
    // fails if a name could hold a pipe or begin with a blank.
    ASSERT_EQ(again->count, list->count) << formatted;
    // The text comes from the context's pool and goes back there, while the lists have their own
    // function for freeing. Both lists are freed on each round, as the loop runs 2000 times.
    KcPoolFree(context_.pool, formatted);
    pgvFreeArgumentList(&context_, again);
    pgvFreeArgumentList(&context_, list);
  }
}

// Throws empty, negative, overflowing, very long and non-Latin texts at each row and accepts only
// success or a plain refusal. Style 8 with a tree is chosen so that the tree options are among the
// rows.
TEST_F(ReportType, EveryPropertyTakesAnyText) {
  GvTreeDefinition tree = {};
  context_.tree = &tree;
  context_.style = 8;
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  ListOf list(type, parent_);
  std::mt19937 random(181);
  const std::wstring texts[] = {L"",
                                L"-1",
                                L"2147483648",
                                L"-99999999999",
                                L"1.5e308",
                                L"yes",
                                L"a|number|b",
                                std::wstring(3000, L'9'),
                                std::wstring(600, L'|'),
                                L"\x00e9\x4e2d\x6587"};
  const std::vector<std::wstring> names = Names(type);
  for (int round = 0; round < 3; ++round)
    for (const std::wstring& name : names) {
      const std::wstring& text = texts[random() % std::size(texts)];
      const HRESULT result = Set(type, name.c_str(), text.c_str());
      // E_FAIL is a regular answer here, for example for a newspaper width of 0 with several
      // columns.
      EXPECT_TRUE(result == S_OK || result == E_FAIL) << name.c_str();
      // The result is dropped on purpose: the point is that a value can be read back at all after
      // any text was written.
      Value(type, name.c_str());
    }
  // The long texts must not have run past the fixed name buffers of the settings, which hold 31
  // and 63 characters.
  EXPECT_LE(wcslen(context_.report.documentName), 31u);
  EXPECT_LE(wcslen(context_.report.printerName), 63u);
  context_.tree = nullptr;
  context_.style = 0;
}

// The dialog is replaced by an answerer that notes what it was asked in g_told and replies from
// g_answers. The command opens it only for the arguments row and only while the mode bit 0x10000
// is set.
TEST_F(ReportType, ArgumentsCommandOpensTheDialogInTheReducedPainterOnly) {
  context_.style = 5;
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  ListOf list(type, parent_);
  IKX_Property* row = list.Row(L"Nest_Arguments");
  ASSERT_NE(row, nullptr);
  KcSetDialogAnswerer(painter_tests::Answer, nullptr);
  painter_tests::g_told.clear();
  // Not used up by the first command, which asks nothing, so the same answer is still there for
  // the second.
  painter_tests::g_answers = {L"q|date"};
  // Without the reduced painter mode the command does nothing.
  EXPECT_EQ(type->OnPropertyCommand(list.list, row, 0, 0, 0), S_OK);
  EXPECT_TRUE(painter_tests::g_told.empty());
  const uint32_t mode = Ide()->mode;
  Ide()->mode |= 0x10000;
  EXPECT_EQ(type->OnPropertyCommand(list.list, row, 0, 0, 0), S_OK);
  ASSERT_EQ(painter_tests::g_told.size(), 1u);
  // The dialog receives the arguments as they are at that moment, in the same pipe form in which
  // the row shows them.
  EXPECT_EQ(painter_tests::g_told[0], L"retrieval-arguments a|number|b|string");
  EXPECT_EQ(list.Shown(L"Nest_Arguments"), L"q|date");
  GvArgumentList* arguments = context_.layout->data->arguments;
  ASSERT_NE(arguments, nullptr);
  ASSERT_EQ(arguments->count, 1);
  EXPECT_STREQ(arguments->entries[0].name, L"q");
  EXPECT_EQ(arguments->entries[0].type, GV_ARGUMENT_DATE);
  // A cancelled dialog changes nothing; another item is not the arguments grid.
  painter_tests::g_answers = {L"-"};
  EXPECT_EQ(type->OnPropertyCommand(list.list, row, 0, 0, 0), S_OK);
  EXPECT_EQ(context_.layout->data->arguments->count, 1);
  EXPECT_EQ(type->OnPropertyCommand(list.list, list.Row(L"Pointer"), 0, 0, 0), S_OK);
  // Two in total: the accepted dialog and the cancelled one. Neither the command without the mode
  // bit nor the one on the Pointer row asked anything.
  EXPECT_EQ(painter_tests::g_told.size(), 2u);
  Ide()->mode = mode;
  // The answerer and the mode outlive the fixture's own objects, so both are put back here; later
  // tests would otherwise get canned answers.
  KcSetDialogAnswerer(nullptr, nullptr);
  context_.style = 0;
}

// One key gives the same object until it is dropped, and another key gives another object.
// Publishing sends one KXN_SHOW_OBJECT and leaves the cached type in place.
TEST_F(ReportType, SessionCachesTheTypePerKeyAndPublishesIt) {
  IMT_TypeQuery* first = Report(Pages(3030));
  IMT_TypeQuery* again = Report(Pages(3030));
  IMT_TypeQuery* other = Report(Pages(3031));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_EQ(session_->IsSessionObject(first), S_OK);
  EXPECT_EQ(session_->IsSessionObject(Made()), S_FALSE);
  const GV_ReportPropertyPages pages = Pages(3030);
  // The session forgets the type, but types_ still holds it. The pointer first therefore stays
  // usable for the next check, and the new type cannot turn up at the same address.
  pgvDropReportType(&context_, &pages);
  EXPECT_EQ(session_->IsSessionObject(first), S_FALSE);
  IMT_TypeQuery* made = Report(Pages(3030));
  EXPECT_NE(made, first);
  const int before = ShowObjectCount();
  EXPECT_EQ(pgvPublishReportType(&context_, 0, &pages), 0);
  EXPECT_EQ(ShowObjectCount(), before + 1);
  EXPECT_EQ(Report(Pages(3030)), made);
  // A graph report is made as the graph-only kind.
  context_.style = 3;
  // The session makes the joined graph-only kind for style 3, while the factory called directly
  // makes the plain report kind for it, as the check on Made below shows.
  IMT_TypeQuery* graph = Report(Pages(3032));
  ASSERT_NE(graph, nullptr);
  EXPECT_NE(dynamic_cast<CMT_GV_GRAPHONLY_TYPE*>(graph), nullptr);
  int32_t system = 0;
  graph->GetSystemTypeID(&system);
  EXPECT_EQ(system, 104);
  EXPECT_EQ(dynamic_cast<CMT_GV_GRAPHONLY_TYPE*>(Made()), nullptr);
  EXPECT_EQ(pgvGraphOnlyPropertyChanged(nullptr, nullptr, nullptr, 0), E_POINTER);
  context_.style = 0;
  EXPECT_EQ(session_->GetReportType(&context_, 0, nullptr, nullptr), E_POINTER);
}

// A change to one of these rows is not carried out at once but posted to the painter window, since
// carrying it out replaces the very type that is being called. The type is told which row changed
// by comparing it with its kept items, so each row is added and kept first.
TEST_F(ReportType, ChangedFormatItemsPostTheirPageStateMessages) {
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  auto* report = static_cast<CMT_GV_TYPE_gv*>(type);
  ListOf list(type, parent_);
  const struct {
    const wchar_t* item;
    UINT message;
  } cases[] = {{L"WebGV", 4080}, {L"JSGEN", 4081}, {L"Export", 3252}, {L"Import", 3253}, {L"Export.PDF.Method", 3335}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    IKX_Property* row = list.Add(c.item);
    ASSERT_EQ(report->KeepItem(list.list, c.item), row);
    EXPECT_EQ(type->OnPropertyChanged(list.list, row, 0), S_OK);
    MSG message = {};
    ASSERT_TRUE(PeekMessageW(&message, parent_, 3000, 5000, PM_REMOVE));
    EXPECT_EQ(message.message, c.message);
    // The message carries bare pointers to the type and the row, so both have to live until it has
    // been handled. Here it is taken out of the queue at once and not run.
    EXPECT_EQ(message.wParam, reinterpret_cast<WPARAM>(type));
    EXPECT_EQ(message.lParam, reinterpret_cast<LPARAM>(row));
  }
  // Other items post nothing.
  EXPECT_EQ(type->OnPropertyChanged(list.list, list.Row(L"Pointer"), 0), S_OK);
  EXPECT_EQ(type->OnPropertyChanged(list.list, list.Row(L"ShowBackcolorOnXp"), 0), S_OK);
  EXPECT_EQ(type->OnPropertyChanged(list.list, nullptr, 0), S_OK);
  // A null row is also answered with S_OK above, and the empty queue here covers all three calls.
  MSG none = {};
  EXPECT_FALSE(PeekMessageW(&none, parent_, 3000, 5000, PM_REMOVE));
}

// The view window's WM_SETREDRAW calls.
std::vector<WPARAM> g_redraws;
// Holds the window procedure that was there before; CountRedraws hands each message on to it, so
// it must be set before the window gets its next message.
WNDPROC g_viewProc = nullptr;
LRESULT CALLBACK CountRedraws(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETREDRAW) g_redraws.push_back(wparam);
  // CallWindowProc is needed and not a direct call, because the value that SetWindowLongPtr
  // returns may be a handle to a procedure and not its address.
  return CallWindowProcW(g_viewProc, window, message, wparam, lparam);
}

// Hooks the view window and counts the redraw messages that a change of the backcolor row causes.
// Styles 0 and 5 have one, while the grid, label and OLE kinds have none.
TEST_F(ReportType, BackcolorSwitchRedrawsTheViewOfThePlainKindOnly) {
  g_viewProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountRedraws)));
  const struct {
    int16_t processing;
    size_t redraws;
  } cases[] = {{0, 1}, {5, 1}, {1, 0}, {2, 0}, {6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.processing);
    context_.style = c.processing;
    IMT_TypeQuery* type = Made();
    ASSERT_NE(type, nullptr);
    ListOf list(type, parent_);
    g_redraws.clear();
    EXPECT_EQ(type->OnPropertyChanged(list.list, list.Row(L"ShowBackcolorOnXp"), 0), S_OK);
    EXPECT_EQ(g_redraws.size(), c.redraws);
    // Guards the access to the first entry, as the list is empty for the kinds that do not redraw.
    // The 1 says that redrawing is turned on.
    if (!g_redraws.empty()) {
      EXPECT_EQ(g_redraws[0], 1u);
    }
    // The OLE kind posts nothing either.
    IKX_Property* row = list.Add(L"Export");
    static_cast<CMT_GV_TYPE_gv*>(type)->KeepItem(list.list, L"Export");
    type->OnPropertyChanged(list.list, row, 0);
    MSG message = {};
    // Takes the message out as well as testing for it, so nothing is left over that the next case
    // could mistake for its own. Only style 6 posts none.
    EXPECT_EQ(PeekMessageW(&message, parent_, 3252, 3252, PM_REMOVE) != 0, c.processing != 6);
  }
  // The old procedure goes back before the fixture takes the window down, so no later message
  // passes through the counting one.
  SetWindowLongPtrW(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_viewProc));
  context_.style = 0;
}

// Follows a change the whole way: the row's new value, the posted step, its delivery, and a new
// type published under the same key. The new type carries the changed page state, and the undo
// history is empty afterwards, since its entries belong to the type that was replaced.
TEST_F(ReportType, PageStateChangePublishesANewTypeWithTheUndoHistoryCleared) {
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  auto* report = static_cast<CMT_GV_TYPE_gv*>(type);
  ListOf list(type, parent_);
  const struct {
    const wchar_t* item;
    const wchar_t* value;
    // A pointer to the field lets one loop check that each row changes its own part of the page
    // state.
    int32_t GV_ReportPropertyPages::*field;
  } cases[] = {{L"WebGV", L"4", &GV_ReportPropertyPages::webFormat},
               {L"JSGEN", L"1", &GV_ReportPropertyPages::scriptFormat},
               {L"Export", L"1", &GV_ReportPropertyPages::exportFormat},
               {L"Import", L"3", &GV_ReportPropertyPages::importFormat},
               {L"Export.PDF.Method", L"1", &GV_ReportPropertyPages::pdfMethod}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    // Asked for again on each pass, because the pass before put a new type in the cache. The
    // default page state passed along does not undo that change: the session answers by key with
    // the published type.
    IMT_TypeQuery* current = Report();
    auto* shown = static_cast<CMT_GV_TYPE_gv*>(current);
    IKX_Property* row = list.Add(c.item);
    shown->KeepItem(list.list, c.item);
    // The step reads the new value from the row, so it has to stand there before the change is
    // reported.
    list.Show(c.item, c.value);
    // Makes an undo entry, without which the check for an empty history would prove nothing.
    ASSERT_EQ(Set(current, L"Timer_interval", L"5"), S_OK);
    ASSERT_GT(UndoDepth(), 0);
    const int published = ShowObjectCount();
    ASSERT_EQ(current->OnPropertyChanged(list.list, row, 0), S_OK);
    const std::vector<UINT> delivered = Deliver();
    ASSERT_FALSE(delivered.empty());
    EXPECT_EQ(UndoDepth(), 0);
    EXPECT_EQ(ShowObjectCount(), published + 1);
    IMT_TypeQuery* next = Report();
    ASSERT_NE(next, current);
    EXPECT_EQ(static_cast<CMT_GV_TYPE_gv*>(next)->Pages().*(c.field), gvprop::LeadingNumber(c.value));
    // The replaced type keeps its old page state: the change goes into the new type and is not
    // written back into the shown one.
    EXPECT_EQ(shown->Pages().*(c.field) == gvprop::LeadingNumber(c.value), false);
  }
  (void)report;
}

TEST_F(ReportType, PageStateHandlerOfAnotherItemOnlyClearsTheUndoHistory) {
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  auto* report = static_cast<CMT_GV_TYPE_gv*>(type);
  ListOf list(type, parent_);
  IKX_Property* export_ = list.Add(L"Export");
  report->KeepItem(list.list, L"Export");
  ASSERT_EQ(Set(type, L"Timer_interval", L"5"), S_OK);
  ASSERT_GT(UndoDepth(), 0);
  const int published = ShowObjectCount();
  // 3335 runs the PDF-method handler and then the import handler: neither keeps this item.
  pgvRunDeferredStep(&context_, 3335, static_cast<IMT_TypeQuery*>(type), reinterpret_cast<LPARAM>(export_));
  EXPECT_EQ(UndoDepth(), 0);
  // The history is cleared whether or not a handler recognizes the row, but without a match
  // nothing is published and the session keeps its type.
  EXPECT_EQ(ShowObjectCount(), published);
  EXPECT_EQ(Report(), type);
  // A posted step for a type the session did not hand out reaches nothing.
  IMT_TypeQuery* stranger = Made();
  static_cast<CMT_GV_TYPE_gv*>(stranger)->KeepItem(list.list, L"Export");
  pgvRunDeferredStep(&context_, 3252, stranger, reinterpret_cast<LPARAM>(export_));
  EXPECT_EQ(ShowObjectCount(), published);
  EXPECT_EQ(Report(), type);
}

TEST_F(ReportType, KeptItemsAreFoundAgainInEachAttachedList) {
  IMT_TypeQuery* type = Report();
  ASSERT_NE(type, nullptr);
  auto* report = static_cast<CMT_GV_TYPE_gv*>(type);
  {
    // Both lists are alive at the same time, so their rows have different addresses and the
    // comparison further down can tell the second list's row from the first one's.
    ListOf first(type, parent_);
    EXPECT_EQ(report->AttachedList(), first.list);
    for (const wchar_t* name :
         {L"HideGrayLine", L"ShowBackcolorOnXp", L"Print.Paper.Size", L"Print.Margin.Left", L"Print.Margin.Right",
          L"Print.Margin.Top", L"Print.Margin.Bottom", L"Print.Columns.Width", L"Print.Columns"})
      EXPECT_EQ(report->KeptItem(name), first.Row(name)) << name;
    ListOf second(type, parent_);
    EXPECT_EQ(report->KeptItem(L"Print.Paper.Size"), second.Row(L"Print.Paper.Size"));
    EXPECT_NE(report->KeptItem(L"Print.Paper.Size"), first.Row(L"Print.Paper.Size"));
  }
  // A list without the rows keeps nothing.
  IKX_PropertyList* empty = nullptr;
  ASSERT_EQ(KX_CreatePropertyList(nullptr, parent_, 0, 0, 100, 100, &empty), S_OK);
  type->AttachPropertyList(empty, 0);
  // Attaching to a list without these rows clears the kept items, so no pointer to a row of an
  // earlier list stays behind.
  EXPECT_EQ(report->KeptItem(L"Print.Paper.Size"), nullptr);
  EXPECT_EQ(report->KeptItem(L"HideGrayLine"), nullptr);
  // Detached before the list is released, so that the type does not hold on to a list that is
  // gone.
  type->AttachPropertyList(nullptr, 0);
  empty->Release();
}

}  // namespace

namespace {

// A graph report with one graph in the summary band. The orientation starts at 1, so the later
// change to 2 can be seen, and the title "Sales" is what the graph's own variable has to give
// back.
const wchar_t kGraphOnlySource[] =
    L"release 17;\r\ngridvale(units=1 processing=3 print.orientation=1)\r\ndetail(height=20)\r\nsummary(height=220)\r\n"
    L"table(column=(type=char(10) name=dept dbname=\"dept\") column=(type=number name=amount dbname=\"amount\"))\r\n"
    L"graph(band=summary name=g_sales x=\"10\" y=\"5\" height=\"200\" width=\"300\" graphtype=\"7\" "
    L"title=\"Sales\" category=\"dept\" values=\"sum(amount for graph)\")\r\n";

// Loads the graph source, so context_.style and the main control come from the report itself and
// are not set by hand.
class GraphOnlyReport : public ReportType {
 protected:
  const wchar_t* Source() override { return kGraphOnlySource; }
};

// The graph-only object joins the graph's 14 and the report's 33 properties by name: their
// own variables, so that a change reaches the report or the graph through its own kind.
TEST_F(GraphOnlyReport, MergesTheGraphsAndTheReportsProperties) {
  ASSERT_EQ(context_.style, 3);
  // The graph that the joined type takes its first properties from; without it there would be
  // nothing to join.
  ASSERT_NE(context_.mainControl, nullptr);
  IMT_TypeQuery* type = nullptr;
  const GV_ReportPropertyPages pages = Pages(3111);
  ASSERT_EQ(pgvCreateGraphOnlyType(&context_, 0, &pages, &type), S_OK);
  auto* joined = dynamic_cast<CMT_GV_GRAPHONLY_TYPE*>(type);
  ASSERT_NE(joined, nullptr);
  Text name;
  EXPECT_EQ(type->GetName(name.out()), E_NOTIMPL);
  int32_t system = 0;
  type->GetSystemTypeID(&system);
  EXPECT_EQ(system, 104);
  // The lists are joined on first use: making the type leaves them apart, and asking for the names
  // brings them together.
  EXPECT_FALSE(joined->Merged());
  const std::vector<std::wstring> names = Names(type);
  EXPECT_TRUE(joined->Merged());
  // The graph's names first, then the report's, each that its source has.
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names.front(), L"Title");
  EXPECT_EQ(names.back(), L"Import.XML.TraceFile");
  for (const std::wstring& merged : names) {
    bool listed = false;
    for (const wchar_t* known : CMT_GV_GRAPHONLY_TYPE::kGraphNames) listed = listed || merged == known;
    for (const wchar_t* known : CMT_GV_GRAPHONLY_TYPE::kReportNames) listed = listed || merged == known;
    EXPECT_TRUE(listed) << merged;
  }
  // "Color" is in neither selection.
  Text color(L"Color");
  IMT_VariableQuery* variable = nullptr;
  // The plain report type does have a "Color" row, so this failure shows that the joined type
  // looks up its own selection and does not pass unknown names on.
  EXPECT_EQ(type->FindVariable(color.object, IID_IMT_VariableQuery, reinterpret_cast<void**>(&variable)), E_FAIL);
  // "Print.Orientation" is the report's own variable; setting it sets the print orientation.
  Text orientation(L"Print.Orientation");
  ASSERT_EQ(type->FindVariable(orientation.object, IID_IMT_VariableQuery, reinterpret_cast<void**>(&variable)), S_OK);
  IMT_VariableQuery* own = nullptr;
  ASSERT_EQ(joined->report()->FindVariable(orientation.object, IID_IMT_VariableQuery, reinterpret_cast<void**>(&own)),
            S_OK);
  // The same object and not a copy, which is why setting it below reaches the report's print
  // settings. Each successful lookup gives a reference of its own, so both are released.
  EXPECT_EQ(variable, own);
  own->Release();
  IMT_VariableModify* modify = nullptr;
  ASSERT_EQ(variable->QueryInterface(IID_IMT_VariableModify, reinterpret_cast<void**>(&modify)), S_OK);
  Text two(L"2");
  EXPECT_EQ(modify->SetInitialValueAsString(two.object), S_OK);
  EXPECT_EQ(context_.report.orientation, 2);
  modify->Release();
  variable->Release();
  // "Title" is the graph's.
  Text title(L"Title");
  ASSERT_EQ(type->FindVariable(title.object, IID_IMT_VariableQuery, reinterpret_cast<void**>(&variable)), S_OK);
  Text shown;
  variable->GetInitialValueAsString(shown.out());
  EXPECT_EQ(shown.str(), L"Sales");
  variable->Release();
  // The help keyword; other keys fail.
  IKX_PropertySet* keys = nullptr;
  ASSERT_EQ(type->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys)), S_OK);
  Text help(L"kx_help"), other(L"kx_id"), answer;
  EXPECT_EQ(keys->GetPropertyAsString(help.object, answer.out()), S_OK);
  EXPECT_EQ(answer.str(), L"Gridvale_gv");
  Text none;
  EXPECT_EQ(keys->GetPropertyAsString(other.object, none.out()), E_FAIL);
  keys->Release();
  // This type was made outside the fixture's helpers and is in no list of theirs, so the test
  // releases it.
  type->Release();
  // An object whose list was never merged lets its sources go.
  ASSERT_EQ(pgvCreateGraphOnlyType(&context_, 0, &pages, &type), S_OK);
  // Released without its names ever being asked for, which takes the other way through the
  // cleanup, where the two sources were never joined.
  EXPECT_FALSE(dynamic_cast<CMT_GV_GRAPHONLY_TYPE*>(type)->Merged());
  type->Release();
}

}  // namespace

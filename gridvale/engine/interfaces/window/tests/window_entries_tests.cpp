// kx_add_test: FOCUS
// The window-handle entry points on real control windows (Wine's null display
// driver) and window-less instances: object names, designators, the library list,
// the forwarding entry points' handle rule, auto-sizing, the pointer texts, hit tests
// and the Gridvale functions object.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "control/control_create.h"
#include "control/paint_service.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/units.h"
#include "expr/deps.h"
#include "core/gob_record.h"
#include "interfaces/window/window_entries.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "layout/layout_visitor.h"
#include "layout/page_layout.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

using kxsupport::Narrow;

// A report in pixel units: a 20-pixel header with a named text, 30-pixel detail rows
// with the column g, a summary and a footer; three rows.
const wchar_t kSource[] =
    L"release 17;\r\n"
    L"gridvale(units=1 processing=0)\r\n"
    L"header(height=20)\r\ndetail(height=30)\r\nsummary(height=10)\r\nfooter(height=5)\r\n"
    L"table(column=(type=char(20) name=g dbname=\"g\") column=(type=number name=n dbname=\"n\")"
    L" retrieve=\"select g, n from t\")\r\n"
    L"data(\"A\" 1, \"B\" 2, \"C\" 3)\r\n"
    L"text(band=header text=\"Title\" x=\"10\" y=\"2\" height=\"16\" width=\"80\" name=t_title)\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"5\" height=\"20\" width=\"100\" name=g)\r\n";

// A compiled report with its control window (a pop-up at the screen's origin, so
// that client and screen coordinates agree), destroyed with the holder.
class Control {
 public:
  // The steps depend on each other: the module is initialised before compiling, and the window is
  // created around the compiled instance. A failure leaves the later members null instead of
  // throwing, so a test asserts ok() before it uses them. The window has no parent, is 400 by 300
  // pixels and has the title "report", whose length a later test reads back.
  explicit Control(const wchar_t* source = kSource) {
    gvModuleInit(GetModuleHandleW(nullptr));
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source, error, nullptr, nullptr);
    if (!instance) return;
    window = gvCreateControl(nullptr, L"report", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, instance);
  }
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  // One of the two is destroyed, not both: a live window is destroyed and the instance is left to
  // go with it. Without a window, the instance is destroyed directly, but only while it is still a
  // known one, so one that is already gone is not released twice.
  ~Control() {
    if (window && IsWindow(window)) DestroyWindow(window);
    else if (instance && gvIsKnownInstance(instance)) gvDestroyInstance(instance);
  }

  // The row data and its primary buffer are part of the check because the tests dereference them
  // without asking again.
  bool ok() const { return instance && window && instance->rowData && instance->rowData->primary; }
  GVGobRecord* Gob(const wchar_t* name) const { return instance->report->FindObjectByName(name); }

  GVInstance* instance = nullptr;
  HWND window = nullptr;
};

// A pool string given by an entry point, as UTF-8, freed.
std::string Take(GVInstance* instance, wchar_t* text) {
  // The marker keeps a null return apart from an empty text in the comparisons.
  if (!text) return "<null>";
  std::string out = Narrow(text);
  // The text goes back to the pool of the instance that gave it, after the copy; the caller's
  // pointer is dead from here on.
  KcPoolFree(instance->pool, text);
  return out;
}

// Without an object, the number decides between the report keyword and "#7". An unnamed object
// answers a number with "#7" too and stays unnamed, but with 0 it is given a generated name that
// it keeps, so the order of the two calls matters here.
TEST(ObjectNames, ReportKeywordNumbersAndNames) {
  Control control;
  ASSERT_TRUE(control.ok());
  GVInstance* instance = control.instance;
  EXPECT_EQ(Take(instance, gvGetObjectName(instance, nullptr, 0)), "gridvale");
  EXPECT_EQ(Take(instance, gvGetObjectName(instance, nullptr, 7)), "#7");
  EXPECT_EQ(Take(instance, gvGetObjectName(instance, control.Gob(L"t_title"), 0)), "t_title");

  // A whole text record is allocated although the test sees it through the base type, because its
  // kind declares it to be a text object.
  auto* unnamed = static_cast<GVGobRecord*>(gvInstanceAlloc(instance, sizeof(GVTextGobRecord)));
  unnamed->kind = GV_GOB_TEXT;
  EXPECT_EQ(Take(instance, gvGetObjectName(instance, unnamed, 7)), "#7");
  EXPECT_EQ(unnamed->name, nullptr);
  const std::string generated = Take(instance, gvGetObjectName(instance, unnamed, 0));
  EXPECT_EQ(generated.rfind("obj_", 0), 0u) << generated;
  // A second call gives the same name, so the generated one was stored and not made anew.
  EXPECT_EQ(Take(instance, gvGetObjectName(instance, unnamed, 0)), generated);
  // The lookup finds the record by its generated name, though the test itself put it in no list of
  // the report.
  EXPECT_EQ(instance->report->FindObjectByName(unnamed->name), unnamed);

  // A stored name of 400 characters comes back cut to 390.
  unnamed->name = gvInstanceStrDup(instance, std::wstring(400, L'x').c_str());
  EXPECT_EQ(Take(instance, gvGetObjectName(instance, unnamed, 0)), std::string(390, 'x'));

  // The address of a local integer stands for a pointer that is no instance. It has to be refused
  // by looking the pointer up, since reading it as an instance would run past the integer.
  int local = 0;
  EXPECT_EQ(gvGetObjectName(reinterpret_cast<GVInstance*>(&local), nullptr, 0), nullptr);
  EXPECT_EQ(gvGetObjectName(nullptr, nullptr, 0), nullptr);
}

// An accepted word adds its bit to the reference; a refused one gives 0 and leaves the bits as
// they were. For example, data, filter and original add up to 0x4000 + 0x200 + 0x100 = 0x4300,
// while original after current is refused and 0x20 remains. Letter case does not matter, but the
// word is "delete", not "deleted".
TEST(Designators, WordsAndClashes) {
  struct Case {
    std::vector<const wchar_t*> words;  // all but the last are accepted first
    int32_t last;                       // what the last word gives
    uint16_t flags;                     // the flags afterwards
  };
  const Case cases[] = {
      {{L"primary"}, 1, 0x10},
      {{L"primary", L"primary"}, 0, 0x10},
      {{L"current", L"original"}, 0, 0x20},
      {{L"filter", L"selected"}, 0, 0x200},
      {{L"data", L"data"}, 0, 0x4000},
      {{L"deleted"}, 0, 0},
      {{L"DELETE"}, 1, 0x400},
      {{L"original", L"Primary"}, 0, 0x100},
      {{L"data", L"filter", L"original"}, 1, 0x4300},
      {{L"delete", L"filter"}, 0, 0x400},
      {{L"selected", L"original"}, 0, 0x80},
      {{L"primary", L"selected"}, 1, 0x90},
  };
  for (const Case& c : cases) {
    GVDataReference reference = {};
    // Stops one short of the end; a case with a single word skips the loop and goes straight to
    // the check.
    for (size_t i = 0; i + 1 < c.words.size(); ++i)
      ASSERT_EQ(gvParseDataDesignator(nullptr, &reference, c.words[i]), 1) << Narrow(c.words[i]);
    EXPECT_EQ(gvParseDataDesignator(nullptr, &reference, c.words.back()), c.last) << Narrow(c.words.back());
    EXPECT_EQ(reference.designators, c.flags) << Narrow(c.words.back());
  }
  // A reference that already addresses rows refuses a further word.
  GVDataReference rows = {GV_DESIGNATOR_ROWS, 0, 0, 0};
  EXPECT_EQ(gvParseDataDesignator(nullptr, &rows, L"current"), 0);
  EXPECT_EQ(gvParseDataDesignator(nullptr, nullptr, L"primary"), 0);
}

// The addressed row is zero-based, so a buffer must grow to one row more than its number. The
// delete buffer starts empty and row 2 makes it 3 rows; the primary buffer has 3 rows and row 4
// makes it 5.
TEST(Designators, GrowingABufferToAnAddressedRow) {
  Control control;
  ASSERT_TRUE(control.ok());
  GVTableData* data = control.instance->rowData;
  GVDataReference reference = {};
  ASSERT_EQ(gvParseDataDesignator(nullptr, &reference, L"delete"), 1);
  reference.row = 2;
  gvExtendBufferToRow(nullptr, control.instance, &reference, 0);
  ASSERT_EQ(data->deleted->rowCount, 3);
  // The mask covers two state bits, and both must be set in each of the rows added.
  for (int32_t row = 0; row < 3; ++row) EXPECT_EQ(gvRowHeader(data->deleted->rows[row])->state & 0xA000, 0xA000) << row;
  // The buffer keeps room beyond the rows it was asked for.
  EXPECT_GT(data->deleted->capacity, 3);

  // A reference without a designator addresses the primary buffer.
  GVDataReference primary = {};
  primary.row = 4;
  gvExtendBufferToRow(nullptr, control.instance, &primary, 1);
  EXPECT_EQ(data->primary->rowCount, 5);
  EXPECT_EQ(gvRowHeader(data->primary->rows[4])->state & 0x8000, 0x8000);
}

// The result has the sign a sort needs, and a missing object sorts before a present one, so null
// entries gather at the front.
TEST(ColumnObjects, OrderByTabSequence) {
  GVColumnGobRecord a = {}, b = {};
  a.tabSequence = 10;
  b.tabSequence = 20;
  EXPECT_LT(gvCompareColumnObjects(&a, &b), 0);
  EXPECT_GT(gvCompareColumnObjects(&b, &a), 0);
  EXPECT_EQ(gvCompareColumnObjects(&a, &a), 0);
  EXPECT_LT(gvCompareColumnObjects(nullptr, &a), 0);
  EXPECT_GT(gvCompareColumnObjects(&a, nullptr), 0);
  EXPECT_EQ(gvCompareColumnObjects(nullptr, nullptr), 0);
  // -32000 - 32000 is -64000, which wraps to 1536 in 16 bits. The lower sequence therefore
  // compares as the greater one when the two lie this far apart.
  a.tabSequence = -32000;
  b.tabSequence = 32000;  // the difference is taken as a signed 16-bit value
  EXPECT_GT(gvCompareColumnObjects(&a, &b), 0);
}

TEST(LibraryList, KeptOnlyWhenAPathNamesAContainerOrALibrary) {
  Control control;
  ASSERT_TRUE(control.ok());
  GVInstance* instance = control.instance;
  // Neither extension counts as a container or a library. The call still gives 0, so a caller sees
  // from the instance, and not from the result, that nothing was kept.
  const wchar_t* others[] = {L"C:\\Reports\\notes.txt", L"two.srd"};
  EXPECT_EQ(gvSetLibraryList(instance, others, 2), 0);
  EXPECT_EQ(instance->libraryList, nullptr);
  // Library files are kept too: nested reports are loaded by name from the list.
  const wchar_t* libraries[] = {L"C:\\Reports\\One.kxl", L"two.kxl"};
  EXPECT_EQ(gvSetLibraryList(instance, libraries, 2), 0);
  ASSERT_NE(instance->libraryList, nullptr);
  EXPECT_EQ(instance->libraryCount, 2);

  // The new list takes the place of the one with two entries; it is not appended to it.
  const wchar_t* program[] = {L"C:\\App\\Main.EXE"};
  EXPECT_EQ(gvSetLibraryList(instance, program, 1), 0);
  ASSERT_NE(instance->libraryList, nullptr);
  EXPECT_EQ(instance->libraryCount, 1);
  // The path is stored in lower case, and the array ends with a null pointer after its last entry.
  EXPECT_EQ(Narrow(instance->libraryList[0]), "c:\\app\\main.exe");
  EXPECT_EQ(instance->libraryList[1], nullptr);

  int local = 0;
  EXPECT_EQ(gvSetLibraryList(reinterpret_cast<GVInstance*>(&local), program, 1), -5);
  EXPECT_EQ(gvSetLibraryList(nullptr, program, 1), -5);

  // A window-less instance keeps no list.
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  // No Control holds this instance, so the test destroys it itself at the end.
  GVInstance* windowless = gvCompile(kSource, error, nullptr, nullptr);
  ASSERT_NE(windowless, nullptr);
  // The flag is set by hand on an instance that was compiled but never given a window.
  windowless->style |= GV_STYLE_DATA_ONLY;
  EXPECT_EQ(gvSetLibraryList(windowless, program, 1), -5);
  EXPECT_EQ(windowless->libraryList, nullptr);
  gvDestroyInstance(windowless);
}

// Every forwarding entry point with its arguments, and what it gives for a window
// that is no report control.
struct Forwarding {
  // The result type is wide enough for both the integer codes and the pointers that the entry
  // points return, so one comparison serves them all.
  const char* name;
  std::function<intptr_t(HWND)> call;
  // This is -5 for most entries. Those that return a pointer give 0, and a few others have a value
  // of their own, such as -1 for gvWndGenerateTextMode2.
  intptr_t badWindow;
};

std::vector<Forwarding> ForwardingEntryPoints() {
  // Static storage lets the lambdas use these buffers without capturing them, and keeps them alive
  // after the function returns. They are shared between entries, so their contents mean nothing
  // from one call to the next.
  static wchar_t text[64];
  static int32_t a, b;
  static double number;
  static void* block;
  std::vector<Forwarding> all = {
      {"gvWndGetItemString",
       [](HWND w) {
         // The length is passed by address, so it is set afresh for each call.
         int32_t n = 64;
         return gvWndGetItemString(w, 1, 1, 0, 0, text, &n);
       },
       -5},
      {"gvWndGetItemStringAlt",
       [](HWND w) {
         int32_t n = 64;
         return gvWndGetItemStringAlt(w, 1, 1, 0, 0, text, &n);
       },
       -5},
      {"gvWndGetItemStringEx",
       [](HWND w) {
         wchar_t* t = nullptr;
         return gvWndGetItemStringEx(w, 1, 1, &t, 0, 0, 0, &a, nullptr, nullptr);
       },
       -5},
      {"gvWndGetItemValue", [](HWND w) { return gvWndGetItemValue(w, 1, 2, &number, 0, 0); }, -5},
      {"gvWndGetItemDate", [](HWND w) { return gvWndGetItemDate(w, 1, 2, text, 0, 0); }, -5},
      {"gvWndGetItemDecimal", [](HWND w) { return gvWndGetItemDecimal(w, 1, 2, text, 0, 0); }, -5},
      {"gvWndGetItemLength", [](HWND w) { return gvWndGetItemLength(w, 1, 1, 0, 0); }, -5},
      {"gvWndGetItemLengthAlt", [](HWND w) { return gvWndGetItemLengthAlt(w, 1, 1, 0, 0); }, -5},
      {"gvWndGetItemStatus", [](HWND w) { return gvWndGetItemStatus(w, 1, 1, 0); }, -5},
      {"gvWndGetColumnType", [](HWND w) { return gvWndGetColumnType(w, 1); }, -5},
      {"gvWndGetColumnValueKind", [](HWND w) { return gvWndGetColumnValueKind(w, 1); }, -5},
      {"gvWndSetItemString", [](HWND w) { return gvWndSetItemString(w, 1, 1, L"x"); }, -5},
      {"gvWndSetItemDouble", [](HWND w) { return gvWndSetItemDouble(w, 1, 2, &number); }, -5},
      {"gvWndSetItemDate", [](HWND w) { return gvWndSetItemDate(w, 1, 2, text); }, -5},
      {"gvWndSetItemDecimal", [](HWND w) { return gvWndSetItemDecimal(w, 1, 2, text); }, -5},
      {"gvWndSetItemReal", [](HWND w) { return gvWndSetItemReal(w, 1, 2, 1.5f); }, -5},
      {"gvWndSetItemLong", [](HWND w) { return gvWndSetItemLong(w, 1, 2, 5); }, -5},
      {"gvWndSetItemULong", [](HWND w) { return gvWndSetItemULong(w, 1, 2, 5u); }, -5},
      {"gvWndSetItemNull", [](HWND w) { return gvWndSetItemNull(w, 1, 1); }, -5},
      {"gvWndSetItemStatus", [](HWND w) { return gvWndSetItemStatus(w, 1, 1, 0, 0); }, -5},
      {"gvWndRowId", [](HWND w) { return gvWndRowId(w, 1, 0); }, -5},
      {"gvWndRowFromId", [](HWND w) { return gvWndRowFromId(w, 1, 0); }, -5},
      {"gvWndNextModifiedRow", [](HWND w) { return gvWndNextModifiedRow(w, 0, 0); }, -5},
      {"gvWndFindRow", [](HWND w) { return gvWndFindRow(w, L"n = 2", 1, 3); }, -5},
      {"gvWndFindGroupChange", [](HWND w) { return gvWndFindGroupChange(w, 1, 1); }, -5},
      {"gvWndFindRequired",
       [](HWND w) {
         // The start position is passed by address in variables that other entries share, so it is
         // put back to 0 before each call.
         a = 0;
         b = 0;
         return gvWndFindRequired(w, 0, &a, &b, text, 0);
       },
       -5},
      {"gvWndGetCurrentPosition", [](HWND w) { return gvWndGetCurrentPosition(w, &a, &b); }, -5},
      {"gvWndCurrentColumn", [](HWND w) { return gvWndCurrentColumn(w, 0); }, -5},
      {"gvWndSetCurrentCell", [](HWND w) { return gvWndSetCurrentCell(w, 1, 1); }, -5},
      {"gvWndGetEditText", [](HWND w) { return gvWndGetEditText(w, text, 64); }, -5},
      {"gvWndGetEditTextLength", [](HWND w) { return gvWndGetEditTextLength(w); }, -5},
      {"gvWndSetEditText", [](HWND w) { return gvWndSetEditText(w, L"x"); }, -5},
      {"gvWndGetValidationRule", [](HWND w) { return gvWndGetValidationRule(w, 1, text, 64); }, -5},
      {"gvWndGetValidationRuleLength", [](HWND w) { return gvWndGetValidationRuleLength(w, 1); }, -5},
      {"gvWndSetValidationRule", [](HWND w) { return gvWndSetValidationRule(w, 1, L""); }, -5},
      {"gvWndGetValueListItem", [](HWND w) { return gvWndGetValueListItem(w, 1, text, 64, 1); }, -5},
      {"gvWndGetValueListItemLength", [](HWND w) { return gvWndGetValueListItemLength(w, 1, 1); }, -5},
      {"gvWndSetValueListItem", [](HWND w) { return gvWndSetValueListItem(w, 1, L"a\ta", 1); }, -5},
      {"gvWndClearColumnValues", [](HWND w) { return gvWndClearColumnValues(w, 1); }, -5},
      {"gvWndSetColumnExpression", [](HWND w) { return gvWndSetColumnExpression(w, 1, L"1"); }, -5},
      {"gvWndGetColumnObjectText", [](HWND w) { return gvWndGetColumnObjectText(w, 1, text, 64); }, -5},
      {"gvWndGetColumnObjectTextLength", [](HWND w) { return gvWndGetColumnObjectTextLength(w, 1); }, -5},
      {"gvWndLookupName", [](HWND w) { return gvWndLookupName(w, L"g"); }, -5},
      {"gvWndMoveObjectToBand", [](HWND w) { return gvWndMoveObjectToBand(w, L"g", L"header", 0); }, -5},
      {"gvWndGetTableText", [](HWND w) { return gvWndGetTableText(w, text, 64); }, -5},
      {"gvWndGetTableTextLength", [](HWND w) { return gvWndGetTableTextLength(w); }, -5},
      {"gvWndEndDbRequest", [](HWND w) { return gvWndEndDbRequest(w); }, -5},
      {"gvWndSetTransaction", [](HWND w) { return gvWndSetTransaction(w, nullptr); }, -5},
      {"gvWndResetTransaction", [](HWND w) { return gvWndResetTransaction(w); }, -5},
      {"gvWndRetrieve", [](HWND w) { return gvWndRetrieve(w, nullptr, 0); }, -5},
      {"gvWndResetUpdate", [](HWND w) { return gvWndResetUpdate(w); }, -5},
      {"gvWndGroupCalc", [](HWND w) { return gvWndGroupCalc(w); }, -5},
      {"gvWndGetChanges", [](HWND w) { return gvWndGetChanges(w, &block, 0, &a); }, -5},
      {"gvWndSetChanges", [](HWND w) { return gvWndSetChanges(w, text, 4); }, -5},
      {"gvWndShareData", [](HWND w) { return gvWndShareData(w, w); }, -5},
      {"gvWndShareDataOff", [](HWND w) { return gvWndShareDataOff(w); }, -5},
      {"gvWndRowsDiscard", [](HWND w) { return gvWndRowsDiscard(w, 1, 1, 0); }, -5},
      {"gvWndRowsTransfer", [](HWND w) { return gvWndRowsTransfer(w, 1, 1, 0, w, 1, 0, 0); }, -5},
      {"gvWndSetDetailHeight", [](HWND w) { return gvWndSetDetailHeight(w, 1, 1, 40); }, -5},
      {"gvWndLayOutRows", [](HWND w) { return gvWndLayOutRows(w); }, -5},
      {"gvWndOleActivateCell", [](HWND w) { return gvWndOleActivateCell(w, 1, 1, 0); }, -5},
      {"gvWndSaveToStorage", [](HWND w) { return gvWndSaveToStorage(w, nullptr, 0); }, -5},
      {"gvWndSaveToMemoryImage", [](HWND w) { return gvWndSaveToMemoryImage(w, &block, &a); }, -5},
      {"gvWndLoadAnsiData", [](HWND w) { return gvWndLoadAnsiData(nullptr, w); }, -5},
      {"gvWndGenerateXHTML", [](HWND w) { return gvWndGenerateXHTML(w, nullptr); }, -5},
      {"gvWndGenerateHTMLParts", [](HWND w) { return gvWndGenerateHTMLParts(w, 0, 0, 0, 0, 0, 0, 0); }, -5},
      {"gvWndGenerateTextMode2", [](HWND w) { return gvWndGenerateTextMode2(w, 0, 0, 0, 0); }, -1},
      {"gvWndApplyWebContext", [](HWND w) { return gvWndApplyWebContext(w, nullptr); }, -5},
      {"gvWndGetExternalFunctionHook",
       [](HWND w) { return reinterpret_cast<intptr_t>(gvWndGetExternalFunctionHook(w)); }, 0},
      {"gvWndCrosstabDialog", [](HWND w) { return gvWndCrosstabDialog(w); }, 0},
      {"gvWndExpressionDialog", [](HWND w) { return gvWndExpressionDialog(w, nullptr, 0, &a, 0); }, -5},
      {"gvWndExpressionDialogAlt", [](HWND w) { return gvWndExpressionDialogAlt(w, nullptr, 0, &a, 0); }, -5},
      {"gvWndSetStyle", [](HWND w) { return gvWndSetStyle(w, 0); }, -5},
      {"gvWndGetInstance", [](HWND w) { return reinterpret_cast<intptr_t>(gvWndGetInstance(w)); }, 0},
      {"gvGetInstanceAddress", [](HWND w) { return reinterpret_cast<intptr_t>(gvGetInstanceAddress(w, nullptr)); }, 0},
      {"gvWndSetSwitch", [](HWND w) { return gvWndSetSwitch(w, 1); }, -5},
      {"gvWndSetHostWord", [](HWND w) { return gvWndSetHostWord(w, 1); }, -5},
      {"gvWndGetAuxWord", [](HWND w) { return gvWndGetAuxWord(w); }, -5},
      {"gvWndGetReportCounterA", [](HWND w) { return gvWndGetReportCounterA(w); }, -5},
      {"gvWndGetReportCounterB", [](HWND w) { return gvWndGetReportCounterB(w); }, -5},
      {"gvWndGetHostText", [](HWND w) { return reinterpret_cast<intptr_t>(gvWndGetHostText(w)); }, 0},
      {"gvWndSetBufferText", [](HWND w) { return gvWndSetBufferText(w, L"x"); }, -5},
      {"gvWndFreeBlock", [](HWND w) { return gvWndFreeBlock(w, nullptr); }, -5},
      {"gvWndGetLayoutWidthPixels", [](HWND w) { return gvWndGetLayoutWidthPixels(w); }, -5},
      {"gvWndSetOwnerValue", [](HWND w) { return gvWndSetOwnerValue(w, 1, nullptr); }, -5},
      {"gvWndSendMessage", [](HWND w) { return gvWndSendMessage(w, WM_GETTEXTLENGTH, 0, 0); }, 0},
      {"gvWndCheckExpression", [](HWND w) { return gvWndCheckExpression(w, L"1"); }, -5},
      {"gvWndAutoSizeColumn", [](HWND w) { return gvWndAutoSizeColumn(w, 1, 3, 0, nullptr); }, -5},
      {"gvWndGetBandAtPointer", [](HWND w) { return gvWndGetBandAtPointer(w, text); }, -5},
      {"gvWndGetObjectAtPointer", [](HWND w) { return gvWndGetObjectAtPointer(w, text); }, -5},
      {"gvWndGetObjectAtPoint",
       [](HWND w) {
         wchar_t* t = nullptr;
         return gvWndGetObjectAtPoint(w, 1, 1, &t, &a);
       },
       -5},
      {"gvWndRowColumnAtPoint",
       [](HWND w) {
         int16_t c = 0;
         return gvWndRowColumnAtPoint(w, 1, 1, &a, &c);
       },
       0},
      {"gvWndObjectAtPoint", [](HWND w) { return gvWndObjectAtPoint(w, 1, 1); }, 0},
      {"gvWndPointToObject",
       [](HWND w) {
         int32_t p[2] = {};
         return gvWndPointToObject(w, L"g", p, 1);
       },
       -5},
  };
  // The eight connection texts.
  using Get = int32_t(GV_STDCALL*)(HWND, wchar_t*, int32_t);
  using Length = int32_t(GV_STDCALL*)(HWND);
  using Set = int32_t(GV_STDCALL*)(HWND, const wchar_t*);
  // The three arrays run in step: index i holds the functions for text i + 1 in each. A new text
  // has to be added at the same place in all of them.
  const Get gets[] = {gvWndGetTransactionText1, gvWndGetTransactionText2, gvWndGetTransactionText3,
                      gvWndGetTransactionText4, gvWndGetTransactionText5, gvWndGetTransactionText6,
                      gvWndGetTransactionText7, gvWndGetTransactionText8};
  const Length lengths[] = {gvWndGetTransactionTextLength1, gvWndGetTransactionTextLength2,
                            gvWndGetTransactionTextLength3, gvWndGetTransactionTextLength4,
                            gvWndGetTransactionTextLength5, gvWndGetTransactionTextLength6,
                            gvWndGetTransactionTextLength7, gvWndGetTransactionTextLength8};
  const Set sets[] = {gvWndSetTransactionText1, gvWndSetTransactionText2, gvWndSetTransactionText3,
                      gvWndSetTransactionText4, gvWndSetTransactionText5, gvWndSetTransactionText6,
                      gvWndSetTransactionText7, gvWndSetTransactionText8};
  for (int i = 0; i < 8; ++i) {
    Get get = gets[i];
    Length length = lengths[i];
    Set set = sets[i];
    // The function pointer is captured by value because the loop's locals are gone by the time a
    // test makes the call. The eight texts share one name, so a failure message does not tell
    // which of them failed.
    all.push_back({"gvWndGetTransactionText", [get](HWND w) { return get(w, text, 64); }, -5});
    all.push_back({"gvWndGetTransactionTextLength", [length](HWND w) { return length(w); }, -5});
    all.push_back({"gvWndSetTransactionText", [set](HWND w) { return set(w, L"x"); }, -5});
  }
  return all;
}

TEST(Forwarding, AWindowOfAnotherClassOrADestroyedControlIsNoReport) {
  // A valid window handle of a system class: the entry points have to check what kind of window it
  // is, not just that it exists.
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  HWND gone = nullptr;
  {
    // The inner scope destroys the control while its handle value is kept, which leaves a handle
    // to a window that no longer exists.
    Control control;
    ASSERT_TRUE(control.ok());
    gone = control.window;
  }
  // The checks on the destroyed control mean something only if the handle has not come to name a
  // window again.
  ASSERT_FALSE(IsWindow(gone));
  for (const Forwarding& entry : ForwardingEntryPoints()) {
    EXPECT_EQ(entry.call(other), entry.badWindow) << entry.name << " on another class";
    EXPECT_EQ(entry.call(gone), entry.badWindow) << entry.name << " on a destroyed control";
    EXPECT_EQ(entry.call(nullptr), entry.badWindow) << entry.name << " on no window";
  }
  DestroyWindow(other);
}

// The counterpart of the refusal test: the same entry points on a good window. Rows and columns
// count from 1 here, so row 2, column 1 is "B". The later checks build on the value stored in row
// 3.
TEST(Forwarding, ALiveControlReachesItsReport) {
  Control control;
  ASSERT_TRUE(control.ok());
  HWND window = control.window;
  EXPECT_EQ(gvWndLookupName(window, L"n"), 2);
  EXPECT_EQ(gvWndGetColumnType(window, 1), GV_COL_CHAR);
  wchar_t text[16] = {};
  // The buffer's size in characters goes in through this variable.
  int32_t length = 16;
  EXPECT_EQ(gvWndGetItemString(window, 2, 1, 0, 0, text, &length), 0);
  EXPECT_EQ(Narrow(text), "B");
  // Replaces the 3 loaded for row 3. The status 1 and the search for "n = 42" below both depend on
  // this change.
  EXPECT_EQ(gvWndSetItemLong(window, 3, 2, 42), 0);
  double number = 0;
  EXPECT_EQ(gvWndGetItemValue(window, 3, 2, &number, 0, 0), 0);
  EXPECT_EQ(number, 42.0);
  EXPECT_EQ(gvWndGetItemStatus(window, 3, 2, 0), 1);
  EXPECT_EQ(gvWndFindRow(window, L"n = 42", 1, 3), 3);
  EXPECT_EQ(gvWndGetColumnValueKind(window, 2), 2);
  EXPECT_EQ(gvWndSendMessage(window, WM_GETTEXTLENGTH, 0, 0), 6);  // "report"
  EXPECT_EQ(gvWndCheckExpression(window, L"n + 1"), 0);
  // An expression that does not parse gives -7, which is distinct from the -5 for a missing one.
  EXPECT_EQ(gvWndCheckExpression(window, L"n +"), -7);
  EXPECT_EQ(gvWndCheckExpression(window, nullptr), -5);
}

// The report of kSource with 30 rows.
std::wstring ThirtyRows() {
  // The rows become "r1" 1, "r2" 2 and so on, with a comma before all but the first, and take the
  // place of the three rows in the copy of the source.
  std::wstring source = kSource;
  std::wstring rows;
  for (int n = 1; n <= 30; ++n) rows += (n > 1 ? L", \"r" : L"\"r") + std::to_wstring(n) + L"\" " + std::to_wstring(n);
  const size_t data = source.find(L"data(");
  // The replaced range runs from "data(" through the next closing bracket and line end; the 3
  // added to the length covers those three characters.
  source.replace(data, source.find(L")\r\n", data) + 3 - data, L"data(" + rows + L")\r\n");
  return source;
}

// Where the rows stand, what is shown and where the control is scrolled.
std::string LaidOut(const Control& control) {
  // Putting the whole state into one string lets two controls be compared in a single check, and a
  // failure shows which number differs.
  GVInstance* in = control.instance;
  GVTableData* data = in->rowData;
  std::string out = "top " + std::to_string(in->topRow) + " at " + std::to_string(in->verticalPosition) + " of " +
                    std::to_string(in->verticalMaximum) + ", shown " + std::to_string(data->firstShownRow) + ".." +
                    std::to_string(data->lastShownRow) + ", height " + std::to_string(gvLayoutState(in)->totalHeight) +
                    ", client " + std::to_string(in->clientWidth) + "x" + std::to_string(in->clientHeight) + ":";
  for (int32_t r = 0; r < data->primary->rowCount; ++r) {
    // A row without a layout of its own is written as "-", so a missing layout shows up as a
    // difference too.
    const GVRowLayout* layout = gvRowOwnLayout(data, data->primary->RowAt(r));
    out += layout ? " " + std::to_string(layout->yOffset) + "+" + std::to_string(layout->height) : " -";
  }
  return out;
}

// The rows laid out again for the window's size stand, are shown and scrolled as after a
// change of the window's height and back, and the window keeps its size.
TEST(LayOutRows, AsAChangeOfHeightAndBackLaysThemOut) {
  const std::wstring source = ThirtyRows();
  // Two controls from the same source get the same messages. One is then laid out by the entry
  // point and the other by a real change of size, which serves as the reference.
  Control entry(source.c_str()), resized(source.c_str());
  ASSERT_TRUE(entry.ok());
  ASSERT_TRUE(resized.ok());
  for (const Control* control : {&entry, &resized}) {
    // Rows inserted and the control scrolled down since the last layout.
    SendMessageW(control->window, GV_MSG_INSERT_ROW, 0, 3);
    SendMessageW(control->window, GV_MSG_INSERT_ROW, 0, 12);
    SendMessageW(control->window, GV_MSG_SCROLL_TO_ROW, 0, 20);
  }
  RECT before{};
  GetWindowRect(entry.window, &before);
  EXPECT_EQ(gvWndLayOutRows(entry.window), 1);
  const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  // One pixel less and then the old height again: both calls change the size, so the window is
  // resized twice and ends where it began. The flags keep its place, its order and the activation
  // untouched.
  SetWindowPos(resized.window, nullptr, 0, 0, 400, 299, flags);
  SetWindowPos(resized.window, nullptr, 0, 0, 400, 300, flags);
  EXPECT_EQ(LaidOut(entry), LaidOut(resized));
  // The scroll asked for before the layout is not kept: the view is back at the top.
  EXPECT_EQ(entry.instance->topRow, 0);
  // Index 31 is the last of the 32 rows, so the layout reached the end and did not stop at the
  // rows on view.
  EXPECT_NE(gvRowOwnLayout(entry.instance->rowData, entry.instance->rowData->primary->RowAt(31)), nullptr);
  RECT after{};
  GetWindowRect(entry.window, &after);
  EXPECT_TRUE(EqualRect(&before, &after));
}

// The width comes from the extra text and from as many rows as the limit allows. With a limit of 0
// and no text, 4 pixels remain; each source added after that makes the column wider than before.
TEST(AutoSize, RowLimitZeroMeasuresNoRows) {
  Control control;
  ASSERT_TRUE(control.ok());
  GVGobRecord* column = control.Gob(L"g");
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(gvWndAutoSizeColumn(control.window, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(gvGobWidth(control.instance, column), 4);  // pixel units
  EXPECT_EQ(gvWndAutoSizeColumn(control.window, 1, 0, 0, L"WWWW"), 0);
  const int32_t withExtra = gvGobWidth(control.instance, column);
  EXPECT_GT(withExtra, 4);
  EXPECT_EQ(gvWndAutoSizeColumn(control.window, 1, 3, 0, L"WWWW"), 0);
  EXPECT_GT(gvGobWidth(control.instance, column), withExtra);  // plus the widest item
  // Columns 0 and 3 lie outside the table's two columns. Together with a column that has no
  // object, they get the same answer, -2.
  EXPECT_EQ(gvWndAutoSizeColumn(control.window, 0, 3, 0, nullptr), -2);
  EXPECT_EQ(gvWndAutoSizeColumn(control.window, 2, 3, 0, nullptr), -2);  // n has no object
  EXPECT_EQ(gvWndAutoSizeColumn(control.window, 3, 3, 0, nullptr), -2);
}

// The layout width: the report's own width, or its N-up columns side by side; in pixels
// whatever the report's units.
TEST(AutoSize, LayoutWidthIsTheReportsOrItsColumnsSideBySide) {
  // The three reports cover the three ways to the number: the report's own width turned into
  // pixels, 3 columns of 150 pixels giving 450, and the same 450 taken as report units and
  // converted.
  Control plain;
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(gvWndGetLayoutWidthPixels(plain.window), gvUnitsToPixelsX(plain.instance, plain.instance->reportWidth));
  EXPECT_GE(gvWndGetLayoutWidthPixels(plain.window), 110);  // the column object ends at 110

  std::wstring source = kSource;
  const std::wstring from = L"gridvale(units=1 processing=0)";
  // The search text has to match kSource character for character, since the result of the find is
  // used unchecked.
  source.replace(source.find(from), from.size(),
                 L"gridvale(units=1 processing=0 print.columns=3 print.columns.width=150)");
  Control across(source.c_str());
  ASSERT_TRUE(across.ok());
  EXPECT_EQ(gvWndGetLayoutWidthPixels(across.window), 450);

  source.replace(source.find(L"units=1"), 7, L"units=0");  // report units: a width of 450 in them
  Control units(source.c_str());
  ASSERT_TRUE(units.ok());
  EXPECT_EQ(gvWndGetLayoutWidthPixels(units.window), gvUnitsToPixelsX(units.instance, 450));
}

// The pointer texts with the mouse pointer over client points of the control.
std::string BandAt(const Control& control, int x, int y) {
  // Screen coordinates serve as client coordinates because the control is a pop-up at the screen's
  // origin.
  SetCursorPos(x, y);
  // The buffer starts with other text, so an entry point that reports success without writing is
  // noticed.
  wchar_t text[40] = L"junk";
  if (gvWndGetBandAtPointer(control.window, text) != 1) return "<failed>";
  return Narrow(text);
}

std::string ObjectAt(const Control& control, int x, int y) {
  SetCursorPos(x, y);
  // The filler matters most over empty space, where the expected text is empty and the buffer must
  // really have been cleared.
  wchar_t text[430] = L"junk";
  if (gvWndGetObjectAtPointer(control.window, text) != 1) return "<failed>";
  return Narrow(text);
}

TEST(Pointer, BandAndObjectTexts) {
  Control control;
  ASSERT_TRUE(control.ok());
  POINT probe = {};
  // A trial move shows whether the pointer's position can be read back. Where it cannot, the texts
  // would describe some other point, so the test is skipped instead of failing.
  SetCursorPos(37, 41);
  GetCursorPos(&probe);
  if (probe.x != 37 || probe.y != 41) GTEST_SKIP() << "the display driver keeps no pointer position";
  // Header 0-20 (the header band takes its height plus 1), rows of 30 from 21.
  EXPECT_EQ(BandAt(control, 50, 5), "header\t1");
  // The object text has four fields separated by tabs; the second is the object's name, and the
  // last is the number that the band text carries for the same point.
  EXPECT_EQ(ObjectAt(control, 50, 5), "7\tt_title\t0\t1");
  EXPECT_EQ(ObjectAt(control, 200, 5), "");
  // y = 61 lies in the second row, which covers 51 to 80, so the band text ends in 2.
  EXPECT_EQ(BandAt(control, 50, 21 + 30 + 10), "detail\t2");
  EXPECT_EQ(ObjectAt(control, 50, 21 + 30 + 10), "1\tg\t1\t2");
  // Three rows of 30 from 21 end at 111, so y = 114 is inside the 10-pixel summary.
  EXPECT_EQ(BandAt(control, 50, 21 + 90 + 3), "summary\t3");
  // The footer stands at the bottom of the 300-pixel window and not under the summary: its 5
  // pixels start at 295.
  EXPECT_EQ(BandAt(control, 50, 297), "footer\t1");
  wchar_t text[8];
  EXPECT_EQ(gvWndGetBandAtPointer(control.window, nullptr), -5);
  EXPECT_EQ(gvWndGetObjectAtPointer(control.window, nullptr), -5);
  EXPECT_EQ(gvWndGetBandAtPointer(nullptr, text), -5);
}

TEST(Pointer, NumberedHeaderBands) {
  std::wstring source = kSource;
  // The 17 is the length of the header clause being replaced. The first header band keeps the
  // plain name "header", and only the second carries its number.
  source.replace(source.find(L"header(height=20)"), 17, L"header(height=20)\r\nheader[2](height=10)");
  Control control(source.c_str());
  ASSERT_TRUE(control.ok());
  POINT probe = {};
  SetCursorPos(37, 41);
  GetCursorPos(&probe);
  if (probe.x != 37 || probe.y != 41) GTEST_SKIP() << "the display driver keeps no pointer position";
  EXPECT_EQ(BandAt(control, 50, 5), "header\t1");
  EXPECT_EQ(BandAt(control, 50, 25), "header[2]\t1");
}

// Three group levels over the letters of g, h and k; group bands of 10 pixels.
const wchar_t kGroupedSource[] =
    L"release 17;\r\n"
    L"gridvale(units=1 processing=%d)\r\n"
    L"header(height=20)\r\ndetail(height=30)\r\nsummary(height=10)\r\nfooter(height=5)\r\n"
    L"table(column=(type=char(20) name=g dbname=\"g\") column=(type=char(20) name=h dbname=\"h\")"
    L" column=(type=char(20) name=k dbname=\"k\") retrieve=\"select g, h, k from t\")\r\n"
    L"data(\"A\" \"a\" \"1\", \"A\" \"a\" \"2\", \"A\" \"b\" \"2\", \"A\" \"b\" \"2\", \"A\" \"b\" \"2\","
    L" \"B\" \"c\" \"3\")\r\n"
    L"group(level=1 by=(\"g\") header.height=10 trailer.height=10)\r\n"
    L"group(level=2 by=(\"h\") header.height=10 trailer.height=10)\r\n"
    L"group(level=3 by=(\"k\") header.height=10 trailer.height=10)\r\n";

// Where a row's group bands lie after a layout pass: the client y of the row's
// detail, and of the end of its trailers.
TEST(Pointer, GroupBands) {
  // The same data is laid out under two presentation styles. The bands lie in the same order in
  // both, but style 9 reports a header as "tree.level.2" where style 1 says "header.2".
  for (int style : {1, 9}) {
    wchar_t source[2048];
    // Fills the processing value, the one placeholder in the grouped source.
    swprintf(source, 2048, kGroupedSource, style);
    Control control(source);
    ASSERT_TRUE(control.ok());
    ShowWindow(control.window, SW_SHOWNOACTIVATE);  // a hidden control defers its regrouping
    // The order matters: the dependencies are gathered first, then the groups are worked out from
    // them, and the layout then places the group bands. The row extras read below are fetched
    // after that layout.
    gvExprDependsAddReport(control.instance);
    gvRecalcAndRegroup(control.instance);
    gvRunLayout(control.instance->report, nullptr, 1);
    // Index 4 is zero-based, while the band texts count rows from 1 and call it 5. The next row
    // starts with "B", so the groups of all three levels end here.
    GVRowLayoutExtra* extra = gvRowLayoutExtra(control.instance, 4);
    ASSERT_NE(extra, nullptr);
    POINT probe = {};
    SetCursorPos(37, 41);
    GetCursorPos(&probe);
    if (probe.x != 37 || probe.y != 41) GTEST_SKIP() << "the display driver keeps no pointer position";
    const int32_t top = 21;  // the rows start under the header band
    // Row 5 (index 4) ends groups k, h and g: trailer.3 (level 2), .2, .1 in that order.
    const int32_t trailers = top + extra->trailerY;
    // The trailers are 10 pixels high each, so 5, 15 and 25 pixels below the start fall in the
    // middle of the three bands.
    EXPECT_EQ(BandAt(control, 50, trailers + 5), "trailer.3\t5") << style;
    EXPECT_EQ(BandAt(control, 50, trailers + 15), "trailer.2\t5") << style;
    EXPECT_EQ(BandAt(control, 50, trailers + 25), "trailer.1\t5") << style;
    // Row 3 (index 2) starts group h "b" and k "2": their headers stand before it.
    GVRowLayoutExtra* third = gvRowLayoutExtra(control.instance, 2);
    // In the third row g is still "A", so no level 1 header comes first and the row's headers
    // begin with level 2. Its h goes from "a" to "b".
    const std::string header = style == 9 ? "tree.level.2\t3" : "header.2\t3";
    EXPECT_EQ(BandAt(control, 50, top + third->headerY + 5), header) << style;
    EXPECT_EQ(BandAt(control, 50, top + gvRowYOffset(control.instance->rowData, 2) + 5), "detail\t3");
  }
}

// The entry points report a hit in different ways: gvWndObjectAtPoint gives 0 over an object and 1
// over empty space, while gvWndRowColumnAtPoint gives 1 for a hit and 0 for a miss. For a window
// that is no report control, both give 0.
TEST(HitTest, ObjectAndRowAtAPoint) {
  Control control;
  ASSERT_TRUE(control.ok());
  HWND window = control.window;
  EXPECT_EQ(gvWndObjectAtPoint(window, 50, 5), 0);   // the title
  EXPECT_EQ(gvWndObjectAtPoint(window, 200, 5), 1);  // empty header
  EXPECT_EQ(gvWndObjectAtPoint(window, 50, 21 + 10), 0);
  EXPECT_EQ(gvWndObjectAtPoint(window, 200, 21 + 10), 1);

  // The starting values occur in no result, so the zeros expected after a miss prove that both
  // outputs were written.
  int32_t row = -9;
  int16_t column = -9;
  // y = 91 is 10 pixels into the third row, which starts at 21 + 60 = 81, and x = 50 is inside the
  // column object.
  EXPECT_EQ(gvWndRowColumnAtPoint(window, 50, 21 + 60 + 10, &row, &column), 1);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(gvWndRowColumnAtPoint(window, 50, 5, &row, &column), 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);

  // The entry point allocates the name from the instance's pool, so each result goes through Take,
  // which frees it.
  wchar_t* name = nullptr;
  EXPECT_EQ(gvWndGetObjectAtPoint(window, 50, 21 + 30 + 10, &name, &row), 0);
  EXPECT_EQ(Take(control.instance, name), "g");
  EXPECT_EQ(row, 2);
  // Empty space is no failure here: the call succeeds with the report keyword as the name.
  EXPECT_EQ(gvWndGetObjectAtPoint(window, 200, 5, &name, &row), 0);
  EXPECT_EQ(Take(control.instance, name), "gridvale");
  EXPECT_EQ(gvWndGetObjectAtPoint(window, 200, 5, nullptr, &row), -5);
}

// The paint service lays a free-form report's header out without the gap the
// stacked reckoning leaves under it: the rows then start at 20, not 21.
TEST(HitTest, BandsWhereThePaintServiceLaidThemOut) {
  Control control;
  ASSERT_TRUE(control.ok());
  HWND window = control.window;
  int32_t row = -9;
  int16_t column = -9;
  // The arguments are the size the window was created with. This call has to come before the hit
  // tests, as they are expected to use the band positions it leaves behind.
  control.instance->report->PaintService()->LayoutBands(400, 300);
  // y 25 is 5 pixels into the first row: the column's top (at 21 it would be 4).
  EXPECT_EQ(gvWndRowColumnAtPoint(window, 50, 25, &row, &column), 1);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
  // y = 19 is the last pixel row of the 20-pixel header, so the boundary is checked from both
  // sides together with the point at 25.
  EXPECT_EQ(gvWndRowColumnAtPoint(window, 50, 19, &row, &column), 0);  // the header
  EXPECT_EQ(gvWndObjectAtPoint(window, 50, 5), 0);                     // the title
}

// The control's window lays its bands out when it is sized: the free-form report's
// rows start right under the 20-pixel header.
TEST(HitTest, PointRelativeToANamedObject) {
  Control control;
  ASSERT_TRUE(control.ok());
  // Row 2 starts at 20 + 30 = 50 and the object lies at x 10 and y 5 in its row, so its corner is
  // at (10, 55). The point (60, 65) becomes (50, 10). The call writes the result over its input,
  // and the name is found in either letter case.
  int32_t point[2] = {60, 20 + 30 + 15};
  EXPECT_EQ(gvWndPointToObject(control.window, L"G", point, 2), 0);
  EXPECT_EQ(point[0], 50);
  EXPECT_EQ(point[1], 10);
  // Row 99 is taken as the last row, 3, which starts at 80. The object's top is then at 85, and y
  // = 95 gives 10.
  int32_t capped[2] = {60, 20 + 60 + 15};
  EXPECT_EQ(gvWndPointToObject(control.window, L"g", capped, 99), 0);  // the last row
  EXPECT_EQ(capped[1], 10);
  // The refused calls may reuse the array already converted above, since no coordinate is checked
  // after them.
  EXPECT_EQ(gvWndPointToObject(control.window, L"nothing", point, 1), -6);
  EXPECT_EQ(gvWndPointToObject(control.window, nullptr, point, 1), -5);
  EXPECT_EQ(gvWndPointToObject(control.window, L"g", nullptr, 1), -5);
}

// These calls write single words of the instance, which the test reads back directly. Several
// accept either a window or an instance, and the test leaves one of the two out to show that the
// other is enough.
TEST(InstanceWords, OwnerValueNotifyWordsAndSwitches) {
  Control control;
  ASSERT_TRUE(control.ok());
  GVInstance* instance = control.instance;
  // With no window given, the instance passed last is the target; two lines below it is the window
  // alone that leads to the same instance.
  EXPECT_EQ(gvWndSetOwnerValue(nullptr, 7, instance), 0);
  EXPECT_EQ(static_cast<int32_t>(instance->notifyAnswer), 7);
  EXPECT_EQ(gvWndSetOwnerValue(control.window, -2, nullptr), 0);
  EXPECT_EQ(static_cast<int32_t>(instance->notifyAnswer), -2);
  // A bad instance pointer is refused even though the window beside it is a good one.
  int local = 0;
  EXPECT_EQ(gvWndSetOwnerValue(control.window, 1, reinterpret_cast<GVInstance*>(&local)), -5);

  EXPECT_EQ(gvWndSetNotifyWords(0, control.window, 12, 0x5u, nullptr), 0);
  EXPECT_EQ(instance->hostNotifyWord, 12);
  EXPECT_EQ(instance->eventMask, 0x5u);
  // The switch is stored as 0 or 1, so 9 comes back as 1.
  EXPECT_EQ(gvWndSetSwitch(control.window, 9), 0);
  EXPECT_EQ(instance->hostSwitch, 1);
  // A null instance is accepted and gives 0, where most other calls in these tests answer -5.
  EXPECT_EQ(gvSetInstanceWord(nullptr, 3), 0);
  EXPECT_EQ(gvSetInstanceWord(instance, 3), 0);
  EXPECT_EQ(instance->hostWord2, 3);
  EXPECT_EQ(gvWndGetInstance(control.window), instance);
  // The address given for an instance is that of its event arguments, not the start of the
  // instance.
  EXPECT_EQ(gvGetInstanceAddress(nullptr, instance), static_cast<void*>(instance->eventArgs));
  EXPECT_EQ(gvReportStyleCode(instance->report), instance->presentationStyle);
  EXPECT_EQ(gvReportControlWindow(instance->report), control.window);
  EXPECT_EQ(gvGetInstanceBit7(nullptr), 0);
}

// The Gridvale functions object's row and column slots forward to the report
// operations (its host test covers what a host sees of it).
TEST(GridvaleFunctions, RowsAndItemsOfAnInstance) {
  // The slots turn the report's own codes into COM results, S_OK or E_FAIL, and hand their values
  // back through the last argument. Rows and columns count from 1. The checks follow one another
  // on the same instance, so the counts at the end depend on each step before them.
  Control control;
  ASSERT_TRUE(control.ok());
  IGridvaleFunctions* functions = gvGetGridvaleFunctions();
  const IGridvaleFunctionsVtbl* slots = functions->lpVtbl;
  GVInstance* instance = control.instance;
  int32_t count = -1;
  EXPECT_EQ(slots->SetItemDouble(functions, instance, 2, 2, 0, 2.5), S_OK);
  EXPECT_EQ(slots->SetItemString(functions, instance, 2, 1, 0, L"Z"), S_OK);
  // The table has two columns, so column 9 fails.
  EXPECT_EQ(slots->SetItemString(functions, instance, 2, 9, 0, L"Z"), E_FAIL);
  int16_t status = -9;
  EXPECT_EQ(slots->GetItemStatus(functions, instance, 2, 1, 0, &status), S_OK);
  EXPECT_EQ(status, 1);
  int32_t isNull = 5;
  EXPECT_EQ(slots->IsItemNull(functions, instance, 2, 2, 0, 0, &isNull), S_OK);
  EXPECT_EQ(isNull, 0);
  int32_t number = -1;
  EXPECT_EQ(slots->GetColumnNumber(functions, instance, L"n", &number), S_OK);
  EXPECT_EQ(number, 2);
  int16_t code = -9;
  EXPECT_EQ(slots->GetColumnTypeCode(functions, instance, 2, &code), S_OK);
  EXPECT_EQ(code, 2);

  int32_t newRow = 0;
  // Row 0 names no row to insert before, so the new row goes to the end and becomes the fourth.
  EXPECT_EQ(slots->InsertRow(functions, instance, 0, 0, &newRow), S_OK);
  EXPECT_EQ(newRow, 4);
  EXPECT_EQ(slots->DeleteRow(functions, instance, 4, 0), S_OK);  // a new row goes for good
  // A row that was loaded goes into the deleted buffer, in contrast to the new row removed just
  // before.
  EXPECT_EQ(slots->DeleteRow(functions, instance, 1, 0), S_OK);
  EXPECT_EQ(slots->DeletedCount(functions, instance, &count), S_OK);
  // The slot is compared with the buffer itself, so the two must agree whatever the number is.
  EXPECT_EQ(count, instance->rowData->deleted->rowCount);
  EXPECT_EQ(slots->RowCount(functions, instance, &count), S_OK);
  // Three loaded rows plus one inserted, less the two deleted, leaves 2.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(slots->DeleteRow(functions, instance, 99, 0), E_FAIL);
}

}  // namespace

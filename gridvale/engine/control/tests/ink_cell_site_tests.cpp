// kx_add_test: OLESERVER FOCUS
// An ink picture column of a shown report with a recording ink picture wrapper and the
// test server's drawing standing in for the ink picture class (the system has none):
// semantic slot 105 makes the column's control with the gob's settings and activates
// the live control in place over the row's cell; the paint visitor then draws the other
// cells through the off-screen control; the ink the pen hands back through the cell
// control's site lands in the row's blob cell.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "control/current_cell.h"
#include "control/edit_table.h"
#include "control/report_ops.h"
#include "control/tests/paint_fixture.h"
#include "core/band_record.h"
#include "gobs/ink_cell_site.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "ole/control_site.h"
#include "ole/ink_picture.h"
#include "ole/ole_control.h"
#include "rowdata/accept_text.h"
#include "rowdata/blob_values.h"
#include "rowdata/row_edit.h"
#include "rowdata/share_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "ole/tests/ole_test_server.h"

extern "C" IKX_GV_SemanticFunctions* GV_STDCALL CreateSemanticFunctions();
extern "C" int32_t GV_STDCALL gvTableBlobSetData(GVInstance* instance, int32_t row, int32_t column, const void* bytes,
                                                 int32_t length);

namespace {

using Calls = std::vector<std::string>;
using painttest::Dib;

const CLSID kDrawingClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD1}};
constexpr COLORREF kDrawn = 0x000080FF;  // what KxTest.Drawing fills its box with
// The cell of row 1 and of row 2 in the control's pixels.
const RECT kFirst = {10, 5, 50, 35};
const RECT kSecond = {10, 45, 50, 75};

const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\nheader(height=0)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\ndetail(height=40)\r\n"
    L"table(column=(type=long name=id dbname=\"id\") column=(type=blob name=ink dbname=\"ink\"))\r\n"
    L"inkpic(band=detail id=2 name=pad x=\"10\" y=\"5\" height=\"30\" width=\"40\" table=\"t\" "
    L"keyclause=\"id = :id\" backimage=\"pad.bmp\" inkpic.marginx=7 inkpic.editmode=2)\r\n";

Calls calls;
int made = 0;
bool initializationFails = false;  // the wrappers' initialization after creation fails
std::vector<uint8_t> penInk;       // what the live control's pen has written, as SaveInkData gives it

void* Block(const std::vector<uint8_t>& bytes) {
  auto* block = static_cast<uint8_t*>(CoTaskMemAlloc(sizeof(uint32_t) + bytes.size()));
  const auto count = static_cast<uint32_t>(bytes.size());
  memcpy(block, &count, sizeof count);
  if (!bytes.empty()) memcpy(block + sizeof count, bytes.data(), bytes.size());
  return block;
}

class RecordingInk final : public CKXInkPicture {
 public:
  explicit RecordingInk(const char* name) : name_(name) {}
  bool Init(IUnknown*) override { return true; }
  HRESULT LoadPicture(const wchar_t* path) override {
    Note("LoadPicture " + kxsupport::Narrow(path ? path : L""));
    return S_OK;
  }
  HRESULT ClearPicture() override { return S_OK; }
  HRESULT LoadInk(const void* block, int32_t live) override {
    uint32_t count = 0;
    if (block) memcpy(&count, block, sizeof count);
    Note("LoadInk " + std::to_string(count) + " " + std::to_string(live));
    return S_OK;
  }
  HRESULT ClearInk() override { return Note("ClearInk"), S_OK; }
  void* SaveInkData(int32_t, int32_t) override {
    Note("SaveInkData");
    return penInk.empty() ? nullptr : Block(penInk);
  }
  HRESULT get_InkEnabled(int32_t* enabled) override {
    *enabled = 1;
    return S_OK;
  }
  HRESULT PostCreateControlInitialization() override {
    Note("PostCreateControlInitialization");
    return initializationFails ? E_FAIL : S_OK;
  }
  HRESULT Put(const wchar_t* member, const VARIANT& value) override {
    VARIANT text;
    VariantInit(&text);
    VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR);
    Note("put_" + kxsupport::Narrow(member) + " " + kxsupport::Narrow(text.bstrVal ? text.bstrVal : L""));
    VariantClear(&text);
    return S_OK;
  }

 private:
  void Note(const std::string& what) { calls.push_back(std::string(name_) + " " + what); }
  const char* name_;
};

CKXInkPicture* MakeRecording() { return new RecordingInk(made++ % 2 == 0 ? "live" : "off"); }

bool Has(const std::string& call) {
  for (const auto& c : calls)
    if (c == call) return true;
  return false;
}

GVInkPicGobRecord* InkGob(GVInstance* instance) {
  GVInkPicGobRecord* found = nullptr;
  gvForEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob && !found; gob = gob->next)
      if (gob->kind == GV_GOB_INKPIC) found = reinterpret_cast<GVInkPicGobRecord*>(gob);
  });
  return found;
}

int Area(const RECT& r) { return (r.right - r.left) * (r.bottom - r.top); }

class InkCellSite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterTestServer();
    if (::testing::Test::HasFatalFailure()) return;
    kxSetInkPictureMaker(MakeRecording);
    gvSetInkCellClass(&kDrawingClass);
  }
  static void TearDownTestSuite() {
    gvSetInkCellClass(nullptr);
    kxSetInkPictureMaker(nullptr);
  }
  void SetUp() override {
    ASSERT_TRUE(control.ok()) << kxsupport::Narrow(control.error);
    gob = InkGob(control.instance);
    ASSERT_NE(gob, nullptr);
    ASSERT_EQ(gvInsertRow(control.instance, 0, 0, 1), 1);
    ASSERT_EQ(gvInsertRow(control.instance, 0, 0, 1), 2);
    calls.clear();
    made = 0;
    penInk.clear();
    initializationFails = false;
  }
  int32_t Place(const wchar_t* name, int32_t row, int32_t expected = 1) {
    IKX_GV_SemanticFunctions* sem = CreateSemanticFunctions();
    int32_t code = 0;
    const int32_t answer = sem->lpVtbl->InkPlaceCell(sem, control.instance, name, row, nullptr, 0, 0, &code);
    EXPECT_EQ(answer, expected);
    return code;
  }
  HWND InPlaceWindow() const { return FindWindowExW(control.window, nullptr, L"KxTestInPlace", nullptr); }
  bool Shown() const {
    HWND window = InPlaceWindow();
    return window && IsWindowVisible(window);
  }
  std::vector<uint8_t> CellBytes(int32_t row) const {
    GVDataBuffer* primary = control.instance->rowData->primary;
    auto* value = static_cast<GVBlobValue*>(primary->GetItem(row, 2));
    std::vector<uint8_t> bytes;
    if (value) bytes.assign(value->bytes, value->bytes + value->length);
    primary->ReleaseItem(row, 2, value);
    return bytes;
  }
  bool RowChanged(int32_t row) const {
    return (gvRowHeader(control.instance->rowData->primary->rows[row])->state & GV_ROW_MODIFIED) != 0;
  }

  explicit InkCellSite(const wchar_t* source = kReport) : control{source, 120, 100} {}

  painttest::Control control;
  GVInkPicGobRecord* gob = nullptr;
};

TEST_F(InkCellSite, PlacingACellActivatesTheLiveControlOverItAndCellsDrawThroughTheColumn) {
  // Without a control the cells keep their own drawing: no object draws them.
  Dib before(120, 100);
  control.Print(before);
  EXPECT_EQ(before.Count(kDrawn, kSecond.left, kSecond.top, kSecond.right, kSecond.bottom), 0);
  EXPECT_EQ(gvInkCellControl(control.instance, gob), nullptr);

  EXPECT_EQ(Place(L"PAD", 1), 1);
  KXOLECONTROL* made = gvInkCellControl(control.instance, gob);
  ASSERT_NE(made, nullptr);
  // The gob's settings reach the new control, and the in-place activation sends the
  // edit mode again; the live control gets the cell's picture.
  EXPECT_TRUE(Has("live put_MarginX 7"));
  EXPECT_TRUE(Has("live put_EditingMode 2"));
  EXPECT_TRUE(Has("live LoadPicture pad.bmp"));
  EXPECT_TRUE(Has("live put_InkEnabled -1"));
  EXPECT_EQ(made->ink.activeRow, 0);
  EXPECT_EQ(made->ink.activeColumn, 2);
  // The live control shows in place over the cell it was drawn in.
  HWND shown = InPlaceWindow();
  ASSERT_NE(shown, nullptr);
  RECT place = {};
  GetWindowRect(shown, &place);
  MapWindowPoints(nullptr, control.window, reinterpret_cast<POINT*>(&place), 2);
  EXPECT_EQ(place.left, kFirst.left);
  EXPECT_EQ(place.top, kFirst.top);
  EXPECT_EQ(place.right, kFirst.right);
  EXPECT_EQ(place.bottom, kFirst.bottom);

  // The other row's cell is drawn by the off-screen control; the active one is left to
  // the live control's own window.
  calls.clear();
  Dib after(120, 100);
  control.Print(after);
  EXPECT_EQ(after.Count(kDrawn, kSecond.left, kSecond.top, kSecond.right, kSecond.bottom), Area(kSecond));
  EXPECT_EQ(after.Count(kDrawn, kFirst.left, kFirst.top, kFirst.right, kFirst.bottom), 0);
  EXPECT_TRUE(Has("off LoadPicture pad.bmp"));

  // A second place shows the control (no new one is made); a row past the rows and a
  // name that is no ink picture keep the slot's answers.
  EXPECT_EQ(Place(L"pad", 2), 1);
  EXPECT_EQ(gvInkCellControl(control.instance, gob), made);
  EXPECT_EQ(made->ink.activeRow, 1);
  EXPECT_EQ(Place(L"pad", 3, 0), -5);
  EXPECT_EQ(Place(L"nosuch", 1), -5);
}

TEST_F(InkCellSite, TheColumnsControlIsMadeInAHiddenInkPictureContainerThatGoesWithIt) {
  const auto container = [&] { return FindWindowExW(control.window, nullptr, L"KXInkPictContainer", nullptr); };
  // A live control that fails its initialization leaves the column without a control
  // (and no container), and ink pictures stay available for the next try.
  initializationFails = true;
  EXPECT_EQ(Place(L"pad", 1), -1);
  EXPECT_TRUE(Has("live PostCreateControlInitialization"));
  EXPECT_EQ(gvInkCellControl(control.instance, gob), nullptr);
  EXPECT_EQ(container(), nullptr);
  EXPECT_FALSE(kxInkPicturesUnavailable());

  initializationFails = false;
  calls.clear();
  EXPECT_EQ(Place(L"pad", 1), 1);
  EXPECT_TRUE(Has("live PostCreateControlInitialization"));
  EXPECT_FALSE(Has("off PostCreateControlInitialization"));
  HWND made = container();
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(IsWindowVisible(made));
  // The live control is in place in the report window itself, not in the container.
  EXPECT_NE(InPlaceWindow(), nullptr);
  EXPECT_EQ(FindWindowExW(made, nullptr, L"KxTestInPlace", nullptr), nullptr);

  gvReleaseInkCellControls(control.instance);
  EXPECT_EQ(gvInkCellControl(control.instance, gob), nullptr);
  EXPECT_FALSE(IsWindow(made));
}

// The column's pointer depends on the row.
const wchar_t kPointedReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\nheader(height=0)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\ndetail(height=40)\r\n"
    L"table(column=(type=long name=id dbname=\"id\") column=(type=blob name=ink dbname=\"ink\"))\r\n"
    L"inkpic(band=detail id=2 name=pad x=\"10\" y=\"5\" height=\"30\" width=\"40\" table=\"t\" "
    L"keyclause=\"id = :id\" backimage=\"pad.bmp\" pointer=\"Arrow!~tif(getrow() = 2, 'hyperlink!', 'Cross!')\")\r\n";

class PointedInkCellSite : public InkCellSite {
 protected:
  PointedInkCellSite() : InkCellSite(kPointedReport) {}
};

TEST_F(PointedInkCellSite, PlacingACellSendsTheLiveControlItsRowsPointer) {
  // Each placing (the first, which makes the control, and the later ones) sends the
  // pointer evaluated for the row, in any case, to the live control only.
  const struct {
    int32_t row;
    const char* sent;
    const char* notSent;
  } cases[] = {{1, "put_MousePointer 2", "put_MousePointer 14"},
               {2, "put_MousePointer 14", "put_MousePointer 2"},
               {1, "put_MousePointer 2", "put_MousePointer 14"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    calls.clear();
    ASSERT_EQ(Place(L"pad", c.row), 1);
    EXPECT_TRUE(Has(std::string("live ") + c.sent));
    EXPECT_FALSE(Has(std::string("live ") + c.notSent));
    EXPECT_FALSE(Has(std::string("off ") + c.sent));
  }
}

TEST_F(InkCellSite, InkHandedBackThroughTheSiteIsKeptInTheRowsCell) {
  ASSERT_EQ(Place(L"pad", 2), 1);
  KXOLECONTROL* made = gvInkCellControl(control.instance, gob);
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->site, nullptr);
  const uint8_t bytes[] = {'K', 'X', 'I', 'K', 1, 0, 0, 0};
  auto* block = static_cast<uint8_t*>(CoTaskMemAlloc(sizeof(uint32_t) + sizeof bytes));
  const uint32_t count = sizeof bytes;
  memcpy(block, &count, sizeof count);
  memcpy(block + sizeof count, bytes, sizeof bytes);
  const ROISAVEDDATA saved = {1, 2, block};
  int32_t failed = 1;
  made->site->vtbl->OnDataSaved(made->site, &saved, &failed);
  EXPECT_EQ(failed, 0);
  GVDataBuffer* primary = control.instance->rowData->primary;
  auto* value = static_cast<GVBlobValue*>(primary->GetItem(1, 2));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(value->bytes, value->bytes + value->length),
            std::vector<uint8_t>(bytes, bytes + sizeof bytes));
  primary->ReleaseItem(1, 2, value);
  value = static_cast<GVBlobValue*>(primary->GetItem(0, 2));
  EXPECT_TRUE(!value || value->length == 0);
  primary->ReleaseItem(0, 2, value);

  // The kept ink is what the off-screen control draws the cell from.
  ASSERT_EQ(Place(L"pad", 1), 1);
  calls.clear();
  Dib dib(120, 100);
  control.Print(dib);
  EXPECT_TRUE(Has("off LoadInk 8 1"));
  EXPECT_EQ(dib.Count(kDrawn, kSecond.left, kSecond.top, kSecond.right, kSecond.bottom), Area(kSecond));

  // The site answers the rectangle the control stored and the report's window.
  RECT stored = {};
  made->site->vtbl->GetPositionRect(made->site, &stored, &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(EqualRect(&stored, &kFirst));
  HWND window = nullptr;
  made->site->vtbl->GetWindow(made->site, &window, &failed);
  EXPECT_EQ(window, control.window);
}

TEST_F(InkCellSite, ARowChangeAScrollOrARequestHidesTheLiveControl) {
  for (int i = 0; i < 6; ++i) ASSERT_GT(gvInsertRow(control.instance, 0, 0, 1), 0);
  Dib first(120, 100);
  control.Print(first);
  GVGridvale* report = control.instance->report;

  // A row change: the control hides and its cell is drawn again by the off-screen one.
  ASSERT_EQ(Place(L"pad", 1), 1);
  KXOLECONTROL* made = gvInkCellControl(control.instance, gob);
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(Shown());
  ASSERT_EQ(gvSetCurrentCell(report, 2, 0), 0);
  EXPECT_EQ(made->ink.activeColumn, 0);
  EXPECT_FALSE(Shown());
  Dib dib(120, 100);
  control.Print(dib);
  EXPECT_EQ(dib.Count(kDrawn, kFirst.left, kFirst.top, kFirst.right, kFirst.bottom), Area(kFirst));

  // A scroll.
  ASSERT_EQ(Place(L"pad", 2), 1);
  ASSERT_TRUE(Shown());
  const int32_t current = control.instance->rowData->currentRow;
  SendMessageW(control.window, 1025, 0, 0);  // the bars take the new rows
  SendMessageW(control.window, WM_VSCROLL, SB_LINEDOWN, 0);
  ASSERT_GT(control.instance->topRow, 0);
  EXPECT_EQ(control.instance->rowData->currentRow, current);
  EXPECT_EQ(made->ink.activeColumn, 0);
  EXPECT_FALSE(Shown());

  // One control by request; another control is not the report's.
  ASSERT_EQ(Place(L"pad", 3), 1);
  EXPECT_EQ(gvInkDeactivate(control.instance, nullptr), 0);
  EXPECT_EQ(made->ink.activeColumn, 2);
  EXPECT_EQ(gvInkDeactivate(control.instance, made), 1);
  EXPECT_EQ(made->ink.activeColumn, 0);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(gvInkDeactivateAll(control.instance), 0);  // a hidden control is left alone
  ASSERT_EQ(Place(L"pad", 1), 1);
  EXPECT_EQ(gvInkDeactivateAll(control.instance), 1);
  EXPECT_FALSE(Shown());
}

TEST_F(InkCellSite, TheInkSlotsReadAndWriteTheCellThroughTheLiveControl) {
  ASSERT_EQ(Place(L"pad", 2), 1);
  KXOLECONTROL* made = gvInkCellControl(control.instance, gob);
  ASSERT_NE(made, nullptr);
  IKX_GV_SemanticFunctions* sem = CreateSemanticFunctions();

  // Reading the active cell hands back what the pen wrote first: the row changes.
  penInk = {'P', 'E', 'N', '1'};
  EXPECT_FALSE(RowChanged(1));
  void* read = nullptr;
  int32_t code = 0;
  ASSERT_EQ(sem->lpVtbl->InkGetCellData(sem, control.instance, L"pad", 2, &read, &code), 1);
  ASSERT_EQ(code, 1);
  ASSERT_NE(read, nullptr);
  uint32_t count = 0;
  memcpy(&count, read, sizeof count);
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(read) + 4, static_cast<uint8_t*>(read) + 4 + count), penInk);
  EXPECT_EQ(CellBytes(1), penInk);
  EXPECT_TRUE(RowChanged(1));
  EXPECT_TRUE(CellBytes(0).empty());
  // Another row's cell is read without asking the control.
  calls.clear();
  ASSERT_EQ(sem->lpVtbl->InkGetCellData(sem, control.instance, L"pad", 1, &read, &code), 1);
  EXPECT_FALSE(Has("live SaveInkData"));
  EXPECT_FALSE(RowChanged(0));

  // Ink set on the active cell is loaded into the live control, so the pen writes on it.
  const std::vector<uint8_t> given = {'S', 'E', 'T', '2', '2'};
  void* block = Block(given);
  calls.clear();
  ASSERT_EQ(sem->lpVtbl->InkSetCellData(sem, control.instance, L"pad", 2, block, 0, 0, &code), 1);
  EXPECT_EQ(code, 1);
  CoTaskMemFree(block);
  EXPECT_EQ(CellBytes(1), given);
  EXPECT_TRUE(Has("live LoadInk 5 1"));
  EXPECT_EQ(made->ink.activeRow, 1);

  // Unloading the cell hands its ink back and hides the control; unloading a cell the
  // control is not over changes nothing in the row.
  penInk = {'P', 'E', 'N', '3', '3', '3'};
  EXPECT_EQ(gvInkUnloadCell(control.instance, gob, 1), 1);
  EXPECT_EQ(CellBytes(1), penInk);
  EXPECT_EQ(made->ink.activeColumn, 0);
  EXPECT_FALSE(Shown());
  calls.clear();
  EXPECT_EQ(gvInkUnloadCell(control.instance, gob, 0), 1);
  EXPECT_FALSE(Has("live SaveInkData"));
  EXPECT_TRUE(CellBytes(0).empty());
}

TEST_F(InkCellSite, DeletingARowHidesTheLiveControlWithoutWritingIntoAnotherRow) {
  ASSERT_EQ(Place(L"pad", 1), 1);
  KXOLECONTROL* made = gvInkCellControl(control.instance, gob);
  ASSERT_NE(made, nullptr);
  penInk = {'G', 'O', 'N', 'E'};
  ASSERT_EQ(gvReportDeleteRow(control.instance->report, 1, 0), 1);
  EXPECT_EQ(made->ink.activeColumn, 0);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(CellBytes(0).empty());  // the row that moved up keeps its own (empty) ink
  // The remaining row's cell is drawn where it now lies.
  Dib dib(120, 100);
  control.Print(dib);
  EXPECT_EQ(dib.Count(kDrawn, kFirst.left, kFirst.top, kFirst.right, kFirst.bottom), Area(kFirst));
}

TEST_F(InkCellSite, ABlobGivenOtherBytesReachesTheLiveControlAndAnUpdateTakesThePensInk) {
  ASSERT_EQ(Place(L"pad", 1), 1);
  KXOLECONTROL* made = gvInkCellControl(control.instance, gob);
  ASSERT_NE(made, nullptr);
  // New bytes for the active cell's blob are loaded into the live control.
  calls.clear();
  const uint8_t bytes[] = {'N', 'E', 'W'};
  ASSERT_EQ(gvTableBlobSetData(control.instance, 1, 2, bytes, sizeof bytes), 1);
  EXPECT_TRUE(Has("live LoadInk 3 1"));
  // Another row's: its cell is drawn again from them, the live control is left alone.
  calls.clear();
  ASSERT_EQ(gvTableBlobSetData(control.instance, 2, 2, bytes, 2), 1);
  EXPECT_FALSE(Has("live LoadInk 2 1"));
  Dib dib(120, 100);
  control.Print(dib);
  EXPECT_TRUE(Has("off LoadInk 2 1"));

  // The report's update writes the rows with what the pen wrote into the live control.
  penInk = {'U', 'P', 'D'};
  gvReportUpdate(control.instance->report, 1, 0);
  EXPECT_EQ(CellBytes(0), penInk);
  EXPECT_EQ(CellBytes(1), std::vector<uint8_t>(bytes, bytes + 2));
}

TEST_F(InkCellSite, AnUpdateTakesThePensInkFromEveryReportShowingTheRows) {
  // A second report shares the first one's rows; each has its own live control.
  painttest::Control other{kReport, 120, 100};
  ASSERT_TRUE(other.ok());
  ASSERT_EQ(gvShareData(control.instance, other.instance), 0);
  IKX_GV_SemanticFunctions* sem = CreateSemanticFunctions();
  const struct {
    const char* what;
    GVInstance* live;     // the report whose live control the pen wrote into
    GVInstance* updated;  // the report whose update runs
    int32_t row;
  } cases[] = {{"the sharing report's pen, the owner's update", other.instance, control.instance, 1},
               {"the owner's pen, the sharing report's update", control.instance, other.instance, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t code = 0;
    ASSERT_EQ(sem->lpVtbl->InkPlaceCell(sem, c.live, L"pad", c.row, nullptr, 0, 0, &code), 1);
    penInk = {'P', static_cast<uint8_t>('0' + c.row)};
    gvReportUpdate(c.updated->report, 1, 0);
    EXPECT_EQ(CellBytes(c.row - 1), penInk);
  }
  gvShareDataOff(control.instance, other.instance);
}

// A checked number column beside the ink picture.
const wchar_t kCheckedReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\nheader(height=0)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\ndetail(height=40)\r\n"
    L"table(column=(type=long name=id dbname=\"id\" validation=\"integer(gettext()) < 100\" "
    L"validationmsg=\"'too big'\") column=(type=blob name=ink dbname=\"ink\"))\r\n"
    L"column(band=detail id=1 x=\"60\" y=\"5\" height=\"20\" width=\"40\" name=id)\r\n"
    L"inkpic(band=detail id=2 name=pad x=\"10\" y=\"5\" height=\"30\" width=\"40\" table=\"t\" "
    L"keyclause=\"id = :id\" backimage=\"pad.bmp\")\r\n";

class CheckedInkCellSite : public InkCellSite {
 protected:
  CheckedInkCellSite() : InkCellSite(kCheckedReport) {}
  std::wstring Item(int32_t row, int column) {
    wchar_t buffer[64] = {};
    int32_t length = 64;
    gvGetItemString(control.instance->report, row, column, 0, 0, buffer, &length);
    return buffer;
  }
};

TEST_F(CheckedInkCellSite, ACellIsPlacedOnlyWhenTheTextTypedIntoTheCurrentCellIsAccepted) {
  GVInstance* in = control.instance;
  in->stateFlags |= GV_STATE_HAS_FOCUS;
  in->eventMask = 0;  // no host here to answer
  ASSERT_EQ(gvReportSetCurrentCell(in->report, 2, 1), 0);
  gvPlaceEditControl(in);
  painttest::Pump();
  HWND editor = in->editWindow;
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(IsWindowVisible(editor));
  RECT where = {};
  GetWindowRect(editor, &where);
  const struct {
    const wchar_t* typed;
    int32_t code;  // the slot's answer for the cell
    bool placed;   // the live control shows over row 1's cell
    const wchar_t* item;
  } cases[] = {{L"500", -1, false, L""}, {L"42", 1, true, L"42"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(kxsupport::Narrow(c.typed));
    SetWindowTextW(editor, c.typed);
    in->stateFlags |= GV_STATE_EDIT_CHANGED;  // what the editor's change notice does
    EXPECT_EQ(Place(L"pad", 1), c.code);
    EXPECT_EQ(Shown(), c.placed);
    EXPECT_EQ(gvInkCellControl(in, gob) != nullptr, c.placed);
    EXPECT_EQ(Item(2, 1), c.item);
    // The editor stays over the cell being edited, with what was typed.
    EXPECT_EQ(in->editWindow, editor);
    EXPECT_TRUE(IsWindowVisible(editor));
    RECT now = {};
    GetWindowRect(editor, &now);
    EXPECT_TRUE(EqualRect(&now, &where));
    wchar_t shown[16] = {};
    GetWindowTextW(editor, shown, 16);
    EXPECT_EQ(std::wstring(shown), c.typed);
    int32_t row = 0, column = 0;
    gvReportCurrentPosition(in->report, &row, &column);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 1);
  }
}

}  // namespace

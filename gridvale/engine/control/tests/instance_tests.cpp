// Instances: module start-up, creation with and without a window, the data side,
// the recovery frame and destruction.
#include <gtest/gtest.h>

#include <string.h>

#include "control/control_create.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/recovery.h"
#include "layout/screen_renderer.h"
#include "model/gridvale.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// An instance with a table of `columns` columns and its report object.
GVInstance* newReport(int columns = 2, int16_t style = 0) {
  // Gives null if the instance or its table cannot be made. InitData is left to the tests, so
  // until they call it, or a control is created, the row buffers do not exist.
  GVInstance* instance = gvNewInstance(nullptr);
  if (!instance || !gvNewTableData(instance, columns)) return nullptr;
  instance->presentationStyle = style;
  gvCreateGridvaleObject(instance, &instance->report);
  return instance;
}

// Starts the module before each test and ends it afterwards. The count of report objects must be
// back at its starting value by then, so each test has to release its instance, either directly or
// through its window.
class Instances : public ::testing::Test {
 protected:
  void SetUp() override {
    gvModuleInit(GetModuleHandleW(nullptr));
    // Taken after start-up, so objects the module may make for itself are not counted as leaks.
    baseline = GVObject::LiveCount();
  }
  void TearDown() override {
    EXPECT_EQ(GVObject::LiveCount(), baseline) << "report objects leaked";
    gvModuleTerm();
  }
  int32_t baseline = 0;
};

TEST_F(Instances, ModuleStartUpRegistersTheClassesAndTermRemovesThem) {
  static const struct {
    const wchar_t* name;
    UINT style;
    int extra;
  } classes[] = {{L"rerizir170", 0x400B, 4},
                 {L"kxgvlbnet170", 0x480B, 4},
                 {L"kxgvstnet170", 0x400B, 4},
                 {L"KXRICHTEXTGV", 0x4008, 8}};
  HINSTANCE module = GetModuleHandleW(nullptr);
  for (const auto& c : classes) {
    // GetClassInfoExW needs the structure's size filled in before the call.
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExW(module, c.name, &info)) << c.name;
    EXPECT_EQ(info.style, c.style) << c.name;
    EXPECT_EQ(info.cbWndExtra, c.extra) << c.name;
  }
  const GVModuleGlobals& g = gvModule();
  EXPECT_EQ(g.module, module);
  EXPECT_NE(g.notifyAtom, 0u);
  EXPECT_EQ(g.windowCreation, 1);
  // Forced on whatever the settings file says.
  EXPECT_EQ(g.htmlThinBorder, 1);
  EXPECT_EQ(g.htmlEnhancedGrid, 1);
  EXPECT_EQ(g.htmlClipText, 1);
  EXPECT_EQ(g.htmlGenOnKeyPress, 1);  // default "YES"
  EXPECT_EQ(g.htmlDynamicEventHook, 0);
  EXPECT_NE(g.decimalSeparator, 0);

  gvModuleTerm();
  for (const auto& c : classes) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    EXPECT_FALSE(GetClassInfoExW(module, c.name, &info)) << c.name;
  }
  // Started again so that the gvModuleTerm in TearDown has a running module to end.
  gvModuleInit(module);
}

// Case does not matter, but the whole word does: "YES" is on, while "Y" and "on" are off. A null
// text counts as off.
TEST_F(Instances, SettingTextsSwitchOnOnlyForYesOneAndTrue) {
  static const struct {
    const wchar_t* text;
    int on;
  } cases[] = {{L"yes", 1}, {L"True", 1}, {L"1", 1}, {L"YES", 1}, {L"Y", 0}, {L"on", 0}, {L"", 0}, {L"no", 0}};
  for (const auto& c : cases) EXPECT_EQ(gvSettingIsOn(c.text), c.on) << c.text;
  EXPECT_EQ(gvSettingIsOn(nullptr), 0);
}

TEST_F(Instances, WindowLessControlGetsItsDataSide) {
  GVInstance* instance = newReport(2);
  ASSERT_NE(instance, nullptr);
  instance->timerEnabled = 1;  // interval 0: runs at 60000 ms
  // Returns the setting it replaces, hence 1 here and 0 when it is switched back. The setting is
  // module-wide, so it is restored right after the call.
  EXPECT_EQ(gvSetWindowCreation(0), 1);
  // Null is the expected result here and not a failure: a data-only control gets no window while
  // window creation is off, but its data side is set up all the same.
  EXPECT_EQ(gvCreateControl(L"ignored", L"", GV_STYLE_DATA_ONLY, 0, 0, 100, 100, nullptr, nullptr, nullptr, instance),
            nullptr);
  EXPECT_EQ(gvSetWindowCreation(1), 0);

  EXPECT_EQ(instance->window, nullptr);
  EXPECT_TRUE(instance->style & GV_STYLE_DATA_ONLY);
  EXPECT_TRUE(instance->modeFlags & GV_MODE_DATA_ONLY);
  // With no window to measure, the character size and the resolutions have these fixed values.
  EXPECT_EQ(instance->charWidth, 16);
  EXPECT_EQ(instance->charHeight, 10);
  EXPECT_EQ(instance->resolutionX, 96);
  EXPECT_EQ(instance->screenResolutionY, 96);
  ASSERT_NE(instance->rowData->primary, nullptr);
  EXPECT_EQ(instance->rowData->primary->tracksPositions, 1u);
  EXPECT_STREQ(instance->rowData->deleted->Name(), L"Deleted");
  EXPECT_EQ(instance->rowData->filter->Kind(), 2);
  EXPECT_NE(instance->recoveryFrame, nullptr);
  EXPECT_NE(instance->screenRenderer, nullptr);
  EXPECT_EQ(instance->renderer, instance->screenRenderer);
  EXPECT_NE(instance->numberFormat, nullptr);
  EXPECT_NE(instance->datetimeFormat, nullptr);
  EXPECT_NE(instance->dateFormat, nullptr);
  EXPECT_NE(instance->timeFormat, nullptr);
  EXPECT_NE(instance->nameTable, nullptr);  // bound
  // An interval of 0 was replaced by the default of 60000 ms.
  EXPECT_EQ(instance->timerInterval, 60000u);
  EXPECT_EQ(instance->timerActive, 0u);  // no window, no timer
  EXPECT_EQ(gvIsLiveInstance(instance, nullptr), 1);

  // A second set-up keeps the buffers it made.
  GVDataBuffer* primary = instance->rowData->primary;
  EXPECT_EQ(instance->report->InitData(), 1);
  EXPECT_EQ(instance->rowData->primary, primary);

  // The release overwrites the tag: the instance is no longer live.
  instance->report->ReleaseRuntime();
  EXPECT_EQ(gvIsLiveInstance(instance, nullptr), 0);
}

TEST_F(Instances, InitDataRefusesARecordWithoutTheTag) {
  GVInstance* instance = newReport();
  ASSERT_NE(instance, nullptr);
  // Spoils the tag by which a record is recognized as an instance. InitData must then refuse
  // before it creates a buffer.
  instance->tag[0] = 'q';
  EXPECT_EQ(instance->report->InitData(), 0);
  EXPECT_EQ(instance->rowData->primary, nullptr);
  // The tag is repaired first, so that the record is a valid instance again when it is destroyed.
  instance->tag[0] = 'p';
  EXPECT_EQ(gvDestroyInstance(instance), 1);
  EXPECT_EQ(gvDestroyInstance(nullptr), 0);
}

TEST_F(Instances, RetainedRowsMoveIntoThePrimaryBuffer) {
  GVInstance* instance = newReport(2);
  ASSERT_NE(instance, nullptr);
  GVTableData* table = instance->rowData;
  table->columns[1].type = GV_COL_CHAR;
  table->columns[2].type = GV_COL_NUMBER;
  // Any non-null pointer marks the column as computed here; the table is just a handy one.
  table->columns[2].compute = table;  // a computed column keeps no value
  table->savedRowCount = 3;
  // Taken from the instance's own memory, like the rows and texts below, because InitData takes
  // the saved rows over and clears the pointer.
  table->savedRows = static_cast<void***>(gvInstanceAlloc(instance, 3 * sizeof(void**)));
  for (int r = 0; r < 3; ++r) {
    // Columns count from 1, so two columns need three slots and slot 0 stays unused.
    table->savedRows[r] = static_cast<void**>(gvInstanceAlloc(instance, 3 * sizeof(void*)));
    table->savedRows[r][1] = gvInstanceStrDup(instance, r == 1 ? L"b" : L"a");
    table->savedRows[r][2] = gvInstanceStrDup(instance, L"ignored");
  }
  ASSERT_EQ(instance->report->InitData(), 1);
  GVDataBuffer* primary = table->primary;
  EXPECT_EQ(primary->rowCount, 3);
  // Rows count from 0 here and columns from 1, so this is the second saved row, the one given "b".
  EXPECT_STREQ(static_cast<wchar_t*>(primary->GetItem(1, 1)), L"b");
  EXPECT_EQ(primary->GetItem(1, 2), nullptr);
  EXPECT_EQ(table->savedRows, nullptr);
  EXPECT_EQ(table->RowCount(0), 3);
  // A buffer number without rows gives 0 and not an error.
  EXPECT_EQ(table->RowCount(5), 0);
  EXPECT_EQ(gvDestroyInstance(instance), 1);
}

// Freeing is checked from three sides: the object count is back at its start, the instance is no
// longer live, and its address is no longer known.
TEST_F(Instances, DestroyingFreesThePoolAndTheObjects) {
  GVInstance* instance = newReport(4);
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(instance->report->InitData(), 1);
  KcPoolStatsRecord stats{};
  ASSERT_EQ(KcPoolStats(instance->pool, &stats), 1);
  EXPECT_GT(stats.count, 0u);
  EXPECT_GT(GVObject::LiveCount(), baseline);
  EXPECT_EQ(gvDestroyInstance(instance), 1);
  EXPECT_EQ(GVObject::LiveCount(), baseline);
  EXPECT_EQ(gvIsLiveInstance(instance, nullptr), 0);
  EXPECT_EQ(gvIsKnownInstance(instance), 0);
}

// A resource whose release is observed.
struct Held {
  explicit Held(int* count) : count(count) { ++*count; }
  ~Held() { --*count; }
  int* count;
};

// A few calls down, as an error deep in the engine would be.
void failHere(GVInstance* instance, Held* marker) {
  if (marker) gvRaise(instance, 42);
}
// Its local is still alive when the error is raised, so it can be released by unwinding alone.
void failBelow(GVInstance* instance, int* count) {
  Held local(count);
  failHere(instance, &local);
}

// The count goes to 1 in the outer work, 2 in the inner and 3 in failBelow. The raise skips the
// return of 7, drops the count back to 1 and makes the inner result -1. The outer work then
// continues and returns its own 3.
TEST_F(Instances, RecoveryFrameUnwindsIntoTheFailureResult) {
  GVInstance* instance = newReport();
  ASSERT_NE(instance, nullptr);
  int held = 0;
  const int outer = gvRecover(instance, -1, [&] {
    Held mine(&held);
    const int inner = gvRecover(instance, -1, [&] {
      Held deep(&held);
      EXPECT_EQ(held, 2);
      failBelow(instance, &held);
      return 7;
    });
    EXPECT_EQ(inner, -1);
    EXPECT_EQ(held, 1);  // the inner frame freed what it held
    // The inner frame is closed while the outer one is still open.
    EXPECT_EQ(instance->recoveryFrame->depth, 1u);
    return 3;  // the enclosing message goes on
  });
  EXPECT_EQ(outer, 3);
  EXPECT_EQ(held, 0);
  EXPECT_EQ(instance->recoveryFrame->depth, 0u);
  EXPECT_EQ(instance->recoveryFrame->lastStatus, 42);
  EXPECT_EQ(instance->recoveryFrame->unwinds, 1u);
  EXPECT_EQ(gvDestroyInstance(instance), 1);
}

// The instance goes away in the middle of its own work. The check then leaves the work through the
// recovery frame, so that frame has to remain usable after the release.
TEST_F(Instances, AnInstanceReleasedDuringWorkUnwindsSafely) {
  GVInstance* instance = newReport();
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(instance->report->InitData(), 1);
  int held = 0;
  const int result = gvRecover(instance, -1, [&] {
    Held mine(&held);
    instance->report->ReleaseRuntime();  // the host destroyed it during a call-out
    gvCheckInstanceOrJump(instance, nullptr, nullptr, 9);
    // Reached just if the check returns, which it must not do for a released instance.
    ADD_FAILURE() << "the check did not unwind";
    return 0;
  });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(held, 0);
  EXPECT_EQ(gvIsLiveInstance(instance, nullptr), 0);
}

TEST_F(Instances, ControlWindowHoldsItsInstanceUntilDestroyed) {
  GVInstance* instance = newReport();
  ASSERT_NE(instance, nullptr);
  HWND window = gvCreateControl(nullptr, L"report", WS_POPUP | GV_STYLE_FOCUS_RECT, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, instance);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(gvInstanceFromWindow(window), instance);
  EXPECT_EQ(instance->window, window);
  EXPECT_EQ(gvIsLiveInstance(instance, window), 1);
  // Follows from GV_STYLE_FOCUS_RECT in the window style.
  EXPECT_EQ(instance->rowFocusKind, 1);
  EXPECT_NE(instance->wheelState, nullptr);
  EXPECT_FALSE(instance->modeFlags & GV_MODE_DATA_ONLY);
  GVGridvale* report = nullptr;
  EXPECT_EQ(gvGetGridvaleFromWindow(window, &report), 1);
  EXPECT_EQ(report, instance->report);

  // hostOwned is not set, so the instance goes with its window and needs no gvDestroyInstance.
  DestroyWindow(window);
  EXPECT_EQ(gvIsLiveInstance(instance, window), 0);
  EXPECT_EQ(gvGetGridvaleFromWindow(window, &report), 0);
  // A failed lookup also clears the caller's pointer, which still held the report from before.
  EXPECT_EQ(report, nullptr);
  EXPECT_EQ(gvInstanceFromWindow(window), nullptr);
}

// An instance its host made and destroys only lends itself to a control window: when the
// window goes it is window-less again with its report and rows, and the next window takes
// it as the first did.
TEST_F(Instances, AHostsInstanceOutlivesTheControlWindowsOverIt) {
  GVInstance* instance = newReport();
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(instance->report->InitData(), 1);
  instance->hostOwned = 1;
  // Remembered before the first window, because creating a control changes the instance's style
  // and destroying it has to bring this value back.
  const uint32_t style = instance->style;
  GVGridvale* report = instance->report;
  GVTableData* rows = instance->rowData;
  // The second round shows that nothing left by the first window prevents another.
  for (int round = 0; round < 2; ++round) {
    HWND window = gvCreateControl(nullptr, L"report", WS_POPUP | GV_STYLE_FOCUS_RECT, 0, 0, 200, 100, nullptr, nullptr,
                                  nullptr, instance);
    ASSERT_NE(window, nullptr) << round;
    EXPECT_EQ(gvInstanceFromWindow(window), instance) << round;
    EXPECT_NE(instance->control, nullptr) << round;
    DestroyWindow(window);
    EXPECT_EQ(gvInstanceFromWindow(window), nullptr) << round;
    EXPECT_EQ(instance->window, nullptr) << round;
    EXPECT_EQ(instance->control, nullptr) << round;
    EXPECT_EQ(instance->style, style) << round;
    EXPECT_EQ(instance->report, report) << round;
    EXPECT_EQ(instance->rowData, rows) << round;
    EXPECT_EQ(gvIsLiveInstance(instance, nullptr), 1) << round;
  }
  // The windows left the instance alive, so its owner destroys it here.
  EXPECT_EQ(gvDestroyInstance(instance), 1);
}

TEST_F(Instances, DataOnlyControlWithWindowCreationOnHasAWindow) {
  GVInstance* instance = newReport();
  ASSERT_NE(instance, nullptr);
  // The same data-only style as in the window-less test, but with window creation left on, so a
  // real window is made.
  HWND window = gvCreateControl(nullptr, L"", WS_POPUP | GV_STYLE_DATA_ONLY, 0, 0, CW_USEDEFAULT, 0, nullptr, nullptr,
                                nullptr, instance);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(instance->modeFlags & GV_MODE_DATA_ONLY);
  // Without an instance no control is created.
  EXPECT_EQ(gvCreateControl(nullptr, L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  DestroyWindow(window);
  EXPECT_EQ(gvIsLiveInstance(instance, window), 0);
}

TEST_F(Instances, MessageBoxesNeverBlockAWindowLessOrSilentInstance) {
  GVInstance* instance = newReport();
  ASSERT_NE(instance, nullptr);
  instance->style |= GV_STYLE_DATA_ONLY;
  // The last argument is the answer to give when no box may be shown.
  EXPECT_EQ(gvMessageBox(instance, L"text", L"caption", MB_OKCANCEL, IDCANCEL), IDCANCEL);
  // Cleared so that the second call is silenced by the mode flag alone.
  instance->style &= ~GV_STYLE_DATA_ONLY;
  instance->modeFlags |= GV_MODE_NOUSERPROMPT;
  EXPECT_EQ(gvMessageBox(instance, L"text", L"caption", MB_OKCANCEL, IDCANCEL), IDCANCEL);
  EXPECT_EQ(gvDestroyInstance(instance), 1);
}

TEST_F(Instances, PixelConversionsWithoutADeviceContextUseTheScreen) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  EXPECT_EQ(gvPixelsToCmX(nullptr, 96), gvPixelsToCmX(screen, 96));
  EXPECT_EQ(gvPixelsToCmY(nullptr, 50), gvPixelsToCmY(screen, 50));
  // 2540 units make one inch, so the result is the screen's pixels per inch.
  EXPECT_EQ(gvCmToPixelsX(nullptr, 2540), dpi);
  EXPECT_EQ(gvCmToPixelsY(nullptr, 1270), gvCmToPixelsY(screen, 1270));
  // The fixed result holds just at 96 pixels per inch, where 96 pixels are one inch.
  if (dpi == 96) {
    EXPECT_EQ(gvPixelsToCmX(nullptr, 96), 2540);
  }
  ReleaseDC(nullptr, screen);
}

}  // namespace

namespace {

// The engine DLL does the same start-up at process attach and undoes it at detach.
TEST(EngineModule, LoadingTheDllRegistersTheReportClass) {
  // Loading runs the library's process attach. The class is registered under the library's own
  // handle, so it cannot be confused with one that the tests above register for the test program.
  HMODULE engine = LoadLibraryW(L"gvnetengine.dll");
  ASSERT_NE(engine, nullptr);
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  EXPECT_TRUE(GetClassInfoExW(engine, L"rerizir170", &info));
  EXPECT_EQ(info.hInstance, engine);
  EXPECT_NE(GetProcAddress(engine, "WEP"), nullptr);
  // Drops the reference taken above, so that detach runs and removes the class. After this the
  // handle serves just as a value to look up.
  FreeLibrary(engine);
  EXPECT_FALSE(GetClassInfoExW(engine, L"rerizir170", &info));
}

}  // namespace

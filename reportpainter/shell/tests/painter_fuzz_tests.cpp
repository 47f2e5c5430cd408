// kx_add_test: CLIPBOARD FOCUS SHARDS 2
// Random mouse, key and character input through the canvas's window messages, mixed with
// the frame's edit commands (cut, copy, paste, duplicate, delete, undo, redo), on a free
// form, a grid and a label report. Afterwards the painter still runs, every control sits
// in a band or a layer, and the layout still builds into a report the engine takes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <random>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxsupport/temp.h"
#include "layout/control_record.h"
#include "layout/layout_writer.h"
#include "layout/painter_module.h"
#include "shell/control_clipboard.h"
#include "shell/painter.h"
#include "shell/selection_editing.h"

namespace {

SyIdeContext* Ide() {
  static SyIdeContext* ide = [] {
    KcSetQuiet(1);
    SyIdeContext* made = KxsHostCreate(0);
    kxgvd::SetModule(GetModuleHandleW(nullptr));
    KXGVD_Init(GetModuleHandleW(nullptr));
    pgvRegisterClipboardFormat();
    wchar_t root[64];
    swprintf(root, 64, L"Software\\GvdesignPainterFuzz\\%lu", GetCurrentProcessId());
    KxsHostSetRegistryRoot(root);
    SyRegSetValue(made, L"Layout\\Default", L"Gridvale", L"KXTR{0 GVLO{1 }100 }");
    return made;
  }();
  return ide;
}

// The controls every report shares: texts with "~" marks, a code table column, shapes.
std::wstring Source(const wchar_t* report) {
  return std::wstring(L"release 17;\r\n") + report +
         L"\r\nheader(height=40)\r\ndetail(height=30)\r\nsummary(height=20)\r\nfooter(height=10)\r\n"
         L"table(column=(type=long name=a dbname=\"t.a\" values=\"One~t1/Two~t2/Ti~~lde~t3/\") "
         L"column=(type=char(20) name=b dbname=\"t.b\") retrieve=\"select a, b from t\")\r\n"
         L"text(band=header text=\"ab~~cd\" x=\"2\" y=\"2\" height=\"12\" width=\"60\" name=t_a)\r\n"
         L"text(band=header text=\"x~\"y~\"\" x=\"70\" y=\"2\" height=\"12\" width=\"50\" name=t_b)\r\n"
         L"rectangle(band=header x=\"130\" y=\"4\" height=\"12\" width=\"30\" name=r_1)\r\n"
         L"line(band=summary x1=\"2\" y1=\"2\" x2=\"150\" y2=\"2\" name=l_1)\r\n"
         L"column(band=detail id=1 x=\"2\" y=\"2\" height=\"14\" width=\"40\" name=a)\r\n"
         L"column(band=detail id=2 x=\"50\" y=\"2\" height=\"14\" width=\"80\" name=b)\r\n"
         L"compute(band=summary expression=\"count(a for all)\" x=\"2\" y=\"6\" height=\"12\" width=\"40\" "
         L"name=c_1)\r\n"
         L"ellipse(band=footer x=\"2\" y=\"1\" height=\"8\" width=\"20\" name=o_1)\r\n";
}

void Pump() {
  MSG msg;
  for (int i = 0; i < 64 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void SetKeys(bool shift, bool control) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  keys[VK_CONTROL] = control ? 0x80 : 0;
  SetKeyboardState(keys);
}

bool IsLayer(KXDrawBand* band) {
  return band == KXDRAW_LAYER_HANDLE(KXDRAW_LAYER_BACKGROUND) || band == KXDRAW_LAYER_HANDLE(KXDRAW_LAYER_FOREGROUND);
}

// Each control's gob (a selection group's members) in a band of the canvas or in a layer,
// within the band's reach: its top not below its own bar, and its top or (for a control
// moved up, which goes to the band under its bottom) its bottom not above the bar before it.
void ExpectPlaced(GvPainterContext* context, const char* report) {
  HWND canvas = context->canvas;
  auto check = [&](KXDrawGob* gob) {
    const GvControlRecord* record = pgvRecordOf(context, gob);
    if (!record || record->kind == GV_KIND_SELECTION) return;
    KXDrawBand* band = kxDrawGetSection(canvas, gob);
    ASSERT_NE(band, nullptr) << report << " " << (record->name ? "named" : "unnamed");
    if (IsLayer(band)) return;
    // A band reaches from the bar above it (the bar of the band before) to its own bar.
    bool listed = false;
    int32_t above = 0;
    for (KXDrawBand* b = kxDrawGetSectionFirst(canvas); b && !listed; b = kxDrawGetSectionNext(canvas, b)) {
      listed = b == band;
      if (!listed) above = kxDrawGetSectionPos(canvas, b);
    }
    EXPECT_TRUE(listed) << report;
    RECT rect{};
    if (!kxDrawGetGobRect(canvas, gob, &rect)) return;
    const bool line = record->kind == GV_KIND_LINE;
    const int32_t top = line ? std::min(rect.top, rect.bottom) : rect.top;
    const int32_t bottom = line ? std::max(rect.top, rect.bottom) : rect.bottom;
    EXPECT_TRUE(top >= above || bottom >= above) << report << ": " << top << "-" << bottom << " above " << above;
    // The bar itself belongs to the band above it (the band under a point reaches to the
    // bottom of its bar), so a top may lie on the bar but never below it.
    EXPECT_LE(top, kxDrawGetSectionPos(canvas, band) + kxDrawGetSectionBarHeight(canvas)) << report;
  };
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const GvControlRecord* record = pgvRecordOf(context, gob);
    if (record && record->kind == GV_KIND_SELECTION) {
      for (KXDrawGob* m = kxDrawGetGroupFirst(canvas, gob); m; m = kxDrawGetGroupNext(canvas, m)) check(m);
    } else {
      check(gob);
    }
  }
}

void Fuzz(const char* name, const wchar_t* reportLine, unsigned seed) {
  ASSERT_NE(Ide(), nullptr);
  const std::wstring path = kxsupport::FreshTempPath(L"gvfuzz", L"r.srd");
  pgvWriteSourceText(path.c_str(), Source(reportLine).c_str());
  auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
  memset(request, 0, sizeof(GvOpenRequest));
  wcsncpy(request->path, path.c_str(), 259);
  request->requestKind = GV_REQUEST_FILE;
  request->recordKind = GV_RECORD_KIND;
  HWND frame = PGV_Create(0, 0, 0, request, Ide());
  ASSERT_NE(frame, nullptr) << name;
  GvPainterContext* context = gvd::PainterOfFrame(frame)->context();
  ASSERT_NE(context, nullptr) << name;
  HWND canvas = context->canvas;
  MoveWindow(GetParent(frame), 0, 0, 700, 500, TRUE);
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  static const WPARAM kKeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_TAB, VK_DELETE, 'A', VK_HOME};
  static const UINT kCommands[] = {1260, 1262, 1264, 1264, 1266, 20027, 1258, 1258, 1259};
  static const wchar_t kChars[] = L"ab~tn\"\t x";
  for (int i = 0; i < 10000; ++i) {
    SetKeys(pick(8) == 0, pick(16) == 0);
    const LPARAM at = MAKELPARAM(pick(360) - 20, pick(280) - 20);
    switch (pick(10)) {
      case 0:
        SendMessageW(canvas, WM_LBUTTONDOWN, MK_LBUTTON, at);
        break;
      case 1:
      case 2:
        SendMessageW(canvas, WM_MOUSEMOVE, pick(4) ? MK_LBUTTON : 0, at);
        break;
      case 3:
        SendMessageW(canvas, WM_LBUTTONUP, 0, at);
        break;
      case 4:
      case 5:
        SendMessageW(canvas, WM_KEYDOWN, kKeys[pick(8)], 1 + pick(4));
        break;
      case 6:
        SendMessageW(canvas, WM_CHAR, kChars[pick(static_cast<int>(wcslen(kChars)))], 1);
        break;
      case 7:
        if (pick(4) == 0) SendMessageW(frame, WM_COMMAND, kCommands[pick(9)], 0);
        break;
      case 8:
        SendMessageW(frame, 1064, 0, 0);
        break;
      default:
        Pump();
        break;
    }
    if (i % 500 == 499) {
      SetKeys(false, false);
      SendMessageW(canvas, WM_LBUTTONUP, 0, 0);
      Pump();
      ExpectPlaced(context, name);
      if (::testing::Test::HasFailure()) break;
    }
  }
  SetKeys(false, false);
  SendMessageW(canvas, WM_LBUTTONUP, 0, 0);
  Pump();
  ExpectPlaced(context, name);
  GveObject* built = pgvBuildReport(context);
  EXPECT_NE(built, nullptr) << name;
  if (built) GveDestroyObject(built);
  EXPECT_TRUE(IsWindow(frame)) << name;
  context->modified = 0;
  SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
  Pump();
}

}  // namespace

TEST(PainterFuzz, FreeForm) { Fuzz("free form", L"gridvale(units=1 processing=0)", 541); }

TEST(PainterFuzz, Grid) { Fuzz("grid", L"gridvale(units=1 processing=1)", 542); }

TEST(PainterFuzz, Label) {
  Fuzz("label", L"gridvale(units=1 processing=2 label.width=200 label.height=70 label.columns=2)", 543);
}

// A column control copied, its column's control then deleted and the copy pasted: the
// paste makes a control again and the report still builds.
TEST(PainterFuzz, PasteAfterTheCopiedColumnWent) {
  ASSERT_NE(Ide(), nullptr);
  const std::wstring path = kxsupport::FreshTempPath(L"gvfuzz", L"col.srd");
  pgvWriteSourceText(path.c_str(), Source(L"gridvale(units=1 processing=0)").c_str());
  auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
  memset(request, 0, sizeof(GvOpenRequest));
  wcsncpy(request->path, path.c_str(), 259);
  request->requestKind = GV_REQUEST_FILE;
  request->recordKind = GV_RECORD_KIND;
  HWND frame = PGV_Create(0, 0, 0, request, Ide());
  ASSERT_NE(frame, nullptr);
  GvPainterContext* context = gvd::PainterOfFrame(frame)->context();
  HWND canvas = context->canvas;
  KXDrawGob* column = nullptr;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob))
    if (GvControlRecord* record = pgvRecordOf(context, gob); record && record->name && wcscmp(record->name, L"b") == 0)
      column = gob;
  ASSERT_NE(column, nullptr);
  auto select = [&](KXDrawGob* gob) {
    pgvClearSelection(context);
    context->currentControl = gob;
    kxDrawSetGob(canvas, gob);
  };
  select(column);
  SendMessageW(frame, WM_COMMAND, 1262, 0);
  SendMessageW(frame, WM_COMMAND, 1266, 0);
  for (int i = 0; i < 3; ++i) SendMessageW(frame, WM_COMMAND, 1264, 0);
  int columns = 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob))
    if (GvControlRecord* record = pgvRecordOf(context, gob); record && record->kind == GV_KIND_COLUMN) ++columns;
  EXPECT_GE(columns, 2);
  ExpectPlaced(context, "paste");
  GveObject* built = pgvBuildReport(context);
  EXPECT_NE(built, nullptr);
  if (built) GveDestroyObject(built);
  context->modified = 0;
  SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
}

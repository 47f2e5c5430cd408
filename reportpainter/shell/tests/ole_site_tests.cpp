// kx_add_test: OLESERVER FOCUS
// The painter's control site of an OLE gob's object: what it answers the object's container
// through IROIControlSite, over a painter with one OLE control whose object comes from the
// tests' in-process server kxtestole.dll (KxTest.Drawing).
#include <windows.h>

#include <gtest/gtest.h>
#include <ole2.h>

#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_base.h"
#include "kxsupport/temp.h"
#include "layout/control_record.h"
#include "layout/layout_writer.h"
#include "layout/ole_control_site.h"
#include "layout/ole_objects.h"
#include "layout/painter_utils.h"
#include "shell/painter.h"
#include "shell/selection_editing.h"
#include "roi_control_site.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

SyIdeContext* Ide() { return painter_tests::PainterIde(L"GvdesignOleSiteTests"); }

HMODULE Server() {
  static HMODULE server = [] {
    HMODULE loaded = LoadLibraryW(L"" KX_TESTOLE_DLL);
    auto reg = loaded ? reinterpret_cast<HRESULT(WINAPI*)()>(GetProcAddress(loaded, "DllRegisterServer")) : nullptr;
    return reg && reg() == S_OK ? loaded : nullptr;
  }();
  return server;
}

std::wstring Report() {
  static const std::wstring path = [] {
    const std::wstring made = kxsupport::FreshTempPath(L"gvolesite", L"r.srd");
    pgvWriteSourceText(made.c_str(),
                       L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=60)\r\ndetail(height=20)\r\n"
                       L"summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=long name=a dbname=\"t.a\") "
                       L"retrieve=\"select a from t\")\r\n"
                       L"ole(band=header x=\"20\" y=\"10\" height=\"30\" width=\"60\" border=\"0\" name=o_1)\r\n");
    return made;
  }();
  return path;
}

// A compound file holding a KxTest.Drawing of the colour.
std::wstring DrawingFile(COLORREF color) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvolesite", L"d.stg");
  const CLSID drawing = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD1}};
  IStorage* storage = nullptr;
  if (StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage) != S_OK)
    return L"";
  WriteClassStg(storage, drawing);
  IStream* stream = nullptr;
  storage->CreateStream(L"Contents", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
  if (stream) {
    stream->Write(&color, 4, nullptr);
    stream->Release();
  }
  storage->Release();
  return path;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class OleSite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Ide(), nullptr);
    ASSERT_NE(Server(), nullptr);
    auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
    memset(request, 0, sizeof(GvOpenRequest));
    wcsncpy(request->path, Report().c_str(), 259);
    request->requestKind = GV_REQUEST_FILE;
    request->recordKind = GV_RECORD_KIND;
    frame = PGV_Create(0, 0, 0, request, Ide());
    context = frame ? gvd::PainterOfFrame(frame)->context() : nullptr;
    ASSERT_NE(context, nullptr);
    for (KXDrawGob* g = kxDrawGetGobFirst(context->canvas); g; g = kxDrawGetGobNext(context->canvas, g))
      if (GvControlRecord* record = pgvRecordOf(context, g); record && record->kind == GV_KIND_OLE) gob = g;
    ASSERT_NE(gob, nullptr);
    context->currentControl = gob;
    ASSERT_EQ(pgvCreateOleObject(context, gob, 0), 1);
    site = pgvOleControlSite(context, gob);
    ASSERT_NE(site, nullptr);
  }
  void TearDown() override {
    if (context) context->modified = 0;
    if (IsWindow(frame)) SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
  }
  const IROIControlSiteVtbl& Slots() const { return *site->vtbl; }
  // The gob's rectangle in the canvas's client pixels.
  RECT CanvasRect() const {
    RECT r{};
    kxDrawGetGobScreenRect(context->canvas, gob, &r);
    return r;
  }

  HWND frame = nullptr;
  GvPainterContext* context = nullptr;
  KXDrawGob* gob = nullptr;
  IROIControlSite* site = nullptr;
};

}  // namespace

// The site answers its own interface id and IUnknown with itself, counts references (the
// painter's and the object's control's: the site was registered with the control), and
// refuses other interfaces with a null out value.
TEST_F(OleSite, AnswersItsInterfaceAndCountsReferences) {
  EXPECT_EQ(Slots().AddRef(site), 3u);  // the painter's, the control's, this one
  EXPECT_EQ(Slots().Release(site), 2u);
  for (const IID* iid : {&IID_IROIControlSite, &IID_IUnknown}) {
    void* out = nullptr;
    EXPECT_EQ(Slots().QueryInterface(site, *iid, &out), S_OK);
    EXPECT_EQ(out, site);
    EXPECT_EQ(Slots().Release(site), 2u);
  }
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(Slots().QueryInterface(site, IID_IDispatch, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(Slots().QueryInterface(site, IID_IUnknown, nullptr), E_POINTER);
}

// Invalidate and the second invalidate give the gob's area of the canvas to repaint.
TEST_F(OleSite, InvalidateRepaintsTheGobsArea) {
  ShowWindow(GetAncestor(frame, GA_ROOT), SW_SHOWNOACTIVATE);
  UpdateWindow(context->canvas);
  for (int slot : {3, 8}) {
    SCOPED_TRACE(slot);
    ValidateRect(context->canvas, nullptr);
    int32_t failed = 1;
    if (slot == 3) Slots().Invalidate(site, &failed);
    else Slots().OnViewChange(site, 0, &failed);
    EXPECT_EQ(failed, 0);
    RECT updated{};
    EXPECT_TRUE(GetUpdateRect(context->canvas, &updated, FALSE));
    EXPECT_TRUE(SameRect(updated, CanvasRect()));
  }
}

// The object's in-place activation gives the gob's area to the object (context flag 0x2000,
// the gob recorded as the active one); its deactivation takes it back.
TEST_F(OleSite, InPlaceActivationSetsAndClearsTheContextFlag) {
  int32_t failed = 1;
  EXPECT_EQ(Slots().OnInPlaceActivate(site, 0, &failed), S_OK);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(context->flags & 0x2000u, 0x2000u);
  EXPECT_EQ(pgvOleActiveGob(context), gob);
  failed = 1;
  EXPECT_EQ(Slots().OnUIDeactivate(site, &failed), S_OK);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(context->flags & 0x2000u, 0u);
  EXPECT_EQ(pgvOleActiveGob(context), nullptr);
}

// The object server's in-place activation asks the container for its window through the
// painter's site: the object's window opens in the layout view, and the painter is in its
// in-place state until the object leaves it.
TEST_F(OleSite, TheServersInPlaceWindowOpensInTheLayoutView) {
  ASSERT_EQ(PGV_OleChoice(context->canvas, GV_OLE_CHOICE_CLASS, L"KxTest.Drawing"), 1);
  ASSERT_EQ(pgvActivateOleControl(context, gob), 1);
  ASSERT_EQ(pgvOpenOleObject(context, gob, OLEIVERB_INPLACEACTIVATE), 0);
  EXPECT_NE(FindWindowExW(context->viewWindow, nullptr, L"KxTestInPlace", nullptr), nullptr);
  EXPECT_EQ(context->flags & 0x2000u, 0x2000u);
  EXPECT_EQ(pgvOleMenuCommand(context, 1, 0), 1);
  EXPECT_EQ(context->flags & 0x2000u, 0u);
  EXPECT_EQ(pgvOleActiveGob(context), nullptr);
}

// The object's own notices reach the site through its container, and the site asks the
// run-time whether the object changed: a new object is marked as changed in its record, one
// loaded from a file is not.
TEST_F(OleSite, TheObjectsNoticesReachTheSite) {
  GvControlRecord* record = pgvRecordOf(context, gob);
  ASSERT_NE(record, nullptr);
  const std::wstring file = DrawingFile(0x00123456);
  ASSERT_FALSE(file.empty());
  const struct {
    int kind;
    std::wstring text;
    bool changed;
  } cases[] = {
      {GV_OLE_CHOICE_CLASS, L"KxTest.Drawing", true},
      {GV_OLE_CHOICE_FILE, file, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.changed) record->flagByte &= ~GV_OLE_OBJECT_CHANGED;
    else record->flagByte |= GV_OLE_OBJECT_CHANGED;
    context->modified = 0;
    ASSERT_EQ(PGV_OleChoice(context->canvas, c.kind, c.text.c_str()), 1);
    ASSERT_EQ(pgvActivateOleControl(context, gob), 1);
    EXPECT_EQ((record->flagByte & GV_OLE_OBJECT_CHANGED) != 0, c.changed);
    EXPECT_EQ(context->modified, 1);
    // The new object's control holds the same site; the old one's control let it go.
    EXPECT_EQ(pgvOleControlSite(context, gob), site);
    EXPECT_EQ(Slots().AddRef(site), 3u);
    Slots().Release(site);
  }
}

// "Object moved" puts the gob where the object went (the rectangle in the layout view's
// client pixels) and marks the report modified.
TEST_F(OleSite, ObjectMovedMovesTheGob) {
  const RECT before = pgvOleGobViewRect(context, gob);
  const RECT moved = {before.left + 12, before.top + 6, before.right + 12 + 20, before.bottom + 6 + 10};
  context->modified = 0;
  int32_t failed = 1;
  EXPECT_EQ(Slots().OnPositionRectChange(site, &moved, &failed), S_OK);
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(SameRect(pgvOleGobViewRect(context, gob), moved));
  EXPECT_EQ(context->modified, 1);
  failed = 0;
  Slots().OnPositionRectChange(site, nullptr, &failed);
  EXPECT_NE(failed, 0);
  EXPECT_TRUE(SameRect(pgvOleGobViewRect(context, gob), moved));
}

// The windows and rectangles: the layout view window, its top-level ancestor and that
// window's client rectangle, and the gob's rectangle in the layout view's client pixels.
TEST_F(OleSite, GivesTheLayoutViewWindowAndRectangles) {
  HWND view = context->viewWindow;
  ASSERT_TRUE(IsWindow(view));
  HWND top = GetAncestor(view, GA_ROOT);
  int32_t failed = 1;
  HWND window = nullptr;
  Slots().GetHostWindow(site, &window, &failed);
  EXPECT_EQ(window, view);
  window = nullptr;
  Slots().GetWindow(site, &window, &failed);
  EXPECT_EQ(window, view);
  window = nullptr;
  Slots().GetFrameWindow(site, &window, &failed);
  EXPECT_EQ(window, top);
  EXPECT_EQ(failed, 0);

  RECT client{}, rect{};
  GetClientRect(top, &client);
  for (auto slot : {Slots().GetFrameBorder, Slots().GetUIWindowBorder}) {
    failed = 1;
    rect = RECT{};
    slot(site, &rect, &failed);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(SameRect(rect, client));
  }

  RECT expected = CanvasRect();
  MapWindowPoints(context->canvas, view, reinterpret_cast<POINT*>(&expected), 2);
  for (auto slot : {Slots().GetPositionRect, Slots().GetLayoutRect}) {
    failed = 1;
    rect = RECT{};
    slot(site, &rect, &failed);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(SameRect(rect, expected));
  }
}

// A border-space request the top-level window's client area cannot give is refused and
// nothing moves; one it can give is granted.
TEST_F(OleSite, BorderSpaceRequests) {
  HWND top = GetAncestor(context->viewWindow, GA_ROOT);
  RECT client{};
  GetClientRect(top, &client);
  HWND moving = context->ide->clientWindow;
  RECT placeBefore{};
  if (moving) GetWindowRect(moving, &placeBefore);
  int32_t failed = 0;
  const RECT tooWide = {client.right, 0, 1, 0};
  Slots().SetFrameBorderSpace(site, &tooWide, &failed);
  EXPECT_EQ(failed, 1);
  if (moving) {
    RECT placeAfter{};
    GetWindowRect(moving, &placeAfter);
    EXPECT_TRUE(SameRect(placeAfter, placeBefore));
  }
  failed = 1;
  const RECT fits = {0, 0, 0, 0};
  Slots().SetFrameBorderSpace(site, &fits, &failed);
  EXPECT_EQ(failed, 0);
}

// The fixed answers, each with the failure flag cleared.
TEST_F(OleSite, FixedAnswers) {
  int32_t failed = 1;
  EXPECT_EQ(Slots().OnInPlaceDeactivate(site, &failed), E_NOTIMPL);
  EXPECT_EQ(failed, 0);
  failed = 1;
  EXPECT_EQ(Slots().OnDragEnter(site, 0, &failed), S_OK);
  EXPECT_EQ(failed, 0);
  failed = 1;
  EXPECT_EQ(Slots().GiveCopyFeedback(site, &failed), E_NOTIMPL);
  EXPECT_EQ(failed, 0);
  HMENU count = nullptr;
  Slots().GetFrameMenu(site, &count, &failed);
  EXPECT_EQ(reinterpret_cast<intptr_t>(count), 2);
  int32_t value = 7;
  EXPECT_EQ(Slots().GetDesignMode(site, &value, &failed), S_OK);
  EXPECT_EQ(value, 0);
  value = 7;
  EXPECT_EQ(Slots().GetTextAlign(site, &value, &failed), S_OK);
  EXPECT_EQ(value, 1);
  value = 7;
  failed = 1;
  EXPECT_EQ(Slots().CanInPlaceActivate(site, &value, &failed), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(failed, 0);
  KXOLEMENUENTRY entries[2];
  memset(entries, 0x55, sizeof entries);
  failed = 1;
  Slots().SetFrameMenu(site, reinterpret_cast<HMENU>(entries), &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(entries[0].group, 2);
  EXPECT_EQ(entries[1].group, 0);
}

// kx_add_test: OLESERVER
// OLE object controls in the painter: Insert Object, Clear and Open on the current control,
// the object's picture on the canvas, in-place activation and the frame messages that go
// with it. The objects come from the tests' in-process server kxtestole.dll (KxTest.Drawing
// fills its box with one colour), registered here.
#include <windows.h>

#include <gtest/gtest.h>
#include <ole2.h>

#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "gvengine/gve_ole.h"
#include "kxcommon/kc_base.h"
#include "kxsupport/temp.h"
#include "kxruntime/rt_ole.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"
#include "layout/control_record.h"
#include "layout/layout_writer.h"
#include "layout/ole_control_site.h"
#include "layout/ole_objects.h"
#include "layout/painter_utils.h"
#include "layout/preview_request.h"
#include "shell/painter.h"
#include "shell/saved_controls.h"
#include "shell/selection_editing.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

constexpr COLORREF kDrawn = 0x000080FF;  // a new KxTest.Drawing
constexpr COLORREF kWhite = 0x00FFFFFF;

SyIdeContext* Ide() { return painter_tests::PainterIde(L"GvdesignOleTests"); }

HMODULE Server() {
  static HMODULE server = [] {
    HMODULE loaded = LoadLibraryW(L"" KX_TESTOLE_DLL);
    auto reg = loaded ? reinterpret_cast<HRESULT(WINAPI*)()>(GetProcAddress(loaded, "DllRegisterServer")) : nullptr;
    return reg && reg() == S_OK ? loaded : nullptr;
  }();
  return server;
}

// The verb the server was last asked for.
LONG LastVerb() {
  auto last =
      reinterpret_cast<LONG(WINAPI*)(RECT*)>(reinterpret_cast<void*>(GetProcAddress(Server(), "KxTestLastVerb")));
  return last ? last(nullptr) : -1;
}

std::wstring Report() {
  static const std::wstring path = [] {
    const std::wstring made = kxsupport::FreshTempPath(L"gvole", L"r.srd");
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
  const std::wstring path = kxsupport::FreshTempPath(L"gvole", L"d.stg");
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

// The class and the Contents stream of the compound file held in `bytes`.
std::pair<std::wstring, std::vector<uint8_t>> DrawingOf(const std::vector<uint8_t>& bytes) {
  std::pair<std::wstring, std::vector<uint8_t>> found;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!memory) return found;
  memcpy(GlobalLock(memory), bytes.data(), bytes.size());
  GlobalUnlock(memory);
  ILockBytes* lock = nullptr;
  IStorage* storage = nullptr;
  if (SUCCEEDED(CreateILockBytesOnHGlobal(memory, TRUE, &lock)) &&
      SUCCEEDED(StgOpenStorageOnILockBytes(lock, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage))) {
    STATSTG status{};
    wchar_t text[64] = L"";
    if (SUCCEEDED(storage->Stat(&status, STATFLAG_NONAME))) StringFromGUID2(status.clsid, text, 64);
    found.first = text;
    IStream* stream = nullptr;
    if (SUCCEEDED(storage->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
      uint8_t chunk[64];
      ULONG read = 0;
      while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read)
        found.second.insert(found.second.end(), chunk, chunk + read);
      stream->Release();
    }
    storage->Release();
  }
  if (lock) lock->Release();
  else GlobalFree(memory);
  return found;
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

struct OpenPainter {
  OpenPainter() {
    auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
    memset(request, 0, sizeof(GvOpenRequest));
    wcsncpy(request->path, Report().c_str(), 259);
    request->requestKind = GV_REQUEST_FILE;
    request->recordKind = GV_RECORD_KIND;
    frame = PGV_Create(0, 0, 0, request, Ide());
    context = frame ? gvd::PainterOfFrame(frame)->context() : nullptr;
    if (!context) return;
    for (KXDrawGob* g = kxDrawGetGobFirst(context->canvas); g; g = kxDrawGetGobNext(context->canvas, g))
      if (GvControlRecord* record = pgvRecordOf(context, g); record && record->kind == GV_KIND_OLE) gob = g;
    context->currentControl = gob;
  }
  ~OpenPainter() {
    if (context) context->modified = 0;
    if (IsWindow(frame)) SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
  }
  void Command(UINT id) { SendMessageW(frame, WM_COMMAND, id, 0); }
  std::wstring Info() {
    wchar_t text[128] = {};
    pgvOleObjectInfo(context, gob, text, 128);
    return text;
  }
  // The colour in the middle of the gob's box when the canvas paints itself.
  COLORREF Middle() {
    RECT client{}, box{};
    GetClientRect(context->canvas, &client);
    kxDrawGetGobScreenRect(context->canvas, gob, &box);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(context->canvas, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    const COLORREF middle = GetPixel(dc, (box.left + box.right) / 2, (box.top + box.bottom) / 2) & 0xFFFFFF;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return middle;
  }
  HWND frame = nullptr;
  GvPainterContext* context = nullptr;
  KXDrawGob* gob = nullptr;
};

class OleControls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Ide(), nullptr);
    ASSERT_NE(Server(), nullptr);
    ASSERT_NE(open.context, nullptr);
    ASSERT_NE(open.gob, nullptr);
  }
  OpenPainter open;
};

}  // namespace

// Insert Object without an answer is a cancelled dialog; with a class or a file the control
// gets its object, which the canvas shows in the gob's box; a class or file that cannot be
// had gives the container's code and keeps the object held before.
TEST_F(OleControls, InsertObjectGivesTheControlItsObject) {
  open.Command(3143);
  EXPECT_EQ(open.context->modified, 0);
  EXPECT_EQ(open.Middle(), kWhite);

  const std::wstring file = DrawingFile(0x00112233);
  const struct {
    const char* what;
    int kind;
    std::wstring text;
    int answer;  // pgvActivateOleControl
    COLORREF shown;
  } cases[] = {
      {"ProgID", GV_OLE_CHOICE_CLASS, L"KxTest.Drawing", 1, kDrawn},
      {"unknown ProgID keeps it", GV_OLE_CHOICE_CLASS, L"KxTest.NoSuchClass", -1, kDrawn},
      {"compound file", GV_OLE_CHOICE_FILE, file, 1, 0x00112233},
      {"missing file keeps it", GV_OLE_CHOICE_FILE, file + L".none", -1, 0x00112233},
      {"class id", GV_OLE_CHOICE_CLASS, L"{6B1F3A10-2C4D-4E5F-9A01-0000000000D1}", 1, kDrawn},
      {"no answer", GV_OLE_CHOICE_NONE, L"", 0, kDrawn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open.context->modified = 0;
    pgvSetOleChoice(open.context, c.kind, c.text.c_str());
    const int answer = pgvActivateOleControl(open.context, open.gob);
    if (c.answer < 0) EXPECT_LT(answer, 0);
    else EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(open.context->modified, c.answer == 1 ? 1 : 0);
    EXPECT_EQ(open.Info().substr(0, 2), L"1\t");
    EXPECT_EQ(open.Middle(), c.shown);
  }
  EXPECT_NE(open.context->flags & GVF_OLE_OBJECTS, 0u);
  DeleteFileW(file.c_str());
}

// A new object is shown in the gob's box with the show verb and the preview is built
// afresh; a cancelled Insert Object runs no verb and keeps the preview.
TEST_F(OleControls, ANewObjectIsShownInItsBox) {
  auto lastVerb =
      reinterpret_cast<LONG(WINAPI*)(RECT*)>(reinterpret_cast<void*>(GetProcAddress(Server(), "KxTestLastVerb")));
  ASSERT_NE(lastVerb, nullptr);
  pgvBuildPreviewRequest(open.context);
  ASSERT_NE(open.context->runRequest, nullptr);
  pgvSetOleChoice(open.context, GV_OLE_CHOICE_CLASS, L"KxTest.Drawing");
  ASSERT_EQ(pgvActivateOleControl(open.context, open.gob), 1);
  EXPECT_EQ(lastVerb(nullptr), OLEIVERB_SHOW);
  EXPECT_EQ(open.Middle(), kDrawn);
  EXPECT_EQ(open.context->runRequest, nullptr) << "the preview is built afresh";
  EXPECT_EQ(open.context->modified, 1);
  EXPECT_EQ(pgvOleIsLinked(open.context, open.gob), 0);

  // Open runs another verb; a cancelled Insert Object none and keeps the preview.
  ASSERT_EQ(pgvOpenOleObject(open.context, open.gob, 0), 0);
  pgvBuildPreviewRequest(open.context);
  void* preview = open.context->runRequest;
  ASSERT_NE(preview, nullptr);
  open.context->modified = 0;
  EXPECT_EQ(pgvActivateOleControl(open.context, open.gob), 0);
  EXPECT_EQ(lastVerb(nullptr), 0);
  EXPECT_EQ(open.context->runRequest, preview);
  EXPECT_EQ(open.context->modified, 0);
  EXPECT_EQ(open.Middle(), kDrawn);
  open.context->runRequest = nullptr;
}

// With context flag 0x4000 Insert Object makes the map control, whose class this machine
// does not have: the creation fails cleanly, with or without an object held and with the
// object active in place. The flag is cleared, the object held stays and is shown on the
// canvas (its in-place display switched off), nothing is modified, the wait cursor is gone;
// the next Insert Object takes the chosen class again.
TEST_F(OleControls, TheMapControlFailsCleanlyWithoutItsClass) {
  CLSID missing{};
  ASSERT_TRUE(FAILED(CLSIDFromProgID(GV_OLE_MAP_CONTROL_CLASS, &missing)));
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  const struct {
    const char* what;
    const wchar_t* held;  // the class inserted before, or null
    bool inPlace;
  } cases[] = {
      {"no object", nullptr, false},
      {"an object held", L"KxTest.Drawing", false},
      {"an object active in place", L"KxTest.Drawing", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.held) {
      pgvSetOleChoice(open.context, GV_OLE_CHOICE_CLASS, c.held);
      ASSERT_EQ(pgvActivateOleControl(open.context, open.gob), 1);
    }
    if (c.inPlace) {
      ASSERT_EQ(pgvOpenOleObject(open.context, open.gob, OLEIVERB_UIACTIVATE), 0);
      ASSERT_NE(open.context->flags & GVF_OLE_IN_PLACE, 0u);
    }
    ASSERT_EQ(pgvCreateOleObject(open.context, open.gob, 0), 1);
    const std::wstring info = open.Info();
    EXPECT_EQ(info.substr(0, 2), c.held ? L"1\t" : L"0\t");
    open.context->modified = 0;
    open.context->flags |= GVF_OLE_MAP_CONTROL;
    SetCursor(arrow);
    // Through the command, as the painter's menu gives it.
    open.Command(3143);
    EXPECT_TRUE(IsWindow(open.frame));
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(open.context->flags & GVF_OLE_MAP_CONTROL, 0u);
    EXPECT_EQ(open.context->flags & GVF_OLE_IN_PLACE, 0u);
    EXPECT_EQ(open.context->modified, 0);
    EXPECT_EQ(pgvOleIsLinked(open.context, open.gob), 0);
    EXPECT_EQ(open.Info(), info);
    EXPECT_EQ(open.Middle(), c.held ? kDrawn : kWhite);

    // Called directly: the container's code.
    open.context->flags |= GVF_OLE_MAP_CONTROL;
    EXPECT_LT(pgvActivateOleControl(open.context, open.gob), 0);
    EXPECT_EQ(open.context->flags & GVF_OLE_MAP_CONTROL, 0u);
    EXPECT_EQ(open.Info(), info);
  }
  // The flag is gone: the chosen class is taken.
  const std::wstring file = DrawingFile(0x00445566);
  pgvSetOleChoice(open.context, GV_OLE_CHOICE_FILE, file.c_str());
  ASSERT_EQ(pgvActivateOleControl(open.context, open.gob), 1);
  EXPECT_EQ(open.Middle(), 0x00445566u);
  DeleteFileW(file.c_str());
}

// An IDE running with its option 0x10000 has the run-time session prepared for the objects:
// the painter's execution object takes the session's libraries when a site is made, and
// again for the next site; without the option no execution object is taken.
TEST_F(OleControls, TheSessionIsPreparedWithTheIdesOption) {
  SyIdeContext* ide = Ide();
  ASSERT_NE(ide->session, nullptr);
  int kept = 0;
  wchar_t** before = RtGetLibraryList(ide->session, &kept);
  std::vector<std::wstring> keptPaths;
  for (int i = 0; i < kept; ++i) keptPaths.push_back(before[i]);
  RtSessionFree(ide->session, before);
  const wchar_t* paths[] = {L"C:\\apps\\main.kxl", L"C:\\apps\\parts.kxl"};
  ASSERT_EQ(RtSetLibraryList(ide->session, paths, 2), 1);

  // Without the option: the site is made, no execution object.
  ASSERT_EQ(pgvCreateOleObject(open.context, open.gob, 0), 1);
  EXPECT_EQ(pgvOleSessionObject(open.context), nullptr);

  // A new site (of a copy of the control) made with the option on.
  auto siteOfCopy = [&] {
    open.context->currentControl = open.gob;
    GvSavedControls* list = pgvSaveCurrentControl(open.context);
    ide->mode |= 0x10000u;
    KXDrawGob* copy = list ? pgvRestoreControls(open.context, list, GV_RESTORE_COPY, nullptr) : nullptr;
    const int made = copy ? pgvCreateOleObject(open.context, copy, 0) : 0;
    ide->mode &= ~0x10000u;
    pgvFreeSavedControls(list);
    return made ? copy : nullptr;
  };
  KXDrawGob* copy = siteOfCopy();
  ASSERT_NE(copy, nullptr);
  RtSessionObject* object = pgvOleSessionObject(open.context);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(RtSessionObjectSession(object), ide->session);
  const wchar_t* const* held = nullptr;
  ASSERT_EQ(RtSessionObjectLibraries(object, &held), 2);
  EXPECT_STREQ(held[0], L"C:\\apps\\main.kxl");
  EXPECT_STREQ(held[1], L"C:\\apps\\parts.kxl");
  // Its object works as without the option.
  pgvSetOleChoice(open.context, GV_OLE_CHOICE_CLASS, L"KxTest.Drawing");
  ASSERT_EQ(pgvActivateOleControl(open.context, copy), 1);
  wchar_t info[128] = {};
  pgvOleObjectInfo(open.context, copy, info, 128);
  EXPECT_EQ(std::wstring(info), L"1\t0\t0\tKX Test Drawing");

  // A changed list reaches the execution object when the next site is made.
  const wchar_t* changed[] = {L"D:\\only.kxl"};
  ASSERT_EQ(RtSetLibraryList(ide->session, changed, 1), 1);
  ASSERT_NE(siteOfCopy(), nullptr);
  EXPECT_EQ(pgvOleSessionObject(open.context), object) << "one execution object per painter";
  ASSERT_EQ(RtSessionObjectLibraries(object, &held), 1);
  EXPECT_STREQ(held[0], L"D:\\only.kxl");

  std::vector<const wchar_t*> restore;
  for (const std::wstring& path : keptPaths) restore.push_back(path.c_str());
  RtSetLibraryList(ide->session, restore.data(), static_cast<int>(restore.size()));
  // The copies are not kept: the painter closes without a question and the report file
  // opens afresh for the next test.
  kxDrawClearModified(open.context->canvas);
  open.context->modified = 0;
  SendMessageW(GetParent(open.frame), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindow(open.frame));
  open.context = nullptr;
}

// The command path: the answer set through the export for the canvas, then 3143; Clear
// (3142) releases the object; neither acts on a current control of another kind or none.
TEST_F(OleControls, InsertAndClearCommandsOnTheCurrentControl) {
  EXPECT_EQ(PGV_OleChoice(open.frame, GV_OLE_CHOICE_CLASS, L"KxTest.Drawing"), 0);  // not a canvas
  ASSERT_EQ(PGV_OleChoice(open.context->canvas, GV_OLE_CHOICE_CLASS, L"KxTest.Drawing"), 1);
  open.context->currentControl = nullptr;
  open.Command(3143);
  EXPECT_EQ(open.Middle(), kWhite);
  open.context->currentControl = open.gob;
  open.Command(3143);
  EXPECT_EQ(open.Middle(), kDrawn);
  EXPECT_EQ(open.Info(), L"1\t0\t0\tKX Test Drawing");
  EXPECT_EQ(open.context->modified, 1);

  open.context->modified = 0;
  open.Command(3147);  // Paste Special answers as cancelled
  EXPECT_EQ(open.context->modified, 0);
  EXPECT_EQ(open.Middle(), kDrawn);
  open.Command(3142);
  EXPECT_EQ(open.context->modified, 1);
  EXPECT_EQ(open.Middle(), kWhite);
  EXPECT_NE(open.Info().substr(0, 2), L"1\t");
  open.context->modified = 0;
  open.Command(3142);  // nothing left to clear
  EXPECT_EQ(open.context->modified, 0);
}

// Open runs the primary verb; an in-place verb makes the object active in place: the canvas
// leaves its box to the object's window, 1066 and 1065 give the picture back and take it
// again, and closing the painter first deactivates the object through 1225.
TEST_F(OleControls, OpenAndInPlaceActivation) {
  EXPECT_EQ(pgvOpenOleObject(open.context, open.gob, 0), 1);  // no object yet
  pgvSetOleChoice(open.context, GV_OLE_CHOICE_CLASS, L"KxTest.Drawing");
  ASSERT_EQ(pgvActivateOleControl(open.context, open.gob), 1);
  open.Command(3146);
  EXPECT_EQ(LastVerb(), 0);
  EXPECT_EQ(pgvOpenOleObject(open.context, open.gob, 7), -4110);  // the server refuses verb 7
  EXPECT_EQ(open.context->flags & GVF_OLE_IN_PLACE, 0u);

  // Without an object active in place the frame messages change nothing.
  for (UINT message : {1065u, 1066u, 1071u, 1225u}) EXPECT_EQ(SendMessageW(open.frame, message, 0, 0), 0);
  EXPECT_EQ(pgvOleMenuCommand(open.context, 1, 0), 0);
  EXPECT_EQ(open.Middle(), kDrawn);

  ASSERT_EQ(pgvOpenOleObject(open.context, open.gob, OLEIVERB_UIACTIVATE), 0);
  EXPECT_EQ(LastVerb(), OLEIVERB_UIACTIVATE);
  EXPECT_NE(open.context->flags & GVF_OLE_IN_PLACE, 0u);
  EXPECT_EQ(pgvOleActiveGob(open.context), open.gob);
  EXPECT_EQ(open.Middle(), kWhite);  // the object's own window shows it
  SendMessageW(open.frame, 1066, 0, 0);
  EXPECT_EQ(open.Middle(), kDrawn);
  SendMessageW(open.frame, 1065, 0, 0);
  EXPECT_EQ(open.Middle(), kWhite);
  SendMessageW(open.frame, 1071, 0, 0);
  EXPECT_NE(open.context->flags & GVF_OLE_IN_PLACE, 0u);

  // The close is held back until the object left.
  open.context->modified = 0;
  EXPECT_EQ(SendMessageW(open.frame, WM_CLOSE, 0, 0), 1);
  EXPECT_TRUE(IsWindow(open.frame));
  EXPECT_NE(open.context->flags & GVF_OLE_IN_PLACE, 0u);
  Pump();
  EXPECT_FALSE(IsWindow(open.frame));
  open.context = nullptr;
}

// While an object draws itself (its UI activation tells the site) the painter's window
// object does not draw: the canvas paints no picture in the gob's box, and the skipped
// picture is counted. The object's in-place deactivation, and the frame's deactivation with
// an object active in place, turn the drawing on again; the frame's activation off.
TEST_F(OleControls, DrawingModeHoldsThePicture) {
  pgvSetOleChoice(open.context, GV_OLE_CHOICE_CLASS, L"KxTest.Drawing");
  ASSERT_EQ(pgvActivateOleControl(open.context, open.gob), 1);
  RtWindowObject* windowObject = pgvOleWindowObject(open.context);
  ASSERT_NE(windowObject, nullptr);
  IROIControlSite* site = pgvOleControlSite(open.context, open.gob);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(RtPaintIsDrawing(windowObject), 1);
  EXPECT_EQ(open.Middle(), kDrawn);
  const int32_t skipped = RtWindowObjectSkippedPaints(windowObject);
  int32_t failed = -1;
  EXPECT_EQ(site->vtbl->OnUIActivate(site, &failed), S_OK);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(RtPaintIsDrawing(windowObject), 0);
  EXPECT_EQ(open.Middle(), kWhite);
  EXPECT_GT(RtWindowObjectSkippedPaints(windowObject), skipped);
  EXPECT_EQ(site->vtbl->OnUIDeactivate(site, &failed), S_OK);
  EXPECT_EQ(RtPaintIsDrawing(windowObject), 1);
  EXPECT_EQ(open.Middle(), kDrawn);

  ASSERT_EQ(pgvOpenOleObject(open.context, open.gob, OLEIVERB_UIACTIVATE), 0);
  pgvOleSetInPlaceMode(open.context, 0);
  EXPECT_EQ(RtPaintIsDrawing(windowObject), 1);
  EXPECT_EQ(open.Middle(), kDrawn);
  pgvOleSetInPlaceMode(open.context, 1);
  EXPECT_EQ(RtPaintIsDrawing(windowObject), 0);
  EXPECT_EQ(open.Middle(), kWhite);
  // The object leaving in-place activation through the menu routing draws again.
  EXPECT_EQ(pgvOleMenuCommand(open.context, 1, 0), 1);
  EXPECT_EQ(open.context->flags & GVF_OLE_IN_PLACE, 0u);
  EXPECT_EQ(RtPaintIsDrawing(windowObject), 1);
  EXPECT_EQ(open.Middle(), kDrawn);
}

// A click outside the object active in place (canvas code 22) deactivates it and the canvas
// shows its picture again; 1225 with another message only deactivates.
TEST_F(OleControls, LeavingInPlaceActivation) {
  pgvSetOleChoice(open.context, GV_OLE_CHOICE_CLASS, L"KxTest.Drawing");
  ASSERT_EQ(pgvActivateOleControl(open.context, open.gob), 1);
  ASSERT_EQ(pgvOpenOleObject(open.context, open.gob, OLEIVERB_INPLACEACTIVATE), 0);
  SendMessageW(open.context->viewWindow, WM_COMMAND, MAKEWPARAM(1, KXDRAWN_OLE_OUTSIDE),
               reinterpret_cast<LPARAM>(open.context->canvas));
  EXPECT_EQ(open.context->flags & GVF_OLE_IN_PLACE, 0u);
  EXPECT_EQ(pgvOleActiveGob(open.context), nullptr);
  EXPECT_EQ(open.Middle(), kDrawn);

  ASSERT_EQ(pgvOpenOleObject(open.context, open.gob, OLEIVERB_UIACTIVATE), 0);
  EXPECT_EQ(SendMessageW(open.frame, 1225, 0, WM_COMMAND), 0);
  Pump();
  EXPECT_TRUE(IsWindow(open.frame));
  EXPECT_EQ(open.context->flags & GVF_OLE_IN_PLACE, 0u);

  // A canvas click inside the object's box is the object's; one beside it deactivates it.
  ASSERT_EQ(pgvOpenOleObject(open.context, open.gob, OLEIVERB_UIACTIVATE), 0);
  RECT box{};
  kxDrawGetGobScreenRect(open.context->canvas, open.gob, &box);
  SendMessageW(open.context->canvas, WM_LBUTTONUP, 0, MAKELPARAM(box.left + 2, box.top + 2));
  EXPECT_NE(open.context->flags & GVF_OLE_IN_PLACE, 0u);
  SendMessageW(open.context->canvas, WM_LBUTTONUP, 0, MAKELPARAM(box.right + 20, box.bottom + 20));
  EXPECT_EQ(open.context->flags & GVF_OLE_IN_PLACE, 0u);
  EXPECT_EQ(open.Middle(), kDrawn);

  // A double click on the canvas opens the current OLE control.
  SendMessageW(open.context->viewWindow, WM_COMMAND, MAKEWPARAM(1, KXDRAWN_DBLCLK),
               reinterpret_cast<LPARAM>(open.context->canvas));
  EXPECT_EQ(LastVerb(), 0);
}

// A layout change hands the report to the view that replaces the layout view: the OLE
// control's object goes with it and the new view's canvas shows it again.
TEST_F(OleControls, LayoutChangeKeepsTheObject) {
  // The engine loads stored objects only of the classes its host allows.
  HMODULE engine = GetModuleHandleW(L"gvnetengine.dll");
  auto allow = engine ? reinterpret_cast<int32_t(__stdcall*)(const wchar_t*)>(
                            reinterpret_cast<void*>(GetProcAddress(engine, "gvSetOleAllowList")))
                      : nullptr;
  ASSERT_NE(allow, nullptr);
  ASSERT_EQ(allow(L"KxTest.Drawing"), 1);
  pgvSetOleChoice(open.context, GV_OLE_CHOICE_CLASS, L"KxTest.Drawing");
  ASSERT_EQ(pgvActivateOleControl(open.context, open.gob), 1);
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(open.frame);
  ASSERT_NE(painter, nullptr);
  HWND firstView = open.context->viewWindow;
  IKcString* layout = nullptr;
  ASSERT_HRESULT_SUCCEEDED(KcStringCreate(L"KXTR{0 GVLO{1 }100 }", &layout));
  int32_t answer = 0;
  painter->publisher()->PublishEx(nullptr, KXN_LAYOUT_CHANGING, &answer, &answer);
  ASSERT_HRESULT_SUCCEEDED(painter->views()->LoadLayout(layout));
  painter->publisher()->PublishEx(nullptr, KXN_LAYOUT_APPLIED, nullptr, &answer);
  layout->Release();
  ASSERT_FALSE(IsWindow(firstView));
  open.context = painter->context();
  ASSERT_NE(open.context, nullptr);
  open.gob = nullptr;
  for (KXDrawGob* g = kxDrawGetGobFirst(open.context->canvas); g; g = kxDrawGetGobNext(open.context->canvas, g))
    if (GvControlRecord* record = pgvRecordOf(open.context, g); record && record->kind == GV_KIND_OLE) open.gob = g;
  ASSERT_NE(open.gob, nullptr);
  EXPECT_EQ(open.Info().substr(0, 1), L"1");
  EXPECT_EQ(open.Middle(), kDrawn);
  allow(L"");
}

// A modified report previews with the objects its OLE controls hold: the preview's report
// gives the control the data the painter's site has, and shows it as the control's object.
TEST_F(OleControls, PreviewReportHoldsTheObject) {
  pgvSetOleChoice(open.context, GV_OLE_CHOICE_CLASS, L"KxTest.Drawing");
  ASSERT_EQ(pgvActivateOleControl(open.context, open.gob), 1);
  ASSERT_EQ(open.context->modified, 1);
  Pump();
  std::vector<uint8_t> held;
  ASSERT_GT(pgvOleObjectData(open.context, open.gob, &held), 0);
  open.context->runRequest = nullptr;
  pgvBuildPreviewRequest(open.context);
  auto* request = static_cast<GvRunRequest*>(open.context->runRequest);
  ASSERT_NE(request, nullptr);
  ASSERT_NE(request->report, nullptr);
  const int length = GveOleGetObjectData(request->report, L"o_1", nullptr, 0);
  ASSERT_GT(length, 0);
  std::vector<uint8_t> given(length);
  ASSERT_EQ(GveOleGetObjectData(request->report, L"o_1", given.data(), length), length);
  // The same object: its class and contents (the compound file's layout may differ).
  const auto drawn = DrawingOf(held);
  EXPECT_EQ(drawn.first, L"{6B1F3A10-2C4D-4E5F-9A01-0000000000D1}");
  EXPECT_EQ(drawn.second, std::vector<uint8_t>({0xFF, 0x80, 0x00, 0x00}));
  EXPECT_EQ(DrawingOf(given), drawn);
  open.context->runRequest = nullptr;

  // Cleared, the control previews empty.
  ASSERT_EQ(pgvClearOleObject(open.context, open.gob), 1);
  pgvBuildPreviewRequest(open.context);
  request = static_cast<GvRunRequest*>(open.context->runRequest);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(GveOleGetObjectData(request->report, L"o_1", nullptr, 0), 0);
  open.context->runRequest = nullptr;
}

// A copied OLE control takes its object along: the copy's site is given the object's saved
// state, which makes the same object there (of a class the engine allows); a control without
// an object copies without one.
TEST_F(OleControls, CopiedControlTakesItsObject) {
  HMODULE engine = GetModuleHandleW(L"gvnetengine.dll");
  auto allow = engine ? reinterpret_cast<int32_t(__stdcall*)(const wchar_t*)>(
                            reinterpret_cast<void*>(GetProcAddress(engine, "gvSetOleAllowList")))
                      : nullptr;
  ASSERT_NE(allow, nullptr);
  ASSERT_EQ(allow(L"KxTest.Drawing"), 1);
  auto copyOf = [&](KXDrawGob* gob) {
    open.context->currentControl = gob;
    GvSavedControls* list = pgvSaveCurrentControl(open.context);
    KXDrawGob* copy = list ? pgvRestoreControls(open.context, list, GV_RESTORE_COPY, nullptr) : nullptr;
    pgvFreeSavedControls(list);
    return copy;
  };
  KXDrawGob* empty = copyOf(open.gob);
  ASSERT_NE(empty, nullptr);
  ASSERT_NE(empty, open.gob);
  ASSERT_EQ(pgvRecordOf(open.context, empty)->kind, GV_KIND_OLE);
  std::vector<uint8_t> data;
  EXPECT_EQ(pgvOleObjectData(open.context, empty, &data), 0);

  pgvSetOleChoice(open.context, GV_OLE_CHOICE_CLASS, L"KxTest.Drawing");
  ASSERT_EQ(pgvActivateOleControl(open.context, open.gob), 1);
  std::vector<uint8_t> held;
  ASSERT_GT(pgvOleObjectData(open.context, open.gob, &held), 0);
  KXDrawGob* copy = copyOf(open.gob);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, open.gob);
  wchar_t info[128] = {};
  pgvOleObjectInfo(open.context, copy, info, 128);
  EXPECT_EQ(std::wstring(info).substr(0, 1), L"1");
  ASSERT_GT(pgvOleObjectData(open.context, copy, &data), 0);
  EXPECT_EQ(DrawingOf(data), DrawingOf(held));
  allow(L"");
}

// The stored data of an `ole(` control through the engine: bad requests are refused with a
// code and change nothing; data that is no compound file is kept but makes no object; the
// data a control gives is what it was given.
TEST(OleObjectData, GivenKeptAndRefused) {
  GveObject* report = GveCreateFromSyntax(
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=60)\r\ndetail(height=20)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=long name=a dbname=\"t.a\"))\r\n"
      L"ole(band=header x=\"0\" y=\"0\" height=\"30\" width=\"60\" name=o)\r\n"
      L"text(band=header text=\"t\" x=\"0\" y=\"40\" height=\"16\" width=\"60\" name=t)\r\n",
      nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  const char junk[] = "not a compound file";
  const struct {
    const char* what;
    const wchar_t* control;
    const void* bytes;
    int length;
    int load;
    int answer;
  } cases[] = {
      {"no such control", L"none", junk, 4, 0, -1},  {"not an ole control", L"t", junk, 4, 0, -1},
      {"a negative length", L"o", junk, -1, 0, -1},  {"bytes missing", L"o", nullptr, 4, 0, -1},
      {"kept without loading", L"o", junk, 4, 0, 0}, {"no compound file to load", L"o", junk, sizeof junk, 1, -6165},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GveOleSetObjectData(report, c.control, c.bytes, c.length, c.load), c.answer) << c.what;
  // The last data given is kept as it was, with no object made of it.
  char back[64] = {};
  EXPECT_EQ(GveOleGetObjectData(report, L"o", nullptr, 0), static_cast<int>(sizeof junk));
  EXPECT_EQ(GveOleGetObjectData(report, L"o", back, 4), static_cast<int>(sizeof junk));  // too small: not copied
  EXPECT_EQ(back[0], 0);
  EXPECT_EQ(GveOleGetObjectData(report, L"o", back, sizeof back), static_cast<int>(sizeof junk));
  EXPECT_STREQ(back, junk);
  wchar_t info[64] = {};
  GveOleObjectInfo(report, L"o", info, 64);
  EXPECT_NE(info[0], L'1');
  EXPECT_EQ(GveOleGetObjectData(report, L"none", nullptr, 0), -1);
  EXPECT_EQ(GveOleGetObjectData(nullptr, L"o", nullptr, 0), GVE_OLE_NO_ENGINE);
  GveDestroyObject(report);
}

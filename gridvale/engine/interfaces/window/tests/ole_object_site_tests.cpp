// kx_add_test: OLESERVER
// The `ole(` gob's site during an in-place activation of the test server's drawing, which
// asks its frame for its border, border space for a tool bar, a status text and a shared
// menu: what the report's frame gives, what the host is told (notifications 2342-2345,
// 2352-2354), the host's pop-ups shared through the report's in-place frame record, the
// frame's menu while the object is active and after, and the site's rectangles.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "control/tests/paint_fixture.h"
#include "core/band_record.h"
#include "core/notify.h"
#include "gobs/gob_ole_control.h"
#include "gobs/gob_ole_data.h"
#include "gobs/ole_object_site.h"
#include "gvnetengine/gvnetengine.h"
#include "kxsupport/utf8.h"
#include "model/per_row_objects.h"
#include "ole/ole_allow_list.h"
#include "ole/ole_control.h"
#include "ole/tests/ole_test_server.h"

extern "C" int32_t GV_STDCALL gvOleInsertObject(GVInstance* instance, const wchar_t* object, const wchar_t* classText);
extern "C" int32_t GV_STDCALL gvOleObjectVerb(GVInstance* instance, const wchar_t* object, int32_t kind, int32_t verb);
extern "C" GVInPlaceFrameRecord* GV_STDCALL gvWndInPlaceFrameInfo(HWND window);

namespace {

const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=40)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
    L"ole(band=header x=\"10\" y=\"4\" height=\"30\" width=\"40\" name=o)\r\n";

GVOleGobRecord* OleGob(GVInstance* instance) {
  GVOleGobRecord* found = nullptr;
  gvForEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob && !found; gob = gob->next)
      if (gob->kind == GV_GOB_OLE) found = reinterpret_cast<GVOleGobRecord*>(gob);
  });
  return found;
}

std::vector<int> notified;
LRESULT CALLBACK RecordNotification(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  notified.push_back(HIWORD(wParam));
  return 0;
}

std::string ReadFile(const std::wstring& path) {
  std::string text;
  if (FILE* f = _wfopen(path.c_str(), L"rb")) {
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    fclose(f);
  }
  return text;
}

class OleObjectSite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(); }
  void SetUp() override {
    ASSERT_TRUE(control.ok()) << kxsupport::Narrow(control.error);
    gob = OleGob(control.instance);
    ASSERT_NE(gob, nullptr);
    log = StartTestServerLog(L"kx_ole_object_site.log");
    notified.clear();
    gvSetHostCallback(control.instance, RecordNotification, 0);
    ASSERT_EQ(gvOleInsertObject(control.instance, L"o", L"KxTest.Drawing"), 0);
    painttest::Dib dib(120, 80);
    control.Print(dib);  // the gob's box is known once drawn
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"KX_TESTOLE_LOG", nullptr);
    DeleteFileW(log.c_str());
  }
  // The report window `top` pixels down its parent's client area.
  void PlaceReport(int top) { SetWindowPos(control.window, nullptr, 0, top, 120, 80, SWP_NOZORDER | SWP_NOACTIVATE); }
  std::string Border() const {
    RECT client = {};
    GetClientRect(control.parent, &client);
    char line[96];
    snprintf(line, sizeof line, "InPlace GetBorder 0x00000000 0 0 %ld %ld\n", client.right, client.bottom);
    return line;
  }

  painttest::Control control{kReport, 120, 80};
  GVOleGobRecord* gob = nullptr;
  std::wstring log;
};

TEST_F(OleObjectSite, AnActiveObjectGetsTheFramesBorderMenuAndStatusUntilDeactivated) {
  PlaceReport(4);                       // room for the drawing's 4-pixel tool bar above the report
  const std::string border = Border();  // before the frame shows a menu bar
  notified.clear();
  ASSERT_EQ(gvOleObjectVerb(control.instance, L"o", 3, 0), 0);
  EXPECT_EQ(ReadFile(log), border +
                               "InPlace RequestBorderSpace 0x00000000\n"
                               "InPlace SetBorderSpace 0x00000000\n"
                               "InPlace SetStatusText 0x00000000\n"
                               "InPlace InsertMenus 0x00000000 0 0 0 0\n"
                               "InPlace SetMenu 0x00000000\n");
  EXPECT_EQ(notified,
            (std::vector<int>{GV_NOTIFY_OLE_OPENING, GV_NOTIFY_OLE_UI_ACTIVATE, GV_NOTIFY_OLE_GET_FRAME_MENU}));
  // The frame shows the shared menu: the object's own pop-up.
  HMENU shown = GetMenu(control.parent);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(GetMenuItemCount(shown), 1);
  wchar_t text[32] = {};
  GetMenuStringW(shown, 0, text, 32, MF_BYPOSITION);
  EXPECT_STREQ(text, L"&Drawing");

  // The site's rectangles: the object's box in the parent's client area, and the parent's
  // client area less a pixel on each side.
  KXOLECONTROL* held = gvOleGobControl(gob);
  ASSERT_NE(held, nullptr);
  RECT position = {}, clip = {}, client = {};
  int32_t failed = -1;
  held->site->vtbl->GetPositionRect(held->site, &position, &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(position.left, 10);
  EXPECT_EQ(position.top, 8);
  EXPECT_EQ(position.right, 50);
  EXPECT_EQ(position.bottom, 38);
  held->site->vtbl->GetClipRect(held->site, &clip, &failed);
  GetClientRect(control.parent, &client);
  EXPECT_EQ(clip.left, 1);
  EXPECT_EQ(clip.top, 1);
  EXPECT_EQ(clip.right, client.right - 1);
  EXPECT_EQ(clip.bottom, client.bottom - 1);
  HWND frame = nullptr;
  int32_t topLevel = -1;
  held->site->vtbl->GetFrameWindow(held->site, &frame, &failed);
  EXPECT_EQ(frame, control.parent);
  held->site->vtbl->GetFrameIsTopLevel(held->site, &topLevel, &failed);
  EXPECT_EQ(topLevel, 0);

  notified.clear();
  DeleteFileW(log.c_str());
  ASSERT_EQ(gvOleObjectVerb(control.instance, L"o", 8, 0), 0);
  EXPECT_EQ(ReadFile(log), "InPlace RestoreMenu 0x00000000\nInPlace RemoveMenus 0x00000000 1\n");
  EXPECT_EQ(notified, (std::vector<int>{GV_NOTIFY_OLE_UI_DEACTIVATE}));
  // The frame had no menu of its own, and has none again.
  EXPECT_EQ(GetMenu(control.parent), nullptr);
  EXPECT_EQ(gvOleUIActiveGob(control.instance), nullptr);
  // Out of activation the rectangles are the report window's again.
  held->site->vtbl->GetPositionRect(held->site, &position, &failed);
  EXPECT_EQ(position.top, 4);
}

TEST_F(OleObjectSite, BorderSpaceIsGrantedOnlyWhereItFits) {
  const struct {
    int top;
    const char* answer;
  } cases[] = {
      {4, "0x00000000"},  // exactly the tool bar's height
      {3, "0x800401A1"},  // a pixel short: INPLACE_E_NOTOOLSPACE
      {0, "0x800401A1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    PlaceReport(c.top);
    DeleteFileW(log.c_str());
    ASSERT_EQ(gvOleObjectVerb(control.instance, L"o", 3, 0), 0);
    const std::string seen = ReadFile(log);
    EXPECT_NE(seen.find(std::string("InPlace SetBorderSpace ") + c.answer + "\n"), std::string::npos) << seen;
    ASSERT_EQ(gvOleObjectVerb(control.instance, L"o", 8, 0), 0);
  }
  // The site answers the widths on every side.
  KXOLECONTROL* held = gvOleGobControl(gob);
  ASSERT_NE(held, nullptr);
  RECT client = {};
  GetClientRect(control.parent, &client);
  SetWindowPos(control.window, nullptr, 2, 3, client.right - 2 - 5, client.bottom - 3 - 7, SWP_NOZORDER);
  const struct {
    RECT widths;
    int32_t failed;
  } sides[] = {
      {{2, 3, 5, 7}, 0}, {{3, 3, 5, 7}, 1}, {{2, 4, 5, 7}, 1}, {{2, 3, 6, 7}, 1}, {{2, 3, 5, 8}, 1}, {{0, 0, 0, 0}, 0},
  };
  for (const auto& side : sides) {
    int32_t failed = -1;
    held->site->vtbl->SetFrameBorderSpace(held->site, &side.widths, &failed);
    EXPECT_EQ(failed, side.failed) << side.widths.left << " " << side.widths.top << " " << side.widths.right << " "
                                   << side.widths.bottom;
  }
}

TEST_F(OleObjectSite, TheFrameMenuIsKeptAndTheHostTold) {
  KXOLECONTROL* held = gvOleGobControl(gob);
  ASSERT_NE(held, nullptr);
  IROIControlSite* site = held->site;
  HMENU menu = CreateMenu();
  int32_t failed = -1;
  site->vtbl->SetFrameMenu(site, menu, &failed);
  EXPECT_EQ(failed, 0);
  HMENU read = nullptr;
  site->vtbl->GetFrameMenu(site, &read, &failed);
  EXPECT_EQ(read, menu);
  EXPECT_EQ(notified, (std::vector<int>{GV_NOTIFY_OLE_FRAME_MENU_SET, GV_NOTIFY_OLE_GET_FRAME_MENU}));
  // A frame menu is a menu, no count of entries: merging inserts none of it.
  DeleteFileW(log.c_str());
  ASSERT_EQ(gvOleObjectVerb(control.instance, L"o", 3, 0), 0);
  EXPECT_NE(ReadFile(log).find("InPlace InsertMenus 0x00000000 0 0 0 0\n"), std::string::npos) << ReadFile(log);
  ASSERT_EQ(gvOleObjectVerb(control.instance, L"o", 8, 0), 0);
  site->vtbl->SetFrameMenu(site, nullptr, &failed);
  DestroyMenu(menu);
}

// A host that shares two pop-ups of its frame's menu through the report's in-place frame
// record: before the verb it asks for the top-level frame (a multiple-document frame, whose
// client window shows the shared menu), at the UI activation it names
// the window that makes room for the object's tools, it answers two pop-ups when the
// frame menu is read and fills the two entries the object's frame hands it.
struct SharingHost {
  HWND report = nullptr;
  HWND moved = nullptr;
  HMENU file = nullptr, window = nullptr;
  GVInPlaceFrameRecord* seen = nullptr;
};
SharingHost sharing;
LRESULT CALLBACK ShareMenus(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  const int code = HIWORD(wParam);
  notified.push_back(code);
  GVInPlaceFrameRecord* record = gvWndInPlaceFrameInfo(sharing.report);
  if (!record) return 0;
  sharing.seen = record;
  switch (code) {
    case GV_NOTIFY_OLE_OPENING:
      record->topLevelFrame = 1;
      break;
    case GV_NOTIFY_OLE_UI_ACTIVATE:
      record->movedChild = sharing.moved;
      break;
    case GV_NOTIFY_OLE_GET_FRAME_MENU:
      record->frameMenu = reinterpret_cast<HMENU>(static_cast<intptr_t>(2));
      break;
    case GV_NOTIFY_OLE_FRAME_MENU_SET:
      if (GVInPlaceMenuEntry* entries = record->objectMenu) {
        entries[0] = GVInPlaceMenuEntry{sharing.file, MF_STRING, L"&File", 0};
        entries[1] = GVInPlaceMenuEntry{sharing.window, MF_STRING, L"&Window", 2};
      }
      break;
    default:
      break;
  }
  return 0;
}

TEST_F(OleObjectSite, AHostSharesItsMenusThroughTheInPlaceFrameRecord) {
  RECT client = {};
  GetClientRect(control.parent, &client);
  sharing = SharingHost{};
  sharing.report = control.window;
  sharing.moved = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, control.parent, nullptr, nullptr, nullptr);
  CLIENTCREATESTRUCT documents = {nullptr, 1000};
  HWND mdiClient =
      CreateWindowExW(0, L"MDICLIENT", L"", WS_CHILD, 0, 0, 0, 0, control.parent, nullptr, nullptr, &documents);
  ASSERT_NE(mdiClient, nullptr);
  sharing.file = CreatePopupMenu();
  sharing.window = CreatePopupMenu();
  AppendMenuW(sharing.file, MF_STRING, 1, L"&Open");
  AppendMenuW(sharing.window, MF_STRING, 2, L"&Tile");
  gvSetHostCallback(control.instance, ShareMenus, 0);
  // The record is the report's own, the same at every call; a window that is no report
  // has none.
  GVInPlaceFrameRecord* record = gvWndInPlaceFrameInfo(control.window);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(gvWndInPlaceFrameInfo(control.window), record);
  EXPECT_EQ(gvWndInPlaceFrameInfo(control.parent), nullptr);
  EXPECT_EQ(gvWndInPlaceFrameInfo(nullptr), nullptr);
  EXPECT_EQ(record->gob, nullptr);

  notified.clear();
  DeleteFileW(log.c_str());
  ASSERT_EQ(gvOleObjectVerb(control.instance, L"o", 3, 0), 0);
  EXPECT_EQ(notified, (std::vector<int>{GV_NOTIFY_OLE_OPENING, GV_NOTIFY_OLE_UI_ACTIVATE, GV_NOTIFY_OLE_GET_FRAME_MENU,
                                        GV_NOTIFY_OLE_FRAME_MENU_SET}));
  EXPECT_EQ(sharing.seen, record);
  KXOLECONTROL* held = gvOleGobControl(gob);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(record->instance, control.instance);
  EXPECT_EQ(record->window, control.window);
  EXPECT_EQ(record->gob, gob);
  EXPECT_EQ(record->control, held);
  EXPECT_EQ(record->movedChild, sharing.moved);
  EXPECT_EQ(record->topLevelFrame, 1);
  // Both pop-ups are merged: the file group and the multiple-document frame's window group.
  const std::string seen = ReadFile(log);
  EXPECT_NE(seen.find("InPlace InsertMenus 0x00000000 1 0 1 2\nInPlace SetMenu 0x00000000\n"), std::string::npos)
      << seen;
  HMENU shown = GetMenu(control.parent);
  ASSERT_NE(shown, nullptr);
  std::vector<std::wstring> titles;
  for (int i = 0; i < GetMenuItemCount(shown); ++i) {
    wchar_t text[32] = {};
    GetMenuStringW(shown, i, text, 32, MF_BYPOSITION);
    titles.push_back(text);
  }
  EXPECT_EQ(titles, (std::vector<std::wstring>{L"&File", L"&Drawing", L"&Window"}));
  EXPECT_EQ(GetSubMenu(shown, 0), sharing.file);
  EXPECT_EQ(GetSubMenu(shown, 2), sharing.window);
  // The frame is the top-level window; the named window made room for the tool bar (a
  // plain object's window keeps a pixel of frame on each side).
  HWND frame = nullptr;
  int32_t failed = -1, topLevel = 0;
  held->site->vtbl->GetFrameWindow(held->site, &frame, &failed);
  EXPECT_EQ(frame, control.parent);
  held->site->vtbl->GetFrameIsTopLevel(held->site, &topLevel, &failed);
  EXPECT_EQ(topLevel, 1);
  RECT moved = {};
  GetWindowRect(sharing.moved, &moved);
  MapWindowPoints(nullptr, control.parent, reinterpret_cast<POINT*>(&moved), 2);
  EXPECT_EQ(moved.left, -1);
  EXPECT_EQ(moved.top, 3);
  EXPECT_EQ(moved.right, client.right + 1);
  EXPECT_EQ(moved.bottom, client.bottom + 1);

  // Deactivated: the host hears it, the record forgets the object and its menu entries
  // and keeps what the host set.
  notified.clear();
  ASSERT_EQ(gvOleObjectVerb(control.instance, L"o", 8, 0), 0);
  EXPECT_EQ(notified, (std::vector<int>{GV_NOTIFY_OLE_UI_DEACTIVATE}));
  EXPECT_EQ(record->gob, nullptr);
  EXPECT_EQ(record->objectMenu, nullptr);
  EXPECT_EQ(record->movedChild, sharing.moved);
  EXPECT_TRUE(IsMenu(sharing.file));
  EXPECT_TRUE(IsMenu(sharing.window));
  DestroyMenu(sharing.file);
  DestroyMenu(sharing.window);
  DestroyWindow(mdiClient);
  DestroyWindow(sharing.moved);
}

// The report window's activation reaches an object active in place, and the host hears
// it (2354 active, 2353 inactive or minimized); without such an object nothing is told.
TEST_F(OleObjectSite, TheFramesActivationIsToldWhileAnObjectIsActiveInPlace) {
  auto told = [] {
    std::vector<int> codes;
    for (int code : notified)
      if (code == GV_NOTIFY_OLE_FRAME_ACTIVE || code == GV_NOTIFY_OLE_FRAME_INACTIVE) codes.push_back(code);
    return codes;
  };
  notified.clear();
  SendMessageW(control.window, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(told().empty());
  ASSERT_EQ(gvOleObjectVerb(control.instance, L"o", 3, 0), 0);
  const struct {
    WPARAM wParam;
    int told;
  } cases[] = {
      {WA_ACTIVE, GV_NOTIFY_OLE_FRAME_ACTIVE},
      {WA_CLICKACTIVE, GV_NOTIFY_OLE_FRAME_ACTIVE},
      {WA_INACTIVE, GV_NOTIFY_OLE_FRAME_INACTIVE},
      {MAKEWPARAM(WA_ACTIVE, 1), GV_NOTIFY_OLE_FRAME_INACTIVE},
  };
  for (const auto& c : cases) {
    notified.clear();
    SendMessageW(control.window, WM_ACTIVATE, c.wParam, 0);
    EXPECT_EQ(told(), (std::vector<int>{c.told})) << c.wParam;
  }
  ASSERT_EQ(gvOleObjectVerb(control.instance, L"o", 8, 0), 0);
  notified.clear();
  SendMessageW(control.window, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(told().empty());
}

}  // namespace

// Releasing the report's OLE row objects: a marking call (0) only marks the gob and keeps
// its object; a releasing call closes the gob's control, clears both marks and keeps the
// object's data in the gob's block, from which an allowed class's object is loaded again
// and drawn as it was.
TEST_F(OleObjectSite, ReleasedRowObjectsKeepTheirDataInTheGob) {
  const COLORREF orange = RGB(0xFF, 0x80, 0x00);
  painttest::Dib drawn(120, 80);
  control.Print(drawn);
  ASSERT_EQ(drawn.Pixel(30, 19), orange);
  ASSERT_EQ(gob->objectData, nullptr);
  ASSERT_NE(control.instance->modeFlags & GV_MODE_OLE_ROW_OBJECTS, 0u);

  gvReleaseOleRowObjects(control.window, 0);
  EXPECT_NE(gob->oleFlags & GV_OLE_RELEASE_PENDING, 0);
  EXPECT_NE(control.instance->modeFlags & GV_MODE_OLE_ROW_OBJECTS, 0u);
  ASSERT_NE(gvOleGobControl(gob), nullptr);
  EXPECT_TRUE(gvOleGobControl(gob)->HasObject());

  gvReleaseOleRowObjects(control.window, 1);
  EXPECT_EQ(gvOleGobControl(gob), nullptr);
  EXPECT_EQ(gob->objectCount, 0);
  EXPECT_EQ(gob->oleFlags & (GV_OLE_RELEASE_PENDING | GV_OLE_CLOSING), 0);
  EXPECT_EQ(control.instance->modeFlags & GV_MODE_OLE_ROW_OBJECTS, 0u);
  ASSERT_NE(gob->objectData, nullptr);
  ASSERT_GT(gob->objectData->length, 0u);
  painttest::Dib released(120, 80);
  control.Print(released);
  EXPECT_NE(released.Pixel(30, 19), orange);
  gvReleaseOleRowObjects(control.window, 1);  // nothing left to release
  EXPECT_NE(gob->objectData, nullptr);

  ASSERT_EQ(roiSetOleAllowList(L"KxTest.Drawing"), 1);
  const std::vector<uint8_t> bytes(gob->objectData->bytes, gob->objectData->bytes + gob->objectData->length);
  EXPECT_EQ(gvOleGobLoadBlock(gob, bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
  roiSetOleAllowList(L"");
  painttest::Dib again(120, 80);
  control.Print(again);
  EXPECT_EQ(again.Pixel(30, 19), orange);
}

// kx_add_test: DESKTOP
// The pipeline painter window through PDP_Create and its window messages: the frame's
// messages (status layout, toolbar lists, window list, close queries), closing while a
// transfer runs, the save prompt, the busy refusal, the profile sub-menus and the message
// routine. The source connects through a stored profile of an SQLite database.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "core/messages.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxpipepainter/kxpipepainter.h"
#include "kxruntime/rt_generator.h"
#include "kxsupport/db_profiles.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "painter/window.h"
#include "painter/tests/painter_test_support.h"

namespace {

// One message box as the host reported it. The tests count these entries to prove that a prompt
// appeared once or not at all, so g_boxes has to be cleared before each step that is counted.
struct Box {
  std::wstring caption, text;
  UINT style;
};
std::vector<Box> g_boxes;

// The host's listener. For a box event the code carries the MB_ style, text1 the caption and text2
// the body; other events are dropped. Null texts become empty strings, because a std::wstring must
// not be built from a null pointer.
void CALLBACK Hear(void*, int event, uint32_t code, uintptr_t, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back({text1 ? text1 : L"", text2 ? text2 : L"", code});
}

std::wstring g_settings, g_database, g_root;

// Writes to the file named by g_settings, so it may be called only after Ide has chosen that path.
void WriteSetting(const wchar_t* section, const wchar_t* key, const std::wstring& value) {
  WritePrivateProfileStringW(section, key, value.c_str(), g_settings.c_str());
}

// The name of the i-th further profile: "t01", "t02", ..., which the registry lists after "src".
std::wstring OtherProfile(int i) { return (i < 10 ? L"t0" : L"t") + std::to_wstring(i); }

// The IDE context of the test: its profile store names a current profile "src" over an
// SQLite database, and `others` further profiles over the same database.
SyIdeContext* Ide(int others = 0) {
  // The context is made once per process and shared by the tests of this file. The registry root
  // has to be set before KxsHostCreate, since the profile store is opened while the context is
  // made.
  static SyIdeContext* ide = [] {
    KcSetQuiet(1);
    // The database profile store (opened as the context is made) under a root of the test's own.
    g_root = kxsupport::TestRegistryRoot(L"pdpwin");
    kxsupport::ClearDbProfiles(g_root);
    RtSetRegistryRoot(g_root.c_str());
    std::atexit([] { kxsupport::DeleteTestRegistryRoot(g_root); });
    SyIdeContext* made = KxsHostCreate(0);
    KxsHostSetListener(Hear, nullptr);
    g_settings = kxsupport::FreshTempPath(L"pdpwin", L"kx.ini");
    g_database = kxsupport::FreshTempPath(L"pdpwin", L"source.db");
    KxsHostSetSettingsFile(g_settings.c_str());
    return made;
  }();
  // From here on the code runs at every call, so each test starts from the same settings and
  // profiles whatever the test before it left behind.
  DeleteFileW(g_settings.c_str());
  const std::wstring connect = pdp_test::SqliteConnectString(g_database);
  WriteSetting(L"Database", L"StayConnected", L"1");
  kxsupport::ClearDbProfiles(g_root);
  kxsupport::PutDbProfileSetting(g_root, L"MRUProfile", L"src");
  // Index 0 is "src" and the rest come from OtherProfile, so others = 3 stores four profiles: src,
  // t01, t02 and t03.
  for (int i = 0; i <= others; ++i) {
    const std::wstring name = i == 0 ? L"src" : OtherProfile(i);
    kxsupport::PutDbProfile(g_root, name, {{L"DBMS", L"ODBC"}, {L"DBParm", connect}});
  }
  // With all three names null, WritePrivateProfileStringW writes no value but flushes Windows'
  // cached copy of the file, so that later readers see the settings just written.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, g_settings.c_str());
  return ide;
}

// A painter opened on a library file that holds no such entry: the open fails with a
// message and the painter stays, without source or destination.
struct Painter {
  HWND window = nullptr;
  PipelinePainter* record = nullptr;

  // Opening on a missing entry reports a message box of its own. The list is cleared last, so a
  // test counts only the boxes that it causes itself.
  explicit Painter(int others = 0) {
    SyIdeContext* ide = Ide(others);
    window = pdp_test::OpenOnMissingEntry(ide, L"pdpwin");
    record = PDP_PainterOf(window);
    g_boxes.clear();
  }
  // Also covers tests that leave early through a failed ASSERT: a painter that is still open is
  // closed without questions, and one that the test has already closed is skipped by the IsWindow
  // check.
  ~Painter() {
    if (IsWindow(window)) {
      // A close while running is 1 only stops the pipeline and is refused, so the flag is cleared
      // first. The wParam of 1 then skips the save prompt. The painter's WM_CLOSE frees the
      // record, so it must not be read after that; the windows themselves go with the frame.
      if (record && record->pipeline) record->pipeline->running = 0;
      SendMessageW(window, WM_CLOSE, 1, 0);
      DestroyWindow(GetParent(window));
    }
  }
  HWND Sheet() const { return GetParent(window); }
};

TEST(PipelineWindow, OpensWithItsRecordAndTitle) {
  Painter painter;
  ASSERT_TRUE(IsWindow(painter.window));
  ASSERT_NE(painter.record, nullptr);
  EXPECT_EQ(painter.record->painterWindow, painter.window);
  EXPECT_EQ(painter.record->frameWindow, painter.Sheet());
  ASSERT_NE(painter.record->pipeline, nullptr);
  EXPECT_EQ(painter.record->pipeline->errorGridStyle, 0x46300000u);
  ASSERT_NE(painter.record->pipeline->meter, nullptr);
  // The meter points back to its painter, a link that CreatePipelineRecords sets up.
  EXPECT_EQ(painter.record->pipeline->meter->painter, painter.record);
  EXPECT_STREQ(painter.record->caption, L"Data Pipeline");
  EXPECT_EQ(SyGetPainterMode(painter.window), static_cast<UINT>(PDP_COMMAND_SET_DESIGN));
  // The source connected through the current profile.
  EXPECT_NE(painter.record->sourceConnection, nullptr);
  EXPECT_EQ(painter.record->pipeline->sourceConnected, 1);
  EXPECT_STREQ(painter.record->sourceProfile, L"src");
  // These are the string resources 8367 to 8371 in order, which OnCreate copies into
  // initialValueTexts.
  const wchar_t* words[5] = {L"spaces", L"today", L"exclude", L"0", L"none"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(painter.record->initialValueTexts[i], words[i]);

  // With a null entry name SetTitle falls back to the untitled text. The expected titles also show
  // that no current target is set here, because its name would stand in parentheses after the
  // entry.
  kxpp::FreeText(painter.record, &painter.record->entryName);
  kxpp::SetTitle(painter.record);
  wchar_t title[256] = L"";
  GetWindowTextW(painter.Sheet(), title, 256);
  EXPECT_STREQ(title, L"(Untitled) - Data Pipeline");
  painter.record->entryName = kxpp::PoolText(painter.record, L"orders");
  painter.record->libraryName = kxpp::PoolText(painter.record, L"C:\\libs\\app.kxl");
  kxpp::SetTitle(painter.record);
  GetWindowTextW(painter.Sheet(), title, 256);
  EXPECT_STREQ(title, L"orders (C:\\libs\\app.kxl) - Data Pipeline");
}

TEST(PipelineWindow, MissingLibraryOpensNothing) {
  SyIdeContext* ide = Ide();
  // The request and its extra block must come from the IDE's pool, because PDP_Create takes them
  // over and frees them there, on the refused path too.
  auto* request = static_cast<PipelineOpenRequest*>(KcPoolAlloc(ide->pool, sizeof(PipelineOpenRequest), nullptr));
  memset(request, 0, sizeof(PipelineOpenRequest));
  const std::wstring library = kxsupport::FreshTempPath(L"pdpwin", L"none.kxl");
  // At most 259 characters are copied into a zeroed block, so the 260-character field keeps its
  // terminator.
  wcsncpy(request->libraryPath, library.c_str(), 259);
  wcsncpy(request->entryName, L"p", 259);
  request->kind = PDP_OPEN_ENTRY;
  request->extra = KcPoolAlloc(ide->pool, 16, nullptr);
  g_boxes.clear();
  // The library is checked before any frame is made, so the number of open painters must be the
  // same before and after the call.
  const int before = SyOpenPainters(nullptr, 0);
  EXPECT_EQ(PDP_Create(0, 0, 0, request, ide), nullptr);
  EXPECT_EQ(SyOpenPainters(nullptr, 0), before);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].caption, L"Library Does Not Exist");
  EXPECT_EQ(g_boxes[0].text, L"Library " + library + L" does not exist.");
  EXPECT_EQ(g_boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

// Checks the integer arithmetic of StatusLayout. For width 17, first is (34 - 16) / 5 = 3 and a
// part is (51 - 24) / 20 = 1 wide; the parts start at 3 + 2 = 5 and then every 1 + 2 = 3 units, at
// 8, 11 and 14. Widths up to 16 give no parts.
TEST(PipelineWindow, StatusLayoutCases) {
  struct Case {
    int width, first, count, partWidth;
    int starts[4];
  };
  const Case cases[] = {
      {16, 16, 0, 0, {0, 0, 0, 0}},
      {0, 0, 0, 0, {0, 0, 0, 0}},
      {17, 3, 4, 1, {5, 8, 11, 14}},
      {100, 36, 4, 13, {38, 53, 68, 83}},
      {800, 316, 4, 118, {318, 438, 558, 678}},
  };
  for (const Case& c : cases) {
    kxpp::PainterStatusLayout layout;
    // The block is filled with junk first, so the zeros expected for narrow widths prove that
    // StatusLayout clears the whole layout itself.
    memset(&layout, 0x5A, sizeof layout);
    kxpp::StatusLayout(c.width, &layout);
    EXPECT_EQ(layout.first, c.first) << c.width;
    EXPECT_EQ(layout.count, c.count) << c.width;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(layout.parts[i].start, c.starts[i]) << c.width << " part " << i;
      EXPECT_EQ(layout.parts[i].width, c.partWidth) << c.width << " part " << i;
    }
  }
  Painter painter;
  // The message answers 1 on both sides of the limit of 16, with status parts and without.
  EXPECT_EQ(SendMessageW(painter.window, PDP_MSG_STATUS_LAYOUT, 16, 0), 1);
  EXPECT_EQ(SendMessageW(painter.window, PDP_MSG_STATUS_LAYOUT, 100, 0), 1);
}

TEST(PipelineWindow, ToolbarListsByModeAndKind) {
  Painter painter;
  struct Case {
    WPARAM kind;
    int16_t errorMode;
    LRESULT answer;
    std::vector<int16_t> list;
  };
  // Both lists repeat the tables of window.cpp by value, so a change to a toolbar there has to be
  // made here as well.
  const std::vector<int16_t> design = {1452, -1, 1054, 2348, 1274, 2346, -1, 2290};
  const std::vector<int16_t> errors = {1452, -1, 2348, 1274, 2346, 1996, -1, 2350};
  const std::vector<int16_t> untouched(8, 77);
  // Only the kinds 0 and 16 are answered, with the length 8. Other kinds answer 0 and must leave
  // the caller's buffer alone, which the filler value 77 makes visible.
  const Case cases[] = {{0, 0, 8, design},  {16, 0, 8, design},   {0, 1, 8, errors},
                        {16, 1, 8, errors}, {8, 0, 0, untouched}, {1, 1, 0, untouched}};
  for (const Case& c : cases) {
    painter.record->errorMode = c.errorMode;
    std::vector<int16_t> list(8, 77);
    EXPECT_EQ(SendMessageW(painter.window, PDP_MSG_TOOLBAR, c.kind, reinterpret_cast<LPARAM>(list.data())), c.answer)
        << c.kind;
    EXPECT_EQ(list, c.list) << "kind " << c.kind << " error mode " << c.errorMode;
  }
  // The painter is put back into design mode before its destructor closes it.
  painter.record->errorMode = 0;
}

TEST(PipelineWindow, WindowListRecordFindsThePainter) {
  Painter painter;
  painter.record->entryName = kxpp::PoolText(painter.record, L"orders");
  painter.record->libraryName = kxpp::PoolText(painter.record, L"C:\\libs\\App.kxl");
  // The record holds the entry name at character 0, the library at 260 and the tag at 524. The '#'
  // filling shows that the two name fields are cleared and terminated by the painter and not by
  // the caller.
  std::vector<wchar_t> record(526, L'#');
  EXPECT_EQ(SendMessageW(painter.window, PDP_MSG_WINDOW_LIST, 0, reinterpret_cast<LPARAM>(record.data())), 1);
  EXPECT_STREQ(record.data(), L"orders");
  EXPECT_STREQ(record.data() + 260, L"C:\\libs\\App.kxl");
  EXPECT_EQ(static_cast<uint16_t>(record[524]), PDP_WINDOW_LIST_TAG);
  // The same entry in another case is this painter; another entry or no tag is not.
  wcscpy(record.data() + 260, L"c:\\LIBS\\app.KXL");
  EXPECT_EQ(SendMessageW(painter.window, PDP_MSG_IS_OPEN, 0, reinterpret_cast<LPARAM>(record.data())),
            reinterpret_cast<LRESULT>(painter.window));
  wcscpy(record.data(), L"other");
  EXPECT_EQ(SendMessageW(painter.window, PDP_MSG_IS_OPEN, 0, reinterpret_cast<LPARAM>(record.data())), 0);
  wcscpy(record.data(), L"orders");
  // Both names match again at this point, so only the missing tag can lead to the answer 0.
  record[524] = 0;
  EXPECT_EQ(SendMessageW(painter.window, PDP_MSG_IS_OPEN, 0, reinterpret_cast<LPARAM>(record.data())), 0);
  // A null record is accepted and still answered with 1.
  EXPECT_EQ(SendMessageW(painter.window, PDP_MSG_WINDOW_LIST, 0, 0), 1);
  // Without a library the painter shows no entry.
  kxpp::FreeText(painter.record, &painter.record->libraryName);
  // The tag is restored, so that the missing library name is the only reason left for the answer
  // 0.
  record[524] = PDP_WINDOW_LIST_TAG;
  EXPECT_EQ(SendMessageW(painter.window, PDP_MSG_IS_OPEN, 0, reinterpret_cast<LPARAM>(record.data())), 0);
}

TEST(PipelineWindow, CloseWhileRunningStopsFirst) {
  Painter painter;
  painter.record->pipeline->running = 1;
  // The close goes to the frame and reaches the painter, which stops the pipeline and refuses. The
  // window must survive this first close with no box shown.
  SendMessageW(painter.Sheet(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(IsWindow(painter.window));
  EXPECT_EQ(painter.record->pipeline->running, 0);
  EXPECT_TRUE(g_boxes.empty());
  // The engine stopped: the next close closes, here File > Close.
  SendMessageW(painter.window, WM_COMMAND, PDP_CMD_CLOSE, 0);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EXPECT_FALSE(IsWindow(painter.window));
}

// A pipeline with a source and a destination, modified: the close asks to save.
void GiveDescriptions(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter->pipeline;
  for (TableDescription** description : {&pipeline->source, &pipeline->destination}) {
    *description =
        static_cast<TableDescription*>(KcPoolAlloc(pipeline->pool, PL_TABLE_HEADER_BYTES, pipeline->subPool));
    memset(*description, 0, PL_TABLE_HEADER_BYTES);
  }
  painter->modified = 1;
}

TEST(PipelineWindow, SavePromptCases) {
  {
    // Without descriptions nothing is asked and the painter closes, modified cleared.
    Painter painter;
    painter.record->modified = 1;
    painter.record->untitled = 1;
    EXPECT_TRUE(kxpp::SavePrompt(painter.record));
    EXPECT_EQ(painter.record->modified, 0);
    EXPECT_EQ(painter.record->untitled, 0);
    // SavePrompt has just cleared the flag. It is set again so that the close really goes through
    // the prompt's branch without descriptions.
    painter.record->modified = 1;
    SendMessageW(painter.Sheet(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(painter.window));
    EXPECT_TRUE(g_boxes.empty());
  }
  {
    // Cancel keeps the window; No closes it.
    Painter painter;
    GiveDescriptions(painter.record);
    // The answer is queued before the close, because the box is raised and answered inside
    // SendMessageW.
    KxsHostQueueAnswer(IDCANCEL);
    SendMessageW(painter.Sheet(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsWindow(painter.window));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, L"Save changes to\r\n(Untitled)?");
    EXPECT_EQ(g_boxes[0].caption, L"Data Pipeline");
    EXPECT_EQ(g_boxes[0].style & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
    KxsHostQueueAnswer(IDNO);
    // No lets the close go on but leaves modified at 1, which is why each of the following queries
    // asks again.
    EXPECT_EQ(SendMessageW(painter.window, PDP_MSG_QUERY_CLOSE, 0, 0), 0) << "No goes on";
    // An entry without a library is named alone.
    painter.record->entryName = kxpp::PoolText(painter.record, L"(Untitled)");
    g_boxes.clear();
    KxsHostQueueAnswer(IDCANCEL);
    EXPECT_EQ(SendMessageW(painter.window, PDP_MSG_QUERY_CLOSE, 0, 0), 1);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, L"Save changes to\r\n(Untitled)?");
    kxpp::FreeText(painter.record, &painter.record->entryName);
    painter.record->entryName = kxpp::PoolText(painter.record, L"orders");
    painter.record->libraryName = kxpp::PoolText(painter.record, L"C:\\libs\\app.kxl");
    g_boxes.clear();
    KxsHostQueueAnswer(IDCANCEL);
    EXPECT_EQ(SendMessageW(painter.window, PDP_MSG_QUERY_CLOSE, 0, 0), 1);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, L"Save changes to\r\norders.(C:\\libs\\app.kxl)?");
    SyIdeContext* seen = nullptr;
    KxsHostQueueAnswer(IDCANCEL);
    // PDP_MSG_MAY_CLOSE answers the other way round from PDP_MSG_QUERY_CLOSE: Cancel gives 0 here
    // and 1 there. The context is handed out through lParam even when the user cancels.
    EXPECT_EQ(SendMessageW(painter.window, PDP_MSG_MAY_CLOSE, 0, reinterpret_cast<LPARAM>(&seen)), 0);
    EXPECT_EQ(seen, Ide());
    g_boxes.clear();
    KxsHostQueueAnswer(IDNO);
    SendMessageW(painter.Sheet(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(painter.window));
    // One close asks one question, though the frame and the painter both take part in it.
    EXPECT_EQ(g_boxes.size(), 1u);
  }
  {
    // A close with wParam nonzero asks nothing.
    Painter painter;
    GiveDescriptions(painter.record);
    // This close frees the record and removes its property but leaves the window standing, so the
    // test destroys the frame itself.
    EXPECT_EQ(SendMessageW(painter.window, WM_CLOSE, 1, 0), 0);
    EXPECT_TRUE(g_boxes.empty());
    DestroyWindow(painter.Sheet());
  }
}

// While busy, a command must be refused before it does anything else. These painters have no
// descriptions, so a SavePrompt that ran would silently clear modified; the flag still being 1
// proves that the busy check comes first.
TEST(PipelineWindow, BusyRefusesCommands) {
  Painter painter;
  struct Case {
    int16_t errorMode;
    const wchar_t* text;
  };
  const Case cases[] = {{0, L"Please cancel or finish pipeline processing."},
                        {1, L"Please cancel or finish applying error corrections."}};
  for (const Case& c : cases)
    for (UINT command : {PDP_CMD_NEW, PDP_CMD_OPEN, PDP_CMD_SOURCE_SETUP, PDP_CMD_SOURCE_MORE}) {
      painter.record->busy = 1;
      painter.record->errorMode = c.errorMode;
      painter.record->modified = 1;
      g_boxes.clear();
      SendMessageW(painter.window, WM_COMMAND, command, 0);
      ASSERT_EQ(g_boxes.size(), 1u) << command;
      EXPECT_EQ(g_boxes[0].text, c.text) << command;
      EXPECT_EQ(g_boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
      EXPECT_EQ(painter.record->modified, 1) << "nothing was cleared";
    }
  // The flags are reset so that the steps below see an idle painter.
  painter.record->busy = 0;
  painter.record->errorMode = 0;
  // Stop clears the running flag; 1049 does only while busy.
  painter.record->pipeline->running = 1;
  // The message returns its wParam unchanged, here 7, and leaves the running flag alone because
  // the painter is not busy. PDP_CMD_STOP below has no such condition.
  EXPECT_EQ(SendMessageW(painter.window, PDP_MSG_STOP, 7, 0), 7);
  EXPECT_EQ(painter.record->pipeline->running, 1);
  SendMessageW(painter.window, WM_COMMAND, PDP_CMD_STOP, 0);
  EXPECT_EQ(painter.record->pipeline->running, 0);
}

// The items of a pop-up menu: their ids and texts.
std::vector<std::pair<UINT, std::wstring>> Items(HMENU menu) {
  std::vector<std::pair<UINT, std::wstring>> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[128] = L"";
    GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    items.emplace_back(GetMenuItemID(menu, i), text);
  }
  return items;
}

// Finds the drop-down by the command id of its parent item. This works after a rebuild only
// because BuildProfileMenu writes the same id back with the new sub-menu. The answer is null when
// the item or its sub-menu is missing.
HMENU SubMenu(HWND window, UINT item) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_SUBMENU;
  return GetMenuItemInfoW(SyGetFrameMenu(nullptr, window), item, FALSE, &info) ? info.hSubMenu : nullptr;
}

// "More..." depends on ten profiles having been listed, not on an eleventh existing, so exactly
// ten others already show it. The source menu has 1 + 3 + 2 = 6 items for three others, and 1 + 10
// + 1 + 2 = 14 for both ten and twelve.
TEST(PipelineWindow, ProfileMenusEndWithMoreAfterTenOthers) {
  struct Case {
    int others;
    bool more;
  };
  for (const Case& c : {Case{3, false}, Case{10, true}, Case{12, true}}) {
    Painter painter(c.others);
    HMENU source = SubMenu(painter.window, PDP_CMD_SOURCE_CONNECT);
    HMENU destination = SubMenu(painter.window, PDP_CMD_DESTINATION_CONNECT);
    ASSERT_NE(source, nullptr) << c.others;
    ASSERT_NE(destination, nullptr) << c.others;
    const auto sourceItems = Items(source);
    const int shown = c.others < 10 ? c.others : 10;
    // The current profile checked, the others, "More..." after ten, a separator, "&Setup...".
    ASSERT_EQ(sourceItems.size(), static_cast<size_t>(1 + shown + (c.more ? 1 : 0) + 2)) << c.others;
    EXPECT_EQ(sourceItems[0], std::make_pair(static_cast<UINT>(PDP_CMD_SOURCE_CURRENT), std::wstring(L"src")));
    EXPECT_TRUE(GetMenuState(source, 0, MF_BYPOSITION) & MF_CHECKED);
    for (int i = 0; i < shown; ++i)
      EXPECT_EQ(sourceItems[1 + i], std::make_pair(static_cast<UINT>(PDP_CMD_SOURCE_FIRST + i), OtherProfile(i + 1)));
    if (c.more) {
      EXPECT_EQ(sourceItems[1 + shown],
                std::make_pair(static_cast<UINT>(PDP_CMD_SOURCE_MORE), std::wstring(L"More...")));
    }
    EXPECT_TRUE(GetMenuState(source, static_cast<UINT>(sourceItems.size() - 2), MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(sourceItems.back(), std::make_pair(static_cast<UINT>(PDP_CMD_SOURCE_SETUP), std::wstring(L"&Setup...")));
    // No destination profile yet: every profile is another one, "src" among them.
    const auto destinationItems = Items(destination);
    // The destination has no checked item, separator or set-up item. Three others plus "src" give
    // 4 entries, while ten others make 11 profiles, cut to 10 and followed by "More...".
    const int others = c.others + 1 < 10 ? c.others + 1 : 10;
    ASSERT_EQ(destinationItems.size(), static_cast<size_t>(others + (others == 10 ? 1 : 0))) << c.others;
    EXPECT_EQ(destinationItems[0], std::make_pair(static_cast<UINT>(PDP_CMD_DEST_FIRST), std::wstring(L"src")));
    if (others == 10) {
      EXPECT_EQ(destinationItems.back(),
                std::make_pair(static_cast<UINT>(PDP_CMD_DEST_MORE), std::wstring(L"More...")));
    }
  }
}

TEST(PipelineWindow, MessageRoutineCases) {
  Painter painter;
  PipelineDefinition* pipeline = painter.record->pipeline;
  struct Case {
    const wchar_t* message;
    int32_t error;
    uint16_t source;
    const wchar_t* shown;
  };
  // The sources 'D' and 'S' put the error number in front and replace a null or empty message by
  // "No error message". The source 'P' shows its text alone, and with neither message nor source a
  // single blank is shown.
  const Case cases[] = {
      {L"duplicate key", 19, 'D', L"Database error 19.\r\n\r\nduplicate key"},
      {nullptr, -5, 'S', L"Database error -5.\r\n\r\nNo error message"},
      {L"", 7, 'D', L"Database error 7.\r\n\r\nNo error message"},
      {L"Table name is required.", -1, 'P', L"Table name is required."},
      {nullptr, 0, 0, L" "},
  };
  for (const Case& c : cases) {
    // The text is a copy in the pipeline's pool and never the literal, because the message routine
    // takes the message away from the pipeline.
    pipeline->message = c.message ? KcPoolStrDup(pipeline->pool, c.message, pipeline->subPool) : nullptr;
    pipeline->error = c.error;
    pipeline->messageSource = c.source;
    g_boxes.clear();
    // A queued IDRETRY shows that the routine passes on the button the user chose, which callers
    // need when they offer a retry.
    KxsHostQueueAnswer(IDRETRY);
    EXPECT_EQ(kxpp::ShowPipelineMessage(painter.record, MB_RETRYCANCEL | MB_ICONWARNING), IDRETRY);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, c.shown);
    EXPECT_EQ(g_boxes[0].caption, L"Data Pipeline");
    EXPECT_EQ(g_boxes[0].style, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONWARNING));
    // Message, error and source are all reset once shown, so the same error is not reported again
    // by the next pending check.
    EXPECT_EQ(pipeline->message, nullptr);
    EXPECT_EQ(pipeline->error, 0);
    EXPECT_EQ(pipeline->messageSource, 0);
  }
  // Nothing pending shows nothing.
  g_boxes.clear();
  EXPECT_EQ(kxpp::ShowPendingMessage(painter.record, MB_OK), 0);
  EXPECT_TRUE(g_boxes.empty());
}

}  // namespace

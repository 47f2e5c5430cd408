// The painter's menus: the command table's item texts and the positions the command-state
// update addresses, and the shortcut menu's alignment items.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>
#include <string>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "layout/tests/dialog_answers.h"

namespace {

using painter_tests::Answer;
using painter_tests::g_answers;
using painter_tests::g_told;

struct OpenEntryResult {
  wchar_t entry[260];
  wchar_t library[260];
  int32_t status;
  int32_t mode;
};

std::wstring Text(HMENU menu, UINT id) {
  wchar_t text[128] = L"";
  GetMenuStringW(menu, id, text, 128, MF_BYCOMMAND);
  return text;
}

// The command of the item at a position, or of the first item of the submenu there.
UINT IdAt(HMENU menu, int position) {
  if (HMENU sub = GetSubMenu(menu, position)) return GetMenuItemID(sub, 0);
  return GetMenuItemID(menu, position);
}

}  // namespace

TEST(PainterMenus, CommandTexts) {
  HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(3000));
  ASSERT_NE(menu, nullptr);
  const struct {
    UINT id;
    const wchar_t* text;
  } items[] = {
      {1258, L"&Undo\tCtrl+Z"},
      {1348, L"&Redo\tCtrl+Y"},
      {1268, L"Select &All\tCtrl+A"},
      {3036, L"Select &Columns"},
      {3037, L"Select &Text"},
      {3089, L"Select &Left"},
      {3090, L"Select &Right"},
      {1468, L"&Tab Order"},
      {3017, L"Bring to &Front"},
      {3018, L"Send to &Back"},
      {1752, L"&Currency"},
      {1754, L"&Percent"},
      {1774, L"Align Left"},
      {1782, L"Vertical Center"},
      {1778, L"Right"},
      {1780, L"Top"},
      {1776, L"Horizontal Center"},
      {1784, L"Bottom"},
      {1786, L"Space Horizontally"},
      {1788, L"Space Vertically"},
      {1790, L"Size Width"},
      {1792, L"Size Height"},
      {1816, L"Size Both"},
      {1760, L"No Border"},
      {1768, L"3D Raised"},
      {1772, L"Resize"},
      {1804, L"Slide &All Above"},
      {1812, L"&No Slide Above"},
      {1810, L"&Newspaper column"},
      {1420, L"&Text"},
      {1742, L"&Column"},
      {1818, L"Table &Blob"},
      {1800, L"OLE &Database Blob"},
      {3350, L"&Create Group..."},
      {3351, L"1"},
      {3352, L"1..."},
  };
  for (const auto& item : items) EXPECT_EQ(Text(menu, item.id), item.text) << item.id;

  // The command-state update addresses the Format menu by position: the border list at 15,
  // the align, space and size lists at 17-19; tab-order editing leaves position 20 on.
  HMENU format = GetSubMenu(menu, 4);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(IdAt(format, 15), 1760u);
  EXPECT_EQ(IdAt(format, 17), 1774u);
  EXPECT_EQ(IdAt(format, 18), 1786u);
  EXPECT_EQ(IdAt(format, 19), 1790u);
  EXPECT_EQ(IdAt(format, 20), 1468u);
  DestroyMenu(menu);
}

TEST(PainterMenus, ShortcutAlignmentItems) {
  HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(8315));
  ASSERT_NE(menu, nullptr);
  HMENU items = GetSubMenu(menu, 0);
  ASSERT_NE(items, nullptr);
  wchar_t title[64] = L"";
  GetMenuStringW(menu, 0, title, 64, MF_BYPOSITION);
  EXPECT_STREQ(title, L"Additional Painter Shortcuts");
  // 1094 centres and 1096 right-aligns, and the items say so.
  EXPECT_EQ(Text(items, 1092), L"Left");
  EXPECT_EQ(Text(items, 1094), L"Center");
  EXPECT_EQ(Text(items, 1096), L"Right");
  EXPECT_EQ(Text(items, 3080), L"Edit Focus");
  EXPECT_EQ(Text(items, 3081), L"Object Focus");
  EXPECT_EQ(GetMenuItemCount(items), 11);
  DestroyMenu(menu);
}

// The library painter's open and delete dialogs answer as queued; with nothing queued, or
// no answerer at all, they answer Cancel.
TEST(LibraryDialogs, ScriptedAnswers) {
  HMODULE library = LoadLibraryW(L"kxlibrary.dll");
  ASSERT_NE(library, nullptr);
  using OpenFn = void* (*)(void*, SyIdeContext*, int, HWND);
  using DeleteFn = int (*)(SyIdeContext*, int, HWND);
  auto open = reinterpret_cast<OpenFn>(reinterpret_cast<void*>(GetProcAddress(library, "PL_OpenObjectDlg")));
  auto remove = reinterpret_cast<DeleteFn>(reinterpret_cast<void*>(GetProcAddress(library, "PL_DeleteObjectDlg")));
  ASSERT_TRUE(open && remove);

  OpenEntryResult result;
  memset(&result, 0x55, sizeof(result));
  EXPECT_EQ(open(&result, nullptr, 1, nullptr), &result);
  EXPECT_EQ(result.status, 1);
  EXPECT_STREQ(result.entry, L"");

  KcSetDialogAnswerer(Answer, nullptr);
  const std::wstring long_name(300, L'n');
  const struct {
    const wchar_t* queued;  // null: nothing queued
    int status;
    std::wstring entry, library;
  } cases[] = {
      {nullptr, 1, L"", L""},
      {L"-", 1, L"", L""},
      {L"C:\\r\\reports.kxl\tr_sales", 0, L"r_sales", L"C:\\r\\reports.kxl"},
      {L"C:\\r.kxl\tr_base\t3", 3, L"r_base", L"C:\\r.kxl"},
      {L"no entry here", 1, L"", L""},
  };
  for (const auto& c : cases) {
    g_answers.clear();
    g_told.clear();
    if (c.queued) g_answers.push_back(c.queued);
    open(&result, nullptr, 25, nullptr);
    EXPECT_EQ(result.status, c.status) << (c.queued ? c.queued : L"(none)");
    EXPECT_EQ(result.entry, c.entry);
    EXPECT_EQ(result.library, c.library);
    EXPECT_EQ(g_told, (std::vector<std::wstring>{L"open-object 25"}));
  }
  // Names are cut at 259 characters, never overrun.
  g_answers = {L"L\t" + long_name};
  open(&result, nullptr, 1, nullptr);
  EXPECT_EQ(std::wstring(result.entry), long_name.substr(0, 259));

  // The delete dialog removes the answered entry from its library.
  KCPOOL pool = KcPoolCreate(0);
  const std::wstring path = kxsupport::FreshTempPath(L"gvdel", L"lib.kxl");
  ASSERT_EQ(KcLibCreate(pool, path.c_str(), L"test"), 0);
  KCLIB handle = KcLibOpen(pool, path.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(KcLibEntryOpen(handle, L"r_old.gvr", KC_LIB_READWRITE, nullptr), 0);
  KcLibEntryWrite(handle, "x", 1);
  KcLibEntryClose(handle);
  KcLibClose(handle);
  SyIdeContext ide{};
  ide.pool = pool;
  g_answers.clear();
  EXPECT_EQ(remove(&ide, 25, nullptr), 0);  // nothing queued: Cancel
  EXPECT_EQ(KcLibEntryPresent(pool, path.c_str(), L"r_old.gvr"), 0);
  g_answers = {path + L"\tr_missing.gvr", path + L"\tr_old.gvr"};
  EXPECT_EQ(remove(&ide, 25, nullptr), 0);
  EXPECT_EQ(remove(&ide, 25, nullptr), 1);
  EXPECT_EQ(KcLibEntryPresent(pool, path.c_str(), L"r_old.gvr"), KC_LIB_E_NOT_FOUND);
  KcSetDialogAnswerer(nullptr, nullptr);
  DeleteFileW(path.c_str());
}

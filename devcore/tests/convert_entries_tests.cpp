// The entry selection over an older library (ConvertEnumEntries, ConvertUpdateDialog) in
// a window with the controls of the library painter's dialog: the entries of one kind
// listed without their extension, the first copied into the name edit, and on a
// selection change the name and the comment of its entry shown.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kxcommon/kc_lib.h"
#include "kxdevcore/kxdevcore_convert.h"
#include "kxsupport/temp.h"

namespace {

void Put(const std::wstring& library, const wchar_t* name, const wchar_t* comment) {
  KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(lib, nullptr);
  KcLibEntryRecord description{};
  wcsncpy(description.comment, comment, 255);
  ASSERT_EQ(KcLibEntryOpen(lib, name, KC_LIB_READWRITE, &description), 0);
  ASSERT_EQ(KcLibEntryWrite(lib, "text", 4), 4);
  ASSERT_EQ(KcLibEntryClose(lib), 0);
  ASSERT_EQ(KcLibClose(lib), 0);
}

std::wstring Text(HWND window) {
  wchar_t text[300] = L"";
  GetWindowTextW(window, text, 300);
  return text;
}

std::wstring Item(HWND list, int index) {
  wchar_t text[300] = L"";
  SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

}  // namespace

TEST(ConvertEntries, ListsAndFollowsTheSelection) {
  const std::wstring folder = kxsupport::FreshTempPath(L"kxdv", L"entries");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring library = folder + L"\\old.kxl";
  DeleteFileW(library.c_str());  // a folder left by an earlier process of the same id
  ASSERT_EQ(KcLibCreateEx(nullptr, library.c_str(), L"older", KC_LIB_FORM_SINGLE_BYTE), 0);
  Put(library, L"app.sra", L"the application");
  Put(library, L"w_main.srw", L"a window");
  Put(library, L"w_main.sra", L"the window's own");

  HWND dialog = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  auto child = [&](const wchar_t* kind, int id) {
    return CreateWindowExW(0, kind, L"", WS_CHILD, 0, 0, 100, 100, dialog, reinterpret_cast<HMENU>(id), nullptr,
                           nullptr);
  };
  HWND edit = child(L"EDIT", 10056), entries = child(L"LISTBOX", 10058), comment = child(L"STATIC", 10023),
       libraries = child(L"LISTBOX", 10070);
  SendMessageW(libraries, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(library.c_str()));

  EXPECT_EQ(ConvertEnumEntries(nullptr, dialog, library.c_str(), L"sra"), 1);
  ASSERT_EQ(SendMessageW(entries, LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(Item(entries, 0), L"app");
  EXPECT_EQ(Item(entries, 1), L"w_main");
  EXPECT_EQ(SendMessageW(entries, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Text(edit), L"app");

  SendMessageW(entries, LB_SETCURSEL, 1, 0);
  EXPECT_EQ(ConvertUpdateDialog(nullptr, dialog, LBN_SELCHANGE, 0), 1);
  EXPECT_EQ(Text(edit), L"w_main");
  EXPECT_EQ(Text(comment), L"the window's own");
  EXPECT_EQ(ConvertUpdateDialog(nullptr, dialog, LBN_DBLCLK, 0), 0);

  // A library that does not open lists nothing.
  SendMessageW(entries, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(ConvertEnumEntries(nullptr, dialog, (folder + L"\\none.kxl").c_str(), L"sra"), 0);
  EXPECT_EQ(SendMessageW(entries, LB_GETCOUNT, 0, 0), 0);
  DestroyWindow(dialog);
}

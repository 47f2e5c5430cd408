// The run time's library calls (LMI_OpenLibrary, LMI_ListEntriesExtended with the list-box
// callback LMI_GetLibEntryListInfo, LMI_CloseLibrary) over libraries of both forms.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_library.h"

namespace {

std::wstring TempPath(const wchar_t* name) {
  wchar_t base[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, base);
  return std::wstring(base) + L"rt_lmi_" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
}

// The library calls take paths as narrow text, so the wide path is converted in the system's ANSI
// code page; the length -1 makes the conversion include the closing zero.
std::string Narrow(const std::wstring& text) {
  char buffer[MAX_PATH * 2] = {};
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, buffer, sizeof buffer, nullptr, nullptr);
  return buffer;
}

// Writes one entry and closes the library again, so each call leaves a finished file. An ASSERT
// that fails here ends only this function, not the test that called it.
void Put(const std::wstring& library, const wchar_t* entry, const char* body, const wchar_t* comment) {
  KCLIB handle = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(handle, nullptr);
  KcLibEntryRecord record = {};
  wcscpy(record.comment, comment);
  ASSERT_EQ(KcLibEntryOpen(handle, entry, KC_LIB_WRITE, &record), 0);
  // The body goes in without its closing zero, so the stored sizes are 8, 6 and 1 bytes for the
  // three entries of the listing test.
  ASSERT_GE(KcLibEntryWrite(handle, body, static_cast<uint32_t>(strlen(body))), 0);
  KcLibEntryClose(handle);
  KcLibClose(handle);
}

int g_visited = 0;
// Returning 0 lets the listing go on, which is why all three entries are visited below.
int __cdecl Count(KcLibEntryRecord*, void*) {
  ++g_visited;
  return 0;
}

TEST(LibraryCalls, ListEntriesIntoAListBoxForBothForms) {
  // Both library forms must produce the same lines, although they store their text differently.
  for (int form : {KC_LIB_FORM_SINGLE_BYTE, KC_LIB_FORM_UNICODE}) {
    const std::wstring path = TempPath(form == KC_LIB_FORM_UNICODE ? L"u.kxl" : L"s.kxl");
    DeleteFileW(path.c_str());
    ASSERT_EQ(KcLibCreateEx(nullptr, path.c_str(), L"test", form), 0);
    Put(path, L"w_main.win", "compiled", L"main");
    Put(path, L"w_main.srw", "source", L"main");
    Put(path, L"f_one.fun", "f", L"one");
    void* library = LMI_OpenLibrary(nullptr, Narrow(path).c_str(), 1, 0);
    ASSERT_NE(library, nullptr) << form;
    // The box sorts its lines, so the source entry comes first although the compiled one is added
    // first. It has no parent and is never shown.
    HWND box = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_SORT, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr);
    KcEntryListContext context{nullptr, nullptr, box};
    // The pattern is a regular expression over entry names, and the result is the number of
    // entries that matched: one here out of three.
    EXPECT_EQ(LMI_ListEntriesExtended(library, ".*\\.win$", LMI_GetLibEntryListInfo, &context), 1);
    EXPECT_EQ(LMI_ListEntriesExtended(library, ".*\\.srw$", LMI_GetLibEntryListInfo, &context), 1);
    ASSERT_EQ(SendMessageW(box, LB_GETCOUNT, 0, 0), 2);
    wchar_t line[300] = {};
    SendMessageW(box, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
    // A line begins with a letter for the kind, then the name and the size in brackets: "source"
    // has 6 bytes and "compiled" 8. Only these 16 characters and the comment at the end are
    // compared; what stands between them is left open.
    EXPECT_EQ(std::wstring(line).substr(0, 16), L"sw_main.srw (6) ") << form;
    SendMessageW(box, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
    EXPECT_EQ(std::wstring(line).substr(0, 16), L"ww_main.win (8) ") << form;
    EXPECT_EQ(std::wstring(line).substr(std::wstring(line).size() - 5), L" main");
    g_visited = 0;
    EXPECT_EQ(LMI_ListEntriesExtended(library, ".*", Count, nullptr), 3);
    EXPECT_EQ(g_visited, 3);
    EXPECT_EQ(LMI_CloseLibrary(library), 0);
    DestroyWindow(box);
    DeleteFileW(path.c_str());
  }
}

TEST(LibraryCalls, WhatIsNoLibraryGivesNothing) {
  const std::wstring text = TempPath(L"plain.txt");
  HANDLE file = CreateFileW(text.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, "not a library at all", 20, &written, nullptr);
  CloseHandle(file);
  // A file that exists but is no library answers null, just as a missing file, a null path and an
  // empty path do.
  EXPECT_EQ(LMI_OpenLibrary(nullptr, Narrow(text).c_str(), 1, 0), nullptr);
  EXPECT_EQ(LMI_OpenLibrary(nullptr, Narrow(TempPath(L"missing.kxl")).c_str(), 1, 0), nullptr);
  EXPECT_EQ(LMI_OpenLibrary(nullptr, nullptr, 1, 0), nullptr);
  EXPECT_EQ(LMI_OpenLibrary(nullptr, "", 1, 0), nullptr);
  // A null library gives -1 for listing and closing, so that it can't be mistaken for a count of 0
  // or a successful close.
  EXPECT_EQ(LMI_ListEntriesExtended(nullptr, ".*", Count, nullptr), -1);
  EXPECT_EQ(LMI_CloseLibrary(nullptr), -1);
  EXPECT_EQ(LMI_GetLibEntryListInfo(nullptr, nullptr), 0);
  DeleteFileW(text.c_str());
}

}  // namespace

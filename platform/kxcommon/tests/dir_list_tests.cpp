// Directory listings into list boxes by full path (KcDlgDirList, KcDlgDirHasEntries) and the
// list-box callback of library walks (KcLibEntryListBoxCallback).
#include <gtest/gtest.h>

#include <windows.h>

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"

namespace {

// Real files and never-shown windows are built under the temp folder, and what the listing calls
// put into a list box is compared with expected lines. The fixture sets up its folder tree and
// windows before a test and removes them afterwards, and its box reader ignores order. Order has
// its own test, which feeds the shown lines to a second sorted box and then repeats the listing
// through a callback. The last test needs no files: it hands made-up records to the library
// callback.
constexpr int kBox = 10059, kLabel = 10060;

// The process id in the name keeps test processes running side by side out of each other's folder.
// GetTempPathW ends its result with a backslash, so the name is appended directly.
std::wstring TempFolder() {
  wchar_t base[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, base);
  std::wstring folder = std::wstring(base) + L"kc_dirlist_" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// ASSERT_NE returns from this helper only, which is why it must be void; the caller carries on
// after a failure.
void Touch(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path.c_str();
  CloseHandle(file);
}

class DirList : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TempFolder();
    Touch(folder_ + L"\\b.txt");
    Touch(folder_ + L"\\A.kxl");
    Touch(folder_ + L"\\h.txt");
    SetFileAttributesW((folder_ + L"\\h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    CreateDirectoryW((folder_ + L"\\Sub").c_str(), nullptr);
    // A folder whose name fits *.kxl, to tell a match by pattern from a folder added by the flag.
    CreateDirectoryW((folder_ + L"\\dir.kxl").c_str(), nullptr);
    CreateDirectoryW((folder_ + L"\\secret").c_str(), nullptr);
    SetFileAttributesW((folder_ + L"\\secret").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
    // One folder with nothing in it, and one holding only a sub-folder, give different answers
    // once DDL_DIRECTORY is set.
    CreateDirectoryW((folder_ + L"\\empty").c_str(), nullptr);
    CreateDirectoryW((folder_ + L"\\onlysub").c_str(), nullptr);
    CreateDirectoryW((folder_ + L"\\onlysub\\inner").c_str(), nullptr);
    owner_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument carries the control id, by which the listing call finds
    // the box under its owner.
    box_ = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | LBS_SORT, 0, 0, 10, 10, owner_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBox)), nullptr, nullptr);
    CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, owner_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLabel)), nullptr, nullptr);
  }
  void TearDown() override {
    // Destroying the owner destroys its children too, so the box and the label need no calls of
    // their own.
    DestroyWindow(owner_);
    SetFileAttributesW((folder_ + L"\\h.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW((folder_ + L"\\secret").c_str(), FILE_ATTRIBUTE_DIRECTORY);
    for (const wchar_t* name : {L"\\b.txt", L"\\A.kxl", L"\\h.txt"}) DeleteFileW((folder_ + name).c_str());
    // RemoveDirectoryW takes only empty folders, so inner goes before onlysub, and the empty name,
    // which stands for folder_ itself, comes last.
    for (const wchar_t* name :
         {L"\\onlysub\\inner", L"\\onlysub", L"\\Sub", L"\\dir.kxl", L"\\secret", L"\\empty", L""})
      RemoveDirectoryW((folder_ + name).c_str());
  }
  // The set drops the order and merges equal lines, so tests using it check only which lines are
  // present.
  std::set<std::wstring> Lines() {
    std::set<std::wstring> lines;
    const LRESULT count = SendMessageW(box_, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      // LB_GETTEXT is given no buffer size, so the buffer must fit the longest line: a
      // 255-character name, two brackets and the terminator make 258, within MAX_PATH.
      wchar_t text[MAX_PATH] = {};
      SendMessageW(box_, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      lines.insert(text);
    }
    return lines;
  }
  std::wstring folder_;
  HWND owner_ = nullptr, box_ = nullptr;
};

TEST_F(DirList, ListsFilesAndFoldersByFullPathWithoutChangingTheDirectory) {
  wchar_t before[MAX_PATH] = {}, after[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, before);
  ASSERT_EQ(KcDlgDirList(owner_, (folder_ + L"\\*.*").c_str(), kBox, kLabel, DDL_DIRECTORY), 1);
  // Folders appear in square brackets. The hidden h.txt and secret are left out, and so is any
  // line for the parent folder.
  EXPECT_EQ(Lines(), (std::set<std::wstring>{L"[Sub]", L"[dir.kxl]", L"[empty]", L"[onlysub]", L"A.kxl", L"b.txt"}));
  wchar_t label[MAX_PATH] = {};
  GetDlgItemTextW(owner_, kLabel, label, MAX_PATH);
  // The label receives the folder alone, without the pattern or the backslash before it.
  EXPECT_EQ(std::wstring(label), folder_);
  // The pattern picks the files; the folder flag adds every sub-folder.
  ASSERT_EQ(KcDlgDirList(owner_, (folder_ + L"\\*.kxl").c_str(), kBox, 0, DDL_DIRECTORY), 1);
  EXPECT_EQ(Lines(), (std::set<std::wstring>{L"[Sub]", L"[dir.kxl]", L"[empty]", L"[onlysub]", L"A.kxl"}));
  // Without the folder flag dir.kxl disappears although its name fits the pattern. The exact match
  // also shows that a new listing replaces the lines of the previous one.
  ASSERT_EQ(KcDlgDirList(owner_, (folder_ + L"\\*.kxl").c_str(), kBox, 0, 0), 1);
  EXPECT_EQ(Lines(), (std::set<std::wstring>{L"A.kxl"}));
  // Hidden entries come with DDL_HIDDEN.
  ASSERT_EQ(KcDlgDirList(owner_, (folder_ + L"\\*.txt").c_str(), kBox, 0, DDL_HIDDEN), 1);
  EXPECT_EQ(Lines(), (std::set<std::wstring>{L"b.txt", L"h.txt"}));
  GetCurrentDirectoryW(MAX_PATH, after);
  EXPECT_EQ(std::wstring(before), std::wstring(after));
}

TEST_F(DirList, MissingFoldersFilesAndBadPatternsFail) {
  EXPECT_EQ(KcDlgDirList(owner_, (folder_ + L"\\missing\\*.*").c_str(), kBox, 0, DDL_DIRECTORY), 0);
  // Here a file stands where the folder should be.
  EXPECT_EQ(KcDlgDirList(owner_, (folder_ + L"\\b.txt\\*.*").c_str(), kBox, 0, DDL_DIRECTORY), 0);
  EXPECT_EQ(KcDlgDirList(owner_, nullptr, kBox, 0, 0), 0);
  EXPECT_EQ(KcDlgDirList(owner_, L"", kBox, 0, 0), 0);
  // 300 characters exceed MAX_PATH (260) even before the folder is added.
  EXPECT_EQ(KcDlgDirList(owner_, (folder_ + L"\\" + std::wstring(300, L'x')).c_str(), kBox, 0, 0), 0);
  // No child of the owner has this id, so there is no box to fill.
  EXPECT_EQ(KcDlgDirList(owner_, (folder_ + L"\\*.*").c_str(), 4321, 0, 0), 0);
  // A folder without matches lists nothing, and that is no failure.
  EXPECT_EQ(KcDlgDirList(owner_, (folder_ + L"\\empty\\*.*").c_str(), kBox, 0, DDL_DIRECTORY), 1);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DirList, HasEntries) {
  EXPECT_EQ(KcDlgDirHasEntries(owner_, (folder_ + L"\\*.kxl").c_str(), DDL_DIRECTORY), 1);
  EXPECT_EQ(KcDlgDirHasEntries(owner_, (folder_ + L"\\empty\\*.kxl").c_str(), DDL_DIRECTORY), 0);
  // The sub-folder inner counts although it does not fit *.kxl; with flags 0 in the next check it
  // no longer does.
  EXPECT_EQ(KcDlgDirHasEntries(owner_, (folder_ + L"\\onlysub\\*.kxl").c_str(), DDL_DIRECTORY), 1);
  EXPECT_EQ(KcDlgDirHasEntries(owner_, (folder_ + L"\\onlysub\\*.kxl").c_str(), 0), 0);
  // A missing folder answers 0 just as an empty one does, so the result cannot tell them apart.
  EXPECT_EQ(KcDlgDirHasEntries(owner_, (folder_ + L"\\missing\\*.kxl").c_str(), DDL_DIRECTORY), 0);
}

// A sorted box gets the lines in the order it would sort them in itself.
TEST(DirListOrder, SortedBoxesKeepTheirOwnOrder) {
  const std::wstring folder = TempFolder() + L"_order";
  CreateDirectoryW(folder.c_str(), nullptr);
  // Punctuation, case, digits and accents are mixed because a plain comparison of character codes
  // would order such names differently from a list box.
  const wchar_t* const names[] = {L"a_b", L"a-b", L"ab", L"A.txt", L"_x",  L"~y",    L"\u00e9t\u00e9",
                                  L"ete", L"Z",   L"10", L"9",     L"b b", L"B.TXT", L"x.kxl"};
  for (const wchar_t* name : names) Touch(folder + L"\\" + name);
  // The name has brackets of its own, so its line reads [[odd]].
  CreateDirectoryW((folder + L"\\[odd]").c_str(), nullptr);
  CreateDirectoryW((folder + L"\\Sub").c_str(), nullptr);
  HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND listed = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | LBS_SORT, 0, 0, 10, 10, owner,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBox)), nullptr, nullptr);
  HWND added =
      CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_SORT, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(KcDlgDirList(owner, (folder + L"\\*.*").c_str(), kBox, 0, DDL_DIRECTORY), 1);
  const LRESULT count = SendMessageW(listed, LB_GETCOUNT, 0, 0);
  // 14 files and 2 folders.
  ASSERT_EQ(count, 16);
  std::vector<std::wstring> shown;
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[MAX_PATH] = {};
    SendMessageW(listed, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    shown.push_back(text);
  }
  // Added last to first, so that a matching order can only come from the second box's own sorting.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    SendMessageW(added, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(it->c_str()));
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[MAX_PATH] = {};
    SendMessageW(added, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(shown[static_cast<size_t>(i)], std::wstring(text)) << i;
  }
  // The listing without a box: the same lines in the same order, each with its entry's name
  // and find data.
  struct Seen {
    // Parallel vectors: collect pushes once to each per entry, so one index describes one entry.
    std::vector<std::wstring> lines, names;
    std::vector<bool> folders;
    std::vector<unsigned long long> sizes;
  } seen;
  // A lambda without captures converts to a plain function pointer, so its state travels through
  // data.
  auto collect = [](const KcDirEntry* entry, void* data) {
    auto* into = static_cast<Seen*>(data);
    into->lines.push_back(entry->line);
    into->names.push_back(entry->name);
    into->folders.push_back((entry->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    into->sizes.push_back(entry->size);
    return 0;
  };
  // Z gets 5 bytes and is closed before the listing, since the size in find data may lag behind
  // while a writer's handle is open.
  HANDLE sized = CreateFileW((folder + L"\\Z").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(sized, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(sized, "12345", 5, &written, nullptr);
  CloseHandle(sized);
  ASSERT_EQ(KcDlgDirListEntries((folder + L"\\*.*").c_str(), DDL_DIRECTORY, collect, &seen), 1);
  EXPECT_EQ(seen.lines, shown);
  for (size_t i = 0; i < seen.lines.size(); ++i) {
    const std::wstring& line = seen.lines[i];
    EXPECT_EQ(seen.folders[i], line == L"[[odd]]" || line == L"[Sub]") << i;
    // Only the outer brackets are cut off: [[odd]] has 7 characters, and substr(1, 5) leaves
    // [odd].
    EXPECT_EQ(seen.names[i], seen.folders[i] ? line.substr(1, line.size() - 2) : line) << i;
    if (line == L"Z") {
      EXPECT_EQ(seen.sizes[i], 5u);
    }
  }
  // A nonzero answer stops the listing; no callback or no folder lists nothing.
  Seen first;
  auto stop = [](const KcDirEntry* entry, void* data) {
    static_cast<Seen*>(data)->lines.push_back(entry->line);
    return 1;
  };
  // Stopping early still returns 1; only the single collected line shows that it ended.
  EXPECT_EQ(KcDlgDirListEntries((folder + L"\\*.*").c_str(), DDL_DIRECTORY, stop, &first), 1);
  EXPECT_EQ(first.lines.size(), 1u);
  EXPECT_EQ(KcDlgDirListEntries((folder + L"\\*.*").c_str(), DDL_DIRECTORY, nullptr, nullptr), 0);
  EXPECT_EQ(KcDlgDirListEntries((folder + L"\\missing\\*.*").c_str(), DDL_DIRECTORY, collect, &seen), 0);
  // This box was created without a parent, so destroying owner would not remove it.
  DestroyWindow(added);
  DestroyWindow(owner);
  for (const wchar_t* name : names) DeleteFileW((folder + L"\\" + name).c_str());
  RemoveDirectoryW((folder + L"\\[odd]").c_str());
  RemoveDirectoryW((folder + L"\\Sub").c_str());
  RemoveDirectoryW(folder.c_str());
}

TEST(EntryListBox, OneLinePerEntry) {
  HWND box = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_SORT, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  KcEntryListContext context{nullptr, nullptr, box};
  struct tm when = {};
  when.tm_year = 2026 - 1900;
  // Months count from 0, so 11 is December.
  when.tm_mon = 11;
  when.tm_mday = 31;
  when.tm_hour = 23;
  when.tm_min = 5;
  when.tm_sec = 9;
  // Minus 1 lets mktime work out daylight saving time itself. It reads the fields as local time,
  // so the expected text holds in any time zone.
  when.tm_isdst = -1;
  KcLibEntryRecord record = {};
  wcscpy(record.comment, L"the main window");
  record.time = static_cast<uint32_t>(mktime(&when));
  record.size = 1234;
  wchar_t compiled[] = L"w_main.win", source[] = L"w_main.srw", gridvale[] = L"d_list.gvo", other[] = L"notes";
  for (wchar_t* name : {compiled, source, gridvale, other}) {
    // One record is reused with only the name changed, so the lines differ just in name and
    // leading letter.
    record.name = name;
    EXPECT_EQ(KcLibEntryListBoxCallback(&record, &context), 0);
  }
  // A null record or context also returns 0, and the set compared below shows that no extra line
  // was added.
  EXPECT_EQ(KcLibEntryListBoxCallback(nullptr, &context), 0);
  EXPECT_EQ(KcLibEntryListBoxCallback(&record, nullptr), 0);
  std::set<std::wstring> lines;
  for (LRESULT i = 0; i < SendMessageW(box, LB_GETCOUNT, 0, 0); ++i) {
    wchar_t text[400] = {};
    SendMessageW(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.insert(text);
  }
  const std::wstring fields = L" (1234) 12/31/2026 23:05:09 the main window";
  // The first letter is chosen by extension: w for .win, s for .srw, d for .gvo and x for a name
  // without one. It is joined directly to the name, so w_main.win becomes ww_main.win.
  EXPECT_EQ(lines, (std::set<std::wstring>{L"ww_main.win" + fields, L"sw_main.srw" + fields, L"dd_list.gvo" + fields,
                                           L"xnotes" + fields}));
  DestroyWindow(box);
}

}  // namespace

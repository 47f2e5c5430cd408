// kx_add_test: DESKTOP
// A .NET target's ".NET Assemblies" dialog over a real window, answered from a second
// thread: OK writes the edited entries (the target file read back with the key file reader),
// Cancel and an unchanged list write nothing, a read-only file is refused with a box before
// the dialog opens, and a write that fails shows a box and leaves the file and the model's
// entries as they were.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kxcommon/kc_list.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"

namespace {

std::vector<std::wstring> g_boxes;

void CALLBACK Record(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(std::wstring(text1 ? text1 : L"") + L"|" + (text2 ? text2 : L""));
}

std::wstring ItemText(HWND dialog, int id) {
  wchar_t text[1024] = L"";
  GetDlgItemTextW(dialog, id, text, 1024);
  return text;
}

// What the answering thread saw in the dialog.
struct Seen {
  bool shown = false;
  std::wstring file, entries;
};

// Answers the first ".NET Assemblies" dialog: the edit's text set to `text` and OK, or
// Cancel when `text` is null.
std::thread Answer(const wchar_t* text, Seen* seen) {
  return std::thread([text, seen] {
    for (int wait = 0; wait < 500; ++wait) {
      HWND dialog = FindWindowW(L"#32770", L".NET Assemblies");
      if (!dialog || !IsWindowVisible(dialog)) {
        Sleep(20);
        continue;
      }
      seen->shown = true;
      seen->file = ItemText(dialog, 1001);
      seen->entries = ItemText(dialog, 1002);
      if (text) SetDlgItemTextW(dialog, 1002, text);
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(text ? IDOK : IDCANCEL, BN_CLICKED), 0);
      return;
    }
  });
}

// The "Assemblies" list entries of the key file at `path`, read with the key file reader.
std::vector<std::wstring> FileEntries(const std::wstring& path) {
  std::vector<std::wstring> entries;
  ISySettingsKey *key = nullptr, *child = nullptr;
  IKcString* name = nullptr;
  if (FAILED(SyOpenKeyFile(path.c_str(), KEY_READ, &key))) return {L"<unreadable>"};
  KcStringCreate(L"Assemblies", &name);
  if (SUCCEEDED(key->OpenChild(name, KEY_READ, &child)) && child) {
    for (int index = 0;; ++index) {
      IKcString *entryName = nullptr, *value = nullptr;
      if (FAILED(child->EnumValue(index, &entryName, &value))) break;
      const wchar_t* chars = nullptr;
      value->GetText(&chars);
      entries.push_back(chars ? chars : L"");
      entryName->Release();
      value->Release();
    }
    child->Release();
  }
  name->Release();
  key->Release();
  return entries;
}

// The entries the target's model gives.
std::vector<std::wstring> ModelEntries(ISyTargetAssemblies* assemblies) {
  std::vector<std::wstring> entries;
  KCLIST list = KcListCreate(SyGetIdeContext()->pool, nullptr);
  if (!list) return {L"<no list>"};
  if (FAILED(assemblies->GetAssemblies(list))) entries.push_back(L"<failed>");
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
    entries.push_back(static_cast<const wchar_t*>(item));
    KcPoolFree(SyGetIdeContext()->pool, item);
  }
  KcListDestroy(list);
  return entries;
}

const char kTarget[] =
    "type \"DNWIN\";\r\nappname \"app\";\r\n@begin Assemblies\r\n \"1&System|C:\\\\gac\\\\System.dll\";\r\n"
    " \"2&Local|lib\\\\Local.dll\";\r\n@end;\r\n";
const wchar_t kShown[] = L"1&System|C:\\gac\\System.dll\r\n2&Local|lib\\Local.dll";

}  // namespace

TEST(AssembliesDialogTest, OkWritesWhatChangedAndEverythingElseLeavesTheFileAsItWas) {
  const std::wstring path = kxsupport::FreshTempPath(L"kxasm", L"app.kxt");
  const std::wstring temp = path + L".new";
  const std::wstring before[] = {L"1&System|C:\\gac\\System.dll", L"2&Local|lib\\Local.dll"};
  const std::vector<std::wstring> original(std::begin(before), std::end(before));
  enum Setup { kNone, kReadOnly, kUnwritable };
  struct Case {
    const char* name;
    Setup setup;
    const wchar_t* text;  // the edit's new text; null: Cancel
    bool shown;
    HRESULT result;
    std::vector<std::wstring> after;  // the file's and the model's entries after
    const wchar_t* box;               // the box's text after "'" + path, null: none
  } cases[] = {
      {"cancel", kNone, nullptr, true, S_FALSE, original, nullptr},
      {"unchanged", kNone, L"\r\n  1&System|C:\\gac\\System.dll \r\n\r\n2&Local|lib\\Local.dll\r\n", true, S_FALSE,
       original, nullptr},
      {"changed",
       kNone,
       L"2&Local|lib\\Local.dll\r\n 3&Extra|C:\\x\\Extra.dll\r\n",
       true,
       S_OK,
       {L"2&Local|lib\\Local.dll", L"3&Extra|C:\\x\\Extra.dll"},
       nullptr},
      {"emptied", kNone, L"  \r\n", true, S_OK, {}, nullptr},
      {"read-only", kReadOnly, L"3&Extra|C:\\x\\Extra.dll", false, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), original,
       L"' is read-only - cannot complete operation."},
      {"write fails", kUnwritable, L"3&Extra|C:\\x\\Extra.dll", true, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), original,
       L"'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kxsupport::WriteFileBytes(path, kTarget);
    if (c.setup == kReadOnly) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    // The key file writes beside the target first: a folder of that name makes the write fail.
    if (c.setup == kUnwritable) {
      ASSERT_TRUE(CreateDirectoryW(temp.c_str(), nullptr));
    }
    ASSERT_NE(KxsHostCreate(0x10), nullptr);
    KxsHostSetListener(Record, nullptr);
    g_boxes.clear();
    ASSERT_EQ(KxsHostSetTarget(path.c_str()), 1);
    ISyWorkspace* workspace = nullptr;
    ISyTarget* target = nullptr;
    ISyTargetAssemblies* assemblies = nullptr;
    ASSERT_EQ(SyGetIdeContext()->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace)), S_OK);
    ASSERT_EQ(workspace->GetCurrentTarget(&target), S_OK);
    ASSERT_EQ(target->QueryInterface(IID_ISyTargetAssemblies, reinterpret_cast<void**>(&assemblies)), S_OK);
    EXPECT_EQ(assemblies->Reserved6(), E_NOTIMPL);
    EXPECT_EQ(assemblies->Reserved7(), E_NOTIMPL);

    Seen seen;
    std::thread answering = c.shown ? Answer(c.text, &seen) : std::thread();
    EXPECT_EQ(assemblies->ShowAssemblies(nullptr), c.result);
    if (answering.joinable()) answering.join();
    EXPECT_EQ(seen.shown, c.shown);
    if (c.shown) {
      EXPECT_EQ(seen.file, path);
      EXPECT_EQ(seen.entries, kShown);
    }
    EXPECT_EQ(FileEntries(path), c.after);
    EXPECT_EQ(ModelEntries(assemblies), c.after);
    if (c.after == original) {
      EXPECT_EQ(kxsupport::ReadFileBytes(path), kTarget);
    }
    if (c.box) {
      const std::wstring text = (c.setup == kReadOnly ? L"Target file '" : L"Cannot write the target file '") + path;
      EXPECT_EQ(g_boxes, std::vector<std::wstring>{L".NET Assemblies|" + text + c.box});
    } else {
      EXPECT_TRUE(g_boxes.empty());
    }

    assemblies->Release();
    target->Release();
    workspace->Release();
    KxsHostDestroy();
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(temp.c_str());
  }
  DeleteFileW(path.c_str());
}

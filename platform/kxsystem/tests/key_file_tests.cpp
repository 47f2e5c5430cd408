// Key objects over a file: what a commit writes is read back whole (children, values in
// order, list entries, escapes), damaged files fail to open and are left as they are, and
// mutated files never crash the reader. The workspace model takes targets over their files.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kxsupport/temp.h"
#include "kxsystem.h"

namespace {

struct Str {
  IKcString* p = nullptr;
  explicit Str(const wchar_t* text) { KcStringCreate(text, &p); }
  ~Str() {
    if (p) p->Release();
  }
};

std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::wstring Value(ISySettingsKey* key, const wchar_t* name) {
  IKcString* value = nullptr;
  const wchar_t* text = nullptr;
  std::wstring out = L"<none>";
  if (SUCCEEDED(key->GetValue(Str(name).p, &value)) && SUCCEEDED(value->GetText(&text))) out = text;
  if (value) value->Release();
  return out;
}

HRESULT Commit(ISySettingsKey* key) {
  ISySettingsCommit* commit = nullptr;
  HRESULT hr = key->QueryInterface(IID_ISySettingsCommit, reinterpret_cast<void**>(&commit));
  if (SUCCEEDED(hr)) {
    hr = commit->Commit();
    commit->Release();
  }
  return hr;
}

class KeyFileTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = kxsupport::FreshTempPath(L"kxkey", L"target.tgt"); }
  void TearDown() override { DeleteFileW(path_.c_str()); }
  std::wstring path_;
};

}  // namespace

TEST_F(KeyFileTest, CommitWritesWhatReadsBack) {
  const std::wstring odd = L"a\\b \"c\"\r\nd \U0001F600 \x00E4";
  ISySettingsKey* key = nullptr;
  ASSERT_EQ(SyOpenKeyFile(path_.c_str(), 0x20006, &key), S_OK);
  EXPECT_EQ(key->SetValue(Str(L"type").p, Str(L"KX").p), S_OK);
  EXPECT_EQ(key->SetValue(Str(L"name with blank").p, Str(odd.c_str()).p), S_OK);
  EXPECT_EQ(key->SetValue(Str(L"type").p, Str(L"WEB").p), S_OK);  // keeps its place
  ISySettingsKey* child = nullptr;
  ASSERT_EQ(key->CreateChild(Str(L"Projects\\Inner").p, 0x20006, &child), S_OK);
  EXPECT_EQ(child->SetValue(nullptr, Str(L"first").p), S_OK);
  EXPECT_EQ(child->SetValue(nullptr, Str(L"first").p), S_OK);  // list entries repeat
  child->Release();
  EXPECT_EQ(Commit(key), S_OK);
  key->Release();
  EXPECT_EQ(ReadBytes(path_),
            "@begin Projects\r\n  @begin Inner\r\n    \"first\";\r\n    \"first\";\r\n  @end;\r\n@end;\r\n"
            "type \"WEB\";\r\n\"name with blank\" \"a\\\\b \\\"c\\\"\\r\\nd \xF0\x9F\x98\x80 \xC3\xA4\";\r\n");

  ASSERT_EQ(SyOpenKeyFile(path_.c_str(), KEY_READ, &key), S_OK);
  EXPECT_EQ(Value(key, L"TYPE"), L"WEB");
  EXPECT_EQ(Value(key, L"name with blank"), odd);
  EXPECT_EQ(key->SetValue(Str(L"x").p, Str(L"y").p), E_ACCESSDENIED);
  ASSERT_EQ(key->OpenChild(Str(L"projects\\inner").p, KEY_READ, &child), S_OK);
  int values = 0;
  child->GetValueCount(&values);
  EXPECT_EQ(values, 2);
  child->Release();
  EXPECT_NE(key->OpenChild(Str(L"Missing").p, KEY_READ, &child), S_OK);
  key->Release();
}

TEST_F(KeyFileTest, DamagedFilesFailAndStayAsTheyAre) {
  ISySettingsKey* key = nullptr;
  EXPECT_TRUE(FAILED(SyOpenKeyFile(path_.c_str(), KEY_READ, &key)));  // missing, read only
  const char* const damaged[] = {"@begin A\r\n",    "@end;",       "name \"unterminated;",
                                 "name value;",     "\"x\" \"y\"", "name \"bad \\q escape\";",
                                 "@begin\r\n@end;", "@@@@"};
  for (const char* text : damaged) {
    WriteBytes(path_, text);
    EXPECT_EQ(SyOpenKeyFile(path_.c_str(), 0x20006, &key), HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT)) << text;
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(ReadBytes(path_), text);
  }
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "@begin k\n";
  WriteBytes(path_, deep);
  EXPECT_EQ(SyOpenKeyFile(path_.c_str(), KEY_READ, &key), HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT));
}

// The project's workspace and target files start with "Save Format v3.0": such a file opens
// and loads as a target, and a commit writes the line back first. A text of NULs (UTF-16)
// is damage; one that is not UTF-8 reads in the ANSI code page.
TEST_F(KeyFileTest, SaveFormatHeaderIsKeptAndOtherEncodingsAreTold) {
  WriteBytes(path_, "Save Format v3.0\r\n@BEGIN Projects\r\n@END;\r\nappname \"app\";\rliblist \"lib.kxl\";\n");
  ISySettingsKey* key = nullptr;
  ASSERT_EQ(SyOpenKeyFile(path_.c_str(), 0x20006, &key), S_OK);
  EXPECT_EQ(Value(key, L"appname"), L"app");
  EXPECT_EQ(Value(key, L"liblist"), L"lib.kxl");
  EXPECT_EQ(key->SetValue(Str(L"type").p, Str(L"KX").p), S_OK);
  EXPECT_EQ(Commit(key), S_OK);
  key->Release();
  EXPECT_EQ(
      ReadBytes(path_),
      "Save Format v3.0\r\n@begin Projects\r\n@end;\r\nappname \"app\";\r\nliblist \"lib.kxl\";\r\ntype \"KX\";\r\n");
  ASSERT_NE(KxsHostCreate(0x10), nullptr);
  EXPECT_EQ(KxsHostSetTarget(path_.c_str()), 1);

  const std::string utf16le("a\0p\0p\0n\0a\0m\0e\0 \0\"\0x\0\"\0;\0", 22);
  for (const std::string& bytes :
       {std::string("\xFF\xFE") + utf16le, "\0" + utf16le, std::string("Save Format v3.0\0", 17),
        std::string("Save Format v3.0\r\nappname x;")}) {
    WriteBytes(path_, bytes);
    EXPECT_EQ(SyOpenKeyFile(path_.c_str(), KEY_READ, &key), HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT));
    EXPECT_EQ(KxsHostSetTarget(path_.c_str()), 0);
    EXPECT_EQ(ReadBytes(path_), bytes);
  }
  WriteBytes(path_, "title \"Caf\xE9\";\r\n");
  ASSERT_EQ(SyOpenKeyFile(path_.c_str(), KEY_READ, &key), S_OK);
  wchar_t expected[8] = {};
  MultiByteToWideChar(CP_ACP, 0, "Caf\xE9", 4, expected, 8);
  EXPECT_EQ(Value(key, L"title"), expected);
  key->Release();
}

// Mutations of a valid file (bytes changed, cut, repeated) open or fail; never a crash.
TEST_F(KeyFileTest, FuzzedFilesNeverCrash) {
  const std::string valid =
      "@begin Projects\r\n  \"P&name&lib\\\\a.kxl\";\r\n@end;\r\ntype \"KX\";\r\n\"a b\" \"\\\"q\\\"\\r\\n\";\r\n";
  std::mt19937 random(4711);
  const char alphabet[] = "@\"\\;{} \r\nabegind\xC3\xA4\xF0\x9F";
  int opened = 0;
  for (int round = 0; round < 400; ++round) {
    std::string bytes = valid;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const size_t at = random() % (bytes.size() + 1);
      switch (random() % 3) {
        case 0:
          if (at < bytes.size()) bytes[at] = alphabet[random() % (sizeof alphabet - 1)];
          break;
        case 1:
          bytes.resize(at);
          break;
        default:
          bytes.insert(at, bytes.substr(at, random() % 16));
      }
    }
    WriteBytes(path_, bytes);
    ISySettingsKey* key = nullptr;
    const HRESULT hr = SyOpenKeyFile(path_.c_str(), 0x20006, &key);
    if (SUCCEEDED(hr)) {
      ++opened;
      int count = 0;
      key->GetValueCount(&count);
      for (int i = 0; i < count; ++i) {
        IKcString *name = nullptr, *value = nullptr;
        ASSERT_EQ(key->EnumValue(i, &name, &value), S_OK);
        name->Release();
        value->Release();
      }
      // What opened is written back and opens again.
      EXPECT_EQ(Commit(key), S_OK);
      key->Release();
      ASSERT_EQ(SyOpenKeyFile(path_.c_str(), KEY_READ, &key), S_OK) << bytes;
      key->Release();
    }
  }
  EXPECT_GT(opened, 0);
}

// The workspace model over target files: a target loads, becomes current and default, and
// its title, kind and project entries come from its file.
TEST_F(KeyFileTest, WorkspaceTakesTargetsOverTheirFiles) {
  WriteBytes(path_, "@begin Projects\r\n\"P&one&lib.kxl\";\r\n@end;\r\ntype \"dnweb\";\r\ntitle \"Mein Ziel\";\r\n");
  ASSERT_NE(KxsHostCreate(0x10), nullptr);
  ASSERT_EQ(KxsHostSetTarget(path_.c_str()), 1);
  ISyWorkspace* workspace = nullptr;
  ASSERT_EQ(SyGetIdeContext()->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace)), S_OK);
  ISyTarget* target = nullptr;
  ASSERT_EQ(workspace->GetCurrentTarget(&target), S_OK);
  int kind = -2, flag = -1;
  target->GetKind(&kind);
  workspace->GetTargetFlag(target, &flag);
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(flag, 1);
  ISyTargetInfo* info = nullptr;
  ASSERT_EQ(target->QueryInterface(IID_ISyTargetInfo, reinterpret_cast<void**>(&info)), S_OK);
  IKcString* title = nullptr;
  const wchar_t* text = nullptr;
  ASSERT_EQ(info->GetTitle(&title), S_OK);
  title->GetText(&text);
  EXPECT_STREQ(text, L"Mein Ziel");
  title->Release();
  info->Release();
  ISyTargetRunProject* run = nullptr;
  ASSERT_EQ(target->QueryInterface(IID_ISyTargetRunProject, reinterpret_cast<void**>(&run)), S_OK);
  KCLIST list = KcListCreate(SyGetIdeContext()->pool, nullptr);
  EXPECT_EQ(run->GetRunnableProjects(list), S_OK);
  ASSERT_EQ(KcListCount(list), 1u);
  EXPECT_STREQ(static_cast<const wchar_t*>(KcListFirst(list)), L"one&lib.kxl");
  KcListDestroyWithItems(list);
  run->Release();
  // The current target's stores are key objects over its file.
  IID store;
  SyStoreInterfaceId(9, &store);
  ISySettingsKey* key = nullptr;
  ASSERT_EQ(SyGetIdeContext()->services->QueryService(store, reinterpret_cast<void**>(&key)), S_OK);
  EXPECT_EQ(Value(key, L"type"), L"dnweb");
  key->Release();
  target->Release();
  // An unreadable target file is refused and the current target stays.
  const std::wstring broken = kxsupport::FreshTempPath(L"kxkey", L"broken.tgt");
  WriteBytes(broken, "@begin");
  EXPECT_EQ(KxsHostSetTarget(broken.c_str()), 0);
  ASSERT_EQ(workspace->GetCurrentTarget(&target), S_OK);
  target->Release();
  DeleteFileW(broken.c_str());
  workspace->Release();
  KxsHostDestroy();
}

// A target's library list is its file's "liblist" made absolute against the target's folder
// with its ";" as they stand; its type table keeps a type per qualified name; the workspace's
// application object is its current target.
TEST_F(KeyFileTest, TargetGivesItsLibraryListTypesAndApplication) {
  WriteBytes(path_, "type \"KX\";\r\nliblist \"a.kxl;sub\\\\b.kxl;C:\\\\abs\\\\c.kxl\";\r\n");
  ASSERT_NE(KxsHostCreate(0x10), nullptr);
  ISyWorkspace* workspace = nullptr;
  ASSERT_EQ(SyGetIdeContext()->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace)), S_OK);
  IUnknown* application = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(workspace->GetApplicationObject(&application), S_FALSE);
  EXPECT_EQ(application, nullptr);
  ASSERT_EQ(KxsHostSetTarget(path_.c_str()), 1);
  ISyTarget* target = nullptr;
  ASSERT_EQ(workspace->GetCurrentTarget(&target), S_OK);
  ASSERT_EQ(workspace->GetApplicationObject(&application), S_OK);
  EXPECT_EQ(application, static_cast<IUnknown*>(target));
  application->Release();
  ISyTargetProperties* properties = nullptr;
  ASSERT_EQ(target->QueryInterface(IID_ISyTargetProperties, reinterpret_cast<void**>(&properties)), S_OK);
  IKcString* list = nullptr;
  const wchar_t* text = nullptr;
  ASSERT_EQ(properties->GetLibraryList(&list), S_OK);
  list->GetText(&text);
  const std::wstring folder = path_.substr(0, path_.find_last_of(L'\\') + 1);
  EXPECT_EQ(std::wstring(text), folder + L"a.kxl;" + folder + L"sub\\b.kxl;C:\\abs\\c.kxl");
  list->Release();
  properties->Release();
  ISyTargetAssemblies* assemblies = nullptr;
  ASSERT_EQ(target->QueryInterface(IID_ISyTargetAssemblies, reinterpret_cast<void**>(&assemblies)), S_OK);
  ISyTypeTable* table = nullptr;
  ASSERT_EQ(assemblies->GetTypeTable(&table), S_OK);
  Str type(L"the type");
  IUnknown* found = nullptr;
  EXPECT_EQ(table->FindType(Str(L"System.Math").p, &found), S_FALSE);
  EXPECT_EQ(table->AddType(Str(L"System.Math").p, type.p), S_OK);
  EXPECT_EQ(table->AddType(Str(L"").p, type.p), E_INVALIDARG);
  EXPECT_EQ(table->AddType(Str(L"System.Other").p, nullptr), E_INVALIDARG);
  ASSERT_EQ(table->FindType(Str(L"System.Math").p, &found), S_OK);
  EXPECT_EQ(found, static_cast<IUnknown*>(type.p));
  found->Release();
  int count = 0;
  EXPECT_EQ(table->GetTypeCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  // The same table again, while the target lives.
  ISyTypeTable* again = nullptr;
  ASSERT_EQ(assemblies->GetTypeTable(&again), S_OK);
  EXPECT_EQ(again, table);
  again->Release();
  table->Release();
  assemblies->Release();
  target->Release();
  workspace->Release();
  KxsHostDestroy();
}

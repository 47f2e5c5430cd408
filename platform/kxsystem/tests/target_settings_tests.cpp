// What the web-target settings reach of the workspace and its targets: the workspace file's
// path and the target container (workspace slots 5 and 18), targets made by KX_CreateTarget,
// a web target's root, and the target's two settings stores, whose writes are kept (the
// target file written at once, the local store in the registry) and whose read faces refuse
// changes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kxsupport/temp.h"
#include "kxsystem.h"

namespace {

std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  std::wstring out = text && SUCCEEDED(text->GetText(&chars)) && chars ? chars : L"<none>";
  if (text) text->Release();
  return out;
}

struct Str {
  IKcString* p = nullptr;
  explicit Str(const wchar_t* text) { KcStringCreate(text, &p); }
  ~Str() {
    if (p) p->Release();
  }
};

IID StoreId(int store) {
  IID id{};
  SyStoreInterfaceId(store, &id);
  return id;
}

class TargetSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = L"Software\\KxTests\\kxsystem_target_settings_" + std::to_wstring(GetCurrentProcessId());
    ASSERT_NE(KxsHostCreate(0x10), nullptr);
    ASSERT_EQ(1, KxsHostSetRegistryRoot(root_.c_str()));
    ASSERT_EQ(S_OK, SyGetIdeContext()->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace_)));
  }
  void TearDown() override {
    if (workspace_) workspace_->Release();
    KxsHostSetWorkspaceFile(L"");
    KxsHostDestroy();
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
  }
  // A target file of the type in a folder of its own, made the current target.
  ISyTarget* CurrentTarget(const wchar_t* name, const char* type) {
    folder_ = kxsupport::FreshTempPath(L"kxs_ts_", name);
    CreateDirectoryW(folder_.c_str(), nullptr);
    file_ = folder_ + L"\\" + name + L".kxt";
    HANDLE out = CreateFileW(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    const std::string text = std::string("Save Format v3.0\r\ntype \"") + type + "\";\r\n";
    DWORD written = 0;
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(out);
    EXPECT_EQ(1, KxsHostSetTarget(file_.c_str()));
    ISyTarget* target = nullptr;
    EXPECT_EQ(S_OK, workspace_->GetCurrentTarget(&target));
    return target;
  }
  std::wstring root_, folder_, file_;
  ISyWorkspace* workspace_ = nullptr;
};

TEST_F(TargetSettingsTest, WorkspaceGivesItsFileAndMakesTargetsInItsContainer) {
  IKcString* path = reinterpret_cast<IKcString*>(1);
  EXPECT_EQ(E_FAIL, workspace_->GetWorkspacePath(&path));
  EXPECT_EQ(nullptr, path);
  KxsHostSetWorkspaceFile(L"C:\\work\\site.kxw");
  ASSERT_EQ(S_OK, workspace_->GetWorkspacePath(&path));
  EXPECT_EQ(L"C:\\work\\site.kxw", TextOf(path));

  ISyTarget* current = CurrentTarget(L"made", "web");
  ASSERT_NE(nullptr, current);
  current->Release();
  IUnknown* container = nullptr;
  ASSERT_EQ(S_OK, workspace_->GetTargetContainer(&container));
  ISyTarget* made = nullptr;
  Str file(file_.c_str()), missing(L"");
  EXPECT_EQ(E_INVALIDARG, KX_CreateTarget(file.p, nullptr, &made, nullptr));
  EXPECT_EQ(E_INVALIDARG, KX_CreateTarget(missing.p, container, &made, nullptr));
  EXPECT_EQ(nullptr, made);
  ASSERT_EQ(S_OK, KX_CreateTarget(file.p, container, &made, nullptr));
  ASSERT_EQ(S_OK, made->GetPath(&path));
  EXPECT_EQ(file_, TextOf(path));
  int kind = -1;
  made->GetKind(&kind);
  EXPECT_EQ(1, kind);
  made->Release();
  container->Release();
}

TEST_F(TargetSettingsTest, WebTargetsKeepTheirRootRelativeToTheirFolder) {
  ISyTarget* target = CurrentTarget(L"root", "web");
  ASSERT_NE(nullptr, target);
  ISyTarget* web = nullptr;
  ASSERT_EQ(S_OK, target->QueryInterface(IID_ISyTargetFolder, reinterpret_cast<void**>(&web)));
  IKcString* root = nullptr;
  ASSERT_EQ(S_OK, web->GetRoot(&root));
  EXPECT_EQ(L"", TextOf(root));
  Str below((folder_ + L"\\site\\pages").c_str());
  ASSERT_EQ(S_OK, web->SetRoot(below.p));
  EXPECT_NE(std::string::npos, kxsupport::ReadFileBytes(file_).find("Root \"site\\\\pages\";"))
      << kxsupport::ReadFileBytes(file_);
  ASSERT_EQ(S_OK, web->GetRoot(&root));
  EXPECT_EQ(folder_ + L"\\site\\pages", TextOf(root));
  web->Release();
  target->Release();

  ISyTarget* plain = CurrentTarget(L"plain", "KX");
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ(E_NOINTERFACE, plain->QueryInterface(IID_ISyTargetFolder, reinterpret_cast<void**>(&web)));
  EXPECT_EQ(E_NOINTERFACE, plain->GetRoot(&root));
  EXPECT_EQ(E_NOINTERFACE, plain->SetRoot(below.p));
  plain->Release();
}

TEST_F(TargetSettingsTest, StoresKeepWhatIsWrittenAndReadFacesRefuseChanges) {
  ISyTarget* target = CurrentTarget(L"stores", "jspweb");
  ASSERT_NE(nullptr, target);
  ISyServiceProvider* settings = nullptr;
  ASSERT_EQ(S_OK, target->GetSettings(&settings));
  ISySettingsKey* none = reinterpret_cast<ISySettingsKey*>(1);
  EXPECT_EQ(E_NOINTERFACE, settings->QueryService(StoreId(0), reinterpret_cast<void**>(&none)));
  EXPECT_EQ(nullptr, none);

  Str deploy(L"Deploy"), order(L"Order"), value(L"dev;prod");
  // Write through the write face of each store, read back through the read face.
  for (int write : {5, 9}) {
    SCOPED_TRACE(write);
    ISySettingsKey *store = nullptr, *child = nullptr;
    ASSERT_EQ(S_OK, settings->QueryService(StoreId(write), reinterpret_cast<void**>(&store)));
    ASSERT_EQ(S_OK, store->CreateChild(deploy.p, 0x20006, &child));
    EXPECT_EQ(S_OK, child->SetValue(order.p, value.p));
    child->Release();
    store->Release();

    ASSERT_EQ(S_OK, settings->QueryService(StoreId(write - 1), reinterpret_cast<void**>(&store)));
    ASSERT_EQ(S_OK, store->OpenChild(deploy.p, 0x20019, &child));
    IKcString* read = nullptr;
    EXPECT_EQ(S_OK, child->GetValue(order.p, &read));
    EXPECT_EQ(L"dev;prod", TextOf(read));
    if (write == 9) {
      EXPECT_EQ(E_ACCESSDENIED, child->SetValue(order.p, value.p));
      ISySettingsKey* made = reinterpret_cast<ISySettingsKey*>(1);
      EXPECT_EQ(E_ACCESSDENIED, store->CreateChild(order.p, 0x20006, &made));
      EXPECT_EQ(nullptr, made);
    }
    child->Release();
    store->Release();
  }
  // The target file holds the order without a commit of the caller's; the local store
  // lies in the registry below the stores' root.
  EXPECT_NE(std::string::npos, kxsupport::ReadFileBytes(file_).find("Order \"dev;prod\";"));
  std::wstring local = file_;
  for (wchar_t& c : local)
    if (c == L'\\') c = L'/';
  wchar_t data[64] = {};
  DWORD size = sizeof data;
  EXPECT_EQ(ERROR_SUCCESS,
            RegGetValueW(HKEY_CURRENT_USER, (root_ + L"\\TargetSettings\\" + local + L"\\Deploy").c_str(), L"Order",
                         RRF_RT_REG_SZ, nullptr, data, &size));
  EXPECT_STREQ(L"dev;prod", data);
  settings->Release();
  target->Release();
}

}  // namespace

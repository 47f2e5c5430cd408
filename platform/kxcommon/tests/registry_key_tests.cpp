// The registry key objects over a key of the test's own, and the service context.
#include <gtest/gtest.h>
#include <kxcommon/kc_regkey.h>
#include <kxcommon/kc_service_context.h>
#include <kxcommon/kc_string.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Runs the registry key objects against a real key under HKEY_CURRENT_USER, then a service context
// that holds objects by interface id. The fixture opens a key whose path ends in the process id,
// so test processes running side by side do not share it, and deletes the tree afterwards. S makes
// a string object that the test owns and must release. Text reads such an object and releases it
// in the same call, so a reference passed to it is spent.
IKcString* S(const wchar_t* text) {
  IKcString* made = nullptr;
  KcStringCreate(text, &made);
  return made;
}

// A null object, a failed GetText and a null text all read as <null>. The characters are copied
// into result before the Release, because the pointer belongs to the object.
std::wstring Text(IKcString* text) {
  const wchar_t* value = nullptr;
  std::wstring result = text && SUCCEEDED(text->GetText(&value)) && value ? value : L"<null>";
  if (text) text->Release();
  return result;
}

class RegistryKey : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = L"Software\\KxTests\\kxcommon-regkey-" + std::to_wstring(GetCurrentProcessId());
    IKcString* path = S(path_.c_str());
    ASSERT_EQ(KcRegKeyOpen(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS, 1, &key_), S_OK);
    path->Release();
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed, so key_ may still be null. The handle is closed before
    // the tree under it is deleted.
    if (key_) key_->Release();
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }
  std::wstring path_;
  IKcRegKey* key_ = nullptr;
};

TEST_F(RegistryKey, ValuesAndChildKeysAreWrittenReadAndEnumeratedToTheEnd) {
  IKcString* name = S(L"Host");
  IKcString* value = S(L"srv");
  EXPECT_EQ(key_->SetValue(name, value), S_OK);
  IKcString* read = nullptr;
  EXPECT_EQ(key_->GetValue(name, &read), S_OK);
  EXPECT_EQ(Text(read), L"srv");
  IKcString* count = S(L"Count");
  EXPECT_EQ(key_->SetNumber(count, 7), S_OK);
  DWORD number = 0;
  EXPECT_EQ(key_->GetNumber(count, &number), S_OK);
  EXPECT_EQ(number, 7u);
  // A number is not a text: the enumeration gives its name and no value.
  EXPECT_EQ(key_->GetValue(count, &read), E_FAIL);
  std::vector<std::wstring> seen;
  HRESULT status = S_OK;
  // The loop has no bound of its own: it ends at the first failing index. The status is kept so
  // that the check below can tell the end of the values from another error.
  for (DWORD index = 0;; ++index) {
    IKcString* n = nullptr;
    IKcString* v = nullptr;
    status = key_->EnumValue(index, &n, &v);
    if (FAILED(status)) break;
    seen.push_back(Text(n) + L"=" + Text(v));
  }
  EXPECT_EQ(status, KC_E_NOMOREITEMS);
  // The registry promises no order for enumerated values, so the list is sorted before it is
  // compared.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"Count=<null>", L"Host=srv"}));

  IKcString* child = S(L"Child");
  IKcRegKey* made = nullptr;
  ASSERT_EQ(key_->CreateKey(child, KEY_ALL_ACCESS, &made), S_OK);
  IKcRegKey* grandchild = nullptr;
  // The same name is used one level down, giving Child\Child. A delete that can remove only keys
  // without subkeys would fail on it.
  ASSERT_EQ(made->CreateKey(child, KEY_ALL_ACCESS, &grandchild), S_OK);
  grandchild->Release();
  made->Release();
  IKcString* listed = nullptr;
  EXPECT_EQ(key_->EnumKey(0, &listed), S_OK);
  EXPECT_EQ(Text(listed), L"Child");
  EXPECT_EQ(key_->EnumKey(1, &listed), KC_E_NOMOREITEMS);
  // A child with children of its own goes whole.
  EXPECT_EQ(key_->DeleteKey(child), S_OK);
  // The pointer starts out non-null so that the null check shows the failed open cleared it.
  IKcRegKey* opened = reinterpret_cast<IKcRegKey*>(1);
  EXPECT_EQ(key_->OpenKey(child, KEY_READ, &opened), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(opened, nullptr);
  EXPECT_EQ(key_->DeleteValue(name), S_OK);
  EXPECT_EQ(key_->GetValue(name, &read), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(key_->CreateKey(nullptr, KEY_ALL_ACCESS, &made), E_INVALIDARG);
  child->Release();
  count->Release();
  value->Release();
  name->Release();
}

TEST_F(RegistryKey, AMissingKeyOpensOnlyWhenItMayBeMade) {
  IKcString* path = S((path_ + L"\\Missing").c_str());
  IKcRegKey* key = reinterpret_cast<IKcRegKey*>(1);
  EXPECT_EQ(KcRegKeyOpen(HKEY_CURRENT_USER, path, KEY_READ, 0, &key), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(KcRegKeyOpen(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS, 1, &key), S_OK);
  key->Release();
  EXPECT_EQ(KcRegKeyOpen(HKEY_CURRENT_USER, path, KEY_READ, 0, nullptr), E_INVALIDARG);
  path->Release();
}

TEST(ServiceContext, ServicesAreKeptByIdAndReplaced) {
  IKcServiceContext* context = nullptr;
  ASSERT_EQ(KcServiceContextCreate(&context), S_OK);
  IKcString* first = S(L"first");
  IKcString* second = S(L"second");
  const IID id = IID_IKcString;
  void* found = reinterpret_cast<void*>(1);
  EXPECT_EQ(context->QueryService(id, &found), E_NOINTERFACE);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(context->RegisterService(id, first), S_OK);
  // A second object under the same id takes the place of the first, and the context must drop its
  // reference to the first for the count at the end to reach zero.
  EXPECT_EQ(context->RegisterService(id, second), S_OK);
  ASSERT_EQ(context->QueryService(id, &found), S_OK);
  // QueryService hands out a reference of its own, which Text releases.
  EXPECT_EQ(Text(static_cast<IKcString*>(found)), L"second");
  EXPECT_EQ(context->RegisterService(id, nullptr), E_INVALIDARG);
  EXPECT_EQ(context->RevokeService(id), S_OK);
  // S_FALSE is a success code, so SUCCEEDED alone would not tell that nothing was registered.
  EXPECT_EQ(context->RevokeService(id), S_FALSE);
  EXPECT_EQ(KcServiceContextCreate(nullptr), E_INVALIDARG);
  context->Release();
  // The context gave back its references: one each is left.
  EXPECT_EQ(first->Release(), 0u);
  EXPECT_EQ(second->Release(), 0u);
}

}  // namespace

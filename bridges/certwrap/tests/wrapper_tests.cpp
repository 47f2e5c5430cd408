// kxcertwrap's object through its exported class: the base's copies, the file checks that
// need no certificate, and the permission operations over the stand-in runtime (kxclrfake),
// whose log shows what reached the permission helper.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "kxcertwrap/kxcertwrap.h"
#include "kxsupport/temp.h"

namespace {

class WrapperTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SetDllDirectoryW(L"" KX_CLRFAKE_DIR); }
  void SetUp() override {
    log_ = kxsupport::FreshTempPath(L"certwrap", L"log.txt");
    SetEnvironmentVariableW(L"KX_CLRFAKE_LOG", log_.c_str());
    SetEnvironmentVariableW(L"KX_CLRFAKE_SCRIPT", L"");
    wrapper_ = ICryptoWrapper::CreateInstance();
    ASSERT_NE(wrapper_, nullptr);
  }
  void TearDown() override {
    ICryptoWrapper::Destroy(wrapper_);
    SetEnvironmentVariableW(L"KX_CLRFAKE_SCRIPT", nullptr);
    DeleteFileW(log_.c_str());
  }
  std::string Log() { return kxsupport::ReadFileBytes(log_); }
  void Script(const wchar_t* text) { SetEnvironmentVariableW(L"KX_CLRFAKE_SCRIPT", text); }

  std::wstring log_;
  ICryptoWrapper* wrapper_ = nullptr;
};

TEST_F(WrapperTest, CopiesTakeTheWholeErrorTextAndDestroyTakesNull) {
  ASSERT_EQ(wrapper_->SelectFromFile(L"", nullptr, nullptr, false), KXCW_EMPTY_FILENAME);
  EXPECT_STREQ(wrapper_->errorText, L"empty filename");
  // A base object copied field by field: the text and what lies after its terminator.
  wrapper_->errorText[KXCW_TEXT_SIZE - 1] = L'z';
  struct Copy : ICryptoWrapper {
    int SelectFromFile(const wchar_t*, const wchar_t*, CERTIFICATE_INFO*, bool) override { return 0; }
    int SelectFromStore(const wchar_t*, const wchar_t*, CERTIFICATE_INFO*, int) override { return 0; }
    int CheckCertificateInStore(const wchar_t*) override { return 0; }
    int GetPermissionSetList(const wchar_t*, wchar_t***) override { return 0; }
    int GetPermissionDetail(const wchar_t*, const wchar_t*, wchar_t**) override { return 0; }
    int ValidatePermissionDetail(const wchar_t*, const wchar_t*, wchar_t**) override { return 0; }
    int InstallKeyFileToContainer(const wchar_t*, const wchar_t*, const wchar_t*) override { return 0; }
  } copy;
  static_cast<ICryptoWrapper&>(copy) = *wrapper_;
  EXPECT_STREQ(copy.errorText, L"empty filename");
  EXPECT_EQ(copy.errorText[KXCW_TEXT_SIZE - 1], L'z');
  wrapper_->errorText[KXCW_TEXT_SIZE - 1] = L'\0';
  ICryptoWrapper::Destroy(nullptr);
}

TEST_F(WrapperTest, FilesThatHoldNoCertificateFailWithTheirText) {
  const std::wstring text = kxsupport::FreshTempPath(L"certwrap", L"notes.pfx");
  FILE* file = _wfopen(text.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  fputs("not a certificate\n", file);
  fclose(file);
  const std::wstring missing = kxsupport::FreshTempPath(L"certwrap", L"missing.pfx");
  CERTIFICATE_INFO info = {};
  info.thumbprint[0] = L'x';

  const struct {
    const wchar_t* file;
    bool install;
    int result;
    const wchar_t* error;  // null: any non-empty text
  } cases[] = {
      {L"", false, KXCW_EMPTY_FILENAME, L"empty filename"},
      {nullptr, false, KXCW_EMPTY_FILENAME, L"empty filename"},
      {text.c_str(), false, KXCW_CRYPTO_FAILED, L"The file holds neither a PKCS#12 blob nor a certificate."},
      {missing.c_str(), false, KXCW_CRYPTO_FAILED, nullptr},
      // Installing from a file that is not PKCS#12 fails and says why.
      {text.c_str(), true, KXCW_CRYPTO_FAILED, L"The file is not a PKCS#12 (.pfx) file."},
      {missing.c_str(), true, KXCW_CRYPTO_FAILED, nullptr},
  };
  for (const auto& c : cases) {
    const int result = c.install ? wrapper_->InstallKeyFileToContainer(c.file, L"pw", L"KX_KEY_TEST_NONE")
                                 : wrapper_->SelectFromFile(c.file, L"pw", &info, false);
    EXPECT_EQ(result, c.result) << (c.file ? c.file : L"(null)");
    if (c.error) {
      EXPECT_STREQ(wrapper_->errorText, c.error);
    } else {
      EXPECT_NE(wrapper_->errorText[0], L'\0');
    }
  }
  // A failed choice leaves the description as it was.
  EXPECT_EQ(info.thumbprint[0], L'x');
  // Nothing was installed.
  HCRYPTPROV provider = 0;
  EXPECT_FALSE(CryptAcquireContextW(&provider, L"KX_KEY_TEST_NONE", nullptr, PROV_RSA_FULL,
                                    CRYPT_MACHINE_KEYSET | CRYPT_SILENT));
  DeleteFileW(text.c_str());
}

TEST_F(WrapperTest, ThePermissionListIsTheHelpersAndEachCallReplacesTheLast) {
  Script(L"slot7=0:FileIOPermission|UIPermission;slot7=0:");
  wchar_t** names = nullptr;
  ASSERT_EQ(wrapper_->GetPermissionSetList(L"Internet", &names), 2);
  ASSERT_NE(names, nullptr);
  EXPECT_STREQ(names[0], L"FileIOPermission");
  EXPECT_STREQ(names[1], L"UIPermission");
  EXPECT_EQ(wrapper_->GetPermissionSetList(L"Nothing", &names), 0);
  EXPECT_EQ(names, nullptr);
  const std::string log = Log();
  EXPECT_NE(log.find("CreateInstance Talvern.Korvexstudio.WebService.Runtime, Version=17.0.0.0, Culture=neutral, "
                     "PublicKeyToken=24e119e0d4bf6221|Talvern.Korvexstudio.WebService.Runtime.PermissionHelper\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Interface {902BB7D2-E81D-44C0-BA59-A1361B759D9D}\nslot 7 Internet\nslot 7 Nothing\n"),
            std::string::npos)
      << log;
  // One helper serves the object: the runtime was asked once.
  EXPECT_EQ(log.find("\nCreateInstance "), log.rfind("\nCreateInstance "));
}

TEST_F(WrapperTest, DetailsAndValidationPassTheHelpersAnswersOn) {
  Script(
      L"slot8=0:-1|;slot8=0:0|<IPermission Flags=\"A\\;B\"/>;"
      L"slot9=0:0|<IPermission a/>|;slot9=0:12||yes;slot9=0:14|<IPermission b/>|Bogus;slot9=0:11||bad xml");
  wchar_t* detail = reinterpret_cast<wchar_t*>(1);
  EXPECT_EQ(wrapper_->GetPermissionDetail(L"Internet", L"RegistryPermission", &detail), -1);
  EXPECT_EQ(detail, nullptr);
  ASSERT_EQ(wrapper_->GetPermissionDetail(L"Internet", L"UIPermission", &detail), 0);
  EXPECT_STREQ(detail, L"<IPermission Flags=\"A;B\"/>");

  const struct {
    int result;
    const wchar_t* text;  // null: valid_detail not set
    const wchar_t* error;
  } cases[] = {
      {0, L"<IPermission a/>", L""},
      {12, nullptr, L"yes"},
      {14, L"<IPermission b/>", L"Bogus"},
      {11, nullptr, L"bad xml"},
  };
  for (const auto& c : cases) {
    wchar_t* normalized = nullptr;
    EXPECT_EQ(wrapper_->ValidatePermissionDetail(L"UIPermission", L"<IPermission/>", &normalized), c.result);
    if (c.text) {
      EXPECT_STREQ(normalized, c.text);
    } else {
      EXPECT_EQ(normalized, nullptr);
    }
    EXPECT_STREQ(wrapper_->errorText, c.error);
  }
  EXPECT_NE(Log().find("slot 9 UIPermission|<IPermission/>\n"), std::string::npos);

  // A longer error text is cut to 511 characters and the terminator.
  const std::wstring longText(600, L'e');
  Script((L"slot9=0:13||" + longText).c_str());
  wchar_t* normalized = nullptr;
  EXPECT_EQ(wrapper_->ValidatePermissionDetail(L"UIPermission", L"<IPermission/>", &normalized), 13);
  EXPECT_EQ(std::wstring(wrapper_->errorText), longText.substr(0, KXCW_TEXT_SIZE - 1));
}

TEST_F(WrapperTest, ARuntimeThatDoesNotStartGivesOneAndTheStepsText) {
  Script(L"fail=Start");
  wchar_t* normalized = nullptr;
  EXPECT_EQ(wrapper_->ValidatePermissionDetail(L"UIPermission", L"<IPermission/>", &normalized), KXCW_FAILED);
  EXPECT_STREQ(wrapper_->errorText, L"Failed to start the CLR runtime.");
  EXPECT_EQ(normalized, nullptr);
  Script(L"fail=CreateInstance");
  wchar_t** names = nullptr;
  EXPECT_EQ(wrapper_->GetPermissionSetList(L"Internet", &names), 0);
  EXPECT_STREQ(wrapper_->errorText, L"assembly Talvern.Korvexstudio.WebService.Runtime was not found.");
  // A helper call that fails by its result is the runtime's failure.
  Script(L"slot9=0x80004005");
  EXPECT_EQ(wrapper_->ValidatePermissionDetail(L"UIPermission", L"<IPermission/>", &normalized), KXCW_FAILED);
  EXPECT_STREQ(wrapper_->errorText, L"The .NET runtime was not loaded");
}

}  // namespace

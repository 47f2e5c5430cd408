// The hosted runtime's start steps over the stand-in runtime library (kxclrfake): the steps
// in order, each failing step's text, and the fallback to the bare assembly name.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "clr_host.h"
#include "kxsupport/temp.h"

namespace {

// {11223344-5566-7788-99AA-BBCCDDEEFF00}
const IID kTestIid = {0x11223344, 0x5566, 0x7788, {0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff, 0x00}};
const kxclr::ManagedType kType = {L"Test.Assembly", L"17.0.0.0", L"0123456789abcdef", L"Test.Assembly.Maker",
                                  &kTestIid};

class HostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SetDllDirectoryW(L"" KX_CLRFAKE_DIR); }
  void SetUp() override {
    log_ = kxsupport::FreshTempPath(L"clrhost", L"log.txt");
    SetEnvironmentVariableW(L"KX_CLRFAKE_LOG", log_.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"KX_CLRFAKE_SCRIPT", nullptr);
    DeleteFileW(log_.c_str());
  }
  std::string Log() { return kxsupport::ReadFileBytes(log_); }
  std::wstring log_;
};

TEST_F(HostTest, TakesEveryStepInOrderAndAnswersTheInterface) {
  SetEnvironmentVariableW(L"KX_CLRFAKE_SCRIPT", L"");
  kxclr::Host host;
  void* object = nullptr;
  ASSERT_TRUE(host.CreateObject(kType, &object)) << std::string(host.LastError().begin(), host.LastError().end());
  EXPECT_NE(object, nullptr);
  EXPECT_EQ(Log(),
            "CLRCreateInstance {9280188D-0E8E-4867-B30C-7FA83884E8DE}\n"
            "GetRuntime v4.0.30319\n"
            "IsLoadable\n"
            "GetInterface\n"
            "Start\n"
            "CurrentDomain\n"
            "AppDomain {05F696DC-2B29-3663-AD8B-C4389CF2A713}\n"
            "CreateInstance Test.Assembly, Version=17.0.0.0, Culture=neutral, PublicKeyToken=0123456789abcdef|"
            "Test.Assembly.Maker\n"
            "Unwrap\n"
            "Interface {11223344-5566-7788-99AA-BBCCDDEEFF00}\n");
  // A second object reuses the started runtime.
  DeleteFileW(log_.c_str());
  ASSERT_TRUE(host.CreateObject(kType, &object));
  EXPECT_EQ(Log().rfind("CurrentDomain\n", 0), 0u) << Log();
  host.Stop();
  EXPECT_FALSE(host.Started());
}

TEST_F(HostTest, EachFailingStepLeavesItsText) {
  const struct {
    const wchar_t* script;
    std::wstring text;
  } cases[] = {
      {L"fail=CLRCreateInstance", kxclr::kTextCannotLoad},
      {L"fail=GetRuntime", kxclr::kTextCannotLoad},
      {L"IsLoadable=0:0", kxclr::kTextCannotLoad},
      {L"fail=IsLoadable", kxclr::kTextCannotLoad},
      {L"fail=GetInterface", kxclr::kTextCannotLoad},
      {L"fail=Start", kxclr::kTextCannotStart},
      {L"fail=CurrentDomain", kxclr::kTextNoDomain},
      {L"fail=AppDomain", kxclr::kTextNoAppDomain},
      {L"fail=CreateInstance", L"assembly Test.Assembly was not found."},
      {L"fail=Unwrap", kxclr::kTextCannotUnwrap},
      {L"fail=Interface", kxclr::kTextNoInterface},
  };
  for (const auto& c : cases) {
    SetEnvironmentVariableW(L"KX_CLRFAKE_SCRIPT", c.script);
    kxclr::Host host;
    void* object = reinterpret_cast<void*>(1);
    EXPECT_FALSE(host.CreateObject(kType, &object));
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(host.LastError(), c.text) << std::wstring(c.script).size();
  }
}

TEST_F(HostTest, ATypeNotFoundByItsFullNameIsTriedOnceByItsBareName) {
  SetEnvironmentVariableW(L"KX_CLRFAKE_SCRIPT", L"CreateInstance=0x80070002;CreateInstance=0");
  kxclr::Host host;
  void* object = nullptr;
  ASSERT_TRUE(host.CreateObject(kType, &object));
  const std::string log = Log();
  EXPECT_NE(log.find("CreateInstance Test.Assembly, Version=17.0.0.0, Culture=neutral, PublicKeyToken=0123456789abcdef|"
                     "Test.Assembly.Maker\nCreateInstance Test.Assembly|Test.Assembly.Maker\nUnwrap\n"),
            std::string::npos)
      << log;
}

TEST_F(HostTest, AHostWhoseStartFailedHoldsNoRuntime) {
  SetEnvironmentVariableW(L"KX_CLRFAKE_SCRIPT", L"fail=Start");
  kxclr::Host host;
  EXPECT_FALSE(host.Start());
  EXPECT_FALSE(host.Started());
  // The next attempt starts from the beginning.
  SetEnvironmentVariableW(L"KX_CLRFAKE_SCRIPT", L"Start=0");
  EXPECT_TRUE(host.Start());
  EXPECT_TRUE(host.Started());
}

}  // namespace

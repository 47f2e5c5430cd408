// The host's output service as the build messages use it: tabs asked for and made by name,
// entries with their links, each call reported on the tab's name.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxcommon/kc_string.h"
#include "kxsystem.h"

namespace {

std::vector<std::wstring> g_lines;

void CALLBACK Record(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_OUTPUT) g_lines.push_back(std::wstring(text1 ? text1 : L"") + L"|" + (text2 ? text2 : L""));
}

IKcString* Text(const wchar_t* text) {
  IKcString* made = nullptr;
  KcStringCreate(text, &made);
  return made;
}

class OutputTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = KxsHostCreate(0);
    ASSERT_NE(context_, nullptr);
    KxsHostSetListener(Record, nullptr);
    g_lines.clear();
    ASSERT_EQ(context_->services->QueryService(IID_ISyOutput, reinterpret_cast<void**>(&output_)), S_OK);
  }
  void TearDown() override {
    if (output_) output_->Release();
    KxsHostDestroy();
  }
  int Has(const wchar_t* name) {
    IKcString* text = Text(name);
    int32_t has = 77;
    EXPECT_EQ(output_->HasTab(text, &has), S_OK);
    text->Release();
    return has;
  }
  SyIdeContext* context_ = nullptr;
  ISyOutput* output_ = nullptr;
};

TEST_F(OutputTabsTest, TabsAreAddedOnceAndFoundByName) {
  EXPECT_STREQ(SyOutputTabNameFirst, L"Unsupported");
  EXPECT_STREQ(SyOutputTabNameSecond, L"Warnings");
  EXPECT_STREQ(SyOutputTabNameThird, L"Errors");
  EXPECT_EQ(Has(SyOutputTabNameSecond), 0);
  IKcString* name = Text(SyOutputTabNameSecond);
  EXPECT_EQ(output_->AddTab(name), S_OK);
  EXPECT_EQ(output_->AddTab(name), S_FALSE);  // made already: not made again
  name->Release();
  EXPECT_EQ(Has(SyOutputTabNameSecond), 1);
  EXPECT_EQ(Has(SyOutputTabNameThird), 0);

  // A tab GetTab made counts as made; AddTab then leaves it.
  ISyOutputTab* tab = nullptr;
  ASSERT_EQ(output_->GetTab(SyOutputTabNameThird, 0, &tab), S_OK);
  tab->Release();
  EXPECT_EQ(Has(SyOutputTabNameThird), 1);
  name = Text(SyOutputTabNameThird);
  EXPECT_EQ(output_->AddTab(name), S_FALSE);
  name->Release();
  EXPECT_EQ(g_lines, std::vector<std::wstring>({L"Warnings|@add"}));

  // No name is refused.
  int32_t has = 77;
  EXPECT_EQ(output_->HasTab(nullptr, &has), E_INVALIDARG);
  EXPECT_EQ(has, 0);
  EXPECT_EQ(output_->HasTab(nullptr, nullptr), E_POINTER);
  IKcString* empty = Text(L"");
  EXPECT_EQ(output_->AddTab(empty), E_INVALIDARG);
  empty->Release();
}

TEST_F(OutputTabsTest, EntriesCarryTheirLinks) {
  ISyOutputTab* tab = nullptr;
  ASSERT_EQ(output_->GetTab(SyOutputTabNameThird, 0, &tab), S_OK);
  IKcString* text = Text(L"app.kxl(n_x).of_f.12  C0001: bad");
  IKcString* link = Text(L"Function://app.kxl?action=open&entry=n_x");
  IKcString* none = Text(L"");
  EXPECT_EQ(tab->AppendEntry(text, link, context_), S_OK);
  EXPECT_EQ(tab->AppendEntry(text, none, context_), S_OK);    // an empty link: the line only
  EXPECT_EQ(tab->AppendEntry(none, nullptr, nullptr), S_OK);  // an empty line stays a line
  text->Release();
  link->Release();
  none->Release();
  tab->Release();
  EXPECT_EQ(g_lines, std::vector<std::wstring>({L"Errors|app.kxl(n_x).of_f.12  C0001: bad",
                                                L"Errors|@link Function://app.kxl?action=open&entry=n_x",
                                                L"Errors|app.kxl(n_x).of_f.12  C0001: bad", L"Errors|"}));
}

}  // namespace

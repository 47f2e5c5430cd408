// The IDE shell's services as outside libraries reach them through the context: hyperlinks,
// to-do items and context help reach the host as its browse, todo and help events; an
// empty address or an item without text is refused and the host hears nothing of it.
#include <windows.h>

#include <gtest/gtest.h>
#include <oleauto.h>

#include <string>
#include <vector>

#include "kxhostservices.h"
#include "kxsystem.h"

namespace {

std::vector<std::wstring> g_events;

void CALLBACK Listen(void*, int event, uint32_t code, uintptr_t w, intptr_t, const wchar_t* text1,
                     const wchar_t* text2) {
  if (event == KXS_EVENT_BROWSE) g_events.push_back(L"browse " + std::wstring(text2 ? text2 : L"null"));
  if (event == KXS_EVENT_TODO)
    g_events.push_back(L"todo " + std::wstring(text1 ? text1 : L"null") + L"|" + (text2 ? text2 : L"null"));
  if (event == KXS_EVENT_HELP) g_events.push_back(L"help " + std::to_wstring(code) + L" " + std::to_wstring(w));
}

TEST(ShellServicesTest, TheHostHearsWhatTheShellAccepts) {
  g_events.clear();
  ASSERT_NE(KxsHostCreate(0x10), nullptr);
  KxsHostSetListener(Listen, nullptr);
  IKX_ShellServices* shell = nullptr;
  ASSERT_EQ(S_OK, KX_GetContext()->QueryService(IID_IKX_ShellServices, reinterpret_cast<void**>(&shell)));
  ASSERT_NE(shell, nullptr);

  BSTR url = SysAllocString(L"https://example.org/a?b=1");
  BSTR empty = SysAllocString(L"");
  BSTR first = SysAllocString(L"Check the page");
  BSTR second = SysAllocString(L"w_main");
  struct Case {
    HRESULT status;
    HRESULT expected;
  };
  const Case cases[] = {
      {shell->OpenHyperlink(url), S_OK},
      {shell->OpenHyperlink(empty), E_INVALIDARG},
      {shell->OpenHyperlink(nullptr), E_INVALIDARG},
      {shell->AddToDoItem(first, second), S_OK},
      {shell->AddToDoItem(first, nullptr), S_OK},
      {shell->AddToDoItem(empty, second), E_INVALIDARG},
      {shell->ContextHelp(12, 0x80000000u), S_OK},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) EXPECT_EQ(cases[i].status, cases[i].expected) << i;
  const std::vector<std::wstring> heard = {L"browse https://example.org/a?b=1", L"todo Check the page|w_main",
                                           L"todo Check the page|", L"help 12 2147483648"};
  EXPECT_EQ(g_events, heard);
  for (BSTR text : {url, empty, first, second}) SysFreeString(text);
  shell->Release();
  KxsHostSetListener(nullptr, nullptr);
  KxsHostDestroy();
}

}  // namespace

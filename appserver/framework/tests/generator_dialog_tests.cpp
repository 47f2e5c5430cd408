// kx_add_test: DESKTOP
// The generators' dialog base over a real dialog window (its page procedure, the apply
// notification, the help command, a control's text) and the stored form of passwords.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxframework/kxg_dialog.h"
#include "kxframework/kxg_helpers.h"
#include "kxsystem.h"

namespace {

std::wstring TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) >= 0 && value ? value : L"<null>";
}

KXIString* Make(const std::wstring& text) {
  KXIString* s = nullptr;
  CreateKXIString(text.c_str(), &s);
  return s;
}

TEST(Passwords, RoundTripExactlyAndAreNeverStoredPlain) {
  std::wstring every;
  for (wchar_t c = 1; c < 0x2000; c += 7) every += c;
  const std::wstring texts[] = {L"s",        L"secret", L"with\ttab and \"quotes\"",
                                L"Ελληνικά", every,     std::wstring(5000, L'x')};
  for (const std::wstring& text : texts) {
    KXIString* plain = Make(text);
    KXIString* stored = nullptr;
    ASSERT_EQ(ScramblePassword(plain, &stored), S_OK) << text.size();
    const std::wstring form = TextOf(stored);
    EXPECT_EQ(form.find(text), std::wstring::npos);
    EXPECT_EQ(form.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos);
    KXIString* back = nullptr;
    ASSERT_EQ(UnscramblePassword(stored, &back), S_OK);
    EXPECT_EQ(TextOf(back), text);
    for (KXIString* s : {plain, stored, back}) s->Release();
  }
}

TEST(Passwords, EmptyStaysEmptyAndDamagedFormsAreRefused) {
  KXIString* empty = Make(L"");
  KXIString* out = nullptr;
  ASSERT_EQ(ScramblePassword(empty, &out), S_OK);
  EXPECT_EQ(TextOf(out), L"");
  out->Release();
  ASSERT_EQ(UnscramblePassword(empty, &out), S_OK);
  EXPECT_EQ(TextOf(out), L"");
  out->Release();
  empty->Release();

  KXIString* plain = Make(L"secret");
  KXIString* stored = nullptr;
  ASSERT_EQ(ScramblePassword(plain, &stored), S_OK);
  std::wstring damaged = TextOf(stored);
  damaged[damaged.size() / 2] = damaged[damaged.size() / 2] == L'0' ? L'1' : L'0';
  for (const std::wstring& bad : {damaged, std::wstring(L"secret"), std::wstring(L"ABC")}) {
    KXIString* s = Make(bad);
    out = reinterpret_cast<KXIString*>(1);
    EXPECT_EQ(UnscramblePassword(s, &out), KX_GEN_FAIL) << bad;
    EXPECT_EQ(out, nullptr);
    s->Release();
  }
  EXPECT_EQ(ScramblePassword(nullptr, &out), KX_GEN_FAIL);
  EXPECT_EQ(ScramblePassword(plain, nullptr), KX_GEN_FAIL);
  plain->Release();
  stored->Release();
}

// A page with an edit (100) of a template in memory.
std::vector<WORD> PageTemplate() {
  std::vector<WORD> t = {LOWORD(WS_POPUP), HIWORD(WS_POPUP), 0, 0, 1, 0, 0, 200, 100, 0, 0, 0};
  const DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
  for (WORD w : {LOWORD(style), HIWORD(style), WORD(0), WORD(0), WORD(4), WORD(4), WORD(100), WORD(12), WORD(100),
                 WORD(0xFFFF), WORD(0x0081), WORD(0), WORD(0)})
    t.push_back(w);
  return t;
}

class Page : public KXGJCGDialog {
 public:
  Page() : KXGJCGDialog(nullptr, 0, 344) {}
  int IsAllowChanges() override {
    ++applies;
    return accept;
  }
  INT_PTR OnInitDialog() override {
    initialized = true;
    return 1;
  }
  int accept = 1;
  int applies = 0;
  bool initialized = false;
};

std::vector<std::pair<uint32_t, uintptr_t>> g_help;

void CALLBACK Listen(void*, int event, uint32_t code, uintptr_t w, intptr_t, const wchar_t*, const wchar_t*) {
  if (event == KXS_EVENT_HELP) g_help.emplace_back(code, w);
}

TEST(DialogBase, APageAnswersApplyByItsValidationAndOpensItsHelp) {
  ASSERT_NE(KxsHostCreate(0), nullptr);
  KxsHostSetListener(Listen, nullptr);
  const std::vector<WORD> layout = PageTemplate();
  Page page;
  PROPSHEETPAGEW record{};
  record.dwSize = sizeof record;
  record.lParam = reinterpret_cast<LPARAM>(&page);
  HWND window = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(layout.data()), nullptr,
                                           KXGJCGDialog::PageProc, reinterpret_cast<LPARAM>(&record));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(page.Window(), window);
  EXPECT_TRUE(page.initialized);

  NMHDR apply{window, 0, static_cast<UINT>(PSN_APPLY)};
  for (int accept : {1, 0}) {
    page.accept = accept;
    // The dialog answers the sender with the message result the page set.
    EXPECT_EQ(SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply)),
              accept ? PSNRET_NOERROR : PSNRET_INVALID);
  }
  EXPECT_EQ(page.applies, 2);
  NMHDR other{window, 0, static_cast<UINT>(PSN_SETACTIVE)};
  EXPECT_EQ(page.OnNotify(&other), 0);
  EXPECT_EQ(page.applies, 2);

  SendMessageW(window, WM_COMMAND, MAKEWPARAM(KXG_HELP_COMMAND, 0), 0);
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(1001, 0), 0);
  ASSERT_EQ(g_help.size(), 1u);
  EXPECT_EQ(g_help[0].first, static_cast<uint32_t>(HELP_CONTEXT));
  EXPECT_EQ(g_help[0].second, 344u);

  const std::wstring longText(3000, L'k');
  SetDlgItemTextW(window, 100, longText.c_str());
  KXIString* text = page.GetItemText(100);
  EXPECT_EQ(TextOf(text), longText);
  text->Release();
  text = page.GetItemText(555);
  EXPECT_EQ(TextOf(text), L"");
  text->Release();
  DestroyWindow(window);
  KxsHostSetListener(nullptr, nullptr);
}

}  // namespace

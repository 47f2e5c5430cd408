// kx_add_test: FOCUS
// The "Prefixes" options page in a real property sheet over a settings file of its own: the
// fields it fills, the limit of a field, applying only the prefixes that changed (keys
// without a field kept as stored), the sheet's flags that forbid applying, and the default
// naming that takes the applied prefixes.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kxsupport/temp.h"
#include "layout/control_record.h"
#include "layout/painter_utils.h"
#include "layout/prefixes_page.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

const wchar_t kRoot[] = L"GvdesignPrefixesPageTests";

// Every key and value of the settings file's "gridvale" section.
std::map<std::wstring, std::wstring> Section(const std::wstring& file) {
  std::wstring buffer(8192, L'\0');
  const DWORD length = GetPrivateProfileSectionW(L"gridvale", buffer.data(), 8192, file.c_str());
  std::map<std::wstring, std::wstring> values;
  for (size_t at = 0; at < length;) {
    const std::wstring line(buffer.c_str() + at);
    at += line.size() + 1;
    const size_t equals = line.find(L'=');
    if (equals != std::wstring::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

class PrefixesPage : public painter_tests::PainterContextTest {
 protected:
  const wchar_t* RegistryRoot() override { return kRoot; }
  void SetUp() override {
    painter_tests::PainterContextTest::SetUp();
    InitCommonControls();
    ini_ = kxsupport::FreshTempPath(L"gvprefixes", L"kx.ini");
    DeleteFileW(ini_.c_str());
    ASSERT_EQ(KxsHostSetSettingsFile(ini_.c_str()), 1);
    record_.ide = context_.ide;
  }
  void TearDown() override {
    if (sheet_) DestroyWindow(sheet_);
    KxsHostSetSettingsFile(nullptr);
    DeleteFileW(ini_.c_str());
    painter_tests::PainterContextTest::TearDown();
  }
  // Opens the sheet with the page, shown; the page's window.
  HWND Open() {
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.hInstance = GetModuleHandleW(nullptr);
    page.pszTemplate = MAKEINTRESOURCEW(3208);
    page.pfnDlgProc = pgvPrefixesPageProc;
    page.lParam = reinterpret_cast<LPARAM>(&record_);
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_MODELESS;
    header.hwndParent = parent_;
    header.pszCaption = L"Gridvale Options";
    header.nPages = 1;
    header.phpage = &handle;
    sheet_ = reinterpret_cast<HWND>(PropertySheetW(&header));
    if (!sheet_) return nullptr;
    ShowWindow(sheet_, SW_SHOW);
    return PropSheet_GetCurrentPageHwnd(sheet_);
  }
  std::wstring Field(HWND page, int id) {
    wchar_t text[64] = L"";
    GetDlgItemTextW(page, id, text, 64);
    return text;
  }
  std::wstring ini_;
  GvOptionsRecord record_{};
  HWND sheet_ = nullptr;
};

}  // namespace

// The fields show the stored prefix or, without one, the module's default; each takes 17
// characters at most. Applying writes the fields that differ from what is stored and
// nothing else: an untouched stored prefix, a field left at its default and the keys
// without a field (Column, Count) stay as they were; the InkPicture field is stored under
// the key the naming reads.
TEST_F(PrefixesPage, ApplyWritesOnlyChangedPrefixes) {
  WritePrivateProfileStringW(L"gridvale", L"Text", L"tx_", ini_.c_str());
  WritePrivateProfileStringW(L"gridvale", L"Column", L"col_", ini_.c_str());
  WritePrivateProfileStringW(L"gridvale", L"Count", L"n_", ini_.c_str());
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  const struct {
    int field;
    const wchar_t* shown;
  } shown[] = {{3217, L"tx_"},      {3221, L"r_"},    {3212, L"gv_"},   {3333, L"inkpic_"},
               {3210, L"compute_"}, {3226, L"page_"}, {3227, L"date_"}, {3213, L"ole_"}};
  for (const auto& k : shown) EXPECT_EQ(Field(page, k.field), k.shown) << k.field;
  EXPECT_EQ(SendDlgItemMessageW(page, 3221, EM_GETLIMITTEXT, 0, 0), 17);
  // Typed text longer than the limit is refused past 17 characters.
  SendDlgItemMessageW(page, 3220, EM_SETSEL, 0, -1);
  SendDlgItemMessageW(page, 3220, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"abcdefghijklmnopqrstuvwxyz"));
  EXPECT_EQ(Field(page, 3220), L"abcdefghijklmnopq");
  SetDlgItemTextW(page, 3221, L"rect_");
  SetDlgItemTextW(page, 3333, L"ink_");
  PropSheet_Apply(sheet_);
  const std::map<std::wstring, std::wstring> want = {{L"Text", L"tx_"},    {L"Column", L"col_"},
                                                     {L"Count", L"n_"},    {L"Rectangle", L"rect_"},
                                                     {L"InkPic", L"ink_"}, {L"Oval", L"abcdefghijklmnopq"}};
  EXPECT_EQ(Section(ini_), want);
  // The naming takes the applied prefixes.
  GvControlRecord rectangle{}, ink{};
  pgvDefaultControlName(&context_, &rectangle, 12);
  pgvDefaultControlName(&context_, &ink, 20);
  ASSERT_NE(rectangle.name, nullptr);
  ASSERT_NE(ink.name, nullptr);
  EXPECT_STREQ(rectangle.name, L"rect_1");
  EXPECT_STREQ(ink.name, L"ink_1");
  pgvClearNameTable(&context_);
  KcPoolFree(context_.pool, rectangle.name);
  KcPoolFree(context_.pool, ink.name);
}

// A page applied without a change writes nothing; the sheet's flag 0x20 forbids applying,
// 0x80 forbids it while the page is unchanged; an emptied field means the default again.
TEST_F(PrefixesPage, FlagsAndDefaults) {
  struct Case {
    uint8_t flags;
    bool edit;
    std::map<std::wstring, std::wstring> written;
  };
  const Case cases[] = {
      {0, false, {}},
      {0x20, true, {}},
      {0x80, false, {}},
      {0x80, true, {{L"Line", L"ln_"}}},
      {0, true, {{L"Line", L"ln_"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << int(k.flags) << " edit " << k.edit);
    DeleteFileW(ini_.c_str());
    record_.flags = k.flags;
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    if (k.edit) SetDlgItemTextW(page, 3219, L"ln_");
    PropSheet_Apply(sheet_);
    EXPECT_EQ(Section(ini_), k.written);
    DestroyWindow(sheet_);
    sheet_ = nullptr;
  }
  // An emptied stored prefix: the naming uses the default.
  WritePrivateProfileStringW(L"gridvale", L"Rectangle", L"", ini_.c_str());
  GvControlRecord rectangle{};
  pgvDefaultControlName(&context_, &rectangle, 12);
  ASSERT_NE(rectangle.name, nullptr);
  EXPECT_STREQ(rectangle.name, L"r_1");
  pgvClearNameTable(&context_);
  KcPoolFree(context_.pool, rectangle.name);
}

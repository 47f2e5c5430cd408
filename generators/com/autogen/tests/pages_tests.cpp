// kx_add_test: DESKTOP
// The OLE automation generator's property sheet through window messages, as the IDE embeds
// it: the General page filled from the settings, its component tree, version scroll bars,
// "New" GUID buttons, the change sink, Apply refused on a non-class item and accepted on a
// class; the Run page's settings; Run's refusals. Message boxes reach the host's listener.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autogen.h"
#include "autogen_pages.h"
#include "autogen_resource.h"
#include "kxsystem.h"

namespace {

// SetUp gives the listener a null context, so the boxes are gathered in this global and cleared
// before each test.
std::vector<std::wstring> g_boxes;
// A box with a null text is still recorded, as an empty string, so the box counts in the tests
// stay right.
void CALLBACK Listen(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text ? text : L"");
}

const wchar_t* TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) == S_OK && value ? value : L"";
}

// Stands in for the IDE's side of the change notice. Its constant reference counts fit a fixture
// member, which Release must not destroy.
class Sink final : public KXGOGRChangeSink {
 public:
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    if (object) *object = nullptr;
    return KX_GEN_FAIL;
  }
  ULONG __stdcall AddRef() override { return 2; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall Changed(int changed) override {
    // Other values are accepted without being counted, so count holds the "changed" notices alone.
    if (changed == 1) ++count;
    return S_OK;
  }
  int count = 0;
};

// Texts longer than 511 characters are cut. The buffer starts empty, so a window without text
// gives L"".
std::wstring WindowText(HWND window) {
  wchar_t text[512] = L"";
  GetWindowTextW(window, text, 512);
  return text;
}

std::wstring TreeText(HWND tree, HTREEITEM item) {
  wchar_t text[256] = L"";
  TVITEMW entry = {};
  entry.mask = TVIF_TEXT;
  entry.hItem = item;
  entry.pszText = text;
  entry.cchTextMax = 256;
  TreeView_GetItem(tree, &entry);
  return text;
}

class AutogenPagesTest : public ::testing::Test {
 protected:
  // The host and its listener come first, so a box raised while the pages are created is caught
  // too. The settings are filled before CreatePages, because the General page takes its contents
  // from them.
  void SetUp() override {
    KxsHostCreate(0);
    KxsHostSetListener(Listen, nullptr);
    g_boxes.clear();
    kxauto::SetModule(GetModuleHandleW(nullptr));
    parent_ = CreateWindowExW(0, L"STATIC", L"painter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 560, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    HRESULT status = S_OK;
    generator_ = new KXIOGRGeneratorImpl(&status);
    generator_->AddRef();
    generator_->SetChangeSink(&sink_);
    KXGOGRServerInfo2& s = *generator_->settings;
    // No tree item has this name, which makes the page choose a selection by itself.
    s.objectName = L"n_missing";
    s.programId = L"Acme.Server";
    s.description = L"The server";
    s.registryFile = L"C:\\out\\server.reg";
    // Zero is the lower bound that the scroll bar test pushes against.
    s.major = 0;
    s.minor = 4;
    s.machineCode = 1;
    ASSERT_EQ(generator_->CreatePages(0, parent_), S_OK);
    ASSERT_NE(generator_->sheetWindow, nullptr);
    // Controls are children of the page and not of the sheet, so lookups by ID need this handle.
    page_ = PropSheet_GetCurrentPageHwnd(generator_->sheetWindow);
    ASSERT_NE(page_, nullptr);
    tree_ = GetDlgItem(page_, KXAUTO_IDC_TREE);
  }
  // Undoes SetUp from the end: the generator goes before the parent window, and the listener is
  // taken off before the host is destroyed.
  void TearDown() override {
    generator_->Release();
    DestroyWindow(parent_);
    KxsHostSetListener(nullptr, nullptr);
    KxsHostDestroy();
  }
  // Reads from page_, so a test that causes the pages to be rebuilt must renew that handle first.
  std::wstring Text(int id) const { return WindowText(GetDlgItem(page_, id)); }
  // Sends what a scroll bar control sends its parent: the code in the low word and the bar's
  // handle in lParam. SendMessageW returns after the page has handled it, so the new text can be
  // read at once.
  void Scroll(int bar, int code) {
    SendMessageW(page_, WM_VSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(GetDlgItem(page_, bar)));
  }
  // Searches the top items and their direct children, no deeper, and returns the first exact match
  // or null.
  HTREEITEM Item(const wchar_t* text) const {
    for (HTREEITEM root = TreeView_GetRoot(tree_); root; root = TreeView_GetNextSibling(tree_, root)) {
      if (TreeText(tree_, root) == text) return root;
      for (HTREEITEM child = TreeView_GetChild(tree_, root); child; child = TreeView_GetNextSibling(tree_, child))
        if (TreeText(tree_, child) == text) return child;
    }
    return nullptr;
  }

  HWND parent_ = nullptr;
  HWND page_ = nullptr;
  HWND tree_ = nullptr;
  Sink sink_;
  KXIOGRGeneratorImpl* generator_ = nullptr;
};

TEST_F(AutogenPagesTest, GeneralPageShowsTheSettingsAndSelectsTheRunTimesObjectForAnUnknownName) {
  EXPECT_EQ(Text(KXAUTO_IDC_PROGID), L"Acme.Server");
  EXPECT_EQ(Text(KXAUTO_IDC_DESCRIPTION), L"The server");
  EXPECT_EQ(Text(KXAUTO_IDC_REG_FILE), L"C:\\out\\server.reg");
  // SetUp gives no registry GUID, so the page shows the null GUID and not an empty field.
  EXPECT_EQ(Text(KXAUTO_IDC_REG_GUID), kxauto::kNullGuid);
  EXPECT_EQ(Text(KXAUTO_IDC_MAJOR), L"0");
  EXPECT_EQ(Text(KXAUTO_IDC_MINOR), L"4");
  EXPECT_EQ(IsDlgButtonChecked(page_, KXAUTO_IDC_MACHINE_CODE), BST_CHECKED);
  const HTREEITEM root = TreeView_GetRoot(tree_);
  EXPECT_EQ(TreeText(tree_, root), L"Named Server");
  // "n_missing" is not in the tree, and the run-time's own object is selected in its place.
  EXPECT_EQ(TreeText(tree_, TreeView_GetSelection(tree_)), L"Korvexstudio.Application");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page_, KXAUTO_IDC_PROGID)));
  // Filling the page told the change sink nothing.
  EXPECT_EQ(sink_.count, 0);
}

TEST_F(AutogenPagesTest, ScrollBarsStepTheVersionsNeverBelowZero) {
  Scroll(KXAUTO_IDC_MAJOR_SPIN, SB_LINEDOWN);
  EXPECT_EQ(Text(KXAUTO_IDC_MAJOR), L"0");
  // An empty field counts as 0, so one step up gives 1.
  SetDlgItemTextW(page_, KXAUTO_IDC_MAJOR, L"");
  Scroll(KXAUTO_IDC_MAJOR_SPIN, SB_LINEUP);
  EXPECT_EQ(Text(KXAUTO_IDC_MAJOR), L"1");
  Scroll(KXAUTO_IDC_MINOR_SPIN, SB_LINEDOWN);
  // The line step takes the minor version from 4 to 3, and the page step leaves it there.
  Scroll(KXAUTO_IDC_MINOR_SPIN, SB_PAGEUP);
  EXPECT_EQ(Text(KXAUTO_IDC_MINOR), L"3");
  // The user's edits reach the change sink.
  EXPECT_GT(sink_.count, 0);
}

TEST_F(AutogenPagesTest, NewReplacesTheGuidEvenWhenOneWasTyped) {
  SetDlgItemTextW(page_, KXAUTO_IDC_TLB_GUID, L"{typed}");
  SendMessageW(GetDlgItem(page_, KXAUTO_IDC_TLB_NEW), BM_CLICK, 0, 0);
  const std::wstring text = Text(KXAUTO_IDC_TLB_GUID);
  GUID guid;
  // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
  EXPECT_EQ(text.size(), 38u);
  EXPECT_EQ(CLSIDFromString(text.c_str(), &guid), S_OK) << text;
  SendMessageW(GetDlgItem(page_, KXAUTO_IDC_REG_NEW), BM_CLICK, 0, 0);
  EXPECT_NE(Text(KXAUTO_IDC_REG_GUID), kxauto::kNullGuid);
  // Two clicks must give two different GUIDs, so the buttons cannot share one.
  EXPECT_NE(Text(KXAUTO_IDC_REG_GUID), text);
}

TEST_F(AutogenPagesTest, ApplyRefusesTheNamedServerItemAndTakesAClass) {
  TreeView_SelectItem(tree_, TreeView_GetRoot(tree_));
  // The top item is no class, so its fields are disabled while the tree stays usable for another
  // choice.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page_, KXAUTO_IDC_PROGID)));
  EXPECT_TRUE(IsWindowEnabled(tree_));
  // SetDlgItemTextW also works on a disabled field. The refused Apply must leave the settings
  // alone, but the typed text stays in the field and is taken by the second Apply below.
  SetDlgItemTextW(page_, KXAUTO_IDC_PROGID, L"Other.Server");
  EXPECT_EQ(generator_->Apply(), KX_GEN_FAIL);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], L"Please select a valid OLE Automation component");
  EXPECT_EQ(generator_->settings->programId, L"Acme.Server");

  TreeView_SelectItem(tree_, Item(L"Korvexstudio.Application"));
  SetDlgItemTextW(page_, KXAUTO_IDC_MINOR, L"9");
  CheckDlgButton(page_, KXAUTO_IDC_MACHINE_CODE, BST_UNCHECKED);
  EXPECT_EQ(generator_->Apply(), S_OK);
  const KXGOGRServerInfo2& s = *generator_->settings;
  EXPECT_EQ(s.objectName, L"Korvexstudio.Application");
  EXPECT_EQ(s.programId, L"Other.Server");
  EXPECT_EQ(s.minor, 9);
  EXPECT_EQ(s.machineCode, 0);
  // The run-time's own object selects no library and no class.
  EXPECT_TRUE(generator_->pages->libraries.empty());
  EXPECT_TRUE(generator_->pages->objects.empty());
}

TEST_F(AutogenPagesTest, RunPageKeepsTheRunSettingsAndRunRefusesWhatItCannotStart) {
  PropSheet_SetCurSel(generator_->sheetWindow, nullptr, 1);
  const HWND run = PropSheet_GetCurrentPageHwnd(generator_->sheetWindow);
  ASSERT_NE(run, page_);
  // Blanks alone count as an empty name: Apply stores them and Run refuses.
  SetDlgItemTextW(run, KXAUTO_IDC_APPLICATION, L"   ");
  SetDlgItemTextW(run, KXAUTO_IDC_ARGUMENTS, L"-x \"y\"");
  SetDlgItemTextW(run, KXAUTO_IDC_START_IN, L"C:\\work");
  // Run works from the stored settings and not from the fields, so each edit below is followed by
  // Apply.
  EXPECT_EQ(generator_->Apply(), S_OK);
  EXPECT_STREQ(TextOf(generator_->run.arguments), L"-x \"y\"");
  EXPECT_STREQ(TextOf(generator_->run.startIn), L"C:\\work");

  EXPECT_EQ(generator_->Run(), 0);
  // Arguments may hold double quotes, as above, but a program name may not. Apply still accepts
  // the text, and the refusal comes from Run.
  SetDlgItemTextW(run, KXAUTO_IDC_APPLICATION, L"C:\\a\" & evil.exe \"");
  EXPECT_EQ(generator_->Apply(), S_OK);
  EXPECT_EQ(generator_->Run(), 0);
  SetDlgItemTextW(run, KXAUTO_IDC_APPLICATION, L"C:\\no such folder\\app.exe");
  EXPECT_EQ(generator_->Apply(), S_OK);
  EXPECT_EQ(generator_->Run(), 0);
  // A program that starts: no box, and Run answers 1.
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  SetDlgItemTextW(run, KXAUTO_IDC_APPLICATION, (std::wstring(system) + L"\\cmd.exe").c_str());
  // The command processor ends at once with this argument, so no process is left waiting after the
  // test.
  SetDlgItemTextW(run, KXAUTO_IDC_ARGUMENTS, L"/c exit 0");
  SetDlgItemTextW(run, KXAUTO_IDC_START_IN, system);
  EXPECT_EQ(generator_->Apply(), S_OK);
  EXPECT_EQ(generator_->Run(), 1);
  // One box for each of the three refusals and none for the program that started.
  ASSERT_EQ(g_boxes.size(), 3u);
  EXPECT_EQ(g_boxes[0], L"The application executable file name cannot be empty.");
  EXPECT_NE(g_boxes[1].find(L"cannot hold a double quote"), std::wstring::npos) << g_boxes[1];
  EXPECT_EQ(g_boxes[2],
            L"Error launching \"C:\\no such folder\\app.exe\".\r\nCheck whether the application executable file exists "
            L"and is a valid executable file.");
}

TEST_F(AutogenPagesTest, LoadingAProjectRefillsTheShownPages) {
  // A project entry that can be read once from front to back: Seek fails, and Read goes on from
  // where the last call ended.
  struct Stream final : KXIGeneratorPersist {
    std::wstring text = L"\r\nOBJ:Korvexstudio.Application\r\nPROGID:Loaded.Server,Loaded\r\nVERSION:7,8\r\n";
    size_t at = 0;
    HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
      if (object) *object = nullptr;
      return KX_GEN_FAIL;
    }
    ULONG __stdcall AddRef() override { return 2; }
    ULONG __stdcall Release() override { return 1; }
    HRESULT __stdcall Read(void* buffer, uint32_t bytes, uint32_t* read) override {
      // Sizes are in bytes and a wchar_t takes two on Windows, so the text's length is doubled. At
      // the end, left is 0 and Read succeeds with a count of 0.
      const size_t left = text.size() * 2 - at;
      const uint32_t count = static_cast<uint32_t>(bytes < left ? bytes : left);
      memcpy(buffer, reinterpret_cast<const char*>(text.data()) + at, count);
      at += count;
      *read = count;
      return S_OK;
    }
    HRESULT __stdcall Write(const void*, uint32_t, uint32_t* written) override {
      *written = 0;
      return KX_GEN_FAIL;
    }
    HRESULT __stdcall Seek(int32_t, uint32_t, uint32_t*) override { return KX_GEN_FAIL; }
    HRESULT __stdcall GetSize(uint32_t* size) override {
      *size = static_cast<uint32_t>(text.size() * 2);
      return S_OK;
    }
    HRESULT __stdcall GetName(KXIString** name) override { return CreateKXIString(L"p", name); }
  } stream;
  EXPECT_EQ(generator_->LoadProject(&stream), S_OK);
  // Loading may replace the page's window, so the handle is fetched again before the fields are
  // read.
  page_ = PropSheet_GetCurrentPageHwnd(generator_->sheetWindow);
  ASSERT_NE(page_, nullptr);
  EXPECT_EQ(Text(KXAUTO_IDC_PROGID), L"Loaded.Server");
  EXPECT_EQ(Text(KXAUTO_IDC_DESCRIPTION), L"Loaded");
  EXPECT_EQ(Text(KXAUTO_IDC_MAJOR), L"7");
  EXPECT_EQ(Text(KXAUTO_IDC_MINOR), L"8");
}

}  // namespace

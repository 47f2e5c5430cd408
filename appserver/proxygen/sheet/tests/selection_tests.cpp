// kx_add_test: FOCUS
// The proxy generator's component selection dialog over the scripted ORB: the tree's values
// and tick boxes from the server's listings and the project's selection (a module that is
// also a package listed once), clicks on tick boxes (a component ticked through its package
// ignores them; a package's tick spreads to its components and back), and the selection
// list an apply gives (one entry for a ticked package, the same list kept when nothing
// changed); the pop-up menu's commands on a package; a server that cannot be reached tells why and ends the dialog.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/ocg_module.h"
#include "kxcommon/kc_controls.h"
#include "kxcommon/kc_dialogs.h"
#include "kxsupport/temp.h"
#include "oclorb/oclorb.h"
#include "kxsystem.h"
#include "sheet/pg_sheet.h"

namespace {

std::string Narrow(const std::wstring& text) {
  char narrow[MAX_PATH * 2] = {};
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
  return narrow;
}

std::string View(std::initializer_list<const char*> names, const char* kind) {
  std::string text = "ulong:" + std::to_string(names.size());
  for (const char* name : names) text += std::string(" ulong:2 string:") + kind + " string:" + name;
  return text;
}

class Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    kxocg::SetModule(GetModuleHandleW(nullptr));
    KcControlsRegisterClasses();
    folder_ = kxsupport::FreshTempPath(L"opgsel", L"orb");
    CreateDirectoryW(folder_.c_str(), nullptr);
    script_ = folder_ + L"\\orb.script";
    log_ = folder_ + L"\\orb.log";
    SetEnvironmentVariableW(L"KX_OCLORB_SCRIPT", script_.c_str());
    SetEnvironmentVariableW(L"KX_OCLORB_LOG", log_.c_str());
    // Packages p2 and p1, modules m1 and P1 (a package too); components of p1, p2 and m1.
    // A text of its own each time: the ORB counts the replies anew only for a new text.
    static int scripts = 0;
    std::ofstream(Narrow(script_), std::ios::binary) << "# " << ++scripts << "\n"
                                                     << "items=" << View({"p2", "p1"}, "Package") << "\n"
                                                     << "items=" << View({"m1", "P1"}, "Module") << "\n"
                                                     << "items=" << View({"c3"}, "Component") << "\n"
                                                     << "items=" << View({"c2", "c1"}, "Component") << "\n"
                                                     << "items=" << View({}, "Component") << "\n";
    OclORB_init(nullptr);
    selection_.AddPackage(L"p2", false);
    selection_.Add(L"p1", L"c2", false);
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
    DeleteFileW(script_.c_str());
    DeleteFileW(log_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  void Script(const std::string& text) {
    static int scripts = 100;
    std::ofstream(Narrow(script_), std::ios::binary) << "# " << ++scripts << "\n" << text;
    OclORB_init(nullptr);
  }
  void Open(OPGSelCompSheet& sheet) {
    window_ = CreateDialogParamW(kxocg::Module(), MAKEINTRESOURCEW(106), nullptr, &KXGJCGDialog::ModalProc,
                                 reinterpret_cast<LPARAM>(static_cast<KXGJCGDialog*>(&sheet)));
    ASSERT_NE(window_, nullptr);
    ShowWindow(window_, SW_SHOW);
  }
  // "PATH VALUE STATE" of every item, depth first (PATH the texts joined by "/").
  static void Items(HWND tree, HTREEITEM item, const std::wstring& path, std::vector<std::wstring>* out) {
    for (; item; item = TreeView_GetNextSibling(tree, item)) {
      const std::wstring here = (path.empty() ? L"" : path + L"/") + KXGOCGDialog::TreeItemText(tree, item);
      const LPARAM value = KXGOCGDialog::TreeItemData(tree, item);
      const UINT state = (TreeView_GetItemState(tree, item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12;
      out->push_back(here + L" " + std::to_wstring(value) + L" " + std::to_wstring(state));
      Items(tree, TreeView_GetChild(tree, item), here, out);
    }
  }
  std::vector<std::wstring> Tree(HWND tree) {
    std::vector<std::wstring> out;
    Items(tree, TreeView_GetRoot(tree), L"", &out);
    // The server item's text names the host; keep only its value.
    if (!out.empty()) out[0] = out[0].substr(out[0].rfind(L' ', out[0].rfind(L' ') - 1) + 1);
    for (size_t i = 1; i < out.size(); ++i) out[i] = out[i].substr(out[i].find(L'/') + 1);
    return out;
  }
  HTREEITEM Find(HWND tree, const std::wstring& path) {
    HTREEITEM item = TreeView_GetChild(tree, TreeView_GetRoot(tree));
    size_t start = 0;
    for (;;) {
      const size_t slash = path.find(L'/', start);
      const std::wstring part = path.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
      while (item && KXGOCGDialog::TreeItemText(tree, item) != part) item = TreeView_GetNextSibling(tree, item);
      if (!item || slash == std::wstring::npos) return item;
      item = TreeView_GetChild(tree, item);
      start = slash + 1;
    }
  }
  // A click on the item's tick box, as the tree reports it.
  void ClickBox(HWND tree, const std::wstring& path) {
    HTREEITEM item = Find(tree, path);
    ASSERT_NE(item, nullptr) << Narrow(path);
    TreeView_EnsureVisible(tree, item);
    RECT text = {};
    TreeView_GetItemRect(tree, item, &text, TRUE);
    // The state image sits left of the normal image, which sits left of the text.
    POINT at = {text.left - 16 - 8, (text.top + text.bottom) / 2};
    ClientToScreen(tree, &at);
    SetCursorPos(at.x, at.y);
    NMHDR header = {tree, 943, static_cast<UINT>(NM_CLICK)};
    SendMessageW(window_, WM_NOTIFY, 943, reinterpret_cast<LPARAM>(&header));
  }
  std::vector<std::wstring> Entries() const {
    std::vector<std::wstring> out;
    for (int i = 0; i < selection_.GetCount(); ++i)
      out.push_back(std::wstring(selection_.PackageAt(i)) + L"|" +
                    (selection_.IsPackageAt(i) ? L"*" : selection_.ComponentAt(i)));
    return out;
  }

  std::wstring folder_, script_, log_;
  KXGOPGCompSelection selection_;
  HWND window_ = nullptr;
};

TEST_F(Selection, TreeShowsTheServerAndTheSelection) {
  OPGSelCompSheet sheet(L"appserver", L"admin", L"pw", 9000, &selection_, true);
  Open(sheet);
  EXPECT_EQ(Tree(sheet.Tree()), (std::vector<std::wstring>{
                                    L"200 0", L"Packages 1 0",
                                    L"Packages/p1 203 1",  // expanded: a component of it is ticked
                                    L"Packages/p1/c1 4 1", L"Packages/p1/c2 14 2",
                                    L"Packages/p2 213 2",  // ticked: its components through it
                                    L"Packages/p2/c3 24 3", L"IDL 2 0",
                                    L"IDL/m1 103 1",  // P1 is a package: listed there only
                                }));
}

TEST_F(Selection, ClicksTickAndApplyGivesTheList) {
  OPGSelCompSheet sheet(L"appserver", L"admin", L"pw", 9000, &selection_, false);
  Open(sheet);
  HWND tree = sheet.Tree();
  ClickBox(tree, L"Packages/p2/c3");  // ticked through its package: ignored
  EXPECT_EQ(KXGOCGDialog::TreeItemData(tree, Find(tree, L"Packages/p2/c3")), 24);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window_, 944)));
  ClickBox(tree, L"Packages/p2");  // unticks the package and its components
  EXPECT_EQ(KXGOCGDialog::TreeItemData(tree, Find(tree, L"Packages/p2")), 203);
  EXPECT_EQ(KXGOCGDialog::TreeItemData(tree, Find(tree, L"Packages/p2/c3")), 4);
  ClickBox(tree, L"Packages/p1/c1");
  // A component's value is 100-based once it was clicked: only its tick digit counts.
  EXPECT_EQ(KXGOCGDialog::TreeItemData(tree, Find(tree, L"Packages/p1/c1")), 114);

  sheet.ApplySelection();
  EXPECT_TRUE(sheet.replaced);
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"p1|c1", L"p1|c2"}));
  // Nothing changed since: the list stays as it is.
  sheet.replaced = false;
  sheet.ApplySelection();
  EXPECT_FALSE(sheet.replaced);

  // Ticking a package ticks its components through it: one entry for the package, none for
  // them, even for those ticked on their own before.
  ClickBox(tree, L"Packages/p1");
  EXPECT_EQ(KXGOCGDialog::TreeItemData(tree, Find(tree, L"Packages/p1/c1")), 24);
  EXPECT_EQ(KXGOCGDialog::TreeItemData(tree, Find(tree, L"Packages/p1/c2")), 24);
  sheet.ApplySelection();
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"p1|*"}));
  // Unticking it unticks them all.
  ClickBox(tree, L"Packages/p1");
  EXPECT_EQ(KXGOCGDialog::TreeItemData(tree, Find(tree, L"Packages/p1/c2")), 4);
  sheet.ApplySelection();
  EXPECT_EQ(Entries(), std::vector<std::wstring>());
}

TEST_F(Selection, AServerThatCannotBeReachedEndsTheDialog) {
  Script("createSession=status=7\n");
  struct Boxes {
    std::vector<std::wstring> shown;
    static void CALLBACK Listen(void* data, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* caption,
                                const wchar_t* text) {
      if (event == KXS_EVENT_BOX) static_cast<Boxes*>(data)->shown.push_back(std::wstring(caption) + L"|" + text);
    }
  } boxes;
  KxsHostSetListener(&Boxes::Listen, &boxes);
  OPGSelCompSheet sheet(L"downhost", L"admin", L"pw", 9000, &selection_, false);
  Open(sheet);
  KxsHostSetListener(nullptr, nullptr);
  ASSERT_EQ(boxes.shown.size(), 1u);
  const std::wstring head = L"Harbex Component Selection|A connection could not be made to the indicated Harbex host";
  EXPECT_EQ(boxes.shown[0].rfind(head, 0), 0u) << Narrow(boxes.shown[0]);
  EXPECT_NE(boxes.shown[0].find(L"CORBA::"), std::wstring::npos) << Narrow(boxes.shown[0]);
  // Only the server's item; the selection stays as it was.
  EXPECT_EQ(TreeView_GetCount(sheet.Tree()), 1u);
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"p2|*", L"p1|c2"}));
}

// The pop-up menu's answer: the command's number, heard with the menu's entries.
struct MenuAnswer {
  UINT command = 0;
  std::wstring heard;
  static int CALLBACK Answer(void* data, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
    auto* self = static_cast<MenuAnswer*>(data);
    if (std::wstring(kind) != L"menu") return -1;
    self->heard = request;
    swprintf(answer, size, L"%u", self->command);
    return 1;
  }
};

TEST_F(Selection, PopupCommandsActBelowThePackage) {
  OPGSelCompSheet sheet(L"appserver", L"admin", L"pw", 9000, &selection_, false);
  Open(sheet);
  HWND tree = sheet.Tree();
  MenuAnswer menu;
  KcSetDialogAnswerer(&MenuAnswer::Answer, &menu);
  auto command = [&](const std::wstring& path, UINT id) {
    HTREEITEM item = Find(tree, path);
    RECT text = {};
    TreeView_GetItemRect(tree, item, &text, TRUE);
    POINT at = {(text.left + text.right) / 2, (text.top + text.bottom) / 2};
    ClientToScreen(tree, &at);
    SetCursorPos(at.x, at.y);
    menu.command = id;
    NMHDR header = {tree, 943, static_cast<UINT>(NM_RCLICK)};
    SendMessageW(window_, WM_NOTIFY, 943, reinterpret_cast<LPARAM>(&header));
  };
  // "Check All" on a package not ticked: its components show ticked through it while the
  // package keeps its own tick, so an apply adds none of them.
  command(L"Packages/p1", 3001);
  EXPECT_NE(menu.heard.find(L"Check All In Package"), std::wstring::npos) << Narrow(menu.heard);
  EXPECT_EQ(KXGOCGDialog::TreeItemData(tree, Find(tree, L"Packages/p1/c1")), 24);
  EXPECT_EQ(KXGOPGTickOf(KXGOCGDialog::TreeItemData(tree, Find(tree, L"Packages/p1"))), 0);
  sheet.ApplySelection();
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"p2|*"}));
  // "Uncheck All" unticks them, the package's own tick aside.
  command(L"Packages/p2", 3002);
  EXPECT_EQ(KXGOCGDialog::TreeItemData(tree, Find(tree, L"Packages/p2/c3")), 4);
  // "Collapse Children" leaves the package itself open; "Expand Children" opens it.
  command(L"Packages/p2", 3004);
  EXPECT_TRUE(TreeView_GetItemState(tree, Find(tree, L"Packages/p2"), TVIS_EXPANDED) & TVIS_EXPANDED);
  // A component has no menu.
  menu.heard.clear();
  command(L"Packages/p1/c2", 3001);
  EXPECT_EQ(menu.heard, L"");
  KcSetDialogAnswerer(nullptr, nullptr);
}

}  // namespace

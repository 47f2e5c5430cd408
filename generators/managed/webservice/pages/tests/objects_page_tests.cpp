// kx_add_test: FOCUS
// The web-service sheet's Objects page as a user drives it in a sheet opened through
// KXGBaseProperties::Open, over a model made as a build makes it: the tree and the first
// object, implemented functions before inherited ones, the addresses as typed, the object
// image following the check boxes, message names kept by OK and dropped by Cancel, what an
// apply stores trimmed, the script target's layout and the page without objects.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "kxsystem.h"
#include "mg_module.h"
#include "pages/ws_objects_page.h"
#include "settings/ws_settings.h"
#include "ws_page_driver.h"

namespace {

using namespace wspagetest;

HTREEITEM Find(HWND tree, const wchar_t* name) {
  for (HTREEITEM root = TreeView_GetRoot(tree); root; root = TreeView_GetNextSibling(tree, root))
    for (HTREEITEM item = TreeView_GetChild(tree, root); item; item = TreeView_GetNextSibling(tree, item)) {
      wchar_t text[300] = {};
      TVITEMW data{};
      data.mask = TVIF_TEXT;
      data.hItem = item;
      data.pszText = text;
      data.cchTextMax = 300;
      TreeView_GetItem(tree, &data);
      if (std::wstring(text) == name) return item;
    }
  return nullptr;
}

// The list's rows as "MESSAGE|PROTOTYPE" (" *" after a checked one).
std::vector<std::wstring> Rows(HWND list) {
  std::vector<std::wstring> rows;
  for (int i = 0; i < ListView_GetItemCount(list); ++i) {
    wchar_t message[300] = {}, prototype[300] = {};
    ListView_GetItemText(list, i, 0, message, 300);
    ListView_GetItemText(list, i, 1, prototype, 300);
    rows.push_back(std::wstring(message) + L"|" + prototype + (ListView_GetCheckState(list, i) ? L" *" : L""));
  }
  return rows;
}

FuncInfo Function(const wchar_t* name, uint8_t inherited, uint8_t selected) {
  FuncInfo f;
  f.name = CKX_String(name);
  f.messageName = CKX_String(name);
  f.prototype = CKX_String((std::wstring(name) + L" ( )  returns long").c_str());
  f.returnType = CKX_String(L"long");
  f.inherited = inherited;
  f.selected = selected;
  return f;
}

// Two libraries, the second without a deployable object: n_a (of_inh inherited and selected,
// then of_own and of_two implemented) and n_b (of_b).
NVOsInfo* Model() {
  auto* model = new NVOsInfo;
  model->kxls.resize(2);
  KXLInfo& l = model->kxls[0];
  l.libraryName = CKX_String(L"C:\\Libs\\App.kxl");
  auto object = [&](const wchar_t* name, std::vector<FuncInfo> funcs) {
    NVOInfo o;
    o.name = CKX_String(name);
    o.webServiceName = CKX_String(name);
    o.targetNamespace = CKX_String(WS_DEFAULT_NAMESPACE);
    o.libraryName = l.libraryName;
    o.funcs = std::move(funcs);
    o.funcCount = static_cast<int32_t>(o.funcs.size());
    return o;
  };
  l.nvos.push_back(object(L"n_a", {Function(L"of_inh", 1, 1), Function(L"of_own", 0, 0), Function(L"of_two", 0, 0)}));
  l.nvos.push_back(object(L"n_b", {Function(L"of_b", 0, 0)}));
  for (NVOInfo& o : l.nvos) o.kxl = &l;
  l.nvoCount = 2;
  model->kxls[1].libraryName = CKX_String(L"C:\\Libs\\Empty.kxl");
  model->kxlCount = 2;
  return model;
}

class ObjectsPageTest : public SheetTest {
 protected:
  static void SetUpTestSuite() { StartHost(nullptr); }
  static void TearDownTestSuite() { StopHost(); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MakePainter());
    settings_.SetModel(Model());
    settings_.ServerName = CKX_String(L" srv ");
    settings_.VirtualDirectoryName = CKX_String(L"vd");
  }
  void TearDown() override {
    Close();
    DestroyWindow(painter_);
  }
  HWND Open() {
    page_ = SheetTest::Open({new NVOWebNVOSettingPage(&generator_, &settings_)});
    return page_;
  }
  // Selects the tree's object of that name as the user does.
  void Choose(const wchar_t* name) {
    HWND tree = GetDlgItem(page_, kWSObjTree);
    TreeView_SelectItem(tree, Find(tree, name));
    Pump();
  }
  // Begins editing the message name of the list's row and types the text into the editor.
  HWND EditMessage(int row, const wchar_t* text) {
    HWND list = GetDlgItem(page_, kWSObjFunctions);
    SetFocus(list);
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Pump();
    Click(page_, kWSObjChangeMessage);
    HWND editor = ListView_GetEditControl(list);
    EXPECT_NE(editor, nullptr);
    if (editor) SetWindowTextW(editor, text);
    Pump();
    return editor;
  }
  NVOInfo& Object(int index) { return settings_.nvoInfo->kxls[0].nvos[index]; }

  HWND page_ = nullptr;
};

TEST_F(ObjectsPageTest, ShowsTheTreeTheFirstObjectAndItsFunctions) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  // The library without objects is left out; n_a has a selected function, n_b none.
  EXPECT_EQ(Tree(GetDlgItem(page, kWSObjTree)),
            (std::vector<std::wstring>{L"App.kxl image=0", L"  n_a image=1 <", L"  n_b image=100"}));
  EXPECT_EQ(Text(page, kWSObjName), L"n_a");
  EXPECT_EQ(Text(page, kWSObjWebServiceName), L"n_a");
  EXPECT_EQ(Text(page, kWSObjNamespace), WS_DEFAULT_NAMESPACE);
  EXPECT_EQ(Text(page, kWSObjUrl), L"http://srv/vd/n_a.asmx");
  EXPECT_EQ(Text(page, kWSObjWsdl), L"http://srv/vd/n_a.asmx?WSDL");
  EXPECT_TRUE(Enabled(page, kWSObjRun));
  EXPECT_TRUE(Enabled(page, kWSObjViewWsdl));
  EXPECT_FALSE(Enabled(page, kWSObjChangeMessage));
  EXPECT_FALSE(Visible(page, kWSObjTypeBinding));
  EXPECT_FALSE(Visible(page, kWSObjNoObjects));
  // Implemented functions first, then the inherited one, each in the object's order.
  HWND list = GetDlgItem(page, kWSObjFunctions);
  EXPECT_EQ(Rows(list),
            (std::vector<std::wstring>{L"of_own|of_own ( )  returns long", L"of_two|of_two ( )  returns long",
                                       L"of_inh|of_inh ( )  returns long *"}));
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = 2;
  ListView_GetItem(list, &item);
  LVITEMW own{};
  own.mask = LVIF_IMAGE;
  ListView_GetItem(list, &own);
  EXPECT_EQ(item.iImage, own.iImage + 1);  // the inherited one shows no icon
  EXPECT_EQ(settings_.nvoInfo->currentNVO, &Object(0));
  EXPECT_EQ(host_.changes, 0);
}

TEST_F(ObjectsPageTest, TheObjectImageFollowsTheCheckBoxes) {
  HWND page = Open();
  Choose(L"n_b");
  EXPECT_EQ(Text(page, kWSObjName), L"n_b");
  HWND list = GetDlgItem(page, kWSObjFunctions);
  HWND tree = GetDlgItem(page, kWSObjTree);
  Check(list, 0, true);
  EXPECT_EQ(Tree(tree)[2], L"  n_b image=1 <");
  EXPECT_EQ(Object(1).funcs[0].editSelected, 1);
  EXPECT_EQ(Object(1).funcs[0].selected, 0);  // committed only by an apply
  EXPECT_GT(host_.changes, 0);
  Check(list, 0, false);
  EXPECT_EQ(Tree(tree)[2], L"  n_b image=100 <");
  // Select All and Unselect All set every box; the model's working copies follow.
  Choose(L"n_a");
  Click(page, kWSObjSelectAll);
  EXPECT_EQ(Rows(list)[0].back(), L'*');
  EXPECT_EQ(Object(0).funcs[1].editSelected, 1);
  Click(page, kWSObjUnselectAll);
  EXPECT_EQ(Tree(tree)[1], L"  n_a image=100 <");
  for (const FuncInfo& f : Object(0).funcs) EXPECT_EQ(f.editSelected, 0);
  ASSERT_TRUE(Apply());
  for (const FuncInfo& f : Object(0).funcs) EXPECT_EQ(f.selected, 0);
  EXPECT_EQ(CountNVOsWithSelection(settings_.nvoInfo), 0);
}

// The preview shows the name as typed; an apply stores it trimmed, also for an object the
// user left before applying.
TEST_F(ObjectsPageTest, NamesAreStoredTrimmedWhileThePreviewShowsThemAsTyped) {
  HWND page = Open();
  SetDlgItemTextW(page, kWSObjWebServiceName, L"  Svc  ");
  SetDlgItemTextW(page, kWSObjNamespace, L" urn:x ");
  Pump();
  EXPECT_EQ(Text(page, kWSObjUrl), L"http://srv/vd/  Svc  .asmx");
  EXPECT_EQ(Text(page, kWSObjWsdl), L"http://srv/vd/  Svc  .asmx?WSDL");
  Choose(L"n_b");
  EXPECT_EQ(Of(Object(0).editWebServiceName), L"  Svc  ");
  EXPECT_EQ(Text(page, kWSObjUrl), L"http://srv/vd/n_b.asmx");
  Choose(L"n_a");
  EXPECT_EQ(Text(page, kWSObjWebServiceName), L"  Svc  ");
  ASSERT_TRUE(Apply());
  EXPECT_EQ(Of(Object(0).webServiceName), L"Svc");
  EXPECT_EQ(Of(Object(0).targetNamespace), L"urn:x");
  EXPECT_EQ(Of(Object(1).webServiceName), L"n_b");
}

// A message name edited and kept by OK (the sheet leaves the page first); Cancel while the
// editor is open drops it.
TEST_F(ObjectsPageTest, MessageNamesKeptByOkAndDroppedByCancel) {
  HWND page = Open();
  ASSERT_NE(EditMessage(0, L"  Add  "), nullptr);
  SendMessageW(sheetWindow_, PSM_PRESSBUTTON, PSBTN_OK, 0);
  Pump();
  EXPECT_EQ(Of(Object(0).funcs[1].editMessageName), L"  Add  ");
  EXPECT_EQ(Of(Object(0).funcs[1].messageName), L"Add");

  page = Open();
  EXPECT_EQ(Rows(GetDlgItem(page, kWSObjFunctions))[0], L"Add|of_own ( )  returns long");
  ASSERT_NE(EditMessage(0, L"Dropped"), nullptr);
  SendMessageW(sheetWindow_, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  Pump();
  EXPECT_EQ(Of(Object(0).funcs[1].editMessageName), L"Add");
  EXPECT_EQ(Of(Object(0).funcs[1].messageName), L"Add");
  // Opened again, the working copies start from the committed values.
  page = Open();
  EXPECT_EQ(Rows(GetDlgItem(page, kWSObjFunctions))[0], L"Add|of_own ( )  returns long");
}

TEST_F(ObjectsPageTest, ASetupPackageHasNoServerToRunOn) {
  settings_.BuildSetupFile = 1;
  HWND page = Open();
  EXPECT_EQ(Text(page, kWSObjUrl), L"http://<WebServerName>/vd/n_a.asmx");
  EXPECT_FALSE(Enabled(page, kWSObjRun));
  EXPECT_FALSE(Enabled(page, kWSObjViewWsdl));
}

// Target kind 9: no addresses; the function list takes their place.
TEST_F(ObjectsPageTest, AScriptTargetHidesTheAddresses) {
  settings_.targetKind = kWSTargetKindScript;
  HWND page = Open();
  for (UINT id : {kWSObjUrlLabel, kWSObjUrl, kWSObjWsdlLabel, kWSObjWsdl, kWSObjRun, kWSObjViewWsdl})
    EXPECT_FALSE(Visible(page, static_cast<int>(id))) << id;
  auto box = [page](UINT id) {
    RECT r{};
    GetWindowRect(GetDlgItem(page, id), &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  const RECT list = box(kWSObjFunctions);
  EXPECT_EQ(list.top, box(kWSObjUrlLabel).top);
  EXPECT_EQ(list.right, box(kWSObjChangeMessage).left - 8);
  EXPECT_EQ(list.bottom, box(kWSObjNote).top - 5);
  EXPECT_TRUE(Visible(page, kWSObjFunctions));
}

TEST_F(ObjectsPageTest, WithoutObjectsThePageExplains) {
  settings_.SetModel(new NVOsInfo);
  HWND page = Open();
  for (UINT id : {kWSObjTree, kWSObjFunctions, kWSObjWebServiceName, kWSObjNote, kWSObjRun, kWSObjSelectAll})
    EXPECT_FALSE(Visible(page, static_cast<int>(id))) << id;
  EXPECT_TRUE(Visible(page, kWSObjNoObjects));
  const std::wstring text = Text(page, kWSObjNoObjects);
  EXPECT_EQ(text.rfind(L"The target has no custom class user objects that can be deployed as Web services. \n\n", 0),
            0u);
  EXPECT_NE(text.find(L"1. Property \"AutoInstantiate\" must be false.\n\n2. There must be at least one public"),
            std::wstring::npos);
  ASSERT_TRUE(Apply());
}

}  // namespace

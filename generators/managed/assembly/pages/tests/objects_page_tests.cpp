// kx_add_test: FOCUS
// The .NET assembly sheet's Objects page as a user drives it in a sheet opened through
// KXGBaseProperties::Open, over a model of two libraries: the tree and the first object,
// implemented functions before inherited ones, the object image following the check boxes,
// descriptions shown as typed and stored escaped, the in-place description editor's keys,
// method names kept by OK and dropped by Cancel while the sheet stays open once, names stored
// trimmed, and the page without objects.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "kxsystem.h"
#include "mg_module.h"
#include "model/as_model.h"
#include "pages/as_objects_page.h"
#include "settings/as_settings.h"
#include "tests/mg_page_driver.h"

namespace {

using namespace mgpagetest;

HTREEITEM Find(HWND tree, const wchar_t* name) {
  for (HTREEITEM root = TreeView_GetRoot(tree); root; root = TreeView_GetNextSibling(tree, root)) {
    for (HTREEITEM item = root; item;
         item = item == root ? TreeView_GetChild(tree, root) : TreeView_GetNextSibling(tree, item)) {
      wchar_t text[300] = {};
      TVITEMW data{};
      data.mask = TVIF_TEXT;
      data.hItem = item;
      data.pszText = text;
      data.cchTextMax = 300;
      TreeView_GetItem(tree, &data);
      if (std::wstring(text) == name) return item;
    }
  }
  return nullptr;
}

// The list's rows as "NAME|DESCRIPTION|PROTOTYPE" (" *" after a checked one).
std::vector<std::wstring> Rows(HWND list) {
  std::vector<std::wstring> rows;
  for (int i = 0; i < ListView_GetItemCount(list); ++i) {
    std::wstring row;
    for (int column = 0; column < 3; ++column) {
      wchar_t text[600] = {};
      ListView_GetItemText(list, i, column, text, 600);
      row += (column ? L"|" : L"") + std::wstring(text);
    }
    rows.push_back(row + (ListView_GetCheckState(list, i) ? L" *" : L""));
  }
  return rows;
}
std::vector<std::wstring> Columns(HWND list) {
  std::vector<std::wstring> names;
  for (int i = 0; i < 3; ++i) {
    wchar_t text[100] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = text;
    column.cchTextMax = 100;
    if (ListView_GetColumn(list, i, &column)) names.push_back(text);
  }
  return names;
}

FuncInfo Function(const wchar_t* name, uint8_t inherited, uint8_t selected, const wchar_t* description = L"") {
  FuncInfo f;
  f.name = CKX_String(name);
  f.messageName = CKX_String(name);
  f.prototype = CKX_String((std::wstring(name) + L" ( )  returns long").c_str());
  f.returnType = CKX_String(L"long");
  f.description = CKX_String(description);
  f.inherited = inherited;
  f.selected = selected;
  return f;
}

// Two libraries, the second without objects: n_a (of_inh inherited and selected, then of_own
// with a stored two-line description and of_two) and n_b (of_b).
NVOsInfo* Model() {
  auto* model = new NVOsInfo;
  model->kxls.resize(2);
  KXLInfo& l = model->kxls[0];
  l.libraryName = CKX_String(L"C:\\Libs\\App.kxl");
  auto object = [&](const wchar_t* name, std::vector<FuncInfo> funcs) {
    NVOInfo o;
    o.name = CKX_String(name);
    o.className = CKX_String(name);
    o.funcs = std::move(funcs);
    o.funcCount = static_cast<int32_t>(o.funcs.size());
    return o;
  };
  l.nvos.push_back(object(
      L"n_a", {Function(L"of_inh", 1, 1), Function(L"of_own", 0, 0, L"adds\\2a\\1b"), Function(L"of_two", 0, 0)}));
  l.nvos.push_back(object(L"n_b", {Function(L"of_b", 0, 0)}));
  for (NVOInfo& o : l.nvos) {
    o.kxl = &l;
    for (FuncInfo& f : o.funcs) f.nvo = &o;
  }
  l.nvoCount = 2;
  model->kxls[1].libraryName = CKX_String(L"C:\\Libs\\Types.kxl");
  model->kxls[1].structureNames.insert(L"s_point");
  model->kxlCount = 2;
  return model;
}

class ObjectsPageTest : public SheetTestBase {
 protected:
  static void SetUpTestSuite() { StartHost(nullptr); }
  static void TearDownTestSuite() { StopHost(); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MakePainter());
    settings_.SetModel(Model());
    settings_.Namespace = CKX_String(L"Sales");
  }
  void TearDown() override {
    Close();
    DestroyWindow(painter_);
  }
  HWND Open() {
    page_ = SheetTestBase::Open({new NVOAssNVOSettingPage(&generator_, &settings_)});
    return page_;
  }
  HWND List() { return GetDlgItem(page_, AS_OBJ_FUNCTIONS); }
  // Selects the tree's object of that name as the user does.
  void Choose(const wchar_t* name) {
    HWND tree = GetDlgItem(page_, AS_OBJ_TREE);
    TreeView_SelectItem(tree, Find(tree, name));
    Pump();
  }
  // Selects the list's row and gives the list the focus, which enables the two buttons.
  void SelectRow(int row) {
    Select(List(), row);
    SetFocus(GetDlgItem(page_, AS_OBJ_TREE));
    SetFocus(List());
    Pump();
  }
  // Begins editing the method name of the row and types the text into the editor.
  HWND EditName(int row, const wchar_t* text) {
    SelectRow(row);
    Click(page_, AS_OBJ_CHANGE_NAME);
    HWND editor = ListView_GetEditControl(List());
    EXPECT_NE(editor, nullptr);
    if (editor) SetWindowTextW(editor, text);
    Pump();
    return editor;
  }
  // Begins the in-place description edit of the row and types the text.
  HWND EditDescription(int row, const wchar_t* text) {
    SelectRow(row);
    Click(page_, AS_OBJ_CHANGE_DESCRIPTION);
    HWND editor = GetDlgItem(page_, AS_OBJ_FUNCTION_DESCRIPTION);
    EXPECT_TRUE(Visible(page_, AS_OBJ_FUNCTION_DESCRIPTION));
    EXPECT_EQ(GetFocus(), editor);
    SetWindowTextW(editor, text);
    Pump();
    return editor;
  }
  void Key(HWND window, UINT key) {
    SendMessageW(window, WM_KEYUP, key, 0);
    Pump();
  }
  // Whether the modeless sheet is still open (a sheet that ended has no current page).
  bool SheetOpen() { return SendMessageW(sheetWindow_, PSM_GETCURRENTPAGEHWND, 0, 0) != 0; }
  void Press(int button) {
    SendMessageW(sheetWindow_, PSM_PRESSBUTTON, button, 0);
    Pump();
  }
  NVOInfo& Object(int index) { return settings_.nvoInfo->kxls[0].nvos[index]; }

  NVOAssSettings settings_;
  HWND page_ = nullptr;
};

TEST_F(ObjectsPageTest, ShowsTheTreeTheFirstObjectAndItsFunctions) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Tree(GetDlgItem(page, AS_OBJ_TREE)), (std::vector<std::wstring>{L"App.kxl image=0", L"  n_a image=1 <",
                                                                            L"  n_b image=100", L"Types.kxl image=0"}));
  EXPECT_EQ(Text(page, AS_OBJ_NAME), L"n_a");
  EXPECT_EQ(Text(page, AS_OBJ_CLASS_NAME), L"n_a");
  EXPECT_EQ(Text(page, AS_OBJ_NAMESPACE), L"Sales");
  EXPECT_EQ(Columns(List()), (std::vector<std::wstring>{L"Method Name", L"Description", L"Function Prototype"}));
  // Implemented functions first, then the inherited one; descriptions shown as typed.
  EXPECT_EQ(Rows(List()),
            (std::vector<std::wstring>{L"of_own|adds\r\na|b|of_own ( )  returns long",
                                       L"of_two||of_two ( )  returns long", L"of_inh||of_inh ( )  returns long *"}));
  for (UINT id : {AS_OBJ_CLASS_NAME, AS_OBJ_FUNCTIONS, AS_OBJ_DESCRIPTION, AS_OBJ_SELECT_ALL})
    EXPECT_TRUE(Enabled(page, static_cast<int>(id))) << id;
  EXPECT_FALSE(Enabled(page, AS_OBJ_CHANGE_NAME));
  EXPECT_FALSE(Visible(page, AS_OBJ_FUNCTION_DESCRIPTION));
  EXPECT_FALSE(Visible(page, AS_OBJ_NO_OBJECTS));
  EXPECT_EQ(settings_.nvoInfo->currentNVO, &Object(0));
  EXPECT_EQ(host_.changes, 0);
  // A library item disables the object's controls and keeps the object shown last.
  TreeView_SelectItem(GetDlgItem(page, AS_OBJ_TREE), TreeView_GetRoot(GetDlgItem(page, AS_OBJ_TREE)));
  Pump();
  EXPECT_FALSE(Enabled(page, AS_OBJ_CLASS_NAME));
  EXPECT_EQ(Text(page, AS_OBJ_NAME), L"n_a");
  EXPECT_EQ(settings_.nvoInfo->currentNVO, &Object(0));
}

TEST_F(ObjectsPageTest, TheObjectImageFollowsTheCheckBoxes) {
  HWND page = Open();
  HWND tree = GetDlgItem(page, AS_OBJ_TREE);
  // Unchecking the last checked function removes the image at once and marks the project.
  Check(List(), 2, false);
  EXPECT_EQ(Tree(tree)[1], L"  n_a image=100 <");
  EXPECT_EQ(Object(0).funcs[0].editSelected, 0);
  EXPECT_EQ(Object(0).funcs[0].selected, 1);  // committed only by an apply
  EXPECT_GT(host_.changes, 0);
  Choose(L"n_b");
  Click(page, AS_OBJ_SELECT_ALL);
  EXPECT_EQ(Tree(tree)[2], L"  n_b image=1 <");
  Click(page, AS_OBJ_UNSELECT_ALL);
  EXPECT_EQ(Tree(tree)[2], L"  n_b image=100 <");
  Click(page, AS_OBJ_SELECT_ALL);
  ASSERT_TRUE(Apply());
  EXPECT_EQ(Object(1).funcs[0].selected, 1);
  EXPECT_EQ(Object(0).funcs[0].selected, 0);
}

TEST_F(ObjectsPageTest, AnObjectsDescriptionIsShownAsTypedAndStoredEscaped) {
  HWND page = Open();
  Type(page, AS_OBJ_DESCRIPTION, L"first line\r\nsecond | part\\end");
  Type(page, AS_OBJ_CLASS_NAME, L"  SalesOrder  ");
  Choose(L"n_b");
  EXPECT_EQ(Of(Object(0).editClassName), L"  SalesOrder  ");
  ASSERT_TRUE(Apply());
  EXPECT_EQ(Of(Object(0).description), AsEscapeDescription(L"first line\r\nsecond | part\\end"));
  EXPECT_EQ(Of(Object(0).description).find_first_of(L"|\r\n"), std::wstring::npos);
  EXPECT_EQ(Of(Object(0).className), L"SalesOrder");
  EXPECT_EQ(Of(Object(0).editClassName), L"  SalesOrder  ");  // the working copy keeps the blanks
  page = Open();
  EXPECT_EQ(Text(page, AS_OBJ_DESCRIPTION), L"first line\r\nsecond | part\\end");
  EXPECT_EQ(Text(page, AS_OBJ_CLASS_NAME), L"SalesOrder");
}

// The edits take no more than is stored: what the user sees typed is what the model keeps.
TEST_F(ObjectsPageTest, TypedTextsAreKeptWholeAsShown) {
  HWND page = Open();
  for (UINT id : {AS_OBJ_DESCRIPTION, AS_OBJ_CLASS_NAME}) {
    HWND edit = GetDlgItem(page, static_cast<int>(id));
    SetWindowTextW(edit, L"");
    for (int i = 0; i < 600; ++i) SendMessageW(edit, WM_CHAR, L'a' + i % 26, 0);
    Pump();
  }
  const std::wstring description = Text(page, AS_OBJ_DESCRIPTION), name = Text(page, AS_OBJ_CLASS_NAME);
  EXPECT_EQ(description.size(), 500u);
  Choose(L"n_b");
  EXPECT_EQ(Of(Object(0).editDescription), description);
  EXPECT_EQ(Of(Object(0).editClassName), name);
  Choose(L"n_a");
  EXPECT_EQ(Text(page, AS_OBJ_DESCRIPTION), description);
}

TEST_F(ObjectsPageTest, TheDescriptionEditorDropsOnEscapeAndMovesOnTheArrows) {
  HWND page = Open();
  HWND editor = EditDescription(0, L"dropped");
  EXPECT_EQ(Text(page, AS_OBJ_FUNCTION_DESCRIPTION), L"dropped");
  Key(editor, VK_ESCAPE);
  EXPECT_FALSE(Visible(page, AS_OBJ_FUNCTION_DESCRIPTION));
  EXPECT_EQ(Of(Object(0).funcs[1].editDescription), L"adds\\2a\\1b");
  EXPECT_EQ(Rows(List())[0], L"of_own|adds\r\na|b|of_own ( )  returns long");
  // The editor opens with the shown text; the down arrow stores it and moves on.
  editor = EditDescription(0, L"x|y");
  Key(editor, VK_DOWN);
  EXPECT_EQ(Of(Object(0).funcs[1].editDescription), L"x\\1y");
  EXPECT_EQ(Rows(List())[0], L"of_own|x|y|of_own ( )  returns long");
  EXPECT_TRUE(Visible(page, AS_OBJ_FUNCTION_DESCRIPTION));
  EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_SELECTED), 1);
  SetWindowTextW(editor, L"two");
  Key(editor, VK_UP);
  EXPECT_EQ(Of(Object(0).funcs[2].editDescription), L"two");
  EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_SELECTED), 0);
  // Up on the first row does nothing; leaving the editor ends it.
  Key(editor, VK_UP);
  EXPECT_TRUE(Visible(page, AS_OBJ_FUNCTION_DESCRIPTION));
  SetFocus(GetDlgItem(page, AS_OBJ_TREE));
  Pump();
  EXPECT_FALSE(Visible(page, AS_OBJ_FUNCTION_DESCRIPTION));
  ASSERT_TRUE(Apply());
  EXPECT_EQ(Of(Object(0).funcs[1].description), L"x\\1y");
  EXPECT_EQ(Of(Object(0).funcs[2].description), L"two");
}

// OK while a method name is edited ends the edit and leaves the sheet open; a second OK
// applies and closes it. Cancel during an edit drops the name and also leaves it open once.
TEST_F(ObjectsPageTest, MethodNamesKeptByOkAndDroppedByCancelWithTheSheetOpenOnce) {
  Open();
  ASSERT_NE(EditName(0, L"  Add  "), nullptr);
  Press(PSBTN_OK);
  EXPECT_TRUE(SheetOpen());
  EXPECT_EQ(ListView_GetEditControl(List()), nullptr);
  EXPECT_EQ(Of(Object(0).funcs[1].editMessageName), L"  Add  ");
  EXPECT_EQ(Of(Object(0).funcs[1].messageName), L"of_own");
  Press(PSBTN_OK);
  EXPECT_FALSE(SheetOpen());
  EXPECT_EQ(Of(Object(0).funcs[1].messageName), L"Add");

  Open();
  EXPECT_EQ(Rows(List())[0].substr(0, 4), L"Add|");
  ASSERT_NE(EditName(0, L"Dropped"), nullptr);
  Press(PSBTN_CANCEL);
  EXPECT_TRUE(SheetOpen());
  EXPECT_EQ(Of(Object(0).funcs[1].editMessageName), L"Add");
  EXPECT_EQ(Rows(List())[0].substr(0, 4), L"Add|");
  Press(PSBTN_CANCEL);
  EXPECT_FALSE(SheetOpen());
  EXPECT_EQ(Of(Object(0).funcs[1].messageName), L"Add");
}

TEST_F(ObjectsPageTest, WithoutObjectsThePageShowsOnlyItsMessage) {
  auto* model = new NVOsInfo;
  model->kxls.resize(1);
  model->kxls[0].libraryName = CKX_String(L"C:\\Libs\\Types.kxl");
  model->kxlCount = 1;
  settings_.SetModel(model);
  HWND page = Open();
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    EXPECT_EQ(IsWindowVisible(child) != FALSE, GetDlgCtrlID(child) == AS_OBJ_NO_OBJECTS) << GetDlgCtrlID(child);
  const std::wstring text = Text(page, AS_OBJ_NO_OBJECTS);
  EXPECT_EQ(text.rfind(L"The target has no custom class user objects that can be deployed in a .NET Assembly.\n\n", 0),
            0u);
  EXPECT_NE(text.find(L"1. Property \"AutoInstantiate\" must be false.\n\n2. There must be at least one public"),
            std::wstring::npos);
  RECT box{};
  GetWindowRect(GetDlgItem(page, AS_OBJ_NO_OBJECTS), &box);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&box), 2);
  EXPECT_EQ(box.left, 12);
  EXPECT_EQ(box.top, 12);
  ASSERT_TRUE(Apply());
}

}  // namespace

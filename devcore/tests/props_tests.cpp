// kx_add_test: FOCUS
// Property rows through the list's export, with an owner of the test's: picture rows of
// one combination of kinds share one sorted stock list through the host's object cache,
// and a grid whose owner sets its value from inside the grid's own change notice takes
// that value once the notice has returned.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "kxdevcore/kxdevcore_props.h"
#include "kxsupport/messages.h"
#include "kxsystem.h"

namespace {

// {2D4CD0F9-5375-11D4-81C5-00C04F7947B4}: the key of the icons' sorted list.
constexpr GUID kIconsKey = {0x2D4CD0F9, 0x5375, 0x11D4, {0x81, 0xC5, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xB4}};

struct Text {
  IKcString* object = nullptr;
  explicit Text(const wchar_t* text) { KcStringCreate(text, &object); }
  ~Text() {
    if (object) object->Release();
  }
};

std::wstring Of(IKcString* object) {
  const wchar_t* text = nullptr;
  if (!object || FAILED(object->GetText(&text)) || !text) return L"";
  return text;
}

class Owner final : public IKX_PropertyCallBack {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnPropertyChanged(IKX_Property* row) override {
    ++changes;
    if (onChanged) onChanged(row);
    return S_OK;
  }
  STDMETHODIMP OnPropertyCommand(IKX_Property*, int, KX_PropertyCommand*) override { return S_OK; }
  STDMETHODIMP OnPropertyFocus(IKX_Property*) override { return S_OK; }
  STDMETHODIMP EditExpression(IKX_Property*) override { return S_OK; }
  STDMETHODIMP GetExpression(IKX_Property*, IUnknown** expression) override {
    *expression = nullptr;
    return 1;
  }
  std::function<void(IKX_Property*)> onChanged;
  int changes = 0;
};

class PropsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(KxsHostCreate(0), nullptr);
    frame_ = CreateWindowExW(0, L"STATIC", L"props", WS_OVERLAPPEDWINDOW, 0, 0, 320, 440, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(frame_);
    KxsHostDestroy();
  }

  IKX_PropertyList* NewList() {
    IKX_PropertyList* list = nullptr;
    EXPECT_EQ(KX_CreatePropertyList(nullptr, frame_, 0, 0, 300, 400, &list), S_OK);
    if (list) list->SetCallBack(&owner_);
    return list;
  }

  static ISyObjectCache* Cache() {
    ISyServiceProvider* host = SyGetWorkspace();
    ISyObjectCache* cache = nullptr;
    if (host) {
      host->QueryService(IID_ISyObjectCache, reinterpret_cast<void**>(&cache));
      host->Release();
    }
    return cache;
  }

  HWND frame_ = nullptr;
  Owner owner_;
};

TEST_F(PropsTest, PictureRowsShareTheCachedList) {
  ISyObjectCache* cache = Cache();
  ASSERT_NE(cache, nullptr);
  cache->Clear();
  IKX_PropertyList* first = NewList();
  IKX_PropertyList* second = NewList();
  ASSERT_TRUE(first && second);
  Text name(L"icon"), icons(L"Style=Picture\tUI=I"), both(L"Style=Picture\tUI=BI");
  IUnknown* kept = nullptr;
  EXPECT_EQ(cache->Lookup(kIconsKey, &kept), S_FALSE);
  ASSERT_EQ(first->AddProperty(name.object, icons.object, nullptr), S_OK);
  ASSERT_EQ(cache->Lookup(kIconsKey, &kept), S_OK);
  ASSERT_NE(kept, nullptr);
  // The second list's row finds the list the first one stored: the same object stays.
  ASSERT_EQ(second->AddProperty(name.object, icons.object, nullptr), S_OK);
  IUnknown* again = nullptr;
  ASSERT_EQ(cache->Lookup(kIconsKey, &again), S_OK);
  EXPECT_EQ(again, kept);
  again->Release();
  kept->Release();
  // Another combination of kinds keeps a list of its own.
  Text other(L"both");
  ASSERT_EQ(second->AddProperty(other.object, both.object, nullptr), S_OK);
  constexpr GUID kBitmapsIconsKey = {0x2D4CD0FB, 0x5375, 0x11D4, {0x81, 0xC5, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xB4}};
  EXPECT_EQ(cache->Lookup(kBitmapsIconsKey, &kept), S_OK);
  if (kept) kept->Release();
  first->Release();
  second->Release();
  cache->Clear();
  cache->Release();
}

TEST_F(PropsTest, GridValueSetFromItsOwnNoticeFollowsIt) {
  IKX_PropertyList* list = NewList();
  ASSERT_NE(list, nullptr);
  Text name(L"g"), description(L"Style=Grid\tValues=pipe");
  IKX_Property* grid = nullptr;
  ASSERT_EQ(list->AddProperty(name.object, description.object, &grid), S_OK);
  ASSERT_NE(grid, nullptr);
  std::wstring seenInNotice;
  owner_.onChanged = [&](IKX_Property* row) {
    IKcString* now = nullptr;
    row->GetValueAsString(&now);
    seenInNotice = Of(now);
    if (now) now->Release();
    Text replaced(L"x|y");
    row->SetValueAsString(replaced.object);
    // Still the cells of the notice while it runs.
    row->GetValueAsString(&now);
    EXPECT_EQ(Of(now), seenInNotice);
    if (now) now->Release();
  };
  // Type into the live cell editor and commit it.
  IKX_PropertyControl* control = nullptr;
  ASSERT_EQ(grid->QueryInterface(IID_IKX_PropertyControl, reinterpret_cast<void**>(&control)), S_OK);
  HWND window = nullptr;
  control->GetLastWindow(&window);
  control->Release();
  HWND edit = FindWindowExW(window, nullptr, L"edit", nullptr);
  ASSERT_NE(edit, nullptr);
  for (wchar_t c : std::wstring(L"abc")) SendMessageW(edit, WM_CHAR, c, 1);
  EXPECT_EQ(grid->Commit(), S_OK);
  kxsupport::PumpMessages();
  EXPECT_EQ(owner_.changes, 1);
  EXPECT_EQ(seenInNotice, L"abc");
  IKcString* value = nullptr;
  ASSERT_EQ(grid->GetValueAsString(&value), S_OK);
  EXPECT_EQ(Of(value), L"x|y");
  value->Release();
  owner_.onChanged = nullptr;
  grid->Release();
  list->Release();
}

// A grid row taken out of the list while its cell editor has the focus, and then let go:
// the editor that goes hands the focus to the grid being destroyed, and the list, which
// still has other rows, neither revives nor frees the grid again; the other row keeps
// its value and the list its rows.
TEST_F(PropsTest, GridLetGoWhileEditingLeavesTheListWhole) {
  ShowWindow(frame_, SW_SHOW);
  IKX_PropertyList* list = NewList();
  ASSERT_NE(list, nullptr);
  Text textName(L"t"), textDescription(L"Style=EditText"), gridName(L"g"), gridDescription(L"Style=Grid\tValues=pipe");
  IKX_Property* text = nullptr;
  IKX_Property* grid = nullptr;
  ASSERT_EQ(list->AddProperty(textName.object, textDescription.object, &text), S_OK);
  ASSERT_EQ(list->AddProperty(gridName.object, gridDescription.object, &grid), S_OK);
  Text value(L"kept");
  ASSERT_EQ(text->SetValueAsString(value.object), S_OK);
  IKX_PropertyControl* control = nullptr;
  ASSERT_EQ(grid->QueryInterface(IID_IKX_PropertyControl, reinterpret_cast<void**>(&control)), S_OK);
  HWND window = nullptr;
  control->GetLastWindow(&window);
  control->Release();
  HWND edit = FindWindowExW(window, nullptr, L"edit", nullptr);
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(list->RemoveProperty(grid, 1), S_OK);
  grid->Release();
  kxsupport::PumpMessages();
  IKX_Property* found = nullptr;
  EXPECT_EQ(list->FindProperty(gridName.object, &found), E_FAIL);
  ASSERT_EQ(list->FindProperty(textName.object, &found), S_OK);
  EXPECT_EQ(found, text);
  IKcString* read = nullptr;
  ASSERT_EQ(found->GetValueAsString(&read), S_OK);
  EXPECT_EQ(Of(read), L"kept");
  read->Release();
  found->Release();
  text->Release();
  list->Release();
}

// A row removed from the middle of a page: the row below it takes its place and every row
// further down moves up by as much, so no two rows cover each other.
// The top of the window a row shows its value in, on the screen; -1 without one.
int RowTop(IKX_Property* row) {
  IKX_PropertyControl* control = nullptr;
  if (!row || FAILED(row->QueryInterface(IID_IKX_PropertyControl, reinterpret_cast<void**>(&control))) || !control)
    return -1;
  HWND window = nullptr;
  control->GetLastWindow(&window);
  control->Release();
  RECT box = {};
  return window && GetWindowRect(window, &box) ? static_cast<int>(box.top) : -1;
}

TEST_F(PropsTest, RowsBelowARemovedRowMoveUpIntoItsPlace) {
  ShowWindow(frame_, SW_SHOW);
  IKX_PropertyList* list = NewList();
  ASSERT_NE(list, nullptr);
  Text description(L"Style=EditText");
  const wchar_t* const names[] = {L"first", L"second", L"third", L"fourth", L"fifth"};
  std::vector<IKX_Property*> rows;
  for (const wchar_t* name : names) {
    Text named(name);
    IKX_Property* row = nullptr;
    ASSERT_EQ(list->AddProperty(named.object, description.object, &row), S_OK) << name;
    rows.push_back(row);
  }
  std::vector<int> before;
  for (IKX_Property* row : rows) before.push_back(RowTop(row));
  for (size_t i = 1; i < before.size(); ++i) ASSERT_GT(before[i], before[i - 1]) << i;
  ASSERT_EQ(list->RemoveProperty(rows[1], 1), S_OK);
  kxsupport::PumpMessages();
  EXPECT_EQ(RowTop(rows[0]), before[0]);
  EXPECT_EQ(RowTop(rows[2]), before[1]);
  for (size_t i = 3; i < rows.size(); ++i) EXPECT_EQ(RowTop(rows[i]), before[i] - (before[2] - before[1])) << i;
  for (IKX_Property* row : rows) row->Release();
  list->Release();
}

// With drawing off, the first row taken out and a row of another height put in its place:
// when drawing is on again every row stands right below the one before it, as a list
// built with the new row would place them.
TEST_F(PropsTest, ARowReplacedWhileDrawingIsOffLeavesTheRowsInOrder) {
  ShowWindow(frame_, SW_SHOW);
  const wchar_t* const names[] = {L"first", L"second", L"third"};
  const auto build = [&](IKX_PropertyList* list, const wchar_t* firstStyle, std::vector<IKX_Property*>* rows) {
    for (const wchar_t* name : names) {
      const std::wstring text = name == names[0] ? std::wstring(L"Order=1\tStyle=") + firstStyle : L"Style=EditText";
      Text named(name), description(text.c_str());
      IKX_Property* row = nullptr;
      ASSERT_EQ(list->AddProperty(named.object, description.object, &row), S_OK);
      rows->push_back(row);
    }
  };
  IKX_PropertyList* expected = NewList();
  ASSERT_NE(expected, nullptr);
  std::vector<IKX_Property*> built;
  build(expected, L"StaticText", &built);
  std::vector<int> tops;
  for (IKX_Property* row : built) tops.push_back(RowTop(row));
  for (IKX_Property* row : built) row->Release();
  expected->Release();

  IKX_PropertyList* list = NewList();
  ASSERT_NE(list, nullptr);
  std::vector<IKX_Property*> rows;
  build(list, L"EditText\tMultiLine=true", &rows);
  ASSERT_EQ(list->SetRedraw(0), S_OK);
  ASSERT_EQ(list->RemoveProperty(rows[0], 1), S_OK);
  rows[0]->Release();
  Text named(names[0]), description(L"Order=1\tStyle=StaticText");
  ASSERT_EQ(list->AddProperty(named.object, description.object, &rows[0]), S_OK);
  ASSERT_EQ(list->SetRedraw(1), S_OK);
  kxsupport::PumpMessages();
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(RowTop(rows[i]), tops[i]) << i;
  for (IKX_Property* row : rows) row->Release();
  list->Release();
}

// The window a row shows its value in; null without one.
HWND FieldOf(IKX_Property* row) {
  IKX_PropertyControl* control = nullptr;
  if (!row || FAILED(row->QueryInterface(IID_IKX_PropertyControl, reinterpret_cast<void**>(&control))) || !control)
    return nullptr;
  HWND window = nullptr;
  control->GetLastWindow(&window);
  control->Release();
  return window;
}

// A row taken out while drawing is off, and a row of its name and description put in its
// place later, shows in the windows the first one had: nothing it held before (value,
// disabled state) is left, the rows stand where the list first placed them (a drop-down
// below, moved again, with its list as tall as when it was first moved), and its field's
// notices reach the owner. A row whose field has the focus leaves with its windows, and
// one its caller still holds is not handed out again.
TEST_F(PropsTest, ARowPutBackInItsPlaceShowsInTheWindowsItHad) {
  ShowWindow(frame_, SW_SHOW);
  const wchar_t* const edit = L"Order=1\tStyle=EditText";
  const wchar_t* const text = L"Order=1\tStyle=StaticText";
  IKX_PropertyList* list = NewList();
  ASSERT_NE(list, nullptr);
  std::vector<IKX_Property*> rows;
  for (const wchar_t* name : {L"first", L"second", L"third"}) {
    Text named(name), description(rows.empty() ? edit : rows.size() == 1 ? L"Style=SingleChoice" : L"Style=EditText");
    IKX_Property* row = nullptr;
    ASSERT_EQ(list->AddProperty(named.object, description.object, &row), S_OK);
    rows.push_back(row);
  }
  std::vector<int> tops;
  for (IKX_Property* row : rows) tops.push_back(RowTop(row));
  // The drop-down's list below its field's top.
  const auto listBelow = [&] {
    RECT dropped{}, box{};
    SendMessageW(FieldOf(rows[1]), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    GetWindowRect(FieldOf(rows[1]), &box);
    return std::vector<LONG>{dropped.top - box.top, dropped.bottom - box.top, dropped.right - dropped.left};
  };
  const HWND field = FieldOf(rows[0]);
  ASSERT_NE(field, nullptr);
  Text typed(L"typed");
  ASSERT_EQ(rows[0]->SetValueAsString(typed.object), S_OK);
  ASSERT_EQ(rows[0]->SetEnabled(0), S_OK);
  const auto replace = [&](const wchar_t* description) {
    ASSERT_EQ(list->SetRedraw(0), S_OK);
    ASSERT_EQ(list->RemoveProperty(rows[0], 1), S_OK);
    rows[0]->Release();
    rows[0] = nullptr;
    Text named(L"first"), described(description);
    ASSERT_EQ(list->AddProperty(named.object, described.object, &rows[0]), S_OK);
    ASSERT_EQ(list->SetRedraw(1), S_OK);
    kxsupport::PumpMessages();
  };
  const auto value = [&] {
    IKcString* read = nullptr;
    if (FAILED(rows[0]->GetValueAsString(&read))) return std::wstring(L"<none>");
    const std::wstring kept = Of(read);
    if (read) read->Release();
    return kept;
  };

  replace(text);
  EXPECT_NE(FieldOf(rows[0]), field);
  EXPECT_FALSE(IsWindowVisible(field));
  EXPECT_NE(RowTop(rows[1]), tops[1]);
  const std::vector<LONG> list0 = listBelow();
  ASSERT_GT(list0[1] - list0[0], 0);
  replace(edit);
  EXPECT_EQ(FieldOf(rows[0]), field);
  EXPECT_TRUE(IsWindowVisible(field));
  EXPECT_EQ(value(), L"");
  int enabled = -1;
  EXPECT_EQ(rows[0]->GetEnabled(&enabled), S_OK);
  EXPECT_EQ(enabled, 1);
  EXPECT_TRUE(IsWindowEnabled(field));
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(RowTop(rows[i]), tops[i]) << i;
  EXPECT_EQ(listBelow(), list0);
  IKX_Property* found = nullptr;
  Text first(L"first");
  ASSERT_EQ(list->FindProperty(first.object, &found), S_OK);
  EXPECT_EQ(found, rows[0]);
  found->Release();

  // What is typed in the field reaches the owner as before.
  owner_.changes = 0;
  SetWindowTextW(field, L"again");
  SendMessageW(field, EM_SETMODIFY, TRUE, 0);
  SendMessageW(GetParent(field), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(field), EN_KILLFOCUS),
               reinterpret_cast<LPARAM>(field));
  EXPECT_EQ(owner_.changes, 1);
  EXPECT_EQ(value(), L"again");

  // The focus in the field: the row goes with its windows, and the next row of its kind
  // is made anew.
  SetFocus(field);
  ASSERT_EQ(GetFocus(), field);
  replace(text);
  EXPECT_FALSE(IsWindow(field));
  replace(edit);
  ASSERT_NE(FieldOf(rows[0]), nullptr);
  EXPECT_TRUE(IsWindowVisible(FieldOf(rows[0])));
  EXPECT_EQ(value(), L"");
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(RowTop(rows[i]), tops[i]) << i;

  // A row its caller still holds after taking it out is not handed to the next caller.
  IKX_Property* held = rows[0];
  held->AddRef();
  replace(text);
  replace(edit);
  EXPECT_NE(rows[0], held);
  EXPECT_NE(FieldOf(rows[0]), FieldOf(held));
  EXPECT_TRUE(IsWindowVisible(FieldOf(rows[0])));
  held->Release();
  for (IKX_Property* row : rows) row->Release();
  list->Release();
}

struct LabelSearch {
  std::wstring text;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectShownLabel(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<LabelSearch*>(data);
  wchar_t name[16] = {}, shown[64] = {};
  GetClassNameW(window, name, 16);
  GetWindowTextW(window, shown, 64);
  if (_wcsicmp(name, L"static") == 0 && IsWindowVisible(window) && search->text == shown)
    search->found.push_back(window);
  return TRUE;
}

// The shown static windows under a window whose text is `text`.
std::vector<HWND> ShownLabels(HWND top, const std::wstring& text) {
  LabelSearch search{text, {}};
  EnumChildWindows(top, CollectShownLabel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The label window of a row; null without one.
HWND LabelWindowOf(IKX_Property* row) {
  IKX_PropertyControl* control = nullptr;
  if (!row || FAILED(row->QueryInterface(IID_IKX_PropertyControl, reinterpret_cast<void**>(&control))) || !control)
    return nullptr;
  HWND window = nullptr;
  IKX_Property* label = nullptr;
  if (SUCCEEDED(control->GetLabel(&label)) && label) {
    window = FieldOf(label);
    label->Release();
  }
  control->Release();
  return window;
}

// A row taken out while drawing is off and one of another kind with the same label put in
// its place show one label, the new row's own: it hides and shows with that row. A label
// left by a row nothing takes the place of, or by one of another label, is hidden when
// drawing is on again.
TEST_F(PropsTest, ARowOfAnotherKindPutInItsPlaceShowsOneLabel) {
  ShowWindow(frame_, SW_SHOW);
  IKX_PropertyList* list = NewList();
  ASSERT_NE(list, nullptr);
  const auto add = [&](const wchar_t* name, const wchar_t* description) {
    Text named(name), described(description);
    IKX_Property* row = nullptr;
    EXPECT_EQ(list->AddProperty(named.object, described.object, &row), S_OK);
    return row;
  };
  IKX_Property* row = add(L"first", L"Order=1\tStyle=EditText\tLabel=Name:");
  IKX_Property* second = add(L"second", L"Style=EditText\tLabel=Other:");
  ASSERT_TRUE(row && second);
  const auto replace = [&](const wchar_t* description) {
    ASSERT_EQ(list->SetRedraw(0), S_OK);
    ASSERT_EQ(list->RemoveProperty(row, 1), S_OK);
    row->Release();
    row = description ? add(L"first", description) : nullptr;
    ASSERT_EQ(list->SetRedraw(1), S_OK);
    kxsupport::PumpMessages();
  };
  ASSERT_NE(LabelWindowOf(row), nullptr);
  for (const wchar_t* description : {L"Order=1\tStyle=StaticText\tLabel=Name:", L"Order=1\tStyle=EditText\tLabel=Name:",
                                     L"Order=1\tStyle=StaticText\tLabel=Name:"}) {
    replace(description);
    ASSERT_NE(row, nullptr);
    const std::vector<HWND> shown = ShownLabels(frame_, L"Name:");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], LabelWindowOf(row));
    ASSERT_EQ(row->SetVisible(0), S_OK);
    EXPECT_TRUE(ShownLabels(frame_, L"Name:").empty());
    ASSERT_EQ(row->SetVisible(1), S_OK);
    EXPECT_EQ(ShownLabels(frame_, L"Name:").size(), 1u);
    EXPECT_EQ(ShownLabels(frame_, L"Other:").size(), 1u);
  }
  replace(L"Order=1\tStyle=EditText\tLabel=Name:");
  EXPECT_EQ(ShownLabels(frame_, L"Name:").size(), 1u);

  replace(L"Order=1\tStyle=StaticText\tLabel=Another:");
  EXPECT_TRUE(ShownLabels(frame_, L"Name:").empty());
  EXPECT_EQ(ShownLabels(frame_, L"Another:").size(), 1u);
  replace(nullptr);
  EXPECT_TRUE(ShownLabels(frame_, L"Name:").empty());
  EXPECT_TRUE(ShownLabels(frame_, L"Another:").empty());
  EXPECT_EQ(ShownLabels(frame_, L"Other:").size(), 1u);
  second->Release();
  list->Release();
}

// A row shown again in its windows while drawing is off holds nothing of its last value:
// with no value set before drawing is on again its field is empty then, and a value set
// meanwhile is in the field; in both the field holds nothing typed to commit, and the
// rows below stand as in a list whose first row was made with that value.
TEST_F(PropsTest, ARowPutBackWhileDrawingIsOffShowsOnlyTheValueSetSince) {
  ShowWindow(frame_, SW_SHOW);
  const struct {
    const char* what;
    const wchar_t* style;
    const wchar_t* set;  // the value set while drawing is off, or null
  } cases[] = {
      {"text, nothing set", L"EditText", nullptr},
      {"text, a value set", L"EditText", L"set anew"},
      {"static, nothing set", L"StaticText", nullptr},
      {"static, a value set", L"StaticText", L"a value long enough to take more than one line of the field it is in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring first = std::wstring(L"Order=1\tStyle=") + c.style;
    const auto add = [&](IKX_PropertyList* list, const wchar_t* name, const wchar_t* description) {
      Text named(name), described(description);
      IKX_Property* row = nullptr;
      EXPECT_EQ(list->AddProperty(named.object, described.object, &row), S_OK);
      return row;
    };
    // Where the second row stands below a first row made with the value.
    IKX_PropertyList* fresh = NewList();
    ASSERT_NE(fresh, nullptr);
    IKX_Property* made = add(fresh, L"first", first.c_str());
    IKX_Property* below = add(fresh, L"second", L"Style=EditText");
    ASSERT_TRUE(made && below);
    if (c.set) {
      Text value(c.set);
      ASSERT_EQ(made->SetValueAsString(value.object), S_OK);
    }
    const int expectedTop = RowTop(below);
    made->Release();
    below->Release();
    fresh->Release();

    IKX_PropertyList* list = NewList();
    ASSERT_NE(list, nullptr);
    IKX_Property* row = add(list, L"first", first.c_str());
    IKX_Property* second = add(list, L"second", L"Style=EditText");
    ASSERT_TRUE(row && second);
    const HWND field = FieldOf(row);
    Text old(L"the value before, long enough to take more than one line of the field it is in");
    ASSERT_EQ(row->SetValueAsString(old.object), S_OK);
    SendMessageW(field, EM_SETMODIFY, TRUE, 0);
    // Out while drawing is off, a row of another kind in its place, then the row put back
    // (with a value set) while drawing is off again.
    const auto replace = [&](const wchar_t* description) {
      ASSERT_EQ(list->RemoveProperty(row, 1), S_OK);
      row->Release();
      row = add(list, L"first", description);
      ASSERT_NE(row, nullptr);
    };
    ASSERT_EQ(list->SetRedraw(0), S_OK);
    replace(L"Order=1\tStyle=Number");
    ASSERT_EQ(list->SetRedraw(1), S_OK);
    ASSERT_EQ(list->SetRedraw(0), S_OK);
    replace(first.c_str());
    ASSERT_EQ(FieldOf(row), field);
    IKcString* read = nullptr;
    ASSERT_EQ(row->GetValueAsString(&read), S_OK);
    EXPECT_EQ(Of(read), L"");
    if (read) read->Release();
    if (c.set) {
      Text value(c.set);
      ASSERT_EQ(row->SetValueAsString(value.object), S_OK);
    }
    ASSERT_EQ(list->SetRedraw(1), S_OK);
    kxsupport::PumpMessages();
    wchar_t shown[256] = {};
    GetWindowTextW(field, shown, 256);
    EXPECT_EQ(std::wstring(shown), c.set ? c.set : L"");
    read = nullptr;
    ASSERT_EQ(row->GetValueAsString(&read), S_OK);
    EXPECT_EQ(Of(read), c.set ? c.set : L"");
    if (read) read->Release();
    EXPECT_EQ(SendMessageW(field, EM_GETMODIFY, 0, 0), 0);
    owner_.changes = 0;
    row->Commit();
    EXPECT_EQ(owner_.changes, 0);
    EXPECT_EQ(RowTop(second), expectedTop);
    row->Release();
    second->Release();
    list->Release();
  }
}

// What a window draws of itself (frame and client, children left out), pixel by pixel.
std::vector<uint32_t> Picture(HWND window) {
  RECT box{};
  GetWindowRect(window, &box);
  const int width = box.right - box.left, height = box.bottom - box.top;
  if (width <= 0 || height <= 0) return {};
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<uint32_t> pixels;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    std::fill_n(static_cast<uint32_t*>(bits), static_cast<size_t>(width) * height, 0x00FF00FFu);
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    GdiFlush();
    pixels.assign(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + static_cast<size_t>(width) * height);
    SelectObject(dc, old);
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
  return pixels;
}

// A row's windows: its field, its label and a drop-down's list (null where it has none).
std::vector<HWND> WindowsOf(IKX_Property* row) {
  const HWND field = FieldOf(row);
  HWND label = nullptr;
  IKX_PropertyControl* control = nullptr;
  if (row && SUCCEEDED(row->QueryInterface(IID_IKX_PropertyControl, reinterpret_cast<void**>(&control))) && control) {
    IKX_Property* labelRow = nullptr;
    if (SUCCEEDED(control->GetLabel(&labelRow)) && labelRow) {
      label = FieldOf(labelRow);
      labelRow->Release();
    }
    control->Release();
  }
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof(parts);
  const HWND dropped = field && GetComboBoxInfo(field, &parts) ? parts.hwndList : nullptr;
  return {field, label, dropped};
}

// Rows disabled, enabled, hidden and shown again while the list's drawing is off end as
// the same calls leave them with drawing on: every window of theirs (a drop-down's list
// too) with the same shown and enabled styles, the rows answering the same, each shown
// window drawing the same picture, the rows below in the same places. A field that holds
// the focus gives it up as it does with drawing on.
TEST_F(PropsTest, RowsChangedWhileDrawingIsOffEndAsWithDrawingOn) {
  ShowWindow(frame_, SW_SHOW);
  SetFocus(frame_);
  const wchar_t* const names[] = {L"choice", L"text", L"shown", L"last"};
  const wchar_t* const descriptions[] = {L"Style=SingleChoice\tItems=Number|String\tLabel=Type:",
                                         L"Style=EditText\tLabel=Message:", L"Style=StaticText\tLabel=Name:",
                                         L"Style=EditText\tLabel=Last:"};
  // One list changed with its drawing off, one with it on.
  IKX_PropertyList* lists[2] = {NewList(), NewList()};
  ASSERT_TRUE(lists[0] && lists[1]);
  std::vector<IKX_Property*> rows[2];
  for (int l = 0; l < 2; ++l) {
    for (size_t i = 0; i < std::size(names); ++i) {
      Text named(names[i]), description(descriptions[i]);
      IKX_Property* row = nullptr;
      ASSERT_EQ(lists[l]->AddProperty(named.object, description.object, &row), S_OK) << i;
      rows[l].push_back(row);
    }
    Text number(L"Number"), typed(L"typed"), shown(L"shown text");
    ASSERT_EQ(rows[l][0]->SetValueAsString(number.object), S_OK);
    ASSERT_EQ(rows[l][1]->SetValueAsString(typed.object), S_OK);
    ASSERT_EQ(rows[l][2]->SetValueAsString(shown.object), S_OK);
  }
  const auto change = [&](const std::function<void(std::vector<IKX_Property*>&)>& step) {
    ASSERT_EQ(lists[0]->SetRedraw(0), S_OK);
    step(rows[0]);
    ASSERT_EQ(lists[0]->SetRedraw(1), S_OK);
    step(rows[1]);
    kxsupport::PumpMessages();
  };
  const auto same = [&](const char* what) {
    SCOPED_TRACE(what);
    for (size_t i = 0; i < std::size(names); ++i) {
      int visible[2] = {-1, -1}, enabled[2] = {-1, -1};
      for (int l = 0; l < 2; ++l) {
        EXPECT_EQ(rows[l][i]->GetVisible(&visible[l]), S_OK);
        EXPECT_EQ(rows[l][i]->GetEnabled(&enabled[l]), S_OK);
      }
      EXPECT_EQ(visible[0], visible[1]) << i;
      EXPECT_EQ(enabled[0], enabled[1]) << i;
      EXPECT_EQ(RowTop(rows[0][i]), RowTop(rows[1][i])) << i;
      const std::vector<HWND> windows[2] = {WindowsOf(rows[0][i]), WindowsOf(rows[1][i])};
      for (size_t w = 0; w < windows[0].size(); ++w) {
        ASSERT_EQ(windows[0][w] != nullptr, windows[1][w] != nullptr) << i << " " << w;
        if (!windows[0][w]) continue;
        const LONG bits = WS_VISIBLE | WS_DISABLED;
        EXPECT_EQ(GetWindowLongW(windows[0][w], GWL_STYLE) & bits, GetWindowLongW(windows[1][w], GWL_STYLE) & bits)
            << i << " " << w;
        if (IsWindowVisible(windows[0][w])) {
          const std::vector<uint32_t> picture = Picture(windows[0][w]);
          EXPECT_FALSE(picture.empty()) << i << " " << w;
          EXPECT_TRUE(picture == Picture(windows[1][w])) << i << " " << w;
        }
      }
    }
  };
  const HWND choice = FieldOf(rows[0][0]);
  ASSERT_NE(choice, nullptr);
  const std::vector<uint32_t> enabledPicture = Picture(choice);
  same("as made");

  change([](std::vector<IKX_Property*>& r) {
    r[0]->SetEnabled(0);
    r[1]->SetEnabled(0);
    r[2]->SetEnabled(0);
  });
  same("disabled");
  EXPECT_FALSE(IsWindowEnabled(choice));
  EXPECT_FALSE(IsWindowEnabled(WindowsOf(rows[0][0])[2]));
  EXPECT_TRUE(Picture(choice) != enabledPicture);
  change([](std::vector<IKX_Property*>& r) {
    r[0]->SetEnabled(1);
    r[1]->SetEnabled(1);
    r[2]->SetEnabled(1);
  });
  same("enabled again");
  EXPECT_TRUE(Picture(choice) == enabledPicture);

  change([](std::vector<IKX_Property*>& r) {
    r[1]->SetVisible(0);
    r[2]->SetVisible(0);
  });
  same("hidden");
  EXPECT_FALSE(IsWindowVisible(FieldOf(rows[0][1])));
  EXPECT_NE(RowTop(rows[0][3]), -1);
  change([](std::vector<IKX_Property*>& r) {
    r[1]->SetVisible(1);
    r[2]->SetVisible(1);
  });
  same("shown again");

  // The focus in the field changed: it leaves the field in both lists.
  for (const auto& step : std::vector<std::function<void(IKX_Property*)>>{
           [](IKX_Property* row) { row->SetEnabled(0); }, [](IKX_Property* row) { row->SetVisible(0); }}) {
    for (int l = 0; l < 2; ++l) {
      const HWND field = FieldOf(rows[l][0]);
      SetFocus(field);
      ASSERT_EQ(GetFocus(), field);
      if (l == 0) {
        ASSERT_EQ(lists[0]->SetRedraw(0), S_OK);
      }
      step(rows[l][0]);
      if (l == 0) {
        ASSERT_EQ(lists[0]->SetRedraw(1), S_OK);
      }
      EXPECT_NE(GetFocus(), field) << l;
      // Where the focus goes then is the window system's; the rows are compared without it.
      SetFocus(frame_);
    }
    same("with the focus");
    change([](std::vector<IKX_Property*>& r) {
      r[0]->SetEnabled(1);
      r[0]->SetVisible(1);
    });
    same("back");
  }
  for (int l = 0; l < 2; ++l) {
    for (IKX_Property* row : rows[l]) row->Release();
    lists[l]->Release();
  }
}

// Drawing turned off and on again: a list on the screen has its window's drawing off in
// between (the window style loses WS_VISIBLE), also when turned off twice, and on again
// with the first call that turns it on; a shown list under a hidden frame keeps its window as it is throughout and is
// on the screen when the frame shows; a list hidden itself is shown by turning drawing on.
TEST_F(PropsTest, RedrawOffAndOnLeavesTheListShown) {
  struct Case {
    const char* what;
    bool frameShown, listShown;
    int offs;  // SetRedraw(0) calls before the matching SetRedraw(1) calls
    bool styleBetween;
  } cases[] = {
      {"on screen", true, true, 1, false},
      {"on screen, twice", true, true, 2, false},
      {"under a hidden frame", false, true, 1, true},
      {"under a hidden frame, twice", false, true, 2, true},
      {"hidden itself", false, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowWindow(frame_, c.frameShown ? SW_SHOW : SW_HIDE);
    IKX_PropertyList* list = NewList();
    ASSERT_NE(list, nullptr);
    HWND window = GetWindow(frame_, GW_CHILD);
    ASSERT_NE(window, nullptr);
    if (!c.listShown) ShowWindow(window, SW_HIDE);
    auto styleShown = [&] { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; };
    for (int i = 0; i < c.offs; ++i) EXPECT_EQ(list->SetRedraw(0), S_OK);
    EXPECT_EQ(styleShown(), c.styleBetween);
    Text name(L"r"), description(L"Style=EditText");
    IKX_Property* row = nullptr;
    ASSERT_EQ(list->AddProperty(name.object, description.object, &row), S_OK);
    // The calls are not counted: the first SetRedraw(1) turns drawing on.
    for (int i = 0; i < c.offs; ++i) {
      EXPECT_EQ(list->SetRedraw(1), S_OK);
      EXPECT_TRUE(styleShown());
    }
    ShowWindow(frame_, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(window));
    IKX_Property* found = nullptr;
    ASSERT_EQ(list->FindProperty(name.object, &found), S_OK);
    EXPECT_EQ(found, row);
    found->Release();
    row->Release();
    list->Release();
    EXPECT_EQ(GetWindow(frame_, GW_CHILD), nullptr);
  }
}

// The tabs of a list off the screen and of one on it read the same through the tab
// control at every step: the groups' tabs in order with the first selected, a group
// hidden and shown again, the tabs gone after Clear and made again after it, and the
// tabs of a hidden list there when its frame shows.
TEST_F(PropsTest, TabsReadTheSameOnAndOffTheScreen) {
  auto tabsOf = [](HWND tabs) {
    std::wstring line = std::to_wstring(TabCtrl_GetItemCount(tabs)) + L" " + std::to_wstring(TabCtrl_GetCurSel(tabs));
    for (int i = 0; i < TabCtrl_GetItemCount(tabs); ++i) {
      wchar_t text[64] = L"";
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 64;
      SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
      line += std::wstring(L" ") + text;
    }
    return line;
  };
  std::vector<std::wstring> seen[2];
  for (int shown = 0; shown < 2; ++shown) {
    SCOPED_TRACE(shown ? "on the screen" : "off the screen");
    ShowWindow(frame_, shown ? SW_SHOW : SW_HIDE);
    IKX_PropertyList* list = NewList();
    ASSERT_NE(list, nullptr);
    list->DeferWindowCreation();
    HWND window = GetWindow(frame_, GW_CHILD);
    ASSERT_NE(window, nullptr);
    HWND tabs = FindWindowExW(window, nullptr, WC_TABCONTROLW, nullptr);
    ASSERT_NE(tabs, nullptr);
    auto add = [&](const wchar_t* name, const wchar_t* group) {
      Text key(name), description((std::wstring(L"Style=EditText\tGroup=") + group).c_str());
      IKX_Property* row = nullptr;
      EXPECT_EQ(list->AddPropertyDeferred(key.object, description.object, &row), S_OK);
      if (row) row->Release();
    };
    std::vector<std::wstring>& lines = seen[shown];
    add(L"a", L"Data");
    add(L"b", L"Axis");
    add(L"c", L"Text");
    lines.push_back(tabsOf(tabs));
    Text axis(L"Axis");
    EXPECT_EQ(list->ShowGroup(axis.object, 0), S_OK);
    lines.push_back(tabsOf(tabs));
    EXPECT_EQ(list->ShowGroup(axis.object, 1), S_OK);
    lines.push_back(tabsOf(tabs));
    EXPECT_EQ(list->Clear(), S_OK);
    lines.push_back(tabsOf(tabs));
    add(L"d", L"Text");
    add(L"e", L"Data");
    EXPECT_EQ(list->Clear(), S_OK);
    lines.push_back(tabsOf(tabs));
    // An item the list did not make is counted before the list's next tabs.
    TCITEMW other{};
    other.mask = TCIF_TEXT;
    other.pszText = const_cast<wchar_t*>(L"Other");
    SendMessageW(tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&other));
    add(L"f", L"Font");
    add(L"g", L"Data");
    if (!shown) ShowWindow(frame_, SW_SHOW);
    lines.push_back(tabsOf(tabs));
    list->Release();
  }
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[1], (std::vector<std::wstring>{L"3 0 Data Axis Text", L"2 0 Data Text", L"3 0 Data Axis Text", L"0 -1",
                                                L"0 -1", L"3 0 Other Font Data"}));
}

// A picture row keeps an edit field a few characters wide in narrow rows and grid cells:
// its image gives way first, then the button narrows; the combo box, the button and the
// row's ends still line up, and a wide row keeps its button's own width.
TEST_F(PropsTest, PictureRowKeepsItsEditFieldWhenNarrow) {
  struct Placed {
    RECT combo, button, edit, item;
  };
  auto place = [](IKX_PropertyControl* control, Placed* placed) {
    HWND button = nullptr;
    control->GetLastWindow(&button);
    HWND combo = button ? GetWindow(button, GW_HWNDPREV) : nullptr;
    HWND edit = combo ? FindWindowExW(combo, nullptr, L"edit", nullptr) : nullptr;
    if (!edit) return false;
    const HWND windows[] = {combo, button, edit};
    RECT* boxes[] = {&placed->combo, &placed->button, &placed->edit};
    for (int i = 0; i < 3; ++i) {
      GetWindowRect(windows[i], boxes[i]);
      MapWindowPoints(nullptr, GetParent(combo), reinterpret_cast<POINT*>(boxes[i]), 2);
    }
    COMBOBOXINFO info{sizeof(info)};
    GetComboBoxInfo(combo, &info);
    placed->item = info.rcItem;
    MapWindowPoints(combo, GetParent(combo), reinterpret_cast<POINT*>(&placed->item), 2);
    return true;
  };
  for (const bool grid : {false, true}) {
    IKX_PropertyList* list = NewList();
    ASSERT_NE(list, nullptr);
    Text name(L"p"), description(grid ? L"Style=Picture\tUI=BI\tGrid=true" : L"Style=Picture\tUI=BI");
    IKX_Property* row = nullptr;
    ASSERT_EQ(list->AddProperty(name.object, description.object, &row), S_OK);
    IKX_PropertyControl* control = nullptr;
    ASSERT_EQ(row->QueryInterface(IID_IKX_PropertyControl, reinterpret_cast<void**>(&control)), S_OK);
    Placed wide{};
    control->Move(4, 6, 284, 20, 0);
    ASSERT_TRUE(place(control, &wide));
    const int buttonWidth = wide.button.right - wide.button.left;
    EXPECT_EQ(wide.combo.right - wide.combo.left, 284 - buttonWidth - (grid ? 0 : 4)) << grid;
    EXPECT_EQ(wide.edit.left, wide.item.left + 20) << grid;
    for (const int width : {44, 50, 58, 66, 80, 284}) {
      control->Move(4, 6, width, 20, 0);
      kxsupport::PumpMessages();
      Placed now{};
      ASSERT_TRUE(place(control, &now));
      const int edit = now.edit.right - now.edit.left;
      const int button = now.button.right - now.button.left;
      SCOPED_TRACE(testing::Message() << "grid " << grid << " width " << width << " edit " << edit << " button "
                                      << button);
      EXPECT_EQ(now.combo.left, 4);
      EXPECT_EQ(now.button.right, 4 + width);
      EXPECT_LE(now.combo.right, now.button.left);
      EXPECT_LE(now.edit.right, now.item.right);
      EXPECT_GE(now.edit.left, now.item.left);
      EXPECT_GE(button, 8);
      // Room for a few characters wherever the row can give it.
      if (width >= 66) {
        EXPECT_GE(edit, 24);
      } else {
        EXPECT_GT(edit, 0);
      }
      if (width >= 80) {
        EXPECT_EQ(button, buttonWidth);
      }
    }
    control->Release();
    row->Release();
    list->Release();
  }
}

}  // namespace

namespace {

BOOL CALLBACK AddComboStyle(HWND window, LPARAM found) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  if (_wcsicmp(name, WC_COMBOBOXW) == 0)
    reinterpret_cast<std::vector<LONG>*>(found)->push_back(GetWindowLongW(window, GWL_STYLE));
  return TRUE;
}

// The styles of the combo boxes under a window, in the order they are found.
std::vector<LONG> ComboStyles(HWND top) {
  std::vector<LONG> styles;
  EnumChildWindows(top, AddComboStyle, reinterpret_cast<LPARAM>(&styles));
  return styles;
}

}  // namespace

// An editable choice row takes `VisibleList` out of its description as it reads it; rows
// made from that description again, in the same list after a clear and in another list,
// still read it and show their list open.
TEST_F(PropsTest, RowsOfOneDescriptionReadAllOfItAfterARowChangedItsBag) {
  IKX_PropertyList* first = NewList();
  IKX_PropertyList* second = NewList();
  ASSERT_TRUE(first && second);
  Text name(L"pick"), description(L"Style=SingleChoice\tEdit=true\tVisibleList=true\tItems=one|two\tLabel=Pick");
  Text value(L"two");
  auto addAndRead = [&](IKX_PropertyList* list) {
    IKX_Property* row = nullptr;
    ASSERT_EQ(list->AddProperty(name.object, description.object, &row), S_OK);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->SetValueAsString(value.object), S_OK);
    ASSERT_EQ(list->CreatePendingWindows(), S_OK);
    IKcString* label = nullptr;
    ASSERT_EQ(row->GetName(&label), S_OK);
    EXPECT_EQ(Of(label), L"pick");
    label->Release();
    IKcString* read = nullptr;
    ASSERT_EQ(row->GetValueAsString(&read), S_OK);
    EXPECT_EQ(Of(read), L"two");
    read->Release();
    row->Release();
  };
  for (int round = 0; round < 3; ++round) {
    addAndRead(first);
    const std::vector<LONG> styles = ComboStyles(frame_);
    ASSERT_EQ(styles.size(), 1u) << "round " << round;
    EXPECT_EQ(styles[0] & 3, CBS_SIMPLE) << "round " << round;
    first->Clear();
  }
  addAndRead(first);
  addAndRead(second);
  const std::vector<LONG> both = ComboStyles(frame_);
  ASSERT_EQ(both.size(), 2u);
  for (LONG style : both) EXPECT_EQ(style & 3, CBS_SIMPLE);
  first->Release();
  second->Release();
}

static BOOL CALLBACK FindCheckBox(HWND window, LPARAM found) {
  wchar_t name[32] = L"";
  GetClassNameW(window, name, 32);
  const LONG style = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
  if (_wcsicmp(name, L"Button") == 0 && IsWindowVisible(window) &&
      (style == BS_AUTOCHECKBOX || style == BS_AUTO3STATE || style == BS_CHECKBOX || style == BS_3STATE)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// Rows added to pages still unbuilt answer as the rows of a list that made them at once:
// the second filling of a list (whose descriptions made rows before) reads, sets, finds,
// enumerates, reports and lays out the same as the first.
TEST_F(PropsTest, RowsOfPagesNotBuiltAnswerAsMadeRows) {
  ShowWindow(frame_, SW_SHOW);
  IKX_PropertyList* list = NewList();
  ASSERT_NE(list, nullptr);
  list->DeferWindowCreation();
  struct RowCase {
    const wchar_t* name;
    const wchar_t* description;
  };
  const RowCase cases[] = {
      {L"a", L"Style=EditText\tGroup=Axis\tOrder=20\tExpression=true\tDivider=Scale"},
      {L"n", L"Style=Number\tGroup=Axis\tOrder=10"},
      {L"k", L"Style=Color\tGroup=Axis"},
      {L"b", L"Style=Boolean\tGroup=Text"},
      {L"c", L"Style=SingleChoice\tGroup=Text\tItems=one|two\tLabel=Choice"},
      {L"d", L"Style=EditText\tGroup=Text"},
  };
  auto transcript = [&]() {
    std::vector<std::wstring> lines;
    auto line = [&](const std::wstring& text) { lines.push_back(text); };
    std::vector<IKX_Property*> rows;
    for (const RowCase& row : cases) {
      Text name(row.name), description(row.description);
      IKX_Property* added = nullptr;
      line(std::wstring(L"add ") + row.name + L" " +
           std::to_wstring(list->AddProperty(name.object, description.object, &added)));
      rows.push_back(added);
    }
    for (IKX_Property* row : rows)
      if (!row) return lines;
    IKX_Property *a = rows[0], *n = rows[1], *k = rows[2], *b = rows[3], *c = rows[4], *d = rows[5];
    Text x(L"x"), abc(L"abc"), two(L"two"), three(L"three\tthree");
    // Each call in its turn: the order of a row's settings counts.
    const HRESULT set[] = {a->SetValueAsString(x.object),
                           n->SetValueAsString(abc.object),
                           n->SetValueAsLong(7),
                           b->SetValueAsBool(1),
                           c->SetEnabled(0),
                           c->SetValueAsString(two.object),
                           k->SetVisible(0),
                           d->SetValueAsLong(12)};
    std::wstring results = L"set";
    for (HRESULT hr : set) results += L" " + std::to_wstring(hr);
    line(results);
    // The rows are the ones the list finds and enumerates.
    for (size_t i = 0; i < rows.size(); ++i) {
      Text name(cases[i].name);
      IKX_Property* found = nullptr;
      EXPECT_EQ(list->FindProperty(name.object, &found), S_OK);
      EXPECT_EQ(found, rows[i]) << cases[i].name;
      if (found) found->Release();
    }
    IKX_PropertyEnum* all = nullptr;
    EXPECT_EQ(list->EnumProperties(&all), S_OK);
    if (!all) return lines;
    std::wstring names;
    IKX_Property* next = nullptr;
    while (all->Next(1, &next, nullptr) == S_OK) {
      IKcString* name = nullptr;
      next->GetName(&name);
      names += Of(name) + L" ";
      if (name) name->Release();
      next->Release();
    }
    all->Release();
    line(L"enum " + names);
    // A value kept before the windows exist reads back, and a choice row's list takes items.
    auto value = [](IKX_Property* row) {
      IKcString* text = nullptr;
      const HRESULT hr = row->GetValueAsString(&text);
      std::wstring read = std::to_wstring(hr) + L":" + Of(text);
      if (text) text->Release();
      return read;
    };
    int flag = -1, enabled = -1, shown = -1;
    b->GetValueAsBool(&flag);
    c->GetEnabled(&enabled);
    k->GetVisible(&shown);
    line(L"read " + value(a) + L" " + value(n) + L" " + value(c) + L" " + value(d) + L" " + std::to_wstring(flag) +
         L" " + std::to_wstring(enabled) + L" " + std::to_wstring(shown));
    IKX_ListProperty* choices = nullptr;
    line(L"choices " + std::to_wstring(c->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices))));
    if (choices) {
      choices->AddItem(three.object, 0);
      choices->Release();
    }
    // The pages are built: the rows take their windows with the values and states kept.
    list->CreatePendingWindows();
    Text textGroup(L"Text"), axisGroup(L"Axis");
    line(L"select " + std::to_wstring(list->SelectGroup(textGroup.object)));
    c->GetEnabled(&enabled);
    line(L"text page " + value(b) + L" " + value(c) + L" " + value(d) + L" " + std::to_wstring(enabled));
    Text third(L"three");
    c->SetValueAsString(third.object);
    line(L"third " + value(c));
    // A change the row reports names the row its caller holds.
    IKX_Property* changed = nullptr;
    owner_.onChanged = [&](IKX_Property* row) { changed = row; };
    HWND check = nullptr;
    EnumChildWindows(frame_, FindCheckBox, reinterpret_cast<LPARAM>(&check));
    line(std::wstring(L"check ") + (check ? L"found" : L"missing"));
    if (check) SendMessageW(check, BM_CLICK, 0, 0);
    line(std::wstring(L"changed ") + (changed == b ? L"b" : changed ? L"other" : L"none"));
    owner_.onChanged = nullptr;
    line(L"select " + std::to_wstring(list->SelectGroup(axisGroup.object)));
    line(L"axis page " + value(a) + L" " + value(n));
    // A removed row leaves the list and still answers its caller.
    line(L"remove " + std::to_wstring(list->RemoveProperty(k, 1)));
    Text kName(L"k");
    IKX_Property* gone = nullptr;
    line(L"find removed " + std::to_wstring(list->FindProperty(kName.object, &gone)));
    k->GetVisible(&shown);
    line(L"removed shown " + std::to_wstring(shown));
    // Rows the list lets go of before they are needed still answer their callers.
    Text spareZ(L"z"), spareY(L"y"), spare(L"Style=EditText\tGroup=Spare"), zz(L"zz"), yy(L"yy");
    IKX_Property* z = nullptr;
    IKX_Property* y = nullptr;
    line(L"spare " + std::to_wstring(list->AddProperty(spareZ.object, spare.object, &z)) + L" " +
         std::to_wstring(list->AddProperty(spareY.object, spare.object, &y)));
    if (!z || !y) return lines;
    z->SetValueAsString(zz.object);
    y->SetValueAsString(yy.object);
    const HRESULT removed = list->RemoveProperty(z, 1);
    line(L"remove spare " + std::to_wstring(removed) + L" " + value(z));
    // A group whose rows were all hidden before they were made is hidden as empty.
    Text hiddenName(L"h"), hidden(L"Style=EditText\tGroup=Gone"), goneGroup(L"Gone");
    IKX_Property* h = nullptr;
    list->AddProperty(hiddenName.object, hidden.object, &h);
    if (!h) return lines;
    h->SetVisible(0);
    const HRESULT hid = list->HideEmptyGroups();
    const HRESULT toGone = list->SelectGroup(goneGroup.object);
    const HRESULT toText = list->SelectGroup(textGroup.object);
    line(L"hide " + std::to_wstring(hid) + L" " + std::to_wstring(toGone) + L" " + std::to_wstring(toText));
    h->Release();
    for (IKX_Property* row : rows) row->Release();
    list->Clear();
    line(L"cleared " + value(y));
    z->Release();
    y->Release();
    return lines;
  };
  const std::vector<std::wstring> first = transcript();
  const std::vector<std::wstring> second = transcript();
  EXPECT_EQ(first, second);
  const std::wstring failed = std::to_wstring(E_FAIL);
  EXPECT_EQ(second, (std::vector<std::wstring>{L"add a 0",
                                               L"add n 0",
                                               L"add k 0",
                                               L"add b 0",
                                               L"add c 0",
                                               L"add d 0",
                                               L"set 0 " + failed + L" 0 0 0 0 0 0",
                                               L"enum a a_divider b c d k n ",
                                               L"read 0:x 0:7 0:two 0:12 1 0 0",
                                               L"choices 0",
                                               L"select 0",
                                               L"text page 0:true 0:two 0:12 0",
                                               L"third 0:three",
                                               L"check found",
                                               L"changed b",
                                               L"select 0",
                                               L"axis page 0:x 0:7",
                                               L"remove 0",
                                               L"find removed " + failed,
                                               L"removed shown 0",
                                               L"spare 0 0",
                                               L"remove spare 0 0:zz",
                                               L"hide 0 1 0",
                                               L"cleared 0:yy"}));
  list->Release();
}

namespace {

// The items of every combo box under the window, in the order they are found.
BOOL CALLBACK CollectComboItems(HWND window, LPARAM data) {
  wchar_t name[32] = L"";
  GetClassNameW(window, name, 32);
  if (_wcsicmp(name, L"ComboBox") != 0) return TRUE;
  auto* out = reinterpret_cast<std::wstring*>(data);
  const auto count = static_cast<int>(SendMessageW(window, CB_GETCOUNT, 0, 0));
  *out += L"[";
  for (int i = 0; i < count; ++i) {
    wchar_t item[64] = L"";
    if (SendMessageW(window, CB_GETLBTEXTLEN, i, 0) < 63)
      SendMessageW(window, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
    *out += std::wstring(i ? L"|" : L"") + item;
  }
  *out += L"]";
  return TRUE;
}

}  // namespace

// Single-choice rows of a page still unbuilt take their choice items, clearings and
// values in their order, and answer, as rows the list made at once: the second filling
// of a list (whose descriptions made rows before) reads and shows the same as the first.
TEST_F(PropsTest, ChoiceRowsOfPagesNotBuiltTakeTheirItemsAsMadeRows) {
  ShowWindow(frame_, SW_SHOW);
  IKX_PropertyList* list = NewList();
  ASSERT_NE(list, nullptr);
  list->DeferWindowCreation();
  auto transcript = [&]() {
    std::vector<std::wstring> lines;
    Text fixedName(L"fixed"), fixed(L"Style=SingleChoice\tGroup=Data\tOrder=1\tItems=All|Page\tValues=0|-1");
    Text openName(L"open"), open(L"Style=SingleChoice\tGroup=Data\tOrder=2\tEdit=true");
    IKX_Property* s = nullptr;
    IKX_Property* e = nullptr;
    lines.push_back(L"add " + std::to_wstring(list->AddProperty(fixedName.object, fixed.object, &s)) + L" " +
                    std::to_wstring(list->AddProperty(openName.object, open.object, &e)));
    if (!s || !e) return lines;
    IKX_ListProperty* sItems = nullptr;
    IKX_ListProperty* eItems = nullptr;
    lines.push_back(L"choices " +
                    std::to_wstring(s->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&sItems))) + L" " +
                    std::to_wstring(e->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&eItems))));
    if (!sItems || !eItems) return lines;
    Text one(L"one\t1"), two(L"two\t2"), chosen(L"2"), rest(L"Rest\t5"), only(L"Only\t7"), seven(L"7");
    // Each call in its turn: the order of a row's items and values counts.
    const HRESULT calls[] = {eItems->ClearItems(),
                             eItems->AddItem(one.object, 0),
                             eItems->AddItem(two.object, 0),
                             e->SetValueAsString(chosen.object),
                             eItems->AddItem(nullptr, 0),
                             sItems->AddItem(rest.object, 0),
                             sItems->ClearItems(),
                             sItems->AddItem(only.object, 0),
                             s->SetValueAsString(seven.object)};
    std::wstring results = L"calls";
    for (HRESULT hr : calls) results += L" " + std::to_wstring(hr);
    lines.push_back(results);
    auto value = [](IKX_Property* row) {
      IKcString* text = nullptr;
      const HRESULT hr = row->GetValueAsString(&text);
      std::wstring read = std::to_wstring(hr) + L":" + Of(text);
      if (text) text->Release();
      return read;
    };
    lines.push_back(L"read " + value(s) + L" " + value(e));
    // Removing an item answers whether the row holds it.
    Text missing(L"missing");
    lines.push_back(L"remove " + std::to_wstring(sItems->RemoveItem(missing.object)));
    list->CreatePendingWindows();
    Text data(L"Data");
    lines.push_back(L"select " + std::to_wstring(list->SelectGroup(data.object)));
    std::wstring shown;
    EnumChildWindows(frame_, CollectComboItems, reinterpret_cast<LPARAM>(&shown));
    lines.push_back(L"shown " + shown);
    lines.push_back(L"page " + value(s) + L" " + value(e));
    sItems->Release();
    eItems->Release();
    s->Release();
    e->Release();
    list->Clear();
    return lines;
  };
  const std::vector<std::wstring> first = transcript();
  const std::vector<std::wstring> second = transcript();
  EXPECT_EQ(first, second);
  const std::wstring invalid = std::to_wstring(E_INVALIDARG);
  EXPECT_EQ(second, (std::vector<std::wstring>{L"add 0 0", L"choices 0 0", L"calls 0 0 0 0 " + invalid + L" 0 0 0 0",
                                               L"read 0:7 0:1", L"remove " + invalid, L"select 0",
                                               L"shown [Only][one|two]", L"page 0:7 0:2"}));
  list->Release();
}

// A list that read a font row's description before reads one that differs only in its
// font set as a row of that set: a set refuses a second row of a part it has (from either
// list, the other one reading the text itself), and a set let go of takes its parts again.
TEST_F(PropsTest, FontRowsOfAnotherSetJoinThatSet) {
  IKX_PropertyList* first = NewList();
  IKX_PropertyList* second = NewList();
  ASSERT_TRUE(first && second);
  Text face(L"Face"), size(L"Size");
  auto description = [](const wchar_t* set, const wchar_t* part) {
    return std::wstring(L"Group=Text\tStyle=Font\tLabel=Face\tFontProperty=") + part + L"\tfontSET=" + set +
           L"\tOrder=4";
  };
  struct Case {
    const wchar_t* set;
    IKX_PropertyList* list;
    IKcString* name;
    const wchar_t* part;
    bool clearFirst;
    HRESULT expected;
  };
  const Case cases[] = {
      {L"one", first, face.object, L"FaceName", false, S_OK},
      {L"one", first, size.object, L"TextSize", false, S_OK},
      // The first list's rows go with their set; its next rows are read from the kept ones.
      {L"two", first, face.object, L"FaceName", true, S_OK},
      {L"two", first, size.object, L"TextSize", false, S_OK},
      {L"two", second, face.object, L"FaceName", false, E_INVALIDARG},
      {L"two", second, size.object, L"TextSize", false, E_INVALIDARG},
      {L"one", second, face.object, L"FaceName", false, S_OK},
      {L"three", first, face.object, L"FaceName", true, S_OK},
      {L"three", second, size.object, L"TextSize", false, S_OK},
      {L"three", first, size.object, L"TextSize", false, E_INVALIDARG},
  };
  int index = 0;
  for (const Case& c : cases) {
    if (c.clearFirst) {
      ASSERT_EQ(c.list->Clear(), S_OK);
    }
    Text text(description(c.set, c.part).c_str());
    IKX_Property* row = nullptr;
    EXPECT_EQ(c.list->AddProperty(c.name, text.object, &row), c.expected) << "case " << index;
    if (row) {
      IKcString* name = nullptr;
      ASSERT_EQ(row->GetName(&name), S_OK);
      EXPECT_EQ(Of(name), Of(c.name)) << "case " << index;
      name->Release();
      row->Release();
    }
    ++index;
  }
  first->Release();
  second->Release();
}

namespace {

// A group source that adds its rows ("AutoScale", "Sort") to the list that asks it.
class RowsSource final : public IKX_PropertyGroupSource {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--references); }
  STDMETHODIMP MakeGroupRows(IKX_PropertyList* list, IKcString* group) override {
    asked.push_back(Of(group));
    for (const wchar_t* name : {L"AutoScale", L"Sort"}) {
      Text row(name), description(L"Style=EditText\tGroup=Axis");
      IKX_Property* added = nullptr;
      if (SUCCEEDED(list->AddProperty(row.object, description.object, &added)) && added) added->Release();
    }
    return S_OK;
  }
  long references = 1;
  std::vector<std::wstring> asked;
};

}  // namespace

TEST_F(PropsTest, APendingGroupsRowsAreMadeWhenTheListFirstNeedsThem) {
  Text axis(L"Axis"), sort(L"Sort");
  // The step that first needs the rows, on a list holding a row of its own and the
  // pending Axis group; the steps before it ask nothing.
  enum Step { kFind, kEnumerate, kSelect, kAdd, kHide, kClear };
  for (Step step : {kFind, kEnumerate, kSelect, kAdd, kHide, kClear}) {
    SCOPED_TRACE(static_cast<int>(step));
    IKX_PropertyList* list = NewList();
    ASSERT_NE(list, nullptr);
    IKX_PropertyListPending* pending = nullptr;
    ASSERT_EQ(list->QueryInterface(IID_IKX_PropertyListPending, reinterpret_cast<void**>(&pending)), S_OK);
    RowsSource source;
    list->DeferWindowCreation();
    Text own(L"Name"), ownDescription(L"Style=EditText\tGroup=General");
    IKX_Property* row = nullptr;
    ASSERT_EQ(list->AddProperty(own.object, ownDescription.object, &row), S_OK);
    row->Release();
    ASSERT_EQ(pending->AddPendingGroup(axis.object, &source), S_OK);
    EXPECT_EQ(source.references, 2);
    // Building the first page leaves the Axis group pending.
    list->CreatePendingWindows();
    EXPECT_TRUE(source.asked.empty());
    IKX_Property* found = nullptr;
    switch (step) {
      case kFind:
        EXPECT_EQ(list->FindProperty(sort.object, &found), S_OK);
        break;
      case kEnumerate: {
        IKX_PropertyEnum* rows = nullptr;
        ASSERT_EQ(list->EnumProperties(&rows), S_OK);
        int count = 0;
        IKX_Property* next = nullptr;
        ULONG fetched = 0;
        while (rows->Next(1, &next, &fetched) == S_OK && fetched && next) {
          ++count;
          next->Release();
        }
        rows->Release();
        EXPECT_EQ(count, 3);
        break;
      }
      case kSelect:
        EXPECT_EQ(list->SelectGroup(axis.object), S_OK);
        break;
      case kAdd: {
        // The pending rows keep their names: a later row of one of them is refused.
        Text late(L"Style=EditText\tGroup=General");
        EXPECT_EQ(list->AddProperty(sort.object, late.object, &found), E_INVALIDARG);
        break;
      }
      case kHide:
        // The Axis group has shown rows once they are made: it stays.
        list->HideEmptyGroups();
        EXPECT_EQ(list->SelectGroup(axis.object), S_OK);
        break;
      case kClear:
        list->Clear();
        break;
    }
    if (found) found->Release();
    found = nullptr;
    EXPECT_EQ(source.asked, step == kClear ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"Axis"});
    // Asked once at most; the list keeps no reference after asking or clearing.
    EXPECT_EQ(source.references, 1);
    EXPECT_EQ(list->FindProperty(sort.object, &found), step == kClear ? E_FAIL : S_OK);
    if (found) found->Release();
    EXPECT_LE(source.asked.size(), 1u);
    pending->Release();
    list->Release();
  }
  // A list that builds its pages as rows come takes no pending group.
  IKX_PropertyList* list = NewList();
  ASSERT_NE(list, nullptr);
  IKX_PropertyListPending* pending = nullptr;
  ASSERT_EQ(list->QueryInterface(IID_IKX_PropertyListPending, reinterpret_cast<void**>(&pending)), S_OK);
  RowsSource source;
  EXPECT_EQ(pending->AddPendingGroup(axis.object, &source), S_FALSE);
  EXPECT_EQ(source.references, 1);
  EXPECT_EQ(pending->AddPendingGroup(nullptr, &source), E_INVALIDARG);
  pending->Release();
  list->Release();
}

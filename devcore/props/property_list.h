// The property list object, its groups (one tab and page each) and its row records.
#pragma once

#include <windows.h>

#include <array>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "props/lazy_row.h"
#include "props/props_internal.h"

namespace kxdv::props {

class CKX_PropertyList;
struct Group;

struct RowRecord {
  IKX_PropertyControl* control = nullptr;
  IKX_PropertyControl* button = nullptr;  // the expression button, or null
  // The row and its button as IKX_Property, which with the control pointers are the
  // pointers they report themselves through.
  IKX_Property* property = nullptr;
  IKX_Property* buttonProperty = nullptr;
  std::wstring name;  // the name the list knows the row by
  // The label text measured for the label column (null for none), held by the row's
  // description.
  const wchar_t* label = nullptr;
  std::shared_ptr<const SharedDescription> description;
  uint32_t order = 0;
  int y = 0;
  int height = 0;
  int fullWidth = 0;
  int labelWidth = 0;  // width of the label text in the list font, -1 until measured
  // A row of a page still unbuilt is made when first needed: until then the record holds
  // its stand-in (which knows what makes the row) and whether the row has a button, and
  // `made` counts the rows of the list in the order they were added.
  CKX_LazyRow* standIn = nullptr;
  int lazyButton = 0;
  uint32_t made = 0;
  // Where the list last placed the row (x, top, width, height, labels on top); a row moved
  // to where it is already is not asked to move again.
  std::array<int, 5> placed{INT_MIN, 0, 0, 0, 0};
  // The description the row was made from (rows made at once).
  std::shared_ptr<const SharedDescription> madeFrom;

  bool Pending() const { return control == nullptr; }
  // The pointer the list's callers know the row by.
  IKX_Property* Public() const { return standIn ? static_cast<IKX_Property*>(standIn) : property; }

  // Whether a pointer is one of the row's (or its button's) interfaces; compared as pointers
  // only, as asking the object would take a reference on a row that may be going.
  bool Holds(IUnknown* row) const {
    return row && (row == static_cast<IUnknown*>(control) || row == static_cast<IUnknown*>(property) ||
                   row == static_cast<IUnknown*>(standIn));
  }
  bool ButtonHolds(IUnknown* row) const {
    return row && button && (row == static_cast<IUnknown*>(button) || row == static_cast<IUnknown*>(buttonProperty));
  }
};

// The page of a group: a dialog-class window under the tab control that holds the rows'
// windows, routes their notifications to them and scrolls them.
class CGroupWnd : public KXWnd {
 public:
  CGroupWnd(CKX_PropertyList* list, Group* group) : list_(list), group_(group) { autoDelete = 0; }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  int OnFinalMessage() override;

  HWND refocus = nullptr;
  int labelWidth = 0;
  int wheelRemainder = 0;
  int barShown = 0;
  int position = 0;

 private:
  LRESULT Route(HWND child, UINT message, WPARAM wparam, LPARAM lparam);
  CKX_PropertyList* list_;
  Group* group_;
};

// A row taken out while the list's drawing was off, its windows hidden, kept for a row of
// the same name and description put in again between the same rows (a form shown in turn
// with another, as a stored record's and a new one's): it shows again instead of new
// windows being made.
struct SpareRow {
  Group* group = nullptr;
  RowRecord record;
  // The rows it stood between (null at an end of the group).
  IKX_PropertyControl* before = nullptr;
  IKX_PropertyControl* after = nullptr;
  // Its windows the list routed to it.
  std::vector<HWND> routes;
  // Its label still shows, for a row put in its place to take over (see TakeSpare).
  int labelShown = 0;
};

struct Group {
  std::wstring name;
  int contentHeight = 0;
  std::vector<RowRecord> rows;
  std::unique_ptr<CGroupWnd> page;
  int hasButtons = 0;
  int tabIndex = 0;
  int shown = 1;
  int built = 0;
  // Rows moved while the list's drawing was off, placed when it is on again.
  int placeLater = 0;
};

// The tab control of a list: switches pages, paints the empty state, takes Ctrl+Tab.
class CGroupUI : public KXWnd {
 public:
  explicit CGroupUI(CKX_PropertyList* list) : list_(list) { autoDelete = 0; }
  ~CGroupUI() override;
  HRESULT Make(HWND listWindow, HFONT font);
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnReflectedMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  int OnFinalMessage() override;
  // Makes the tab items held back, in their order, selecting the first when asked to.
  void MakeHeldTabs();
  int building = 0;
  // The tab items of a list off the screen, held back until the control handles its next
  // message (the list's own requests and anyone else's, painting included), and whether
  // the first of them is selected then; `holding` lets the list ask the control without
  // making them.
  std::vector<std::wstring> heldTabs;
  int selectFirstHeld = 0;
  int holding = 0;
  // The control has no tab items: it was made or emptied by the list and no item has been
  // inserted since (each message to it is a round trip to the window system).
  int knownEmpty = 1;

 private:
  CKX_PropertyList* list_;
  int registered_ = 0;
};

class CKX_PropertyList final : public IKX_PropertyList,
                               public IKX_PropertyListWindow,
                               public IKX_PropertyCallBack,
                               public IKX_PropertyListPending,
                               public KXWnd,
                               private LazyRowMaker {
 public:
  explicit CKX_PropertyList(ISyServiceProvider* host);
  HRESULT MakeWindow(HWND parent, int x, int y, int width, int height);

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IKX_PropertyList.
  STDMETHODIMP SetCallBack(IKX_PropertyCallBack* callback) override;
  STDMETHODIMP RegisterStyle(IKcString* name, IKX_PropertyStyle* style) override;
  STDMETHODIMP SetGroups(IKcString* groups) override;
  STDMETHODIMP ShowGroup(IKcString* name, int show) override;
  STDMETHODIMP AddProperty(IKcString* name, IKcString* description, IKX_Property** row) override;
  STDMETHODIMP AddPropertyDeferred(IKcString* name, IKcString* description, IKX_Property** row) override;
  STDMETHODIMP CreatePendingWindows() override;
  STDMETHODIMP RemoveProperty(IKX_Property* row, int gap) override;
  STDMETHODIMP FindProperty(IKcString* name, IKX_Property** row) override;
  STDMETHODIMP EnumProperties(IKX_PropertyEnum** rows) override;
  STDMETHODIMP Move(int x, int y, int width, int height) override;
  STDMETHODIMP SetRedraw(int redraw) override;
  STDMETHODIMP Clear() override;
  STDMETHODIMP GetCurrentGroup(IKcString** name) override;
  STDMETHODIMP SelectGroup(IKcString* name) override;
  STDMETHODIMP GetStyle(uint16_t* flags) override;
  STDMETHODIMP SetStyle(uint16_t flags) override;
  STDMETHODIMP HideEmptyGroups() override;
  STDMETHODIMP DeferWindowCreation() override;

  // IKX_PropertyListPending.
  STDMETHODIMP AddPendingGroup(IKcString* group, IKX_PropertyGroupSource* source) override;
  STDMETHODIMP MakePendingGroups() override;

  // IKX_PropertyListWindow.
  STDMETHODIMP GetHost(ISyServiceProvider** host) override;
  STDMETHODIMP GetFont(HFONT* font) override;
  STDMETHODIMP CreateLabel(IKcString* text, HWND parent, HWND after, int x, int y, int* height,
                           IKX_PropertyControl** out) override;
  STDMETHODIMP MoveLabel(IKX_PropertyControl* label, int x, int y) override;
  STDMETHODIMP OnPropertyResized(IKX_PropertyControl* row) override;
  STDMETHODIMP OnPropertyVisibilityChanged(IKX_PropertyControl* row, int shown) override;
  STDMETHODIMP OnPropertyEnabled(IKX_PropertyControl* row, int enabled) override;
  STDMETHODIMP RegisterWindow(IKX_PropertyControl* row, HWND window) override;
  STDMETHODIMP CreateDeferredProperty(IKX_PropertyControl* row) override;

  // IKX_PropertyCallBack (the rows').
  STDMETHODIMP OnPropertyChanged(IKX_Property* row) override;
  STDMETHODIMP OnPropertyCommand(IKX_Property* row, int code, KX_PropertyCommand* command) override;
  STDMETHODIMP OnPropertyFocus(IKX_Property* row) override;
  STDMETHODIMP EditExpression(IKX_Property* row) override;
  STDMETHODIMP GetExpression(IKX_Property* row, IUnknown** expression) override;

  int OnFinalMessage() override;

  // LazyRowMaker.
  HRESULT MakeLazyRow(CKX_LazyRow* row) override;

  // For the tabs and pages.
  IKX_PropertyControl* RouteOf(HWND window) const;
  void SwitchTo(int index);
  void NextTab(bool back);
  // The group of the selected tab, or null.
  Group* Current() const;
  bool CurrentHasVisibleRow() const;
  // Lays out the pages whose rows moved while drawing was off, and the current one.
  void PlaceHeldRows();
  void LayoutPage(Group* group);
  void UpdateScroll(Group* group);
  void ScrollPage(Group* group, int position);
  HWND TabWindow() const { return tabs_.window; }
  HFONT Font() const { return font_; }
  bool Themed() const { return themed_ != 0; }
  int ShownGroupCount() const;
  const std::vector<std::unique_ptr<Group>>& Groups() const { return groups_; }

 private:
  ~CKX_PropertyList() override;
  HRESULT Add(IKcString* name, IKcString* description, IKX_Property** out, bool deferred);
  Group* FindGroup(const std::wstring& name) const;
  HRESULT NewGroup(const std::wstring& name, Group** out);
  HRESULT BuildGroup(Group* group);
  // Makes the rows of the group still to be made, in the order they were added.
  void MakeRows(Group* group);
  // Makes the row of a record still to be made: on a fault the record leaves the group.
  HRESULT MakeRow(Group* group, size_t index);
  // Lets go of what a record holds.
  void FreeRecord(RowRecord& record);
  // Keeps a row taken out as a spare when it can show again (see SpareRow); false when it
  // cannot, the record untouched.
  bool KeepSpare(Group* group, size_t index, RowRecord& record, const std::vector<HWND>& routes);
  // Puts a spare row of the name and description back in at `at` of the group: the row's
  // pointer (one reference for the caller), or null when there is none to take.
  IKX_Property* TakeSpare(Group* group, size_t at, const std::wstring& name,
                          const std::shared_ptr<const SharedDescription>& shared);
  void FreeSpares();
  void FreeSpare(SpareRow& spare);
  // The pointer the list's callers know a row that reports itself by.
  IKX_Property* Public(IKX_Property* row) const;
  // Makes the page window of a group, when it has none.
  HRESULT MakePage(Group* group);
  // The width of the record's label text, measured the first time it is asked for.
  int LabelWidth(RowRecord& record) const;
  void FreeGroups();
  bool Locate(IUnknown* row, Group** group, size_t* index) const;
  void ValueGeometry(const Group* group, const RowRecord& record, int* x, int* width) const;
  int PageWidth(const Group* group) const;
  void PlaceRow(Group* group, RowRecord& record);
  void ShiftBelow(Group* group, size_t index, int delta);
  // Marks a window of the list to be drawn again, unless drawing is off.
  void Invalidate(HWND target) const;
  void RecomputeLabelColumn(Group* group);
  int Measure(const std::wstring& text) const;
  RECT DisplayArea() const;
  void ShowPage(Group* group);
  void ScrollIntoView(Group* group, size_t index);
  int IsLabelsLeft() const { return (style_ & KX_PROPLIST_LABELS_LEFT) ? 1 : 0; }

  LONG references_ = 1;
  ISyServiceProvider* host_ = nullptr;
  SyIdeContext* context_ = nullptr;
  int width_ = 0, height_ = 0;
  IKX_PropertyCallBack* owner_ = nullptr;
  std::map<std::wstring, IKX_PropertyStyle*> styles_;
  std::map<std::wstring, IKX_Property*> names_;
  // SetRedraw(0) found the list off the screen and left its drawing on.
  int redrawKeptOn_ = 0;
  // Drawing is off: rows keep their windows where they are until it is on again, so that a
  // row taken out and one put in its place move the rows below them not at all.
  int placementHeld_ = 0;
  // Rows taken out while drawing was off, newest last.
  std::vector<SpareRow> spares_;
  // Spare rows shown again while drawing is off whose fields are emptied when it is on
  // again, unless a value is set before (one reference each).
  std::vector<CKX_Property*> emptyLater_;
  void EmptyHeldRows();
  // Hides the labels spare rows still show.
  void HideSpareLabels();
  std::map<HWND, IKX_PropertyControl*> routes_;
  IKX_PropertyStyle* labelStyle_ = nullptr;
  CGroupUI tabs_;
  std::vector<std::unique_ptr<Group>> groups_;
  Group* current_ = nullptr;
  HFONT font_ = nullptr;
  int ownsFont_ = 0;
  uint16_t style_ = 0;
  int themed_ = 0;
  int buildNow_ = 0;
  int deferBuilding_ = 0;
  // The descriptions read for rows, kept across Clear for the next rows of those names.
  DescriptionCache descriptions_;
  // The styles given by RegisterStyle, whose rows are made when they are added.
  std::vector<std::wstring> ownStyles_;
  uint32_t rowsMade_ = 0;
  // The groups whose rows their sources make when first needed, in the order given.
  std::vector<std::pair<std::wstring, IKX_PropertyGroupSource*>> pendingGroups_;
  // Asks the pending sources of the group `name` for its rows.
  void MakePendingGroup(const std::wstring& name);
  // Lets the pending sources go without asking them.
  void DropPendingGroups();
  // Set while the list lives: rows it let go of before they were made are made alone then.
  std::shared_ptr<int> alive_ = std::make_shared<int>(1);
};

}  // namespace kxdv::props

// The property list: groups of rows made from descriptions, laid out in order on the
// page of each group's tab, built late (a group when its tab is first shown, hidden rows
// of long groups when first shown), and the callback that carries the rows' news to the
// owner.
#include "props/property_list.h"

#include <commctrl.h>

#include <algorithm>
#include <string_view>

#include "kxcommon/kc_theme.h"
#include "props/row_styles.h"
#include "ui/service_object.h"

namespace kxdv::props {

namespace {

// A page's content height holds both margins and, for each shown row, its height and kGap. Two
// rows of height 20 stand at y 6 and 28 and give 6 + 4 + 22 + 22 = 54; the next row at the end
// goes to 54 - kBottomMargin = 50. A page without rows starts with content height 0.
constexpr int kTopMargin = 6;
constexpr int kGap = 2;
constexpr int kBottomMargin = 4;
constexpr int kSide = 4;
constexpr int kButton = 14;
// The button's 14 plus the 4 that separate it from the value.
constexpr int kButtonRoom = 18;
constexpr int kStartHeight = 13;
constexpr int kDeferAbove = 50;
// The spare rows a list keeps at most.
constexpr size_t kSpareRows = 4;
constexpr size_t kRowsReserved = 32;
const wchar_t kClassName[] = L"KX_PropertyListClass170";
// Lists alive; the last one to go unregisters the window class they share.
int g_lists = 0;

// Steps over a snapshot of the rows.
class RowEnum final : public kxdv::RefCountedObject<IKX_PropertyEnum> {
 public:
  // Takes over the reference the caller added to each row; the destructor releases them.
  explicit RowEnum(std::vector<IKX_Property*> rows) : rows_(std::move(rows)) {}
  ~RowEnum() override {
    for (IKX_Property* row : rows_) row->Release();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  // Hands out one row per call and accepts no other count. At the end it answers S_FALSE with a
  // null row and 0 fetched.
  STDMETHODIMP Next(ULONG count, IKX_Property** row, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (!row || count != 1) return E_INVALIDARG;
    *row = nullptr;
    if (next_ >= rows_.size()) return S_FALSE;
    *row = rows_[next_++];
    (*row)->AddRef();
    if (fetched) *fetched = 1;
    return S_OK;
  }

 private:
  std::vector<IKX_Property*> rows_;
  size_t next_ = 0;
};

// The pointer comes back without a reference of its own and is good while the control lives, which
// the caller has to ensure.
IKX_Property* PropertyOf(IKX_PropertyControl* control) {
  IKX_Property* row = nullptr;
  if (control) control->QueryInterface(IID_IKX_Property, reinterpret_cast<void**>(&row));
  if (row) row->Release();  // the record holds the reference
  return row;
}

// The styles whose rows a list makes when first needed: rows that share no state with other
// rows while they are made. Those keep a text set before their windows exist (and answer
// S_OK), `kWholeNumbers` only an empty text or a whole number; `enum` rows refuse a number
// then.
// The names are views of known length: a name of another length is passed over at once.
constexpr std::wstring_view kLazyStyles[] = {L"boolean",      L"color",      L"command",     L"datepicker", L"datetime",
                                             L"divider",      L"editdialog", L"editmenu",    L"edittext",   L"enum",
                                             L"file",         L"kxobject",   L"multichoice", L"number",     L"picture",
                                             L"singlechoice", L"statictext"};
constexpr std::wstring_view kWholeNumbers[] = {L"color", L"number"};

template <size_t N>
bool Among(const std::wstring& name, const std::wstring_view (&names)[N]) {
  for (const std::wstring_view entry : names)
    if (name == entry) return true;
  return false;
}

bool Visible(IKX_PropertyControl* control) {
  int shown = 0;
  IKX_Property* row = PropertyOf(control);
  return row && SUCCEEDED(row->GetVisible(&shown)) && shown;
}

// Whether a row is shown; a row still unmade is as its stand-in was last told (a row
// without windows is shown until it is hidden).
bool Shown(const RowRecord& record) {
  return record.Pending() ? record.standIn && record.standIn->KeptVisible() : Visible(record.control);
}

}  // namespace

// ---- Creation and destruction.

CKX_PropertyList::CKX_PropertyList(ISyServiceProvider* host) : tabs_(this) {
  autoDelete = 0;
  // host_ is released by the destructor in either case: a given host gets a reference here, and
  // the workspace pointer is taken as already counted.
  host_ = host ? host : SyGetWorkspace();
  if (host && host_) host_->AddRef();
  context_ = SyGetIdeContext();
  if (host_) {
    SyIdeContext* asked = nullptr;
    if (SUCCEEDED(host_->QueryService(IID_ISyIdeContext, reinterpret_cast<void**>(&asked))) && asked) context_ = asked;
  }
  ++g_lists;
}

CKX_PropertyList::~CKX_PropertyList() {
  *alive_ = 0;
  DropPendingGroups();
  FreeGroups();
  routes_.clear();
  names_.clear();
  if (labelStyle_) labelStyle_->Release();
  for (auto& entry : styles_) entry.second->Release();
  styles_.clear();
  if (tabs_.window && IsWindow(tabs_.window)) DestroyWindow(tabs_.window);
  if (window && IsWindow(window)) {
    HWND own = window;
    RemoveObjectProperty(own);
    window = nullptr;
    DestroyWindow(own);
  }
  if (ownsFont_ && font_) DeleteObject(font_);
  if (host_) host_->Release();
  if (--g_lists == 0) UnregisterClassW(kClassName, Module());
}

HRESULT CKX_PropertyList::MakeWindow(HWND parent, int x, int y, int width, int height) {
  width_ = width;
  height_ = height;
  themed_ = KXXPThemeHelp::IsXpThemeSupported() ? 1 : 0;
  WNDCLASSW existing{};
  if (!GetClassInfoW(Module(), kClassName, &existing))
    RegisterClass(kClassName, 0, Module(), nullptr, LoadCursorW(nullptr, IDC_ARROW), -1, 0, 0);
  if (FAILED(Create(kClassName, L"", WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT, x, y, width, height, parent,
                    reinterpret_cast<HMENU>(1), Module())))
    return E_FAIL;
  HFONT ide = SyGetPropertyFont(context_);
  LOGFONTW face{};
  // The list draws with its own copy of the property font and deletes that copy at the end. When
  // no copy can be made it borrows the original or a stock font, which ownsFont_ keeps from being
  // deleted.
  if (ide && GetObjectW(ide, sizeof(face), &face) == sizeof(face)) {
    font_ = CreateFontIndirectW(&face);
    ownsFont_ = font_ != nullptr;
  }
  if (!font_) font_ = ide ? ide : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (const StyleEntry& entry : Styles()) {
    IKX_PropertyStyle* style = nullptr;
    if (FAILED(entry.make(&style)) || !style) continue;
    const std::wstring name = entry.name;
    // Labels keep the built-in style through a reference of their own, so a style registered later
    // under this name changes the rows and not the labels.
    if (name == L"statictext") {
      labelStyle_ = style;
      style->AddRef();
    }
    auto found = styles_.find(name);
    if (found != styles_.end()) found->second->Release();
    styles_[name] = style;
  }
  return tabs_.Make(window, font_);
}

int CKX_PropertyList::OnFinalMessage() {
  window = nullptr;
  previous = nullptr;
  return 0;
}

STDMETHODIMP CKX_PropertyList::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_PropertyList)) {
    *object = static_cast<IKX_PropertyList*>(this);
  } else if (IsEqualIID(iid, IID_IKX_PropertyListWindow)) {
    *object = static_cast<IKX_PropertyListWindow*>(this);
  } else if (IsEqualIID(iid, IID_IKX_PropertyCallBack)) {
    *object = static_cast<IKX_PropertyCallBack*>(this);
  } else if (IsEqualIID(iid, IID_IKX_PropertyListPending)) {
    *object = static_cast<IKX_PropertyListPending*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CKX_PropertyList::AddRef() { return InterlockedIncrement(&references_); }

STDMETHODIMP_(ULONG) CKX_PropertyList::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return left;
}

// ---- Groups.

Group* CKX_PropertyList::FindGroup(const std::wstring& name) const {
  for (const auto& group : groups_)
    if (group->name == name) return group.get();
  return nullptr;
}

RECT CKX_PropertyList::DisplayArea() const {
  RECT area{};
  if (tabs_.window) {
    GetClientRect(tabs_.window, &area);
    TabCtrl_AdjustRect(tabs_.window, FALSE, &area);
  }
  return area;
}

int CKX_PropertyList::ShownGroupCount() const {
  int count = 0;
  for (const auto& group : groups_) count += group->shown;
  return count;
}

// Makes the record and the tab of a group; the rows' windows follow now or later, depending on
// buildNow_ and deferBuilding_. groups_ keeps the shown groups first and in tab order, so an index
// below ShownGroupCount is also a tab index, and SwitchTo, SelectGroup and ShowGroup count on
// that.
HRESULT CKX_PropertyList::NewGroup(const std::wstring& name, Group** out) {
  *out = nullptr;
  auto group = std::make_unique<Group>();
  group->name = name;
  // Room for the rows of a usual page, made once.
  group->rows.reserve(kRowsReserved);
  // A list off the screen holds its new tab items back: adding each costs the tab control
  // a layout of all its items, and nothing shows them until the control is asked again.
  const bool holdTab = !IsWindowVisible(tabs_.window);
  tabs_.holding = 1;
  // A control the list emptied, with no item inserted since, is not asked for its count.
  const int count =
      (tabs_.knownEmpty ? 0 : TabCtrl_GetItemCount(tabs_.window)) + static_cast<int>(tabs_.heldTabs.size());
  tabs_.holding = 0;
  if (holdTab) {
    tabs_.heldTabs.push_back(name);
  } else {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(name.c_str());
    SendMessageW(tabs_.window, TCM_INSERTITEMW, count, reinterpret_cast<LPARAM>(&item));
  }
  // Counts the held tabs as well: with none in the control and two held back the new group gets
  // index 2. ShowGroup uses it to find the tab's place again.
  group->tabIndex = count;
  // The page window is made when the group's rows are built.
  group->page = std::make_unique<CGroupWnd>(this, group.get());
  // A shown group goes before the hidden ones.
  auto at = groups_.begin();
  while (at != groups_.end() && (*at)->shown) ++at;
  Group* made = group.get();
  groups_.insert(at, std::move(group));
  // The first tab becomes the current group. A held tab is not in the control yet and cannot be
  // selected, so selectFirstHeld notes the selection for later.
  if (count == 0) {
    if (holdTab) tabs_.selectFirstHeld = 1;
    else TabCtrl_SetCurSel(tabs_.window, 0);
    current_ = made;
  }
  if (buildNow_ || !deferBuilding_) {
    const HRESULT built = BuildGroup(made);
    if (FAILED(built)) {
      // No page for the group: it leaves the list again.
      auto at = std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g.get() == made; });
      const int place = static_cast<int>(at - groups_.begin());
      groups_.erase(at);
      TabCtrl_DeleteItem(tabs_.window, place);
      if (current_ == made) current_ = nullptr;
      return built;
    }
  }
  if (count == 0) ShowPage(made);
  *out = made;
  return S_OK;
}

// Does nothing for a group that has its page. SyRegisterDialog is undone by SyUnregisterDialog in
// FreeGroups.
HRESULT CKX_PropertyList::MakePage(Group* group) {
  if (group->page->window) return S_OK;
  const RECT area = DisplayArea();
  HWND page =
      CreateWindowExW(WS_EX_CONTROLPARENT, WC_DIALOG, L"", WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL, area.left, area.top,
                      area.right - area.left, area.bottom - area.top, tabs_.window, nullptr, Module(), nullptr);
  if (!page) return E_FAIL;
  // An empty range hides the scroll bar until UpdateScroll finds the rows too tall.
  SetScrollRange(page, SB_VERT, 0, 0, FALSE);
  group->page->Attach(page);
  SyRegisterDialog(context_, page);
  return S_OK;
}

void CKX_PropertyList::FreeRecord(RowRecord& record) {
  if (record.standIn) {
    record.standIn->Detach(this, alive_);
    record.standIn->Release();
    record.standIn = nullptr;
  }
  if (record.button) record.button->Release();
  if (record.control) record.control->Release();
  record.button = nullptr;
  record.control = nullptr;
}

void CKX_PropertyList::FreeSpare(SpareRow& spare) {
  // A caller may still hold the row: it keeps no label shown.
  if (spare.labelShown) {
    spare.labelShown = 0;
    if (auto* own = dynamic_cast<CKX_Property*>(spare.record.control)) own->HideKeptLabel();
  }
  FreeRecord(spare.record);
}

void CKX_PropertyList::FreeSpares() {
  std::vector<SpareRow> spares;
  spares.swap(spares_);
  for (SpareRow& spare : spares) FreeSpare(spare);
}

// Keeps a just removed row hidden for TakeSpare, so taking a row out and adding the same one again
// while drawing is off makes no new windows. The record is moved from when true comes back; on
// false the caller still owns it and frees it.
bool CKX_PropertyList::KeepSpare(Group* group, size_t index, RowRecord& record, const std::vector<HWND>& routes) {
  if (!placementHeld_ || !group->built || record.Pending() || record.standIn || record.button || !record.property ||
      !record.madeFrom || (record.madeFrom->style != L"edittext" && record.madeFrom->style != L"statictext"))
    return false;
  const auto control = [&](size_t i) { return i < group->rows.size() ? group->rows[i].control : nullptr; };
  // index is the place the row has left: with B taken from A, B, C it is 1, before is A and after
  // is C. A neighbour that is still unmade has no control to remember, so the row is then not
  // kept.
  IKX_PropertyControl* before = index > 0 ? control(index - 1) : nullptr;
  IKX_PropertyControl* after = control(index);
  if ((index > 0 && !before) || (index < group->rows.size() && !after)) return false;
  // A row whose windows are not made yet goes; so does one holding the focus, which a
  // hidden window would keep, or the mouse (the system is asked once for both).
  HWND last = nullptr;
  if (FAILED(record.control->GetLastWindow(&last)) || !last) return false;
  GUITHREADINFO input{};
  input.cbSize = sizeof(input);
  if (!GetGUIThreadInfo(GetCurrentThreadId(), &input)) return false;
  for (HWND held : {input.hwndFocus, input.hwndCapture}) {
    if (held && (held == last || IsChild(last, held) || std::find(routes.begin(), routes.end(), held) != routes.end()))
      return false;
  }
  try {
    SpareRow spare;
    spare.group = group;
    spare.before = before;
    spare.after = after;
    spare.routes = routes;
    // Room is made before the record moves, so no growth of the vector can fail once the caller's
    // record is emptied.
    spares_.reserve(spares_.size() + 1);
    spare.record = std::move(record);
    spares_.push_back(std::move(spare));
  } catch (...) {
    return false;
  }
  // Out of the group already, the row hides without moving any other. Its label shows
  // until drawing is on again: a row of the same label put in its place shows in it.
  SpareRow& kept = spares_.back();
  auto* own = dynamic_cast<CKX_Property*>(kept.record.control);
  if (own && own->HideKeepingLabel(true)) kept.labelShown = 1;
  else kept.record.property->SetVisible(0);
  if (spares_.size() > kSpareRows) {
    SpareRow oldest = std::move(spares_.front());
    spares_.erase(spares_.begin());
    FreeSpare(oldest);
  }
  return true;
}

// Looks for a spare with the same group, name, description object and neighbours, the latest
// first: B comes back when it is added again between A and C. The row returns emptied, enabled and
// shown, as a new one would be, and the caller gets a reference. Null means Add goes on to make a
// new row.
IKX_Property* CKX_PropertyList::TakeSpare(Group* group, size_t at, const std::wstring& name,
                                          const std::shared_ptr<const SharedDescription>& shared) {
  if (spares_.empty()) return nullptr;
  const auto control = [&](size_t i) { return i < group->rows.size() ? group->rows[i].control : nullptr; };
  IKX_PropertyControl* before = at > 0 ? control(at - 1) : nullptr;
  IKX_PropertyControl* after = control(at);
  size_t found = spares_.size();
  for (size_t i = spares_.size(); i-- > 0;) {
    const SpareRow& spare = spares_[i];
    if (spare.group != group || spare.record.madeFrom != shared || spare.record.name != name ||
        spare.before != before || spare.after != after)
      continue;
    // A row its last caller still holds stays theirs: only one the list alone holds shows again.
    const ULONG held = spare.record.control->AddRef();
    spare.record.control->Release();
    // AddRef gave 2: the record's reference and the one just taken for the count. A higher number
    // means somebody else holds the row.
    if (held == 2) {
      found = i;
      break;
    }
  }
  if (found == spares_.size()) return nullptr;
  RowRecord record = std::move(spares_[found].record);
  std::vector<HWND> routes = std::move(spares_[found].routes);
  spares_.erase(spares_.begin() + static_cast<long>(found));
  IKX_Property* row = record.property;
  // The vector's room, the name and the routes are settled before the record goes into the group,
  // so the insertion below needs no larger vector. On failure the name and the routes are taken
  // out again and the row is freed.
  try {
    group->rows.reserve(group->rows.size() + 1);
    names_[name] = row;
    for (HWND routed : routes) routes_[routed] = record.control;
  } catch (...) {
    names_.erase(name);
    for (HWND routed : routes) routes_.erase(routed);
    FreeRecord(record);
    return nullptr;
  }
  record.y = at < group->rows.size() ? group->rows[at].y
                                     : (group->rows.empty() ? kTopMargin : group->contentHeight - kBottomMargin);
  // Its windows stand where the list last placed them: back in the same place they stay.
  record.made = ++rowsMade_;
  if (group->contentHeight == 0) group->contentHeight = kTopMargin + kBottomMargin;
  group->rows.insert(group->rows.begin() + static_cast<long>(at), std::move(record));
  PlaceRow(group, group->rows[at]);
  // As a row made now: no value, enabled; showing it moves the rows below it down. While
  // drawing is off, the field is emptied only if no value is set before it is on again.
  IKcString* value = nullptr;
  // Only the list's own text rows read their value as EmptyLater leaves it.
  IKX_PropertyControl* taken = group->rows[at].control;
  CKX_Property* own = dynamic_cast<CKX_EditTextProperty*>(taken);
  if (!own) own = dynamic_cast<CKX_StaticTextProperty*>(taken);
  bool kept = false;
  if (own && placementHeld_) {
    try {
      // Room first, then the mark: once EmptyLater has run, push_back need not grow the vector.
      // The list holds a reference until EmptyHeldRows has emptied the row.
      emptyLater_.reserve(emptyLater_.size() + 1);
      own->EmptyLater();
      own->AddRef();
      emptyLater_.push_back(own);
      kept = true;
    } catch (...) {
    }
  }
  if (!kept && SUCCEEDED(row->GetValueAsString(&value)) && value) {
    if (!Text(value).empty()) {
      StringHandle empty(L"");
      row->SetValueAsString(empty.get());
    }
    value->Release();
  }
  int enabled = 1;
  if (SUCCEEDED(row->GetEnabled(&enabled)) && !enabled) row->SetEnabled(1);
  // A spare that left this place with its label shown, one that shows what this row's
  // would, hands that label over: one label stays where two would be hidden and shown.
  if (auto* shown = dynamic_cast<CKX_Property*>(taken)) {
    for (SpareRow& other : spares_) {
      auto* left =
          other.labelShown && other.group == group ? dynamic_cast<CKX_Property*>(other.record.control) : nullptr;
      if (!left || !left->SameLabelAs(*shown)) continue;
      // The spare is left with the hidden label and this row gets the shown one, so
      // HideSpareLabels has nothing more to do for that spare.
      left->TradeLabels(*shown);
      other.labelShown = 0;
      break;
    }
  }
  // Shown last, when value, state and label are settled. The report of this change makes the list
  // move the rows below down by the row's height and kGap and add both to the content height,
  // which is why neither is done above.
  row->SetVisible(1);
  row->AddRef();
  return row;
}

// Leaves names, styles and tab items to its callers. Clear and the destructor empty names_
// afterwards, as it holds pointers to the rows freed here.
void CKX_PropertyList::FreeGroups() {
  EmptyHeldRows();
  // The spare rows' windows are on the pages.
  FreeSpares();
  // A row that goes may move the focus, and the page then reports on other rows'
  // windows: nothing is routed to rows any more.
  routes_.clear();
  for (auto& group : groups_) {
    // The records leave the group first: a row that goes may move the focus to another
    // window, whose row then looks itself up among the records still there.
    std::vector<RowRecord> rows;
    rows.swap(group->rows);
    for (RowRecord& record : rows) FreeRecord(record);
    if (group->page && group->page->window) {
      HWND page = group->page->window;
      group->page->Detach();
      SyUnregisterDialog(context_, page);
      DestroyWindow(page);
    }
  }
  groups_.clear();
  current_ = nullptr;
}

STDMETHODIMP CKX_PropertyList::SetGroups(IKcString* text) {
  const std::wstring list = Text(text);
  if (!text || list.empty()) return E_INVALIDARG;
  std::vector<std::wstring> names;
  if (FAILED(SplitList(list.c_str(), &names))) return E_OUTOFMEMORY;
  // Adding the groups builds none of them: the flags are forced to late building and put back
  // afterwards, also when a group fails. The groups made before the failure stay.
  const int defer = deferBuilding_, now = buildNow_;
  deferBuilding_ = 1;
  buildNow_ = 0;
  HRESULT hr = S_OK;
  for (const std::wstring& name : names) {
    Group* group = nullptr;
    hr = NewGroup(name, &group);
    if (FAILED(hr)) break;
  }
  deferBuilding_ = defer;
  buildNow_ = now;
  // The first tab is built when it shows.
  if (current_ && !current_->built) {
    BuildGroup(current_);
    ShowPage(current_);
  }
  return hr;
}

// Moves the group's record between the shown part of groups_ and the hidden rest, together with
// its tab. held owns the group while it is in neither place, so the pointer group stays valid
// throughout.
STDMETHODIMP CKX_PropertyList::ShowGroup(IKcString* name, int show) {
  if (!name) return E_INVALIDARG;
  Group* group = FindGroup(Text(name));
  if (!group) return E_FAIL;
  show = show ? 1 : 0;
  if (group->shown == show) return S_OK;
  auto at = std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g.get() == group; });
  // Shown groups come first, in tab order: the record's place is its tab's.
  const int place = static_cast<int>(at - groups_.begin());
  std::unique_ptr<Group> held = std::move(*at);
  groups_.erase(at);
  if (show) {
    // The group goes back to its first tab place, or to the end when fewer tabs are shown: index 3
    // with two tabs gives 2. The group itself is out of groups_ here and is not counted.
    const int index = std::min(group->tabIndex, ShownGroupCount());
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(group->name.c_str());
    SendMessageW(tabs_.window, TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
    group->shown = 1;
    groups_.insert(groups_.begin() + index, std::move(held));
    if (!current_) {
      SwitchTo(0);
    } else {
      // The selection follows its group to the tab's new place.
      for (int i = 0; i < ShownGroupCount(); ++i)
        if (groups_[static_cast<size_t>(i)].get() == current_) TabCtrl_SetCurSel(tabs_.window, i);
    }
  } else {
    TabCtrl_DeleteItem(tabs_.window, place);
    if (current_ == group) {
      if (ShownGroupCount() > 0) {
        SwitchTo(0);
      } else {
        if (group->page->window) ShowWindow(group->page->window, SW_HIDE);
        current_ = nullptr;
      }
    }
    groups_.push_back(std::move(held));
    group->shown = 0;
    for (int i = 0; i < ShownGroupCount(); ++i)
      if (groups_[static_cast<size_t>(i)].get() == current_) TabCtrl_SetCurSel(tabs_.window, i);
    InvalidateRect(tabs_.window, nullptr, TRUE);
  }
  return S_OK;
}

STDMETHODIMP CKX_PropertyList::HideEmptyGroups() {
  MakePendingGroups();
  // Names are collected first, because ShowGroup reorders groups_ and would upset the loop over
  // it. Unmade rows are judged by their kept settings and stay unmade.
  std::vector<std::wstring> empty;
  for (const auto& group : groups_) {
    if (!group->shown) continue;
    bool any = false;
    for (const RowRecord& record : group->rows) any = any || Shown(record);
    if (!any) empty.push_back(group->name);
  }
  for (const std::wstring& name : empty) {
    StringHandle text(name);
    ShowGroup(text.get(), 0);
  }
  return S_OK;
}

Group* CKX_PropertyList::Current() const { return current_; }

bool CKX_PropertyList::CurrentHasVisibleRow() const {
  if (!current_) return false;
  for (const RowRecord& record : current_->rows)
    if (Shown(record)) return true;
  return false;
}

// index counts shown groups, and an index outside them is ignored. The old page is hidden, the new
// one is built if that has not been done, and the focus follows if it was inside the tab control.
void CKX_PropertyList::SwitchTo(int index) {
  if (index < 0 || index >= ShownGroupCount()) return;
  Group* next = groups_[static_cast<size_t>(index)].get();
  // Read before the old page is hidden, since hiding a window that holds the focus takes the focus
  // from it.
  HWND focus = GetFocus();
  const bool focusInside = focus && (focus == tabs_.window || IsChild(tabs_.window, focus));
  if (current_ && current_ != next && current_->page->window) {
    if (focus && IsChild(current_->page->window, focus)) current_->page->refocus = focus;
    ShowWindow(current_->page->window, SW_HIDE);
  }
  current_ = next;
  if (TabCtrl_GetCurSel(tabs_.window) != index) TabCtrl_SetCurSel(tabs_.window, index);
  if (!next->built) BuildGroup(next);
  ShowPage(next);
  if (focusInside) {
    HWND target = next->page->refocus && IsWindow(next->page->refocus) ? next->page->refocus : next->page->window;
    ::SetFocus(target);
  }
  InvalidateRect(tabs_.window, nullptr, TRUE);
}

void CKX_PropertyList::NextTab(bool back) {
  const int count = ShownGroupCount();
  if (count == 0) return;
  const int index = TabCtrl_GetCurSel(tabs_.window);
  // Wraps round at both ends: of three tabs, going back from 0 gives (0 + 3 - 1) % 3 = 2 and going
  // on from 2 gives 0. Without the added count, going back from 0 would give -1.
  SwitchTo(back ? (index + count - 1) % count : (index + 1) % count);
}

// Sizes the page, sets the scroll bar and places the rows first, then shows the page without
// activating it. A group without a page is passed over.
void CKX_PropertyList::ShowPage(Group* group) {
  HWND page = group->page->window;
  if (!page) return;
  const RECT area = DisplayArea();
  SetWindowPos(page, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
               SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  UpdateScroll(group);
  LayoutPage(group);
  ShowWindow(page, SW_SHOWNA);
}

STDMETHODIMP CKX_PropertyList::GetCurrentGroup(IKcString** name) {
  if (!name) return E_INVALIDARG;
  *name = nullptr;
  if (!current_) return 1;
  return NewString(current_->name, name);
}

STDMETHODIMP CKX_PropertyList::SelectGroup(IKcString* name) {
  if (!name) return E_INVALIDARG;
  const std::wstring wanted = Text(name);
  for (size_t i = 0; i < groups_.size(); ++i) {
    // Shown groups come first, so the first hidden one ends the search and a hidden group cannot
    // be selected.
    if (!groups_[i]->shown) break;
    if (groups_[i]->name == wanted) {
      SwitchTo(static_cast<int>(i));
      return S_OK;
    }
  }
  return 1;
}

// ---- Geometry.

int CKX_PropertyList::PageWidth(const Group* group) const {
  RECT client{};
  if (group->page->window) GetClientRect(group->page->window, &client);
  int width = client.right - client.left;
  if (width <= 0) {
    const RECT area = DisplayArea();
    width = area.right - area.left - (group->page->barShown ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  }
  return width;
}

// With a page 300 wide and a label column of 80, labels on the left put the value at x 86 with
// width 300 - 80 - 10 = 210, which ends 4 short of the page edge; buttons take 18 more. With
// labels on top it is x 4 and width 292. A full-width row ignores label column and buttons.
void CKX_PropertyList::ValueGeometry(const Group* group, const RowRecord& record, int* x, int* width) const {
  const int page = PageWidth(group);
  const int buttons = group->hasButtons ? kButtonRoom : 0;
  if (record.fullWidth) {
    *x = kSide;
    *width = page - 2 * kSide;
  } else if (IsLabelsLeft()) {
    *x = group->page->labelWidth + 6;
    *width = page - group->page->labelWidth - 10 - buttons;
  } else {
    *x = kSide;
    *width = page - 2 * kSide - buttons;
  }
  if (*width < 1) *width = 1;
}

// record.y counts from the top of the content, and the window goes to y less the scroll position.
// While placement is held the group is merely marked, and PlaceHeldRows does the work once for
// many changes.
void CKX_PropertyList::PlaceRow(Group* group, RowRecord& record) {
  if (placementHeld_) {
    group->placeLater = 1;
    return;
  }
  int x = 0, width = 0;
  ValueGeometry(group, record, &x, &width);
  const int top = record.y - group->page->position;
  const std::array<int, 5> place{x, top, width, record.height, IsLabelsLeft() ? 0 : 1};
  // The last place is remembered, so an unmoved row costs no window call. The fifth number is the
  // label mode, which makes a change of mode count as a move.
  if (place == record.placed) return;
  record.control->Move(x, top, width, record.height, place[4]);
  if (record.button) record.button->Move(x + width + 4, top + record.height - kButton, kButton, kButton, 0);
  record.placed = place;
}

void CKX_PropertyList::LayoutPage(Group* group) {
  // Rows of an unbuilt group may have no control yet, and PlaceRow needs one.
  if (!group || !group->built) return;
  for (RowRecord& record : group->rows) PlaceRow(group, record);
}

void CKX_PropertyList::Invalidate(HWND target) const {
  // Turning drawing on again draws the whole list (one off the screen draws when it shows).
  if (!placementHeld_) InvalidateRect(target, nullptr, TRUE);
}

// Moves the rows after index, not the row itself, and lets the content height follow. With delta
// 22, rows at 28 and 50 go to 50 and 72.
void CKX_PropertyList::ShiftBelow(Group* group, size_t index, int delta) {
  if (delta == 0) return;
  for (size_t i = index + 1; i < group->rows.size(); ++i) {
    group->rows[i].y += delta;
    if (group->built) PlaceRow(group, group->rows[i]);
  }
  group->contentHeight += delta;
  if (group == current_) UpdateScroll(group);
  if (group->page->window) Invalidate(group->page->window);
}

int CKX_PropertyList::Measure(const std::wstring& text) const { return text.empty() ? 0 : TextExtent(font_, text).cx; }

int CKX_PropertyList::LabelWidth(RowRecord& record) const {
  // A negative width stands for not measured yet; the text is measured once and the width kept in
  // the record.
  if (record.labelWidth < 0) record.labelWidth = record.label ? Measure(record.label) : 0;
  return record.labelWidth;
}

// Rows must be made first, because the loop asks their controls. Hidden rows do not count, so the
// column can also grow narrower when a row with a long label hides.
void CKX_PropertyList::RecomputeLabelColumn(Group* group) {
  MakeRows(group);
  int widest = 0;
  for (RowRecord& record : group->rows)
    if (Visible(record.control)) widest = std::max(widest, LabelWidth(record));
  if (widest != group->page->labelWidth) {
    group->page->labelWidth = widest;
    if (IsLabelsLeft()) LayoutPage(group);
  }
}

// The bar shows when the content is taller than the page. With content 500 and page height 300 the
// last position is 200, so a position of 250 is pulled back to 200 and the page scrolled there.
// When the bar goes, the position returns to 0.
void CKX_PropertyList::UpdateScroll(Group* group) {
  HWND page = group->page->window;
  if (!page) return;
  RECT client{};
  GetClientRect(page, &client);
  const int visible = client.bottom - client.top;
  const int wasShown = group->page->barShown;
  if (group->contentHeight > visible && visible > 0) {
    SCROLLINFO info{sizeof(info),
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    group->contentHeight,
                    static_cast<UINT>(visible),
                    group->page->position,
                    0};
    const int end = group->contentHeight - visible;
    if (group->page->position > end) info.nPos = end;
    group->page->barShown = 1;
    SetScrollInfo(page, SB_VERT, &info, TRUE);
    if (info.nPos != group->page->position) ScrollPage(group, info.nPos);
  } else if (wasShown) {
    group->page->barShown = 0;
    group->page->position = 0;
    SetScrollRange(page, SB_VERT, 0, 0, TRUE);
  }
  // The bar takes width from the page, so its coming or going changes the width of the values.
  if (wasShown != group->page->barShown) {
    LayoutPage(group);
    RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
  }
}

void CKX_PropertyList::ScrollPage(Group* group, int position) {
  HWND page = group->page->window;
  if (!page) return;
  if (position < 0) position = 0;
  // Stored before LayoutPage, which subtracts it from the row positions. A negative position is
  // raised to 0 here; UpdateScroll and ScrollIntoView work out the upper end themselves.
  group->page->position = position;
  SetScrollPos(page, SB_VERT, position, TRUE);
  LayoutPage(group);
  RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
}

void CKX_PropertyList::ScrollIntoView(Group* group, size_t index) {
  if (!group->page->window) return;
  RECT client{};
  GetClientRect(group->page->window, &client);
  const RowRecord& record = group->rows[index];
  const int position = group->page->position;
  if (record.y < position) {
    // The first row scrolls to 0 and not to its own y, which brings the top margin into view.
    ScrollPage(group, index == 0 ? 0 : record.y);
  } else if (record.y + record.height > position + client.bottom) {
    // A row at y 400 of height 20 on a page 300 high, with content 600, scrolls to 400 + 20 + 2 -
    // 300 = 122, which puts its lower edge 2 above the page's. The last row scrolls to the end,
    // 300.
    const int end = std::max(0, group->contentHeight - static_cast<int>(client.bottom));
    ScrollPage(group, index + 1 == group->rows.size()
                          ? end
                          : std::min(end, record.y + record.height + 2 - static_cast<int>(client.bottom)));
  }
}

// ---- Rows.

bool CKX_PropertyList::Locate(IUnknown* row, Group** group, size_t* index) const {
  // Rows report themselves through the interface pointers the records keep; a row may do so
  // while it is being destroyed, so the lookup takes no reference on it.
  if (!row) return false;
  // A record is found by its row or by its button, so a caller that must tell them apart asks
  // Holds afterwards. The index is good until the group's rows change.
  for (const auto& g : groups_) {
    for (size_t i = 0; i < g->rows.size(); ++i) {
      if (g->rows[i].Holds(row) || g->rows[i].ButtonHolds(row)) {
        *group = g.get();
        *index = i;
        return true;
      }
    }
  }
  return false;
}

HRESULT CKX_PropertyList::Add(IKcString* nameObject, IKcString* description, IKX_Property** out, bool deferred) {
  if (out) *out = nullptr;
  if (!nameObject) return E_INVALIDARG;
  // A pending group's rows come first: they hold their names before the new row.
  MakePendingGroups();
  std::wstring name = Text(nameObject);
  if (names_.count(name)) return E_INVALIDARG;
  const wchar_t* descriptionText = nullptr;
  if (!description || FAILED(description->GetText(&descriptionText)) || !descriptionText) descriptionText = L"";
  // A description read for a row of this name before gives its pairs again; a row's bag
  // reads them until the row changes it.
  std::shared_ptr<const SharedDescription> shared = descriptions_.Find(name, description, descriptionText);
  if (!shared) {
    IKcPropBag* parsed = nullptr;
    // A description that cannot be parsed counts as an empty one; the row then gets the defaults
    // below.
    if (FAILED(ParseDescription(descriptionText, &parsed)) && FAILED(KcPropBagCreate(&parsed))) return E_OUTOFMEMORY;
    Ref<IKcPropBag> read;
    *read.typed() = parsed;
    std::wstring derived;
    bool sessionType = false;
    if (const wchar_t* style = BagText(read.get(), L"style")) {
      derived = Lower(style);
    } else {
      const wchar_t* type = BagText(read.get(), L"datatype");
      const HRESULT hr = DeriveStyle(context_, type ? type : L"string", &derived, read.get());
      if (FAILED(hr)) return hr;
      // An enumerated type is the session's, which may learn or lose it.
      sessionType = derived == L"enum";
    }
    if (!BagText(read.get(), L"label")) read->SetValue(L"label", name.c_str());
    if (!BagText(read.get(), L"help")) read->SetValue(L"help", name.c_str());
    if (FAILED(ReadDescription(read.get(), derived, &shared))) return E_OUTOFMEMORY;
    if (!sessionType) descriptions_.Keep(name, description, descriptionText, shared);
  }
  static const std::wstring kEditText = L"edittext";
  // The shared description outlives this call: its style is read in place.
  const std::wstring* styleName = &shared->style;
  const wchar_t* help = shared->Text(ListKey::Help);
  const bool richText = name == std::wstring_view(L"init_pointer") && help && wcsstr(help, L"richtext object");
  auto style = styles_.find(*styleName);
  if (style == styles_.end()) {
    style = styles_.find(L"edittext");
    styleName = &kEditText;
  }
  if (style == styles_.end()) return E_FAIL;
  std::wstring groupName;
  // An empty group name (a font set's sample rows of a face row without a group) is
  // the default group, as no name is.
  const wchar_t* named = shared->Text(ListKey::Group);
  if (named && *named) groupName = named;
  else groupName = groups_.empty() ? String(60298) : groups_.front()->name;
  const bool expression = EqualsNoCase(shared->Text(ListKey::Expression), L"true");
  // A row of a page still unbuilt is made when first needed, when its description made a
  // row before without a fault and its style (and its button's) is the list's own.
  Group* existing = FindGroup(groupName);
  if (existing && existing->built && !deferred && !expression && !richText && !shared->Text(ListKey::Divider) &&
      !spares_.empty()) {
    // The place must come out as the loop further down would give it, because TakeSpare compares
    // the neighbours at that place.
    const uint32_t order = static_cast<uint32_t>(ReadDecimal(shared->Text(ListKey::Order)));
    size_t at = existing->rows.size();
    if (order != 0) {
      for (size_t i = 0; i < existing->rows.size(); ++i) {
        if (existing->rows[i].order > order || existing->rows[i].order == 0) {
          at = i;
          break;
        }
      }
    }
    if (IKX_Property* row = TakeSpare(existing, at, name, shared)) {
      if (out) *out = row;
      else row->Release();
      return S_OK;
    }
  }
  const bool builtNow = existing ? existing->built != 0 : (buildNow_ || !deferBuilding_);
  const auto own = [&](const std::wstring& styleKey) {
    return std::find(ownStyles_.begin(), ownStyles_.end(), styleKey) != ownStyles_.end();
  };
  // rowMade tells that this description has already made a row without fault, which makes it
  // unlikely that putting the making off hides an error from the caller. A row whose style, or
  // whose button's style, was registered from outside is made at once, as nothing is known here of
  // what its making does.
  const bool lazy = !builtNow && shared->rowMade && !richText && Among(*styleName, kLazyStyles) && !own(*styleName) &&
                    (!expression || !own(L"expression"));
  // A row made now reads its description through a bag of its own.
  Ref<IKcPropBag> bag;
  if (!lazy && FAILED(MakeDescriptionBag(shared, bag.typed()))) return E_OUTOFMEMORY;
  IKX_PropertyControl* made = nullptr;
  HRESULT hr = S_OK;
  if (!lazy) {
    hr = richText ? style->second->CreatePropertyEx(&made, 1) : style->second->CreateProperty(&made);
    if (FAILED(hr)) return hr;
  }
  RowRecord record;
  record.control = made;
  record.property = PropertyOf(made);
  record.name = name;
  if (made) record.madeFrom = shared;
  Group* group = existing;
  if (!group) {
    hr = NewGroup(groupName, &group);
    if (FAILED(hr)) {
      if (made) made->Release();
      return hr;
    }
  }
  const wchar_t* orderText = shared->Text(ListKey::Order);
  record.order = static_cast<uint32_t>(ReadDecimal(orderText));
  record.fullWidth = *styleName == std::wstring_view(L"divider");
  // Read after NewGroup, which may already have built the group's page.
  const bool immediate = !deferred && group->built;
  // The divider is added first, with the same group and order. A place is searched behind rows of
  // equal order, so the row then lands directly after its divider: with order 5 the divider goes
  // behind an earlier 5 and the row behind the divider.
  if (const wchar_t* divider = shared->Text(ListKey::Divider)) {
    std::wstring text = L"style=divider\tgroup=" + groupName;
    if (orderText) text += std::wstring(L"\torder=") + orderText;
    text += std::wstring(L"\tlabel=") + divider;
    StringHandle dividerName(name + L"_divider"), dividerText(text);
    Ref<IKX_Property> dividerRow;
    hr = immediate ? AddProperty(dividerName.get(), dividerText.get(), dividerRow.typed())
                   : AddPropertyDeferred(dividerName.get(), dividerText.get(), dividerRow.typed());
    if (FAILED(hr)) {
      if (made) made->Release();
      return hr;
    }
  }
  // The label is measured when the label column is laid out.
  const wchar_t* label = shared->Text(ListKey::Label);
  // Dividers and commands take no part in the label column. record.label points into the shared
  // description, which record.description keeps alive.
  if (*styleName != std::wstring_view(L"divider") && *styleName != std::wstring_view(L"command") && label) {
    record.label = label;
    record.description = shared;
    record.labelWidth = -1;
  }
  // Rows stand by rising order, with the unordered ones (order 0) at the end. Among orders 1, 3, 0
  // a new 2 goes to index 1, a new 3 behind the old 3 to index 2, and a new 0 to index 3. The
  // search runs after the divider is in, since that may have moved the places.
  size_t at = group->rows.size();
  if (record.order != 0) {
    for (size_t i = 0; i < group->rows.size(); ++i) {
      if (group->rows[i].order > record.order || group->rows[i].order == 0) {
        at = i;
        break;
      }
    }
  }
  // MakeRows sorts by this number, so rows made late are still made in the order they were added.
  record.made = ++rowsMade_;
  if (lazy) {
    // Color and number rows keep a whole number or an empty text, the other late styles keep any
    // text. An enum row is made when it is given a number, and a single-choice row also keeps its
    // items.
    CKX_LazyRow::Keeps keeps;
    keeps.wholeNumbers = Among(*styleName, kWholeNumbers) ? 1 : 0;
    keeps.text = keeps.wholeNumbers ? 0 : 1;
    keeps.number = *styleName != std::wstring_view(L"enum") ? 1 : 0;
    keeps.choices = *styleName == std::wstring_view(L"singlechoice") ? 1 : 0;
    CKX_LazyRow::Recipe recipe;
    try {
      recipe.name = nameObject;
      recipe.labelsOnTop = IsLabelsLeft() ? 0 : 1;
      recipe.style = style->second;
      recipe.description = shared;
      record.standIn = new CKX_LazyRow(this, keeps, std::move(recipe));
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    // The record keeps the stand-in's first reference; the stand-in the style, the name
    // and the description.
    style->second->AddRef();
    nameObject->AddRef();
    record.lazyButton = expression ? 1 : 0;
    auto named = names_.end();
    try {
      // The name goes to the index; the record keeps its copy.
      named = names_.insert_or_assign(std::move(name), record.standIn).first;
      // A failed insert leaves the record's pointers for FreeRecord.
      group->rows.insert(group->rows.begin() + static_cast<long>(at), std::move(record));
    } catch (...) {
      if (named != names_.end()) names_.erase(named);
      FreeRecord(record);
      return E_OUTOFMEMORY;
    }
    if (expression) group->hasButtons = 1;
    if (out) {
      *out = record.standIn;
      record.standIn->AddRef();
    }
    return S_OK;
  }
  if (expression) {
    auto exprStyle = styles_.find(L"expression");
    if (exprStyle == styles_.end() || FAILED(exprStyle->second->CreateProperty(&record.button))) {
      made->Release();
      return E_FAIL;
    }
    record.buttonProperty = PropertyOf(record.button);
  }
  const int labelsOnTop = IsLabelsLeft() ? 0 : 1;
  IKX_Property* row = nullptr;
  // The expression button's name is empty; rows without one need no name object.
  StringHandle empty(record.button ? L"" : nullptr);
  // A deferred row, or one of an unbuilt page, gets no windows here. On an unbuilt page BuildGroup
  // makes them later.
  if (!immediate) {
    hr = made->Initialize(nameObject, labelsOnTop, bag.get(), this, &row);
    if (SUCCEEDED(hr) && record.button) {
      Ref<IKX_Property> buttonRow;
      hr = record.button->Initialize(empty.get(), labelsOnTop, bag.get(), this, buttonRow.typed());
    }
    if (SUCCEEDED(hr)) group->rows.insert(group->rows.begin() + static_cast<long>(at), std::move(record));
  } else {
    HWND page = group->page->window;
    const bool shown = IsWindowVisible(page) != FALSE;
    if (shown) SendMessageW(page, WM_SETREDRAW, FALSE, 0);
    // The new row takes the y of the row it pushes down, or the place after the last row.
    record.y = at < group->rows.size() ? group->rows[at].y
                                       : (group->rows.empty() ? kTopMargin : group->contentHeight - kBottomMargin);
    // The order of the windows is the tab order: the new row follows the last window of the row
    // before it, its button if there is one. A first row among others goes to the top.
    HWND after = HWND_BOTTOM;
    if (at > 0) {
      const RowRecord& before = group->rows[at - 1];
      before.control->GetLastWindow(&after);
      if (before.button) before.button->GetLastWindow(&after);
    } else if (!group->rows.empty()) {
      after = HWND_TOP;
    }
    int x = 0, width = 0;
    ValueGeometry(group, record, &x, &width);
    // The row's label may widen the label column while it is made, before the row is
    // in the group: the column is compared with its width before the row.
    const int columnBefore = group->page->labelWidth;
    LabelWidth(record);
    int height = kStartHeight;
    // Create writes the width it took into width. When that differs from the width asked for,
    // placed stays as it was and the next PlaceRow can move the row.
    const int asked = width;
    hr = made->Create(page, after, x, record.y - group->page->position, &width, &height, nameObject, labelsOnTop,
                      bag.get(), this, &row);
    // A row that took the width it was given stands where the list would place it.
    if (SUCCEEDED(hr) && width == asked)
      record.placed = {x, record.y - group->page->position, width, height, labelsOnTop};
    if (SUCCEEDED(hr) && record.button) {
      HWND last = nullptr;
      made->GetLastWindow(&last);
      int bw = kButton, bh = kButton;
      Ref<IKX_Property> buttonRow;
      hr = record.button->Create(page, last, x + width + 4, record.y - group->page->position + height - kButton, &bw,
                                 &bh, empty.get(), 0, bag.get(), this, buttonRow.typed());
    }
    if (SUCCEEDED(hr)) {
      record.height = height;
      const int delta = height + kGap;
      group->rows.insert(group->rows.begin() + static_cast<long>(at), record);
      if (group->contentHeight == 0) group->contentHeight = kTopMargin + kBottomMargin;
      for (size_t i = at + 1; i < group->rows.size(); ++i) {
        group->rows[i].y += delta;
        PlaceRow(group, group->rows[i]);
      }
      group->contentHeight += delta;
      if (record.button && !group->hasButtons) {
        group->hasButtons = 1;
        LayoutPage(group);
      }
      if (record.labelWidth + 2 > group->page->labelWidth && record.labelWidth > 0)
        group->page->labelWidth = record.labelWidth + 2;
      if (group->page->labelWidth != columnBefore && IsLabelsLeft()) LayoutPage(group);
      if (group == current_) UpdateScroll(group);
    }
    if (shown) {
      SendMessageW(page, WM_SETREDRAW, TRUE, 0);
      RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
    }
  }
  // A failed row never reached the group, so its references are released here and not through a
  // record.
  if (FAILED(hr)) {
    if (row) row->Release();
    if (record.button) record.button->Release();
    made->Release();
    return hr;
  }
  if (!immediate && record.button && !group->hasButtons) group->hasButtons = 1;
  shared->rowMade = 1;
  // The index holds the pointer without a reference of its own. It is good while the record
  // exists, so code that drops a record also takes out its name.
  names_[std::move(name)] = row;
  if (out) {
    *out = row;
  } else {
    row->Release();
  }
  // The record keeps the creation reference; the index and the caller hold theirs.
  return S_OK;
}

HRESULT CKX_PropertyList::MakeRow(Group* group, size_t index) {
  RowRecord& record = group->rows[index];
  if (!record.Pending()) return S_OK;
  CKX_LazyRow* standIn = record.standIn;
  const CKX_LazyRow::Recipe& recipe = standIn->recipe();
  IKX_PropertyControl* made = nullptr;
  IKX_PropertyControl* button = nullptr;
  HRESULT hr = recipe.style ? recipe.style->CreateProperty(&made) : E_FAIL;
  if (SUCCEEDED(hr) && record.lazyButton) {
    auto exprStyle = styles_.find(L"expression");
    hr = exprStyle == styles_.end() ? E_FAIL : exprStyle->second->CreateProperty(&button);
  }
  Ref<IKcPropBag> bag;
  if (SUCCEEDED(hr)) hr = MakeDescriptionBag(recipe.description, bag.typed());
  if (SUCCEEDED(hr)) {
    Ref<IKX_Property> row;
    hr = recipe.name ? made->Initialize(recipe.name, recipe.labelsOnTop, bag.get(), this, row.typed()) : E_OUTOFMEMORY;
  }
  if (SUCCEEDED(hr) && button) {
    StringHandle empty(L"");
    Ref<IKX_Property> buttonRow;
    hr = button->Initialize(empty.get(), recipe.labelsOnTop, bag.get(), this, buttonRow.typed());
  }
  // The row may have asked the list anything while it was made: its record is found again.
  size_t at = 0;
  Group* holder = nullptr;
  if (!Locate(standIn, &holder, &at) || holder != group) {
    if (button) button->Release();
    if (made) made->Release();
    return E_FAIL;
  }
  RowRecord& kept = group->rows[at];
  if (FAILED(hr)) {
    if (button) button->Release();
    if (made) made->Release();
    // The row cannot be made: it leaves the list as a removed row does.
    RowRecord gone = kept;
    // gone is a copy, because erase destroys the record whose references FreeRecord still has to
    // give up.
    group->rows.erase(group->rows.begin() + static_cast<long>(at));
    auto named = names_.find(gone.name);
    if (named != names_.end() && gone.Holds(named->second)) names_.erase(named);
    FreeRecord(gone);
    return hr;
  }
  kept.control = made;
  kept.property = PropertyOf(made);
  kept.button = button;
  kept.buttonProperty = button ? PropertyOf(button) : nullptr;
  // Comes last, when the record already holds the row: replayed calls may report to the list, and
  // it must find the row there.
  standIn->Attach(kept.property);
  return S_OK;
}

void CKX_PropertyList::MakeRows(Group* group) {
  std::vector<std::pair<uint32_t, CKX_LazyRow*>> waiting;
  for (const RowRecord& record : group->rows)
    if (record.Pending() && record.standIn) waiting.emplace_back(record.made, record.standIn);
  if (waiting.empty()) return;
  std::sort(waiting.begin(), waiting.end());
  for (const auto& entry : waiting) {
    Group* holder = nullptr;
    size_t index = 0;
    if (Locate(entry.second, &holder, &index) && holder == group) MakeRow(group, index);
  }
}

HRESULT CKX_PropertyList::MakeLazyRow(CKX_LazyRow* row) {
  Group* group = nullptr;
  size_t index = 0;
  if (!row || !Locate(row, &group, &index) || group->rows[index].standIn != row) return E_FAIL;
  return MakeRow(group, index);
}

IKX_Property* CKX_PropertyList::Public(IKX_Property* row) const {
  Group* group = nullptr;
  size_t index = 0;
  if (row && Locate(row, &group, &index) && group->rows[index].Holds(row)) return group->rows[index].Public();
  return row;
}

STDMETHODIMP CKX_PropertyList::AddProperty(IKcString* name, IKcString* description, IKX_Property** row) {
  return Add(name, description, row, false);
}

STDMETHODIMP CKX_PropertyList::AddPropertyDeferred(IKcString* name, IKcString* description, IKX_Property** row) {
  return Add(name, description, row, true);
}

// Makes the windows of a group's rows, in order, on a page made just before. Hidden rows of a
// group with more than 50 rows are left for CreateDeferredProperty.
HRESULT CKX_PropertyList::BuildGroup(Group* group) {
  if (group->built) return S_OK;
  // A pending group's rows are made before its page is built.
  MakePendingGroup(group->name);
  if (group->built) return S_OK;
  MakeRows(group);
  if (FAILED(MakePage(group))) return E_FAIL;
  // Set before the windows are made, so a call that comes back here returns at once. building
  // keeps the visibility and size reports of the rows from moving others while y is still being
  // worked out.
  group->built = 1;
  tabs_.building = 1;
  HWND page = group->page->window;
  const bool shown = IsWindowVisible(page) != FALSE;
  if (shown) SendMessageW(page, WM_SETREDRAW, FALSE, 0);
  const bool many = group->rows.size() > kDeferAbove;
  HWND after = HWND_TOP;
  const int labelsOnTop = IsLabelsLeft() ? 0 : 1;
  int widest = group->page->labelWidth;
  // The whole column is measured before the first window, so the rows are created at their final
  // x. The added 2 is the room CreateLabel also allows.
  for (RowRecord& record : group->rows) {
    const int width = LabelWidth(record);
    widest = std::max(widest, width ? width + 2 : 0);
  }
  group->page->labelWidth = widest;
  for (RowRecord& record : group->rows) {
    // A hidden row gets the y of the next shown one and adds no height. With heights 20, hidden,
    // 18 the places are 6, 28 and 28, and the content height ends at 10 + 22 + 20 = 52.
    record.y = group->contentHeight == 0 ? kTopMargin : group->contentHeight - kBottomMargin;
    IKX_Property* row = PropertyOf(record.control);
    const bool visible = Visible(record.control);
    if (many && !visible) {
      // The height stays 0 while the row has no windows; CreateDeferredProperty fills it in when
      // the row is first shown.
      record.control->DeferCreation();
      record.height = 0;
      continue;
    }
    // The row is marked shown while its windows are made; SetVisible(0) afterwards is then a real
    // change and hides them.
    if (!visible && row) row->SetVisible(1);
    int x = 0, width = 0;
    ValueGeometry(group, record, &x, &width);
    int height = kStartHeight;
    record.control->CreateWindows(page, after, x, record.y - group->page->position, &width, &height, this);
    record.control->GetLastWindow(&after);
    if (record.button) {
      int bw = kButton, bh = kButton;
      record.button->CreateWindows(page, after, x + width + 4, record.y - group->page->position + height - kButton, &bw,
                                   &bh, this);
      record.button->GetLastWindow(&after);
    }
    if (!visible && row) row->SetVisible(0);
    (void)labelsOnTop;
    record.height = height;
    if (visible)
      group->contentHeight =
          (group->contentHeight == 0 ? kTopMargin + kBottomMargin : group->contentHeight) + height + kGap;
  }
  tabs_.building = 0;
  if (group == current_) UpdateScroll(group);
  if (shown) {
    SendMessageW(page, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
  }
  return S_OK;
}

STDMETHODIMP CKX_PropertyList::CreatePendingWindows() {
  if (groups_.empty()) {
    // With no group yet the wish is remembered, and NewGroup builds groups as they are added.
    buildNow_ = 1;
    return S_OK;
  }
  Group* first = groups_.front().get();
  BuildGroup(first);
  if (first == current_) ShowPage(first);
  return S_OK;
}

STDMETHODIMP CKX_PropertyList::DeferWindowCreation() {
  deferBuilding_ = 1;
  return S_OK;
}

// Takes a source that makes the group's rows when they are first needed, and adds the group's tab
// now. S_FALSE means the source was not taken and no reference to it is kept.
STDMETHODIMP CKX_PropertyList::AddPendingGroup(IKcString* name, IKX_PropertyGroupSource* source) {
  if (!name || !source) return E_INVALIDARG;
  // A list that builds its pages as rows come has its rows now.
  if (buildNow_ || !deferBuilding_) return S_FALSE;
  const std::wstring group = Text(name);
  try {
    // Room first, so that the vector need not grow once the source has its extra reference.
    pendingGroups_.reserve(pendingGroups_.size() + 1);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  Group* existing = FindGroup(group);
  if (!existing) {
    const HRESULT hr = NewGroup(group, &existing);
    if (FAILED(hr)) return hr;
  }
  if (existing->built) return S_FALSE;
  source->AddRef();
  pendingGroups_.emplace_back(group, source);
  return S_OK;
}

STDMETHODIMP CKX_PropertyList::MakePendingGroups() {
  // Each source leaves the list before it is asked: its rows may look names up, which
  // asks the sources still pending.
  while (!pendingGroups_.empty()) {
    std::pair<std::wstring, IKX_PropertyGroupSource*> next = std::move(pendingGroups_.front());
    pendingGroups_.erase(pendingGroups_.begin());
    StringHandle group(next.first);
    next.second->MakeGroupRows(this, group.get());
    next.second->Release();
  }
  return S_OK;
}

void CKX_PropertyList::MakePendingGroup(const std::wstring& name) {
  for (size_t i = 0; i < pendingGroups_.size();) {
    if (pendingGroups_[i].first != name) {
      ++i;
      continue;
    }
    IKX_PropertyGroupSource* source = pendingGroups_[i].second;
    pendingGroups_.erase(pendingGroups_.begin() + static_cast<long>(i));
    StringHandle group(name);
    source->MakeGroupRows(this, group.get());
    source->Release();
    // The source may have changed the pending groups: the search starts again.
    i = 0;
  }
}

void CKX_PropertyList::DropPendingGroups() {
  std::vector<std::pair<std::wstring, IKX_PropertyGroupSource*>> dropped;
  dropped.swap(pendingGroups_);
  for (auto& entry : dropped) entry.second->Release();
}

// An unmade row leaves its group and the index. A made one also gives up its routes, lets the rows
// below move up, and is then kept as a spare or freed. gap says whether the gap under the row
// closes as well.
STDMETHODIMP CKX_PropertyList::RemoveProperty(IKX_Property* row, int gap) {
  if (!row) return E_INVALIDARG;
  {
    // A row still unmade leaves without being made (its page was never built); its callers
    // keep a row that is made alone when they first need it.
    Group* group = nullptr;
    size_t index = 0;
    if (Locate(row, &group, &index) && group->rows[index].Pending() && group->rows[index].Holds(row)) {
      RowRecord record = std::move(group->rows[index]);
      group->rows.erase(group->rows.begin() + static_cast<long>(index));
      auto named = names_.find(record.name);
      if (named != names_.end() && record.Holds(named->second)) names_.erase(named);
      FreeRecord(record);
      if (group == current_) InvalidateRect(tabs_.window, nullptr, TRUE);
      return S_OK;
    }
  }
  IKX_PropertyControl* control = nullptr;
  if (FAILED(row->QueryInterface(IID_IKX_PropertyControl, reinterpret_cast<void**>(&control))) || !control)
    return E_FAIL;
  control->Release();
  Group* group = nullptr;
  size_t index = 0;
  if (!Locate(control, &group, &index) || !group->rows[index].Holds(control)) return E_FAIL;
  // The record leaves the group and the index before other rows move, so a callback cannot find a
  // row that is going.
  RowRecord record = std::move(group->rows[index]);
  const bool visible = Visible(record.control);
  group->rows.erase(group->rows.begin() + static_cast<long>(index));
  auto named = names_.find(record.name);
  if (named != names_.end() && record.Holds(named->second)) names_.erase(named);
  std::vector<HWND> routed;
  for (auto it = routes_.begin(); it != routes_.end();) {
    if (it->second == record.control || (record.button && it->second == record.button)) {
      // A spare needs its routes again, so those of a shown row are noted.
      if (it->second == record.control && visible) routed.push_back(it->first);
      it = routes_.erase(it);
    } else {
      ++it;
    }
  }
  if (group->built && visible) {
    // A hidden row takes up no height. For a shown one of height 20 the rest moves by -22, or by
    // -20 when the gap stays. index - 1 makes ShiftBelow start at the row that followed; a removed
    // first row has none before it, so the same is done by hand.
    const int delta = -(record.height + (gap ? kGap : 0));
    if (index > 0) ShiftBelow(group, index - 1, delta);
    else {
      for (RowRecord& r : group->rows) {
        r.y += delta;
        PlaceRow(group, r);
      }
      group->contentHeight += delta;
      if (group->rows.empty()) group->contentHeight = 0;
      if (group == current_) UpdateScroll(group);
    }
  }
  // A spare that stood beside this row has lost its place.
  for (size_t i = spares_.size(); i-- > 0;) {
    if (spares_[i].before != record.control && spares_[i].after != record.control) continue;
    SpareRow gone = std::move(spares_[i]);
    spares_.erase(spares_.begin() + static_cast<long>(i));
    FreeSpare(gone);
  }
  if (!visible || !KeepSpare(group, index, record, routed)) FreeRecord(record);
  // The tab control paints the empty state of a current group without shown rows; a
  // group without its page shows nothing else.
  if (group->page->window || (group == current_ && visible && !CurrentHasVisibleRow())) Invalidate(tabs_.window);
  return S_OK;
}

STDMETHODIMP CKX_PropertyList::FindProperty(IKcString* name, IKX_Property** row) {
  if (!name || !row) return E_INVALIDARG;
  *row = nullptr;
  MakePendingGroups();
  auto found = names_.find(Text(name));
  if (found == names_.end()) return E_FAIL;
  *row = found->second;
  (*row)->AddRef();
  return S_OK;
}

STDMETHODIMP CKX_PropertyList::EnumProperties(IKX_PropertyEnum** rows) {
  if (!rows) return E_INVALIDARG;
  *rows = nullptr;
  MakePendingGroups();
  std::vector<IKX_Property*> snapshot;
  // A snapshot with a reference on each row, so rows removed during the walk stay valid. The order
  // is that of the name index and not of the page.
  for (auto& entry : names_) {
    entry.second->AddRef();
    snapshot.push_back(entry.second);
  }
  void* block = KcNew(sizeof(RowEnum));
  if (!block) {
    for (IKX_Property* row : snapshot) row->Release();
    return E_OUTOFMEMORY;
  }
  RowEnum* made = new (block) RowEnum(std::move(snapshot));
  *rows = made;
  return S_OK;
}

// Removes groups, rows and tabs and leaves styles and callback in place. Sources are dropped
// first, unasked.
STDMETHODIMP CKX_PropertyList::Clear() {
  DropPendingGroups();
  FreeGroups();
  names_.clear();
  routes_.clear();
  // Tab items held back were never made.
  tabs_.heldTabs.clear();
  tabs_.selectFirstHeld = 0;
  TabCtrl_DeleteAllItems(tabs_.window);
  tabs_.knownEmpty = 1;
  InvalidateRect(tabs_.window, nullptr, TRUE);
  return S_OK;
}

STDMETHODIMP CKX_PropertyList::Move(int x, int y, int width, int height) {
  const bool changed = width != width_ || height != height_;
  width_ = width;
  height_ = height;
  if (changed && tabs_.window) {
    MoveWindow(tabs_.window, 0, 0, width, height, TRUE);
    if (current_) ShowPage(current_);
  }
  MoveWindow(window, x, y, width, height, TRUE);
  return S_OK;
}

void CKX_PropertyList::EmptyHeldRows() {
  std::vector<CKX_Property*> rows;
  rows.swap(emptyLater_);
  for (CKX_Property* row : rows) {
    row->EmptyNow();
    row->Release();
  }
}

void CKX_PropertyList::HideSpareLabels() {
  for (SpareRow& spare : spares_) {
    if (!spare.labelShown) continue;
    spare.labelShown = 0;
    if (auto* own = dynamic_cast<CKX_Property*>(spare.record.control)) own->HideKeptLabel();
  }
}

// placementHeld_ is lifted after labels and fields are settled and before LayoutPage, which would
// otherwise merely mark the groups again. Groups other than the current one are placed if
// something was put off for them.
void CKX_PropertyList::PlaceHeldRows() {
  HideSpareLabels();
  EmptyHeldRows();
  placementHeld_ = 0;
  for (auto& group : groups_) {
    if (group->placeLater && group.get() != current_) LayoutPage(group.get());
    group->placeLater = 0;
  }
  if (current_) LayoutPage(current_);
}

// Between SetRedraw(0) and SetRedraw(1) the list puts off placement and may keep removed rows as
// spares. Off the screen, WM_SETREDRAW is left out in both directions; redrawKeptOn_ remembers
// that, and if the window has come into view by then the second call takes the usual way.
STDMETHODIMP CKX_PropertyList::SetRedraw(int redraw) {
  // A shown list under a hidden window paints nothing either way: drawing is left on, and
  // turning it on again only lays the pages out (the window paints when it shows).
  const bool offScreen = (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) && !IsWindowVisible(window);
  if (!redraw) placementHeld_ = 1;
  // Before the page can draw again.
  if (redraw) HideSpareLabels();
  if (!redraw && offScreen) {
    redrawKeptOn_ = 1;
    return S_OK;
  }
  if (redraw && redrawKeptOn_) {
    redrawKeptOn_ = 0;
    if (offScreen) {
      PlaceHeldRows();
      return S_OK;
    }
  }
  SendMessageW(window, WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
  if (redraw) {
    PlaceHeldRows();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
  }
  return S_OK;
}

STDMETHODIMP CKX_PropertyList::GetStyle(uint16_t* flags) {
  if (!flags) return E_INVALIDARG;
  *flags = style_;
  return S_OK;
}

STDMETHODIMP CKX_PropertyList::SetStyle(uint16_t flags) {
  if ((flags & 0x0030) == 0x0030) return E_INVALIDARG;
  const bool labelsChanged = ((flags ^ style_) & KX_PROPLIST_LABELS_LEFT) != 0;
  style_ = flags;
  if (!labelsChanged || groups_.empty()) return S_OK;
  SetRedraw(0);
  for (auto& group : groups_) {
    if (!group->built) continue;
    int y = kTopMargin;
    for (RowRecord& record : group->rows) {
      record.y = y;
      // A row placed in the new mode reports its new total height.
      PlaceRow(group.get(), record);
      int width = 0, height = 0;
      record.control->GetSize(&width, &height, IsLabelsLeft() ? 0 : 1);
      IKX_Property* row = PropertyOf(record.control);
      IKX_Property* label = nullptr;
      int labelHeight = 0;
      if (row && SUCCEEDED(record.control->GetLabel(&label)) && label) {
        IKX_PropertyControl* labelControl = nullptr;
        label->QueryInterface(IID_IKX_PropertyControl, reinterpret_cast<void**>(&labelControl));
        if (labelControl) {
          int lw = 0;
          labelControl->GetSize(&lw, &labelHeight, 0);
          labelControl->Release();
        }
        label->Release();
      }
      record.height = height;
      PlaceRow(group.get(), record);
      if (Visible(record.control)) y += record.height + kGap;
      (void)labelHeight;
    }
    group->contentHeight = group->rows.empty() ? 0 : y + kBottomMargin;
    if (group.get() == current_) UpdateScroll(group.get());
  }
  SetRedraw(1);
  return S_OK;
}

// Kept without a reference: the owner has to stay alive or call again with null.
STDMETHODIMP CKX_PropertyList::SetCallBack(IKX_PropertyCallBack* callback) {
  owner_ = callback;
  return S_OK;
}

// Names are stored in lower case, as Add looks them up, and ownStyles_ keeps rows of this style
// from being made late. Registering under a built-in name replaces that style for later rows. The
// new reference is taken before the old style is released, as both may be one object.
STDMETHODIMP CKX_PropertyList::RegisterStyle(IKcString* name, IKX_PropertyStyle* style) {
  if (!name || !style) return E_INVALIDARG;
  const std::wstring key = Lower(Text(name).c_str());
  if (std::find(ownStyles_.begin(), ownStyles_.end(), key) == ownStyles_.end()) ownStyles_.push_back(key);
  style->AddRef();
  auto found = styles_.find(key);
  if (found != styles_.end()) found->second->Release();
  styles_[key] = style;
  return S_OK;
}

// ---- IKX_PropertyListWindow.

STDMETHODIMP CKX_PropertyList::GetHost(ISyServiceProvider** host) {
  if (!host) return E_INVALIDARG;
  *host = host_;
  if (host_) host_->AddRef();
  return S_OK;
}

STDMETHODIMP CKX_PropertyList::GetFont(HFONT* font) {
  if (!font) return E_INVALIDARG;
  *font = font_;
  return S_OK;
}

// Reached from a row's CreateLabel. The label is itself a row control of the static text style,
// but it stands in no group's records and not in the name index; its reference goes to the calling
// row.
STDMETHODIMP CKX_PropertyList::CreateLabel(IKcString* text, HWND parent, HWND after, int x, int y, int* height,
                                           IKX_PropertyControl** out) {
  if (!text || !parent || !height || !out) return E_INVALIDARG;
  *out = nullptr;
  if (!labelStyle_) return E_FAIL;
  IKX_PropertyControl* label = nullptr;
  HRESULT hr = labelStyle_->CreateProperty(&label);
  if (FAILED(hr)) return hr;
  *height = kStartHeight;
  Group* group = nullptr;
  for (const auto& g : groups_)
    if (g->page->window == parent) group = g.get();
  const int measured = Measure(Text(text));
  // A label wider than the column widens it, with 2 to spare. BuildGroup has measured its labels
  // beforehand, so nothing is placed again while it runs.
  if (group && measured + 2 > group->page->labelWidth) {
    group->page->labelWidth = measured + 2;
    if (IsLabelsLeft() && !tabs_.building) LayoutPage(group);
  }
  RECT client{};
  GetClientRect(parent, &client);
  int width = IsLabelsLeft() ? (group ? group->page->labelWidth : measured + 2) : client.right - 2 * kSide;
  if (IsLabelsLeft()) x = kSide;
  Ref<IKcPropBag> bag;
  if (FAILED(KcPropBagCreate(bag.typed()))) {
    label->Release();
    return E_OUTOFMEMORY;
  }
  bag->SetValue(L"ui", L"label");
  StringHandle empty(L"");
  Ref<IKX_Property> row;
  hr = label->Create(parent, after, x, y, &width, height, empty.get(), 0, bag.get(), this, row.typed());
  if (FAILED(hr)) {
    label->Release();
    return hr;
  }
  row->SetValueAsString(text);
  *height += 2;
  *out = label;
  return S_OK;
}

// Called when a row moves, with the row's x and y. The width is worked out anew from the column or
// the page and the height stays; 1 means the label has no window to move.
STDMETHODIMP CKX_PropertyList::MoveLabel(IKX_PropertyControl* label, int x, int y) {
  if (!label) return E_INVALIDARG;
  HWND last = nullptr;
  if (FAILED(label->GetLastWindow(&last))) return E_FAIL;
  if (!last) return 1;
  int width = 0, height = 0;
  if (FAILED(label->GetSize(&width, &height, 0))) return E_FAIL;
  HWND page = GetParent(last);
  Group* group = nullptr;
  for (const auto& g : groups_)
    if (g->page->window == page) group = g.get();
  RECT client{};
  GetClientRect(page, &client);
  if (IsLabelsLeft()) {
    x = kSide;
    width = group ? group->page->labelWidth : width;
  } else {
    width = client.right - 2 * kSide;
  }
  return label->Move(x, y, width, height, 0);
}

// When a shown row grows from 20 to 35, the rows below move down by 15. During BuildGroup, or for
// a hidden row, the height is recorded and nothing moves.
STDMETHODIMP CKX_PropertyList::OnPropertyResized(IKX_PropertyControl* row) {
  if (!row) return E_INVALIDARG;
  Group* group = nullptr;
  size_t index = 0;
  if (!Locate(row, &group, &index)) return E_FAIL;
  int width = 0, height = 0;
  row->GetSize(&width, &height, IsLabelsLeft() ? 0 : 1);
  const int delta = height - group->rows[index].height;
  group->rows[index].height = height;
  if (Visible(row) && !tabs_.building) ShiftBelow(group, index, delta);
  return S_OK;
}

STDMETHODIMP CKX_PropertyList::OnPropertyVisibilityChanged(IKX_PropertyControl* row, int shown) {
  // BuildGroup shows and hides rows while it makes them and works out the places itself.
  if (tabs_.building) return S_OK;
  if (!row) return E_INVALIDARG;
  Group* group = nullptr;
  size_t index = 0;
  if (!Locate(row, &group, &index)) return E_FAIL;
  RowRecord& record = group->rows[index];
  // Locate finds a record by its button too, and the button's own showing moves nothing.
  if (!record.Holds(row)) return S_OK;
  if (record.height == 0 && shown) {
    // A row made late reports its height now.
    int width = 0;
    record.control->GetSize(&width, &record.height, IsLabelsLeft() ? 0 : 1);
  }
  // The rows below move by the row's height and gap, then the button follows its row, and the
  // label column is measured again because one label more or less is shown.
  if (group->built) ShiftBelow(group, index, shown ? record.height + kGap : -(record.height + kGap));
  if (record.button) {
    IKX_Property* button = PropertyOf(record.button);
    if (button) button->SetVisible(shown);
  }
  RecomputeLabelColumn(group);
  Invalidate(tabs_.window);
  return S_OK;
}

STDMETHODIMP CKX_PropertyList::OnPropertyEnabled(IKX_PropertyControl* row, int enabled) {
  if (!row) return E_INVALIDARG;
  Group* group = nullptr;
  size_t index = 0;
  if (Locate(row, &group, &index) && group->rows[index].button && group->rows[index].Holds(row)) {
    if (IKX_Property* button = PropertyOf(group->rows[index].button)) button->SetEnabled(enabled);
  }
  return S_OK;
}

STDMETHODIMP CKX_PropertyList::RegisterWindow(IKX_PropertyControl* row, HWND target) {
  if (!row || !target) return E_INVALIDARG;
  // The route holds the row without a reference, so RemoveProperty takes the row's routes out
  // before it goes, and TakeSpare puts them back.
  routes_[target] = row;
  return S_OK;
}

IKX_PropertyControl* CKX_PropertyList::RouteOf(HWND target) const {
  auto found = routes_.find(target);
  return found == routes_.end() ? nullptr : found->second;
}

// Reached from the first SetVisible(1) of a deferred row. The height is recorded here; the rows
// below move when that same SetVisible reports the change.
STDMETHODIMP CKX_PropertyList::CreateDeferredProperty(IKX_PropertyControl* row) {
  Group* group = nullptr;
  size_t index = 0;
  if (!row || !Locate(row, &group, &index)) return S_OK;
  RowRecord& record = group->rows[index];
  int x = 0, width = 0;
  ValueGeometry(group, record, &x, &width);
  int height = kStartHeight;
  record.control->CreateWindows(group->page->window, HWND_BOTTOM, x, record.y - group->page->position, &width, &height,
                                this);
  if (record.button) {
    HWND last = nullptr;
    record.control->GetLastWindow(&last);
    int bw = kButton, bh = kButton;
    record.button->CreateWindows(group->page->window, last, x + width + 4,
                                 record.y - group->page->position + height - kButton, &bw, &bh, this);
  }
  record.height = height;
  return S_OK;
}

// ---- IKX_PropertyCallBack.

STDMETHODIMP CKX_PropertyList::OnPropertyChanged(IKX_Property* row) {
  if (!owner_) return S_OK;
  return FAILED(owner_->OnPropertyChanged(Public(row))) ? E_FAIL : S_OK;
}

STDMETHODIMP CKX_PropertyList::OnPropertyCommand(IKX_Property* row, int code, KX_PropertyCommand* command) {
  if (!row) return E_INVALIDARG;
  return owner_ ? owner_->OnPropertyCommand(Public(row), code, command) : S_OK;
}

STDMETHODIMP CKX_PropertyList::OnPropertyFocus(IKX_Property* row) {
  if (!row) return E_INVALIDARG;
  Group* group = nullptr;
  size_t index = 0;
  if (!Locate(row, &group, &index)) return S_OK;
  // A focus on the expression button scrolls the row into view as well, but the owner hears of the
  // row itself alone.
  if (group->built) ScrollIntoView(group, index);
  if (group->rows[index].Holds(row) && owner_) owner_->OnPropertyFocus(group->rows[index].Public());
  return S_OK;
}

STDMETHODIMP CKX_PropertyList::EditExpression(IKX_Property* button) {
  if (!owner_) return S_OK;
  Group* group = nullptr;
  size_t index = 0;
  if (!button || !Locate(button, &group, &index)) return E_FAIL;
  return owner_->EditExpression(group->rows[index].Public());
}

STDMETHODIMP CKX_PropertyList::GetExpression(IKX_Property* button, IUnknown** expression) {
  if (!button || !expression) return E_INVALIDARG;
  *expression = nullptr;
  if (!owner_) return 1;
  Group* group = nullptr;
  size_t index = 0;
  if (!Locate(button, &group, &index)) return E_FAIL;
  return owner_->GetExpression(group->rows[index].Public(), expression);
}

}  // namespace kxdv::props

// Makes a list and its windows and hands the creation reference to the caller. If the windows
// cannot be made, the list is released and *out stays null.
extern "C" HRESULT KX_CreatePropertyList(ISyServiceProvider* host, HWND parent, int x, int y, int width, int height,
                                         IKX_PropertyList** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  kxdv::props::CKX_PropertyList* list = nullptr;
  try {
    list = new kxdv::props::CKX_PropertyList(host);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = list->MakeWindow(parent, x, y, width, height);
  if (FAILED(hr)) {
    list->Release();
    return hr;
  }
  *out = list;
  return S_OK;
}

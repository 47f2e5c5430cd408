// The property grid service: the part of the "KXPL" view played without a window of its
// own when the IDE shows properties in its grid window. It fills an adapter list, whose
// rows hold a name, a value and their choice texts and pass each value to the grid
// window, from the shown model objects, and writes the grid's changes back into them.
#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <cwctype>
#include <list>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kxdevcore/kxdevcore_grid.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxmetamodel.h"
#include "kxsystem.h"
#include "module/dv_module.h"
#include "props/props_internal.h"
#include "ui/service_object.h"

namespace kxdv::props {

namespace {

// The string id BeginUnit loads as the description of its undo unit.
constexpr UINT kPropertyChange = 50072;
const wchar_t kViewId[] = L"KXPL";

// Copies the text out, so the result outlives the IKcString. A null object, a failed read and an
// empty text all give L"", so a caller that must tell null from empty tests the pointer itself, as
// StoreValue does.
std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars)) || !chars) return L"";
  return chars;
}

std::wstring Trimmed(const std::wstring& text) {
  // Only blanks and tabs at the ends are cut: for L"  a b " first is 2 and the last kept position
  // is 4, giving the three characters L"a b". The npos test must come before substr, which throws
  // on a start beyond the end.
  const size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return L"";
  return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// The grid window of the IDE, or null.
IKX_PropertyGridWindow* GridWindowOf(SyIdeContext* context) {
  // The window comes back with a reference the caller must drop: SetValueAsString releases it at
  // once, while Grid() keeps it in grid_.
  IKX_PropertyGridWindow* window = nullptr;
  if (!context || !context->services ||
      FAILED(context->services->QueryService(IID_IKX_PropertyGridWindow, reinterpret_cast<void**>(&window))))
    return nullptr;
  return window;
}

// ---- The adapter rows.

class GridRow final : public IKX_Property,
                      public IGVD_PropertyCallBack,
                      public IKX_ListProperty,
                      public IKX_ListPropertyItems {
 public:
  // A row starts with one reference, which belongs to its creator. The choice texts are fixed
  // here; GridList passes them empty for a row that is not a list.
  GridRow(std::wstring name, bool isList, std::wstring items, std::wstring values)
      : name_(std::move(name)), list_(isList), items_(std::move(items)), values_(std::move(values)) {}

  // The two list interfaces are answered only when list_ is set, and ListText relies on that
  // refusal to tell a plain row from a list row. IUnknown always goes through the IKX_Property
  // base, because the four bases would otherwise give one object several identities.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Property)) *object = static_cast<IKX_Property*>(this);
    else if (IsEqualIID(iid, IID_IGVD_PropertyCallBack)) *object = static_cast<IGVD_PropertyCallBack*>(this);
    else if (list_ && IsEqualIID(iid, IID_IKX_ListProperty)) *object = static_cast<IKX_ListProperty*>(this);
    else if (list_ && IsEqualIID(iid, IID_IKX_ListPropertyItems)) *object = static_cast<IKX_ListPropertyItems*>(this);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because the members are gone once delete has run.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IKX_Property
  STDMETHODIMP SetVisible(int show) override {
    visible_ = show != 0;
    return S_OK;
  }
  STDMETHODIMP GetVisible(int* shown) override { return Flag(shown, visible_); }
  STDMETHODIMP SetEnabled(int enable) override {
    enabled_ = enable != 0;
    return S_OK;
  }
  STDMETHODIMP GetEnabled(int* enabled) override { return Flag(enabled, enabled_); }
  STDMETHODIMP SetFocus() override { return E_NOTIMPL; }
  // Keeps the value and passes it to the grid window (null for an empty one).
  STDMETHODIMP SetValueAsString(IKcString* value) override {
    // The value is stored before the window is told, so the row is up to date even when there is
    // no grid window. Use this for changes that come from the model; for those that come from the
    // grid use StoreValue, which does not send them back.
    StoreValue(value);
    if (IKX_PropertyGridWindow* window = GridWindowOf(SyGetIdeContext())) {
      const std::wstring text = TextOf(value);
      BSTR name = SysAllocString(name_.c_str());
      // An empty text goes to the window as a null BSTR. SysFreeString accepts null, so both
      // strings are freed without a test.
      BSTR shown = text.empty() ? nullptr : SysAllocString(text.c_str());
      window->SetPropertyValue(name, shown);
      SysFreeString(name);
      SysFreeString(shown);
      window->Release();
    }
    return S_OK;
  }
  STDMETHODIMP GetValueAsString(IKcString** value) override {
    if (!value) return E_INVALIDARG;
    // Reading has a side effect: a row without a value becomes a row with an empty one, and
    // hasValue() is true from then on. RunPropertyCommand compares hasValue() before and after a
    // command, so a read in between counts there.
    if (!hasValue_) {
      value_ = L"";
      hasValue_ = true;
    }
    return KcStringCreate(value_.c_str(), value);
  }
  STDMETHODIMP SetValueAsLong(long) override { return E_NOTIMPL; }
  STDMETHODIMP GetValueAsLong(long*) override { return E_NOTIMPL; }
  STDMETHODIMP SetValueAsBool(int) override { return E_NOTIMPL; }
  STDMETHODIMP GetValueAsBool(int*) override { return E_NOTIMPL; }
  STDMETHODIMP Commit() override { return E_NOTIMPL; }
  STDMETHODIMP GetName(IKcString** name) override {
    if (!name) return E_INVALIDARG;
    return KcStringCreate(name_.c_str(), name);
  }
  STDMETHODIMP CreateLabel() override { return E_NOTIMPL; }
  STDMETHODIMP ApplyDescription(IKcPropBag*) override { return E_NOTIMPL; }
  STDMETHODIMP CreateEditor() override { return E_NOTIMPL; }
  STDMETHODIMP AttachEditor() override { return E_NOTIMPL; }
  STDMETHODIMP PlaceInTabOrder() override { return E_NOTIMPL; }
  STDMETHODIMP RegisterWindows() override { return E_NOTIMPL; }
  STDMETHODIMP SetPendingValue(IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP ApplyPendingState() override { return E_NOTIMPL; }

  // IGVD_PropertyCallBack: the value kept without telling the grid window.
  STDMETHODIMP StoreValue(IKcString* value) override {
    // Null takes the value away, while a non-null object sets one even if its text is empty. The
    // two cases differ only in hasValue_, since value_ is L"" in both.
    value_ = TextOf(value);
    hasValue_ = value != nullptr;
    return S_OK;
  }

  // IKX_ListProperty
  STDMETHODIMP AddItem(IKcString* text, int) override {
    // The position argument is ignored and the text goes to the end. The catch turns a failed
    // allocation into an HRESULT, so that no exception leaves a COM method.
    try {
      added_.push_back(TextOf(text));
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  STDMETHODIMP RemoveItem(IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP ClearItems() override {
    // Drops only the items given through AddItem, so GetItemsText answers with the description's
    // items again.
    added_.clear();
    return S_OK;
  }

  // IKX_ListPropertyItems
  STDMETHODIMP GetItemsText(IKcString** items) override {
    if (!items) return E_INVALIDARG;
    *items = nullptr;
    // Added items replace those of the description instead of joining them: after AddItem of "a"
    // and "b" the answer is "a|b", whatever items_ holds. With neither kind the call succeeds and
    // leaves a null string.
    if (added_.empty()) return items_.empty() ? S_OK : KcStringCreate(items_.c_str(), items);
    std::wstring joined;
    for (size_t i = 0; i < added_.size(); ++i) joined += (i ? L"|" : L"") + added_[i];
    return KcStringCreate(joined.c_str(), items);
  }
  STDMETHODIMP GetValuesText(IKcString** values) override {
    if (!values) return E_INVALIDARG;
    *values = nullptr;
    // The values come from the description alone; AddItem and ClearItems do not touch them.
    return values_.empty() ? S_OK : KcStringCreate(values_.c_str(), values);
  }

  const std::wstring& name() const { return name_; }
  bool hasValue() const { return hasValue_; }
  const std::wstring& value() const { return value_; }
  bool visible() const { return visible_; }
  bool enabled() const { return enabled_; }

 private:
  // Private, so a row can end only through Release and never on the stack or by a stray delete.
  ~GridRow() = default;
  static HRESULT Flag(int* out, bool flag) {
    if (!out) return E_INVALIDARG;
    *out = flag ? 1 : 0;
    return S_OK;
  }
  // Counts the creator's reference from the start; GridList::AddProperty hands that one to the
  // list.
  LONG references_ = 1;
  std::wstring name_;
  bool list_;
  std::wstring items_, values_;
  std::vector<std::wstring> added_;
  // Meaningful together with hasValue_: an empty text with the flag set is a value, without it
  // there is none.
  std::wstring value_;
  bool hasValue_ = false;
  bool visible_ = true;
  bool enabled_ = true;
};

// An unchecked cast, valid only for rows made by GridList::AddProperty, which creates nothing but
// GridRow objects.
GridRow* AsRow(IKX_Property* row) { return static_cast<GridRow*>(row); }

// Walks a snapshot of the rows. Each row is referenced for the enumerator's lifetime, so clearing
// or changing the list meanwhile neither ends the walk nor frees a row under it.
class RowEnum final : public ServiceObject<IKX_PropertyEnum, IID_IUnknown> {
 public:
  explicit RowEnum(std::vector<GridRow*> rows) : rows_(std::move(rows)) {
    for (GridRow* row : rows_) row->AddRef();
  }
  // Hands out at most one row a call, with a reference for the caller. A request for 3 gets one
  // row, fetched = 1 and S_FALSE, so a caller asking for more than one must go by fetched. At the
  // end fetched is 0 and the row pointer is not written.
  STDMETHODIMP Next(ULONG count, IKX_Property** row, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (!row || count == 0) return E_INVALIDARG;
    if (at_ >= rows_.size()) return S_FALSE;
    *row = rows_[at_++];
    (*row)->AddRef();
    if (fetched) *fetched = 1;
    return count == 1 ? S_OK : S_FALSE;
  }

 private:
  ~RowEnum() override {
    for (GridRow* row : rows_) row->Release();
  }
  std::vector<GridRow*> rows_;
  size_t at_ = 0;
};

// ---- The adapter list: rows by name, no windows.

class GridList final : public ServiceObject<IKX_PropertyList, IID_IKX_PropertyList> {
 public:
  STDMETHODIMP SetCallBack(IKX_PropertyCallBack*) override { return E_NOTIMPL; }
  STDMETHODIMP RegisterStyle(IKcString*, IKX_PropertyStyle*) override { return E_NOTIMPL; }
  STDMETHODIMP SetGroups(IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP ShowGroup(IKcString*, int) override { return E_NOTIMPL; }
  STDMETHODIMP AddProperty(IKcString* name, IKcString* description, IKX_Property** out) override {
    if (out) *out = nullptr;
    if (!name) return E_INVALIDARG;
    // The name is the row's key and is compared exactly, case included. A second row of the same
    // name is refused, which AddRow reports to the fill as a skipped variable.
    const std::wstring key = TextOf(name);
    for (GridRow* row : rows_)
      if (row->name() == key) return E_INVALIDARG;
    Ref<IKcPropBag> bag;
    // A description that cannot be parsed is not an error: an empty bag takes its place, and the
    // row becomes a plain string row.
    if (FAILED(ParseDescription(TextOf(description).c_str(), bag.typed())) && FAILED(KcPropBagCreate(bag.typed())))
      return E_FAIL;
    const wchar_t* style = BagText(bag.get(), L"style");
    const wchar_t* type = BagText(bag.get(), L"datatype");
    // A non-empty style wins over the datatype, and "string" stands in when both are missing or
    // empty. With style "" and datatype "Boolean" the kind is "boolean".
    const std::wstring kind = Lower(style && *style ? style : type && *type ? type : L"string");
    // These two kinds alone make a list row; for others the items and values of the description
    // are dropped.
    const bool isList = kind == L"singlechoice" || kind == L"editmenu";
    const wchar_t* items = BagText(bag.get(), L"items");
    const wchar_t* values = BagText(bag.get(), L"values");
    GridRow* row =
        new (std::nothrow) GridRow(key, isList, isList && items ? items : L"", isList && values ? values : L"");
    if (!row) return E_OUTOFMEMORY;
    try {
      // The vector takes over the row's first reference without an AddRef. If push_back throws,
      // the Release below therefore deletes the row.
      rows_.push_back(row);
    } catch (...) {
      row->Release();
      return E_OUTOFMEMORY;
    }
    if (out) {
      // A second reference, for the caller, who must release it when done; the list's own keeps
      // the row alive after that.
      row->AddRef();
      *out = row;
    }
    return S_OK;
  }
  STDMETHODIMP AddPropertyDeferred(IKcString*, IKcString*, IKX_Property**) override { return E_NOTIMPL; }
  STDMETHODIMP CreatePendingWindows() override { return E_NOTIMPL; }
  STDMETHODIMP RemoveProperty(IKX_Property* row, int) override {
    // The search compares addresses only, so the row is not touched before it is known to be in
    // the list.
    auto found = std::find(rows_.begin(), rows_.end(), static_cast<GridRow*>(row));
    if (!row || found == rows_.end()) return E_INVALIDARG;
    // Taken out before the release, so the vector at no time holds a pointer to a deleted row.
    rows_.erase(found);
    AsRow(row)->Release();
    return S_OK;
  }
  STDMETHODIMP FindProperty(IKcString* name, IKX_Property** out) override {
    if (!name || !out) return E_INVALIDARG;
    *out = Find(TextOf(name));
    if (!*out) return E_FAIL;
    (*out)->AddRef();
    return S_OK;
  }
  STDMETHODIMP EnumProperties(IKX_PropertyEnum** out) override {
    if (!out) return E_INVALIDARG;
    *out = MakeService<RowEnum>(rows_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP Move(int, int, int, int) override { return E_NOTIMPL; }
  STDMETHODIMP SetRedraw(int) override { return E_NOTIMPL; }
  STDMETHODIMP Clear() override {
    // The rows are moved aside first, so the list is already empty while they are released.
    std::vector<GridRow*> rows;
    rows.swap(rows_);
    for (GridRow* row : rows) row->Release();
    return S_OK;
  }
  STDMETHODIMP GetCurrentGroup(IKcString** name) override {
    if (name) *name = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP SelectGroup(IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP GetStyle(uint16_t*) override { return E_NOTIMPL; }
  STDMETHODIMP SetStyle(uint16_t) override { return E_NOTIMPL; }
  STDMETHODIMP HideEmptyGroups() override { return E_NOTIMPL; }
  STDMETHODIMP DeferWindowCreation() override { return E_NOTIMPL; }

  // The row comes back without a reference of its own. It is valid only while the list holds it,
  // so a caller that calls out of the service must AddRef it first.
  GridRow* Find(const std::wstring& name) const {
    for (GridRow* row : rows_)
      if (row->name() == name) return row;
    return nullptr;
  }

 private:
  ~GridList() override { Clear(); }
  std::vector<GridRow*> rows_;
};

// ---- Deciding the variables of a type.

struct Decision {
  // False together with S_OK from Decide means the variable is left out quietly, which is not an
  // error.
  bool shown = false;
  // The variable gets no row itself; the variables of its type are shown under its name as prefix.
  bool nested = false;
  bool array = false;
  std::wstring dataType;
  // The text of kx_format. When it is empty, AddRow builds a description from dataType and array.
  std::wstring description;
  std::wstring value;
};

// The present flag tells a missing key from an empty text, as both return L"". A null set counts
// as having no keys.
std::wstring Key(IKX_PropertySet* set, const wchar_t* key, bool* present = nullptr) {
  StringHandle name(key), value;
  const bool has = set && SUCCEEDED(set->GetPropertyAsString(name.get(), value.out())) && value.get();
  if (present) *present = has;
  return has ? TextOf(value.get()) : L"";
}

bool Editable(const std::wstring& type) {
  static const wchar_t* const kTypes[] = {L"boolean", L"character",       L"date",        L"datetime", L"decimal",
                                          L"double",  L"integer",         L"long",        L"real",     L"string",
                                          L"time",    L"unsignedinteger", L"unsignedlong"};
  // The fixed names are tried first, without regard to case, so the session is asked only about
  // types that are not built in.
  for (const wchar_t* known : kTypes)
    if (EqualsNoCase(type.c_str(), known)) return true;
  // An enumerated type of the session.
  if (type.empty() || EqualsNoCase(type.c_str(), L"blob") || EqualsNoCase(type.c_str(), L"any")) return false;
  // DeriveStyle is called just to learn whether it knows the type; the style and the bag it fills
  // are thrown away.
  Ref<IKcPropBag> scratch;
  std::wstring style;
  return SUCCEEDED(KcPropBagCreate(scratch.typed())) &&
         SUCCEEDED(DeriveStyle(SyGetIdeContext(), type.c_str(), &style, scratch.get()));
}

// The "datatype" value of a description.
std::wstring DescribedType(const std::wstring& description) {
  Ref<IKcPropBag> bag;
  // A failed parse and a missing datatype both give L"", which Decide turns into E_FAIL.
  if (FAILED(ParseDescription(description.c_str(), bag.typed()))) return L"";
  const wchar_t* type = BagText(bag.get(), L"datatype");
  return type ? type : L"";
}

// Three outcomes: a failure means the variable could not be judged and the fill goes on with
// status 1; S_OK without shown means it is left out; S_OK with shown means a row or, if nested, a
// group of rows. The tests run from inheritance through access and kx_prop_info to the type, and
// the value is read last.
HRESULT Decide(IMT_VariableQuery* variable, Decision& out) {
  out = Decision();
  Ref<IMT_TypeQuery> type;
  if (SUCCEEDED(variable->GetType(IID_IMT_TypeQuery, type.out())) && type) {
    StringHandle name;
    if (SUCCEEDED(type->GetName(name.out()))) out.dataType = TextOf(name.get());
    int32_t dimensions = 0;
    // The success of the call marks an array; the number of dimensions is not used.
    out.array = SUCCEEDED(type->GetNumArrayDims(&dimensions));
  }
  Ref<IKX_PropertySet> set;
  variable->QueryInterface(IID_IKX_PropertySet, set.out());
  if (set) {
    // Only the exact text "false" drops the variable. A missing key gives L"" and the tests go on.
    if (Key(set.get(), L"PS_IsInherited") == L"false") return S_OK;
    // One of these five is enough to hide the variable, unless it has a kx_format key. Because Key
    // reports presence apart from content, even an empty kx_format brings it back.
    const bool hidden = Key(set.get(), L"PS_AccessQualifier") == L"private" ||
                        Key(set.get(), L"PS_AccessWriteModifier") == L"private_write" ||
                        Key(set.get(), L"PS_AccessReadModifier") == L"private_read" ||
                        Key(set.get(), L"PS_IsIndirect") == L"true" || Key(set.get(), L"PS_IsConstant") == L"true";
    bool described = false;
    out.description = Key(set.get(), L"kx_format", &described);
    if (hidden && !described) return S_OK;
    // The variable's own type comes first; the datatype in its description serves only when no
    // type name was found. With neither, no row can be built.
    if (described && out.dataType.empty()) {
      out.dataType = DescribedType(out.description);
      if (out.dataType.empty()) return E_FAIL;
    }
    const std::wstring info = Key(set.get(), L"kx_prop_info");
    if (info == L"none") return S_OK;
    // Returns before the type test and without reading a value, since the row values come from the
    // inner variables.
    if (info == L"class") {
      out.nested = true;
      out.shown = true;
      return S_OK;
    }
  }
  // Applies to described variables as well: a kx_format lifts the access rule but not the need for
  // an editable type.
  if (!Editable(out.dataType)) return S_OK;
  StringHandle value;
  // An unreadable value leaves the variable out instead of counting as a failure.
  if (FAILED(variable->GetInitialValueAsString(value.out()))) return S_OK;
  out.value = TextOf(value.get());
  out.shown = true;
  return S_OK;
}

std::wstring NameOf(IMT_VariableQuery* variable) {
  StringHandle name;
  if (FAILED(variable->GetName(name.out()))) return L"";
  return TextOf(name.get());
}

std::wstring ValueOf(IMT_VariableQuery* variable, bool* read = nullptr) {
  StringHandle value;
  // After a failed read the text is L"", the same as for an empty value; the flag tells them
  // apart.
  const bool ok = SUCCEEDED(variable->GetInitialValueAsString(value.out()));
  if (read) *read = ok;
  return TextOf(value.get());
}

// The variables of a type in their order, each with a reference.
std::vector<IMT_VariableQuery*> VariablesOf(IMT_TypeQuery* type, HRESULT* status) {
  std::vector<IMT_VariableQuery*> variables;
  Ref<IEnumUnknown> all;
  *status = type->GetVariables(IID_IMT_VariableQuery, all.typed());
  if (FAILED(*status) || !all) {
    // Success without an enumerator is turned into a failure, so callers need to test the status
    // only.
    if (SUCCEEDED(*status)) *status = E_FAIL;
    return variables;
  }
  for (;;) {
    IUnknown* next = nullptr;
    ULONG fetched = 0;
    // Fetches one at a time; anything but S_OK ends the walk, and what was read so far is
    // returned.
    if (all->Next(1, &next, &fetched) != S_OK || !next) break;
    IMT_VariableQuery* variable = nullptr;
    next->QueryInterface(IID_IMT_VariableQuery, reinterpret_cast<void**>(&variable));
    // The reference from the enumerator is dropped here; the one from QueryInterface stays in the
    // vector until ReleaseAll. Objects that are not variables are skipped.
    next->Release();
    if (variable) variables.push_back(variable);
  }
  return variables;
}

void ReleaseAll(std::vector<IMT_VariableQuery*>& variables) {
  // Each pointer carries one reference from VariablesOf, FindVariable or an explicit AddRef.
  // Clearing afterwards keeps a released pointer from being used again.
  for (IMT_VariableQuery* variable : variables) variable->Release();
  variables.clear();
}

// ---- The service.

class CKX_VSPropertyGridService final : public IGVD_PropertyGridService,
                                        public IGVD_PropertyGridServiceCallBack,
                                        public IKX_Subscriber,
                                        public IMT_VariableCallback {
 public:
  // The host may be null; then there is no publisher and no undo manager, and Grid() falls back to
  // the session's context.
  explicit CKX_VSPropertyGridService(IUnknown* host) : host_(host) {
    if (host_) host_->AddRef();
  }

  // IUnknown (the subscriber part's).
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // IUnknown must give the same pointer on every query, so it is fixed to the subscriber base.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Subscriber))
      *object = static_cast<IKX_Subscriber*>(this);
    else if (IsEqualIID(iid, IID_IGVD_PropertyGridService)) *object = static_cast<IGVD_PropertyGridService*>(this);
    else if (IsEqualIID(iid, IID_IGVD_PropertyGridServiceCallBack))
      *object = static_cast<IGVD_PropertyGridServiceCallBack*>(this);
    else if (IsEqualIID(iid, IID_IMT_VariableCallback)) *object = static_cast<IMT_VariableCallback*>(this);
    else if (IsEqualIID(iid, IID_IMT_TypeCallback)) *object = static_cast<IMT_TypeCallback*>(&typeCallBack_);
    if (!*object) return E_NOINTERFACE;
    // Counts for the inner type callback too, since its AddRef and Release lead back to this
    // object.
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IGVD_PropertyGridService
  STDMETHODIMP Initialize() override {
    // Both interfaces are optional. Without a publisher nothing is announced after a fill, and
    // without an undo manager BeginUnit and EndUnit do nothing.
    if (host_) {
      host_->QueryInterface(IID_IKX_Publisher, publisher_.out());
      host_->QueryInterface(IID_IKX_UndoManager, undo_.out());
    }
    if (publisher_) publisher_->Subscribe(static_cast<IKX_Subscriber*>(this));
    list_.reset();
    GridList* list = MakeService<GridList>();
    // The new list's reference goes straight into list_. If the list could not be made, list_
    // stays empty, and ShowOne and ShowMany then do nothing.
    if (list) *list_.typed() = list;
    return S_OK;
  }
  STDMETHODIMP Uninitialize() override {
    // Must come before publisher_ is reset, as it needs the pointer.
    if (publisher_) publisher_->Unsubscribe(static_cast<IKX_Subscriber*>(this));
    publisher_.reset();
    undo_.reset();
    grid_.reset();
    // Runs while list_ is still set, because Reset clears the rows through it.
    Reset();
    list_.reset();
    return S_OK;
  }

  // IGVD_PropertyGridServiceCallBack
  STDMETHODIMP SetPropertyValue(const wchar_t* name, const wchar_t* value) override;
  STDMETHODIMP RunPropertyCommand(const wchar_t* name, BSTR* value) override;
  STDMETHODIMP EditPropertyExpression(const wchar_t* name) override;
  STDMETHODIMP BrowsePropertyObject(const wchar_t* name, BSTR* value) override;
  STDMETHODIMP GetPropertyItems(const wchar_t* name, BSTR* items) override { return ListText(name, items, true); }
  STDMETHODIMP GetPropertyValues(const wchar_t* name, BSTR* values) override { return ListText(name, values, false); }
  STDMETHODIMP IsPropertyVisible(const wchar_t* name, int32_t* visible) override {
    if (!visible) return E_INVALIDARG;
    // An unknown name is answered as not visible and, in the next method, as read-only, both with
    // S_OK.
    GridRow* row = RowNamed(name);
    *visible = row && row->visible() ? 1 : 0;
    return S_OK;
  }
  STDMETHODIMP IsPropertyReadOnly(const wchar_t* name, int32_t* readOnly) override {
    if (!readOnly) return E_INVALIDARG;
    GridRow* row = RowNamed(name);
    *readOnly = !row || !row->enabled() ? 1 : 0;
    return S_OK;
  }

  // IKX_Subscriber
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }

  // IMT_VariableCallback: only the change of a variable does anything.
  STDMETHODIMP OnVariableEvent1(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP OnVariableEvent2(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP OnVariableEvent3(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP OnVariableEvent4(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP OnVariableEvent5(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP OnVariableChanged(IMT_VariableQuery* variable) override;

 private:
  // The type subscription's callback: it hears the type's events and does nothing.
  class TypeCallBackPart final : public IMT_TypeCallback {
   public:
    // Has no count of its own: its IUnknown is the service's, so a reference held on the callback
    // keeps the whole service alive. The back pointer is not counted, as the part is a member and
    // a counted one would keep the service from ever reaching zero.
    explicit TypeCallBackPart(CKX_VSPropertyGridService* service) : service_(service) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return service_->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return service_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return service_->Release(); }
    STDMETHODIMP OnTypeEvent1(IUnknown*) override { return S_OK; }
    STDMETHODIMP OnTypeEvent2(IUnknown*) override { return S_OK; }
    STDMETHODIMP OnTypeEvent3(IUnknown*) override { return S_OK; }
    STDMETHODIMP OnTypeEvent4(IUnknown*) override { return S_OK; }
    STDMETHODIMP OnTypeEvent5(IUnknown*) override { return S_OK; }
    STDMETHODIMP OnTypeEvent6(IUnknown*) override { return S_OK; }
    STDMETHODIMP OnTypeEvent7(IUnknown*) override { return S_OK; }
    STDMETHODIMP OnTypeEvent8(IUnknown*) override { return S_OK; }
    STDMETHODIMP OnTypeEvent9(IUnknown*) override { return S_OK; }
    STDMETHODIMP OnTypeEvent10(IUnknown*) override { return S_OK; }
    STDMETHODIMP OnTypeEvent11(IUnknown*) override { return S_OK; }
    STDMETHODIMP OnTypeEvent12(IUnknown*) override { return S_OK; }
    STDMETHODIMP OnTypeEvent13(IUnknown*) override { return S_OK; }
    STDMETHODIMP OnTypeEvent14(IUnknown*) override { return S_OK; }
    STDMETHODIMP OnTypeEvent15(IUnknown*) override { return S_OK; }
    STDMETHODIMP OnTypeChanged(IMT_TypeQuery*) override { return S_OK; }

   private:
    CKX_VSPropertyGridService* service_;
  };

  ~CKX_VSPropertyGridService() {
    // Ends the subscriptions and releases the linked variables even if Uninitialize was not
    // called; after Uninitialize it finds nothing left to do.
    Reset();
    if (host_) host_->Release();
  }

  // The cast holds because Initialize puts nothing but a GridList into list_.
  GridList* list() const { return static_cast<GridList*>(list_.get()); }
  // Null for a null name, a missing list or an unknown row, so callers need a single test. The row
  // is borrowed from the list.
  GridRow* RowNamed(const wchar_t* name) const { return name && list() ? list()->Find(name) : nullptr; }
  // The IDE's grid window, fetched and given the callback on first need.
  IKX_PropertyGridWindow* Grid();
  HRESULT Reset();
  void Subscribe(IUnknown* object, REFIID callbackIid, IUnknown* callback, bool type);
  void Link(GridRow* row, IMT_VariableQuery* variable);
  // A copy of the row's variables, without added references. It is empty for a row with no
  // variable behind it, such as one added to the list by another party.
  std::vector<IMT_VariableQuery*> Linked(GridRow* row) const {
    auto found = rowVariables_.find(row);
    return found == rowVariables_.end() ? std::vector<IMT_VariableQuery*>() : found->second;
  }
  HRESULT AddRow(const std::wstring& name, const Decision& decision, const std::wstring& prefix, GridRow** out);
  HRESULT FillFrom(IMT_TypeQuery* type, const std::wstring& prefix);
  HRESULT FillCommon(const std::vector<IMT_TypeQuery*>& types, const std::wstring& prefix);
  void ShowOne(IUnknown* object);
  void ShowMany(IUnknown** objects, size_t count);
  void Published(IUnknown** objects);
  HRESULT ListText(const wchar_t* name, BSTR* out, bool items);
  void BeginUnit();
  void EndUnit();

  LONG references_ = 1;
  TypeCallBackPart typeCallBack_{this};
  // Counted by hand: taken in the constructor and released in the destructor.
  IUnknown* host_;
  Ref<IKX_Publisher> publisher_;
  Ref<IKX_UndoManager> undo_;
  Ref<IKX_PropertyList> list_;
  Ref<IKX_PropertyGridWindow> grid_;
  // Set anew by Published after each fill and held without a reference. It takes the changes and
  // commands of rows that the variables alone cannot handle.
  IKX_PropertyCallBack* extraCallBack_ = nullptr;
  // The row SetPropertyValue is writing; OnVariableChanged ignores events for it. Null at other
  // times.
  GridRow* changingRow_ = nullptr;
  // Each variable (a reference) to its row, each row to its variables (no reference).
  std::map<IMT_VariableQuery*, GridRow*> variableRows_;
  std::map<GridRow*, std::vector<IMT_VariableQuery*>> rowVariables_;
  // Each entry owns a reference on its notifier, needed to unsubscribe with the cookie later.
  std::list<std::pair<IMT_Notify*, uintptr_t>> subscriptions_;
  // Kept apart from the list above since there is at most one: ShowOne subscribes to its type,
  // ShowMany to none.
  IMT_Notify* typeNotify_ = nullptr;
  uintptr_t typeCookie_ = 0;
};

IKX_PropertyGridWindow* CKX_VSPropertyGridService::Grid() {
  if (grid_) return grid_.get();
  SyIdeContext* context = nullptr;
  // The host's context is preferred. After a failed query the pointer is set to null again, so the
  // session's context is used instead.
  if (host_ && FAILED(host_->QueryInterface(IID_ISyIdeContext, reinterpret_cast<void**>(&context)))) context = nullptr;
  if (!context) context = SyGetIdeContext();
  IKX_PropertyGridWindow* window = GridWindowOf(context);
  // Nothing is stored on a miss, so the next call tries again.
  if (!window) return nullptr;
  *grid_.typed() = window;
  // Done only when the window is fetched for the first time; later calls return the stored one
  // without setting the callback again.
  window->SetCallBack(static_cast<IGVD_PropertyGridServiceCallBack*>(this));
  return window;
}

HRESULT CKX_VSPropertyGridService::Reset() {
  // Subscriptions go first, so no event can arrive for a variable or row that is being dropped.
  // Then the variables are released, and the rows last.
  for (auto& entry : subscriptions_) {
    entry.first->UnSubscribe(entry.second);
    entry.first->Release();
  }
  subscriptions_.clear();
  if (typeNotify_) {
    typeNotify_->UnSubscribe(typeCookie_);
    typeNotify_->Release();
  }
  typeNotify_ = nullptr;
  typeCookie_ = 0;
  // Gives back the reference Link took on each variable.
  for (auto& entry : variableRows_) entry.first->Release();
  variableRows_.clear();
  // Both maps hold plain row pointers and must be empty before Clear releases the rows.
  rowVariables_.clear();
  changingRow_ = nullptr;
  return list_ ? list_->Clear() : S_OK;
}

void CKX_VSPropertyGridService::Subscribe(IUnknown* object, REFIID callbackIid, IUnknown* callback, bool type) {
  IMT_Notify* notify = nullptr;
  // An object that offers no notifications is still shown; its row simply does not follow later
  // changes.
  if (FAILED(object->QueryInterface(IID_IMT_Notify, reinterpret_cast<void**>(&notify))) || !notify) return;
  uintptr_t cookie = 0;
  if (FAILED(notify->Subscribe(callbackIid, callback, &cookie))) {
    notify->Release();
    return;
  }
  // Overwrites the fields without a release, so Reset must have run before; ShowOne sees to that.
  if (type) {
    typeNotify_ = notify;
    typeCookie_ = cookie;
    return;
  }
  try {
    subscriptions_.emplace_back(notify, cookie);
  } catch (...) {
    // Without an entry Reset could not end this subscription, so it is undone at once.
    notify->UnSubscribe(cookie);
    notify->Release();
  }
}

void CKX_VSPropertyGridService::Link(GridRow* row, IMT_VariableQuery* variable) {
  // Held until Reset, because the maps use the variable's address as key and Reset calls it again.
  variable->AddRef();
  // The maps are filled before the subscription starts, so an event that comes at once already
  // finds its row.
  variableRows_[variable] = row;
  rowVariables_[row].push_back(variable);
  Subscribe(variable, IID_IMT_VariableCallback, static_cast<IMT_VariableCallback*>(this), false);
}

// Returns 1 when no row was made. That is a success code, so callers must compare with S_OK and
// not use FAILED. On S_OK the caller owns a reference on the row.
HRESULT CKX_VSPropertyGridService::AddRow(const std::wstring& name, const Decision& decision,
                                          const std::wstring& prefix, GridRow** out) {
  std::wstring description = decision.description;
  if (!description.empty()) {
    // A font row gets a set name made of the prefix and two addresses, which ties it to this
    // service and list. With prefix "A." and addresses 1000 and 2000 the added part is
    // "FontSet=A.1000 2000", so rows under different prefixes fall into different sets.
    if (Lower(description.c_str()).find(L"style=font") != std::wstring::npos)
      description += L"\tFontSet=" + prefix + std::to_wstring(reinterpret_cast<uintptr_t>(this)) + L" " +
                     std::to_wstring(reinterpret_cast<uintptr_t>(list_.get()));
  } else {
    // A plain long gives "datatype=long", an array of long "datatype=long", a tab and
    // "style=grid". AddProperty puts the style first, so the array's kind is "grid".
    description = L"datatype=" + decision.dataType + (decision.array ? L"\tstyle=grid" : L"");
  }
  // The full name is the key by which the grid asks for the row later, for example "Size" under
  // the prefix "Font." becomes "Font.Size".
  StringHandle rowName(prefix + name), rowDescription(description);
  IKX_Property* row = nullptr;
  // Fails among other things when the name is already taken; the first row of that name stays.
  if (FAILED(list_->AddProperty(rowName.get(), rowDescription.get(), &row)) || !row) return 1;
  *out = AsRow(row);
  return S_OK;
}

// Works through the variables in the order of the type and calls itself for nested ones. One that
// fails sets the status to 1 and is passed over, so the remaining rows still appear.
HRESULT CKX_VSPropertyGridService::FillFrom(IMT_TypeQuery* type, const std::wstring& prefix) {
  HRESULT status = S_OK;
  std::vector<IMT_VariableQuery*> variables = VariablesOf(type, &status);
  if (FAILED(status)) return status;
  for (IMT_VariableQuery* variable : variables) {
    const std::wstring name = NameOf(variable);
    Decision decision;
    if (FAILED(Decide(variable, decision))) {
      status = 1;
      continue;
    }
    if (!decision.shown) continue;
    if (decision.nested) {
      Ref<IMT_TypeQuery> inner;
      // The prefix is built from this variable's name alone: with c inside b inside a, the row is
      // named "b.c".
      if (SUCCEEDED(variable->GetType(IID_IMT_TypeQuery, inner.out())) && inner)
        status = FillFrom(inner.get(), name + L".");
      continue;
    }
    GridRow* row = nullptr;
    if (AddRow(name, decision, prefix, &row) != S_OK) {
      status = 1;
      continue;
    }
    StringHandle value(decision.value);
    // The row is set and shown before Link subscribes, so filling does not depend on change
    // events.
    row->SetValueAsString(value.get());
    Link(row, variable);
    // Drops the reference from AddRow; the list keeps the row.
    row->Release();
  }
  ReleaseAll(variables);
  return status;
}

// Shows what all the types share. The first type sets the order and the candidates, and the others
// are asked by name. The vector must not be empty, as front() is used; ShowMany calls this with
// two or more.
HRESULT CKX_VSPropertyGridService::FillCommon(const std::vector<IMT_TypeQuery*>& types, const std::wstring& prefix) {
  HRESULT status = S_OK;
  std::vector<IMT_VariableQuery*> first = VariablesOf(types.front(), &status);
  if (FAILED(status)) return status;
  for (IMT_VariableQuery* variable : first) {
    const std::wstring name = NameOf(variable);
    Decision decision;
    if (FAILED(Decide(variable, decision))) {
      status = 1;
      continue;
    }
    if (!decision.shown) continue;
    std::vector<IMT_VariableQuery*> found{variable};
    // The variable sits in both first and found, and ReleaseAll runs on both, so it needs a second
    // reference.
    variable->AddRef();
    bool common = true;
    StringHandle key(name);
    // Stops at the first type that lacks a match, since one miss already rules the variable out.
    for (size_t i = 1; i < types.size() && common; ++i) {
      IMT_VariableQuery* other = nullptr;
      Decision seen;
      // A match needs the same name, must be shown itself and must agree in nesting, array and
      // type name. The values may differ.
      common = SUCCEEDED(types[i]->FindVariable(key.get(), IID_IMT_VariableQuery, reinterpret_cast<void**>(&other))) &&
               other && SUCCEEDED(Decide(other, seen)) && seen.shown && seen.nested == decision.nested &&
               seen.array == decision.array && EqualsNoCase(seen.dataType.c_str(), decision.dataType.c_str());
      // Added even when it did not match, so that ReleaseAll(found) releases it.
      if (other) found.push_back(other);
    }
    if (common && decision.nested) {
      std::vector<IMT_TypeQuery*> inner;
      for (IMT_VariableQuery* each : found) {
        IMT_TypeQuery* type = nullptr;
        if (SUCCEEDED(each->GetType(IID_IMT_TypeQuery, reinterpret_cast<void**>(&type))) && type) inner.push_back(type);
      }
      // Goes deeper only if every object gave its inner type; otherwise the variable is left out.
      if (inner.size() == found.size()) status = FillCommon(inner, name + L".");
      for (IMT_TypeQuery* type : inner) type->Release();
    } else if (common) {
      GridRow* row = nullptr;
      if (AddRow(name, decision, prefix, &row) != S_OK) {
        status = 1;
      } else {
        bool equal = true;
        // The row shows a value only if all objects agree: "10", "10", "10" shows 10, while "10",
        // "10", "12" shows an empty text.
        for (IMT_VariableQuery* each : found) equal = equal && ValueOf(each) == decision.value;
        StringHandle value(equal ? decision.value : std::wstring());
        row->SetValueAsString(value.get());
        // All variables lead to the one row, so an edit in the grid reaches each object and a
        // change in any of them updates the row.
        for (IMT_VariableQuery* each : found) Link(row, each);
        row->Release();
      }
    }
    ReleaseAll(found);
  }
  ReleaseAll(first);
  return status;
}

void CKX_VSPropertyGridService::Published(IUnknown** objects) {
  // The listeners get the filled list and may put a callback into the third field while PublishEx
  // runs. It is read back right after; without a publisher it stays null, which also drops the
  // callback of the previous fill.
  KX_PropertiesFilled filled{objects, list_.get(), nullptr};
  if (publisher_) publisher_->PublishEx(static_cast<IKX_Subscriber*>(this), KXN_PROPERTIES_FILLED, &filled, nullptr);
  extraCallBack_ = filled.extraCallBack;
}

void CKX_VSPropertyGridService::ShowOne(IUnknown* object) {
  Ref<IMT_TypeQuery> type;
  // The type is referenced before Reset, so it survives even if the old rows were the last to hold
  // it.
  if (!object || FAILED(object->QueryInterface(IID_IMT_TypeQuery, type.out())) || !type || !list_) return;
  if (FAILED(Reset())) return;
  // Has to follow Reset, which would end the subscription again.
  Subscribe(type.get(), IID_IMT_TypeCallback, static_cast<IMT_TypeCallback*>(&typeCallBack_), true);
  // Without a grid window the list is still filled and published; only the window calls are left
  // out.
  IKX_PropertyGridWindow* grid = Grid();
  if (grid) {
    int32_t number = 0;
    type->GetSystemTypeID(&number);
    StringHandle name;
    type->GetName(name.out());
    BSTR text = SysAllocString(TextOf(name.get()).c_str());
    grid->BeginObject(number, text, 0);
    SysFreeString(text);
    // Brackets the fill and the publishing; SetFilling(0) and the Refresh come after both, so rows
    // added by listeners are covered too.
    grid->SetFilling(1);
  }
  // The status is not used: a partial fill is published and shown like a full one.
  FillFrom(type.get(), L"");
  // Published takes a list that ends with null, the same form OnNotify receives for several
  // objects.
  IUnknown* shown[2] = {type.get(), nullptr};
  Published(shown);
  if (grid) {
    grid->SetFilling(0);
    grid->Refresh();
  }
}

void CKX_VSPropertyGridService::ShowMany(IUnknown** objects, size_t count) {
  std::vector<IMT_TypeQuery*> types;
  for (size_t i = 0; i < count; ++i) {
    IMT_TypeQuery* type = nullptr;
    if (SUCCEEDED(objects[i]->QueryInterface(IID_IMT_TypeQuery, reinterpret_cast<void**>(&type))) && type)
      types.push_back(type);
  }
  // All or nothing: if one object gives no type, nothing is reset and the earlier rows stay in
  // place.
  if (types.size() == count && list_ && SUCCEEDED(Reset())) {
    IKX_PropertyGridWindow* grid = Grid();
    if (grid) {
      int32_t number = 0;
      // The number is that of the last object, and no name is passed, as several objects have no
      // common one.
      types.back()->GetSystemTypeID(&number);
      grid->BeginObject(number, nullptr, 1);
      grid->SetFilling(1);
    }
    FillCommon(types, L"");
    Published(objects);
    if (grid) {
      grid->SetFilling(0);
      grid->Refresh();
    }
  }
  for (IMT_TypeQuery* type : types) type->Release();
}

STDMETHODIMP CKX_VSPropertyGridService::OnNotify(uint32_t code, void* data, int32_t* answer) {
  // Done for every code, so the callback is set on the window as early as possible and not only at
  // the first fill.
  if (!grid_) Grid();
  switch (code) {
    case KXN_SHOW_OBJECT:
      // Filling calls listeners and the model, which could drop the last outside reference; this
      // one keeps the object until the work is done.
      AddRef();
      ShowOne(static_cast<IUnknown*>(data));
      Release();
      break;
    case KXN_SHOW_OBJECTS: {
      auto** objects = static_cast<IUnknown**>(data);
      // The array ends with null. A null array or one without objects counts 0, and the shown rows
      // stay as they are.
      size_t count = 0;
      while (objects && objects[count]) ++count;
      AddRef();
      if (count == 1) ShowOne(objects[0]);
      else if (count > 1) ShowMany(objects, count);
      Release();
      break;
    }
    case KXN_FIND_VIEW:
      if (answer) *answer = data && _wcsicmp(static_cast<const wchar_t*>(data), kViewId) == 0 ? 1 : 0;
      break;
    case KXN_SHOW_VIEW:
    case KXN_CLOSE_VIEW:
      if (data && _wcsicmp(static_cast<const wchar_t*>(data), kViewId) == 0) {
        // Another view's id leaves both the window and the answer untouched, so another subscriber
        // can still answer.
        if (grid_) grid_->Show(code == KXN_SHOW_VIEW ? 1 : 0);
        if (answer) *answer = 0;
      }
      break;
    default:
      break;
  }
  return S_OK;
}

// Each call needs its EndUnit on every path, or the undo manager's composite stays open. Both test
// undo_ and so skip together.
void CKX_VSPropertyGridService::BeginUnit() {
  if (!undo_) return;
  StringHandle description(kxdv::String(kPropertyChange));
  undo_->BeginComposite(description.get());
}

void CKX_VSPropertyGridService::EndUnit() {
  if (undo_) undo_->EndComposite();
}

STDMETHODIMP CKX_VSPropertyGridService::SetPropertyValue(const wchar_t* name, const wchar_t* value) {
  GridRow* row = RowNamed(name);
  if (!row) return E_INVALIDARG;
  AddRef();
  // Writing the variables and calling extraCallBack_ runs outside code that may empty the list,
  // and the row is used until the end.
  row->AddRef();
  StringHandle text(value ? value : L"");
  // StoreValue, because the grid already shows this value and need not be told again.
  row->StoreValue(text.get());
  BeginUnit();
  // Guards against the events of our own writes. With two variables at 10 and a new value of 12,
  // the first write would leave 12 and 10, and OnVariableChanged would show the row empty.
  changingRow_ = row;
  HRESULT result = S_OK;
  for (IMT_VariableQuery* variable : Linked(row)) {
    Ref<IMT_VariableModify> modify;
    if (FAILED(variable->QueryInterface(IID_IMT_VariableModify, modify.out())) || !modify ||
        FAILED(modify->SetInitialValueAsString(text.get()))) {
      result = E_FAIL;
      // Stops at the first failure without undoing the writes already made; they belong to the
      // same undo unit.
      break;
    }
  }
  // Asked only after all variables took the value. A row without variables skips the loop, so this
  // call alone carries its change.
  if (result == S_OK && extraCallBack_) result = extraCallBack_->OnPropertyChanged(row);
  changingRow_ = nullptr;
  EndUnit();
  row->Release();
  Release();
  return result;
}

STDMETHODIMP CKX_VSPropertyGridService::OnVariableChanged(IMT_VariableQuery* variable) {
  auto found = variable ? variableRows_.find(variable) : variableRows_.end();
  // Events for unlinked variables are ignored, as are those for the row that is just being
  // written.
  if (found == variableRows_.end() || found->second == changingRow_) return S_OK;
  GridRow* row = found->second;
  const std::wstring value = ValueOf(variable);
  bool equal = true;
  // Compares all linked variables anew, so a row that was empty because they differed shows the
  // value again once they agree.
  for (IMT_VariableQuery* each : Linked(row)) equal = equal && ValueOf(each) == value;
  StringHandle shown(equal ? value : std::wstring());
  row->SetValueAsString(shown.get());
  if (IKX_PropertyGridWindow* grid = Grid()) grid->Refresh();
  return S_OK;
}

STDMETHODIMP CKX_VSPropertyGridService::RunPropertyCommand(const wchar_t* name, BSTR* value) {
  if (value) *value = nullptr;
  GridRow* row = RowNamed(name);
  if (!row) return E_INVALIDARG;
  // With no one to run the command the call succeeds and leaves value null.
  if (!extraCallBack_) return S_OK;
  row->AddRef();
  // The state before the call is kept, as the callback may change the row directly as well as
  // return a text in result.
  const bool before = row->hasValue();
  const std::wstring old = row->value();
  IKcString* result = nullptr;
  KX_PropertyCommand command{0, 0, &result};
  // A refused command is also answered with S_OK and a null value; the row's text is not replaced.
  if (FAILED(extraCallBack_->OnPropertyCommand(row, 1, &command))) {
    if (result) result->Release();
    row->Release();
    return S_OK;
  }
  if (result) {
    row->StoreValue(result);
    result->Release();
  }
  const bool after = row->hasValue();
  const std::wstring now = row->value();
  row->Release();
  // From "1" to "2" the new text is returned with S_OK. If nothing changed the answer is E_FAIL,
  // and if the value was taken away it is S_OK with null.
  if (after && (!before || now != old)) {
    if (value) *value = SysAllocString(now.c_str());
    return S_OK;
  }
  return before && !after ? S_OK : E_FAIL;
}

STDMETHODIMP CKX_VSPropertyGridService::EditPropertyExpression(const wchar_t* name) {
  GridRow* row = RowNamed(name);
  if (!row) return E_INVALIDARG;
  const std::vector<IMT_VariableQuery*> linked = Linked(row);
  // No variable stands behind this row, so only the callback can edit it.
  if (linked.empty()) return extraCallBack_ ? extraCallBack_->EditExpression(row) : E_FAIL;
  // The expression the linked variables share.
  std::wstring shared;
  bool any = false, agree = true;
  for (IMT_VariableQuery* variable : linked) {
    Ref<IKX_VariableExprHandler> handler;
    StringHandle expression;
    if (FAILED(variable->QueryInterface(IID_IKX_VariableExprHandler, handler.out())) || !handler ||
        FAILED(handler->GetExpressionText(expression.out()))) {
      // A variable whose expression cannot be read counts as a disagreement, so no common
      // expression is assumed.
      agree = false;
      continue;
    }
    const std::wstring text = TextOf(expression.get());
    // The first text has nothing to be compared with, hence the test of any. "x" and "x" leave
    // shared at "x"; "x" and "y" clear it below.
    if (any && text != shared) agree = false;
    shared = text;
    any = true;
  }
  if (!agree) shared.clear();
  AddRef();
  BeginUnit();
  HRESULT result = E_FAIL;
  Ref<IKX_VariableExprHandler> editor;
  if (SUCCEEDED(linked.front()->QueryInterface(IID_IKX_VariableExprHandler, editor.out())) && editor) {
    // The editor works on the first variable only and is told with 1 that there is no common
    // expression to start from.
    result = editor->EditExpression(shared.empty() ? 1 : 0);
    StringHandle edited;
    // A result of 1 is a success code, yet nothing is copied then. Otherwise the edited text goes
    // to all linked variables, within the undo unit opened above.
    if (SUCCEEDED(result) && result != 1 && SUCCEEDED(editor->GetExpressionText(edited.out()))) {
      for (IMT_VariableQuery* variable : linked) {
        Ref<IKX_VariableExprHandler> handler;
        if (SUCCEEDED(variable->QueryInterface(IID_IKX_VariableExprHandler, handler.out())) && handler)
          handler->SetExpressionText(edited.get());
      }
    }
  }
  EndUnit();
  Release();
  return result;
}

STDMETHODIMP CKX_VSPropertyGridService::BrowsePropertyObject(const wchar_t* name, BSTR* value) {
  if (value) *value = nullptr;
  GridRow* row = RowNamed(name);
  if (!row) return E_INVALIDARG;
  const bool had = row->hasValue();
  const std::wstring old = row->value();
  // The dialog starts from the trimmed text, while old keeps the exact one for the comparison at
  // the end.
  const std::wstring initial = Trimmed(old);
  std::wstring chosen;
  if (FAILED(OpenObjectDialog(SyGetIdeContext(), 1, nullptr, initial, &chosen))) return E_FAIL;
  const std::wstring picked = Trimmed(chosen);
  row->AddRef();
  StringHandle text(picked);
  // Stored before the callback runs, so it finds the new value in the row. The linked variables
  // are not written here; the choice goes back to the caller through value.
  row->StoreValue(text.get());
  HRESULT result = extraCallBack_ ? extraCallBack_->OnPropertyChanged(row) : S_OK;
  row->Release();
  if (FAILED(result)) return E_FAIL;
  // Picking the same text again is reported as E_FAIL, meaning no change. The comparison uses the
  // untrimmed old text, so " a" followed by a pick of "a" counts as a change. A row without a
  // value always passes.
  if (had && picked == old) return E_FAIL;
  if (value) *value = SysAllocString(picked.c_str());
  return S_OK;
}

HRESULT CKX_VSPropertyGridService::ListText(const wchar_t* name, BSTR* out, bool items) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  GridRow* row = RowNamed(name);
  Ref<IKX_ListPropertyItems> list;
  // An unknown name or a row that is not a list is no error: the caller gets S_OK and a null text.
  if (!row || FAILED(row->QueryInterface(IID_IKX_ListPropertyItems, list.out())) || !list) return S_OK;
  StringHandle text;
  if (items) list->GetItemsText(text.out());
  else list->GetValuesText(text.out());
  if (text.get()) *out = SysAllocString(TextOf(text.get()).c_str());
  return S_OK;
}

}  // namespace

}  // namespace kxdv::props

HRESULT KX_CreatePropertyGridService(IUnknown* host, IUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto* service = new (std::nothrow) kxdv::props::CKX_VSPropertyGridService(host);
  if (!service) return E_OUTOFMEMORY;
  // Runs before the pointer is given out, so the caller receives a service that has its list and
  // is subscribed.
  service->Initialize();
  const HRESULT status = service->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
  // Drops the creation reference. After a successful query the caller's is the only one from here;
  // after a failed one this deletes the service.
  service->Release();
  return status;
}

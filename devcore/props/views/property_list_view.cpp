// The "Properties" list view: filling from the meta model, writing back, and following the
// model's changes.
#include "props/views/property_list_view.h"

#include <cwchar>
#include <cwctype>
#include <new>
#include <optional>

#include "module/dv_module.h"

namespace {

// Ids of texts fetched through kxdv::String. Those for kInheritedTitle and kTitle serve as
// _snwprintf formats: the first receives the type's name and its ancestor's name, the second the
// type's name alone, so the placeholders in the texts must match these arguments.
constexpr UINT kPropertiesText = 50037;
constexpr UINT kInheritedTitle = 50038;
constexpr UINT kGroupTitle = 50039;
constexpr UINT kUntitled = 50040;
constexpr UINT kPropertyChange = 50072;
constexpr UINT kTitle = 50088;

using kxdv::Ref;
using kxdv::StringHandle;

// A null object, a failed read and a null text all come back as an empty string, so callers that
// must tell "no text" from "empty text" check the handle before calling this.
std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars)) || !chars) return L"";
  return chars;
}

bool SameNoCase(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

// The key's text from a property set; none when the set does not answer it.
std::optional<std::wstring> KeyOf(IKX_PropertySet* set, const wchar_t* key) {
  if (!set) return std::nullopt;
  StringHandle name(key), value;
  // A key that is present with an empty text still counts as answered and yields an empty string,
  // not none.
  if (!name.get() || FAILED(set->GetPropertyAsString(name.get(), value.out())) || !value.get()) return std::nullopt;
  return TextOf(value.get());
}

// A key, else the string whose id its "_res" twin holds.
std::optional<std::wstring> KeyOrResource(IKX_PropertySet* set, const wchar_t* key, const wchar_t* resourceKey) {
  if (auto text = KeyOf(set, key)) return text;
  if (auto id = KeyOf(set, resourceKey)) {
    // wcstoul gives 0 for text that does not start with a number, so 0 is taken as "no id" and the
    // result is none.
    const UINT number = static_cast<UINT>(wcstoul(id->c_str(), nullptr, 10));
    if (number) return kxdv::String(number);
  }
  return std::nullopt;
}

// The value of `key` in a TAB-separated key=value description (keys without regard to
// case); none when absent.
std::optional<std::wstring> DescriptionKey(const std::wstring& description, const wchar_t* key) {
  // With the key "datatype" and "style=grid<TAB>datatype=long", the first pair has 'i' at index 8
  // and is passed over; the second has '=' there and yields "long". "datatype=" yields an empty
  // string, not none. When the last pair ends at size(), start becomes size() + 1 and the loop
  // stops.
  size_t start = 0;
  const size_t length = wcslen(key);
  while (start <= description.size()) {
    size_t end = description.find(L'\t', start);
    if (end == std::wstring::npos) end = description.size();
    const std::wstring pair = description.substr(start, end - start);
    if (pair.size() > length && pair[length] == L'=' && _wcsnicmp(pair.c_str(), key, length) == 0)
      return pair.substr(length + 1);
    start = end + 1;
  }
  return std::nullopt;
}

bool Editable(const std::wstring& type) {
  static const wchar_t* const kTypes[] = {L"boolean", L"character",       L"date",        L"datetime", L"decimal",
                                          L"double",  L"integer",         L"long",        L"real",     L"string",
                                          L"time",    L"unsignedinteger", L"unsignedlong"};
  for (const wchar_t* known : kTypes)
    if (SameNoCase(type, known)) return true;
  return false;
}

// A generated name of an unnamed object: m, u or w and one digit or more.
bool GeneratedName(const std::wstring& name) {
  // "m12" passes; "m" alone is too short and "map" has letters after the first, so both count as
  // real names.
  if (name.size() < 2 || (name[0] != L'm' && name[0] != L'u' && name[0] != L'w')) return false;
  for (size_t i = 1; i < name.size(); ++i)
    if (!iswdigit(name[i])) return false;
  return true;
}

std::wstring NameOf(IMT_TypeQuery* type) {
  StringHandle name;
  if (!type || FAILED(type->GetName(name.out()))) return L"";
  return TextOf(name.get());
}

std::wstring NameOf(IMT_VariableQuery* variable) {
  StringHandle name;
  if (!variable || FAILED(variable->GetName(name.out()))) return L"";
  return TextOf(name.get());
}

// A non-null result carries the reference made by QueryInterface, which the caller must release. T
// has to be the interface that iid names, since the cast from void* checks nothing.
template <class T>
T* Query(IUnknown* object, REFIID iid) {
  void* answer = nullptr;
  if (!object || FAILED(object->QueryInterface(iid, &answer))) return nullptr;
  return static_cast<T*>(answer);
}

// The type of a variable as an IMT_TypeQuery, or null.
IMT_TypeQuery* TypeOf(IMT_VariableQuery* variable) {
  void* type = nullptr;
  if (FAILED(variable->GetType(IID_IMT_TypeQuery, &type))) return nullptr;
  return static_cast<IMT_TypeQuery*>(type);
}

// Every variable of a type, each with a reference; false when they cannot be listed.
bool VariablesOf(IMT_TypeQuery* type, std::vector<IMT_VariableQuery*>* out, HRESULT* status) {
  Ref<IEnumUnknown> all;
  *status = type->GetVariables(IID_IMT_VariableQuery, reinterpret_cast<IEnumUnknown**>(all.out()));
  if (FAILED(*status) || !all) {
    // A success code without an enumerator is turned into E_FAIL, so that a false return comes
    // with a failing status.
    if (SUCCEEDED(*status)) *status = E_FAIL;
    return false;
  }
  IUnknown* item = nullptr;
  ULONG fetched = 0;
  while (all->Next(1, &item, &fetched) == S_OK && item) {
    // The reference handed out by Next moves into the vector, and ReleaseAll gives it back later.
    // The static_cast relies on the enumerator having been requested for IID_IMT_VariableQuery.
    out->push_back(static_cast<IMT_VariableQuery*>(item));
    item = nullptr;
  }
  return true;
}

void ReleaseAll(std::vector<IMT_VariableQuery*>& variables) {
  for (IMT_VariableQuery* variable : variables)
    if (variable) variable->Release();
  variables.clear();
}

std::optional<std::wstring> ValueOf(IMT_VariableQuery* variable) {
  StringHandle value;
  // None means that the value could not be read, which differs from an empty value: Decide leaves
  // such a variable out, and OnVariableChanged leaves its row as it is.
  if (FAILED(variable->GetInitialValueAsString(value.out())) || !value.get()) return std::nullopt;
  return TextOf(value.get());
}

std::optional<std::wstring> ExpressionOf(IUnknown* object) {
  Ref<IKX_VariableExprHandler> handler;
  if (FAILED(object->QueryInterface(IID_IKX_VariableExprHandler, handler.out())) || !handler) return std::nullopt;
  StringHandle text;
  if (FAILED(handler->GetExpressionText(text.out())) || !text.get()) return std::nullopt;
  return TextOf(text.get());
}

}  // namespace

CKX_PropertyListView::CKX_PropertyListView(IUnknown* host, IVS_View* frame, IKX_UndoManager* undo)
    : CKX_PropertyView(host, frame), undo_(undo) {
  if (undo_) undo_->AddRef();
  KcKeyedTableCreate(&variableRows_);
  SetViewId(L"KXPL");
  Activate();
}

CKX_PropertyListView::~CKX_PropertyListView() {
  if (undo_) undo_->Release();
  // Reset has to run before variableRows_ is released, because it clears that table as well as
  // ending the subscriptions to the model.
  Reset();
  if (variableRows_) variableRows_->Release();
  if (keptGroup_) keptGroup_->Release();
  if (extraCallBack_) extraCallBack_->Release();
}

LRESULT CKX_PropertyListView::OnCreate(CREATESTRUCTW* create) {
  CKX_PropertyView::OnCreate(create);
  if (frame()) {
    StringHandle title(kxdv::String(kPropertiesText));
    frame()->SetTitle(title.get());
    frame()->SetTabLabel(title.get());
  }
  return 0;
}

HRESULT CKX_PropertyListView::QueryInterface(REFIID iid, void** object) {
  // The two callback interfaces are served by member objects, so the pointer handed out lies
  // inside the view and the reference is counted on the view.
  if (object && IsEqualIID(iid, IID_IMT_VariableCallback)) {
    *object = static_cast<IMT_VariableCallback*>(&variableCallBack_);
    AddRef();
    return S_OK;
  }
  if (object && IsEqualIID(iid, IID_IMT_TypeCallback)) {
    *object = static_cast<IMT_TypeCallback*>(&typeCallBack_);
    AddRef();
    return S_OK;
  }
  return CKX_PropertyView::QueryInterface(iid, object);
}

HRESULT CKX_PropertyListView::OnNotify(uint32_t code, void* data, int32_t* handled) {
  switch (code) {
    case KXN_SHOW_OBJECT: {
      IUnknown* object = static_cast<IUnknown*>(data);
      if (object) ShowObjects(&object, 1);
      return S_OK;
    }
    case KXN_SHOW_OBJECTS: {
      auto* objects = static_cast<IUnknown**>(data);
      size_t count = 0;
      while (objects && objects[count]) ++count;
      if (count) ShowObjects(objects, count);
      return S_OK;
    }
    case KXN_LAYOUT_CHANGING:
    case KXN_PAINTER_CLOSING:
      // The focused row is committed before the layout changes or the painter closes, so that text
      // still being edited is not left behind in the row.
      if (selectedRow_) selectedRow_->Commit();
      return S_OK;
    default:
      return CKX_PropertyView::OnNotify(code, data, handled);
  }
}

// ---- showing

void CKX_PropertyListView::ShowObjects(IUnknown* const* objects, size_t count) {
  SetHelpKeyword(nullptr);
  std::vector<IMT_TypeQuery*> types;
  for (size_t i = 0; i < count; ++i) {
    IMT_TypeQuery* type = Query<IMT_TypeQuery>(objects[i], IID_IMT_TypeQuery);
    if (!type) {
      for (IMT_TypeQuery* made : types) made->Release();
      // A single object without a type leaves the old display standing. In a selection of several,
      // one such object empties the type list instead: the view is still reset and Filled still
      // runs, but no rows are made.
      if (count == 1) return;  // nothing else changes
      types.clear();
      break;
    }
    types.push_back(type);
  }
  IKX_PropertyList* list = this->list();
  if (!list) {
    for (IMT_TypeQuery* type : types) type->Release();
    return;
  }
  // Redrawing stays off until the matching SetRedraw(1) at the end, so code added between the two
  // must not return early.
  list->SetRedraw(0);
  if (keptGroup_) keptGroup_->Release();
  keptGroup_ = nullptr;
  // The current group is fetched before Reset clears the list, so that it can be selected again
  // after the filling. An answer other than S_OK counts as no group, and a pointer that came with
  // it is released.
  if (list->GetCurrentGroup(&keptGroup_) != S_OK && keptGroup_) {
    keptGroup_->Release();
    keptGroup_ = nullptr;
  }
  if (SUCCEEDED(Reset()) && !types.empty()) {
    bool fill = true;
    if (count == 1) {
      Subscribe(types[0], IID_IMT_TypeCallback, static_cast<IMT_TypeCallback*>(&typeCallBack_), true);
      OnTypeChanged(types[0]);
      Ref<IKX_PropertySet> set;
      if (SUCCEEDED(objects[0]->QueryInterface(IID_IKX_PropertySet, set.out())) && set) {
        if (auto groups = KeyOrResource(set.get(), L"kx_groups", L"kx_groups_res"); groups && !groups->empty()) {
          StringHandle text(*groups);
          // If the list refuses the groups, no rows are added, but the group selection, Filled and
          // the redraw still take place.
          fill = SUCCEEDED(list->SetGroups(text.get()));
        }
        if (auto help = KeyOf(set.get(), L"kx_help")) {
          StringHandle keyword(*help);
          SetHelpKeyword(keyword.get());
        }
      }
    } else {
      if (frame()) {
        StringHandle title(kxdv::String(kGroupTitle));
        frame()->SetTitle(title.get());
      }
      // The groups every object has, in the first one's order.
      std::vector<std::vector<std::wstring>> lists;
      std::optional<std::wstring> help;
      bool sameHelp = true;
      for (size_t i = 0; i < count; ++i) {
        Ref<IKX_PropertySet> set;
        objects[i]->QueryInterface(IID_IKX_PropertySet, set.out());
        std::vector<std::wstring> entries;
        if (auto groups = KeyOrResource(set.get(), L"kx_groups", L"kx_groups_res")) {
          size_t start = 0;
          // Splitting keeps empty entries, and an object without groups gives an empty vector or a
          // single empty entry. It still takes its place in lists, so it leaves nothing in common.
          while (start <= groups->size()) {
            size_t end = groups->find(L'|', start);
            if (end == std::wstring::npos) end = groups->size();
            entries.push_back(groups->substr(start, end - start));
            start = end + 1;
          }
        }
        lists.push_back(std::move(entries));
        auto keyword = set ? KeyOf(set.get(), L"kx_help") : std::nullopt;
        // The shared help keyword survives when each object has a property set, answers the key
        // and matches the first object's text exactly. One miss turns it off for good.
        if (!set || !keyword || (i > 0 && help != keyword)) sameHelp = false;
        if (i == 0) help = keyword;
      }
      std::wstring common;
      // With "A|B|C" for the first object and "C|A" for the second, common becomes "A|C". Empty
      // entries are dropped, and the comparison is exact, including case. When nothing is common,
      // SetGroups is not called and the rows are filled all the same.
      for (const std::wstring& entry : lists[0]) {
        bool everywhere = !entry.empty();
        for (size_t i = 1; i < lists.size() && everywhere; ++i) {
          everywhere = false;
          for (const std::wstring& other : lists[i]) everywhere = everywhere || other == entry;
        }
        if (everywhere) common += (common.empty() ? L"" : L"|") + entry;
      }
      if (!common.empty()) {
        StringHandle text(common);
        fill = SUCCEEDED(list->SetGroups(text.get()));
      }
      if (sameHelp && help) {
        StringHandle keyword(*help);
        SetHelpKeyword(keyword.get());
      }
    }
    if (fill) FillFromTypes(types, L"");
  }
  if (keptGroup_) list->SelectGroup(keptGroup_);
  std::vector<IUnknown*> shown(objects, objects + count);
  // Filled passes on a bare pointer without a count, so the array needs a closing null.
  shown.push_back(nullptr);
  Filled(shown.data());
  if (count > 1) list->HideEmptyGroups();
  list->SetRedraw(1);
  for (IMT_TypeQuery* type : types) type->Release();
}

void CKX_PropertyListView::Filled(IUnknown* const* objects) {
  // Listeners can put a callback of their own into extraCallBack while the notification is
  // published. It then serves rows without linked variables and is also told of changes, commands
  // and focus.
  KX_PropertiesFilled filled{const_cast<IUnknown**>(objects), list(), nullptr};
  Publish(KXN_PROPERTIES_FILLED, &filled, nullptr);
  // The new callback is referenced before the old one is released, so that the same object given
  // twice in a row survives. A null answer drops the previous callback.
  if (filled.extraCallBack) filled.extraCallBack->AddRef();
  if (extraCallBack_) extraCallBack_->Release();
  extraCallBack_ = filled.extraCallBack;
}

// Undoes what the last filling set up: subscriptions, the selected row, both link tables and the
// list's contents. ShowObjects calls it before subscribing anew and does not fill when the list
// cannot be cleared.
HRESULT CKX_PropertyListView::Reset() {
  for (auto& [notify, cookie] : subscriptions_) {
    notify->UnSubscribe(cookie);
    notify->Release();
  }
  subscriptions_.clear();
  if (typeSubscription_.first) {
    typeSubscription_.first->UnSubscribe(typeSubscription_.second);
    typeSubscription_.first->Release();
  }
  typeSubscription_ = {nullptr, 0};
  if (selectedRow_) selectedRow_->Release();
  selectedRow_ = nullptr;
  if (rowObjects()) rowObjects()->Clear();
  if (variableRows_) variableRows_->Clear();
  if (list() && FAILED(list()->Clear())) return E_FAIL;
  return S_OK;
}

// The reference to the IMT_Notify is kept beside its cookie until Reset, which needs both to
// unsubscribe. A source without that interface, or one that refuses, is passed over silently and
// its changes are not followed.
void CKX_PropertyListView::Subscribe(IUnknown* source, REFIID callbackIid, IUnknown* callback, bool type) {
  IMT_Notify* notify = Query<IMT_Notify>(source, IID_IMT_Notify);
  if (!notify) return;
  uintptr_t cookie = 0;
  if (FAILED(notify->Subscribe(callbackIid, callback, &cookie))) {
    notify->Release();
    return;
  }
  if (type) {
    // The slot is overwritten without releasing what it held, so Reset must have run since the
    // last type subscription.
    typeSubscription_ = {notify, cookie};
    return;
  }
  try {
    subscriptions_.emplace_back(notify, cookie);
  } catch (const std::bad_alloc&) {
    // Without a stored cookie the subscription could not be ended later, so it is undone at once.
    notify->UnSubscribe(cookie);
    notify->Release();
  }
}

HRESULT CKX_PropertyListView::OnTypeChanged(IMT_TypeQuery* type) {
  if (!type) return E_INVALIDARG;
  std::wstring name = NameOf(type);
  // Generated names such as "m12" mean nothing to the user, so the title shows the untitled text
  // instead.
  if (GeneratedName(name)) name = kxdv::String(kUntitled);
  wchar_t title[532] = {};
  Ref<IMT_TypeQuery> ancestor;
  std::wstring ancestorName;
  if (SUCCEEDED(type->GetAncestorType(IID_IMT_TypeQuery, ancestor.out())) && ancestor) {
    StringHandle text;
    // An ancestor whose name cannot be read is dropped, which selects the plain title below rather
    // than one with a gap in it.
    if (SUCCEEDED(ancestor->GetName(text.out())) && text.get()) ancestorName = TextOf(text.get());
    else ancestor.reset();
  }
  if (ancestor) _snwprintf(title, 531, kxdv::String(kInheritedTitle).c_str(), name.c_str(), ancestorName.c_str());
  else _snwprintf(title, 531, kxdv::String(kTitle).c_str(), name.c_str());
  // _snwprintf writes no terminator when the text fills its limit of 531 characters, so the last
  // of the 532 elements is set by hand.
  title[531] = L'\0';
  if (frame()) {
    StringHandle text(title);
    frame()->SetTitle(text.get());
  }
  return S_OK;
}

// ---- deciding and filling

HRESULT CKX_PropertyListView::Decide(IMT_VariableQuery* variable, Decision* decision) {
  *decision = Decision{};
  if (IMT_TypeQuery* type = TypeOf(variable)) {
    decision->dataType = NameOf(type);
    int32_t dimensions = 0;
    decision->array = SUCCEEDED(type->GetNumArrayDims(&dimensions));
    type->Release();
  }
  Ref<IKX_PropertySet> set;
  if (SUCCEEDED(variable->QueryInterface(IID_IKX_PropertySet, set.out())) && set) {
    auto is = [&](const wchar_t* key, const wchar_t* value) {
      auto text = KeyOf(set.get(), key);
      return text && SameNoCase(*text, value);
    };
    // Here the key must be present and say "false" to leave the variable out; a missing key does
    // not.
    if (is(L"PS_IsInherited", L"false")) return S_OK;
    const bool hidden = is(L"PS_AccessQualifier", L"private") || is(L"PS_AccessWriteModifier", L"private_write") ||
                        is(L"PS_AccessReadModifier", L"private_read") || is(L"PS_IsIndirect", L"true") ||
                        is(L"PS_IsConstant", L"true");
    const auto description = KeyOrResource(set.get(), L"kx_format", L"kx_format_res");
    // An explicit format overrides the hiding: a private or constant variable with a kx_format
    // text can still get a row, while one without is left out. The text SUPPRESS, compared with
    // case, leaves out even a visible variable.
    if (hidden && !description) return S_OK;
    if (description && *description == L"SUPPRESS") return S_OK;
    if (description) {
      decision->description = *description;
      // The type's own name wins; the description's datatype is consulted when the variable has no
      // named type.
      if (decision->dataType.empty()) {
        auto type = DescriptionKey(*description, L"datatype");
        if (!type || type->empty()) return E_FAIL;
        decision->dataType = *type;
      }
    }
    if (is(L"kx_prop_info", L"none")) return S_OK;
    if (is(L"kx_prop_info", L"class")) {
      // A class is shown through its members, so this returns before the editable-type and value
      // tests, which its own type need not pass.
      decision->shown = decision->nested = true;
      return S_OK;
    }
  }
  // An empty data type is not in the table either, so an untyped variable without a description
  // ends here.
  if (!Editable(decision->dataType)) return S_OK;
  auto value = ValueOf(variable);
  if (!value) return S_OK;
  decision->hasValue = true;
  decision->value = *value;
  decision->shown = true;
  return S_OK;
}

// A description from the model is used as it stands, apart from the font addition. Otherwise one
// is built in the same TAB-separated form: an array of long gives "datatype=long<TAB>style=grid".
std::wstring CKX_PropertyListView::RowDescription(const Decision& decision, const std::wstring& prefix) const {
  if (!decision.description.empty()) {
    std::wstring text = decision.description;
    if (text.find(L"style=font") != std::wstring::npos)
      text += L"\tFontSet=" + prefix + std::to_wstring(reinterpret_cast<uintptr_t>(this)) +
              std::to_wstring(reinterpret_cast<uintptr_t>(list()));
    return text;
  }
  std::wstring text = L"datatype=" + decision.dataType;
  if (decision.array) text += L"\tstyle=grid";
  return text;
}

// Walks the first type's variables and makes a row for each that every other type has in the same
// form. types must not be empty. A status of 1 says that something was skipped along the way;
// being a success code, it does not stop the remaining variables or the creation of the pending
// windows.
HRESULT CKX_PropertyListView::FillFromTypes(const std::vector<IMT_TypeQuery*>& types, const std::wstring& prefix) {
  IKX_PropertyList* list = this->list();
  const bool single = types.size() == 1;
  // For one type, rows are added with AddPropertyDeferred and their windows are made together by
  // CreatePendingWindows at the end; for several types, AddProperty is used.
  if (single) list->DeferWindowCreation();
  HRESULT status = S_OK;
  std::vector<IMT_VariableQuery*> first;
  if (!VariablesOf(types[0], &first, &status)) return status;
  for (IMT_VariableQuery* variable : first) {
    Decision decision;
    if (FAILED(Decide(variable, &decision))) {
      status = 1;
      continue;
    }
    if (!decision.shown) continue;
    const std::wstring name = NameOf(variable);
    // The same variable in every other type, shown alike.
    std::vector<IMT_VariableQuery*> found{variable};
    // found needs a reference of its own, because both found and first are released with
    // ReleaseAll and both hold this variable.
    variable->AddRef();
    bool common = true;
    bool equal = true;
    for (size_t i = 1; i < types.size() && common; ++i) {
      StringHandle key(name);
      void* other = nullptr;
      if (FAILED(types[i]->FindVariable(key.get(), IID_IMT_VariableQuery, &other)) || !other) {
        common = false;
        break;
      }
      auto* otherVariable = static_cast<IMT_VariableQuery*>(other);
      // Stored before it is judged, so that ReleaseAll(found) also covers a variable that turns
      // out not to match.
      found.push_back(otherVariable);
      Decision theirs;
      // Nesting, array form and data type must agree, the last without regard to case. Differing
      // values do not prevent a row; they clear equal, and the row then starts blank.
      if (FAILED(Decide(otherVariable, &theirs)) || !theirs.shown || theirs.nested != decision.nested ||
          theirs.array != decision.array || _wcsicmp(theirs.dataType.c_str(), decision.dataType.c_str()) != 0) {
        common = false;
        break;
      }
      equal = equal && theirs.value == decision.value;
    }
    if (!common) {
      ReleaseAll(found);
      continue;
    }
    if (decision.nested) {
      std::vector<IMT_TypeQuery*> nestedTypes;
      for (IMT_VariableQuery* each : found)
        if (IMT_TypeQuery* type = TypeOf(each)) nestedTypes.push_back(type);
      // Members are compared across all the objects by the same method, one level down: a variable
      // "size" passes "size." as prefix, so its member "width" becomes "size.width". If one of the
      // types cannot be fetched, the whole group is skipped.
      if (nestedTypes.size() == found.size()) status = FillFromTypes(nestedTypes, name + L".");
      else status = 1;
      for (IMT_TypeQuery* type : nestedTypes) type->Release();
      ReleaseAll(found);
      continue;
    }
    StringHandle rowName(prefix + name), description(RowDescription(decision, prefix));
    Ref<IKX_Property> row;
    const HRESULT added = single ? list->AddPropertyDeferred(rowName.get(), description.get(), row.typed())
                                 : list->AddProperty(rowName.get(), description.get(), row.typed());
    if (FAILED(added) || !row) {
      status = 1;
      ReleaseAll(found);
      continue;
    }
    if (decision.hasValue) {
      // Two objects with the values 5 and 7 give a blank row, while 5 and 5 give 5. The value goes
      // in before Link, so no variable is tied to the row yet while it is being set.
      StringHandle value(equal ? decision.value : std::wstring());
      row->SetValueAsString(value.get());
    }
    for (IMT_VariableQuery* each : found)
      if (!Link(row.get(), each)) status = 1;
    ReleaseAll(found);
  }
  ReleaseAll(first);
  if (status >= 0) return list->CreatePendingWindows();
  return status;
}

// Keeps the two directions in step: rowObjects() leads from a row to its variables, possibly
// several, and variableRows_ from a variable back to its row. The keys are the pointers'
// addresses, so a lookup must use the same interface pointer that was linked here.
bool CKX_PropertyListView::Link(IKX_Property* row, IMT_VariableQuery* variable) {
  if (!rowObjects() || !variableRows_) return false;
  if (FAILED(rowObjects()->Add(reinterpret_cast<uintptr_t>(row), variable))) return false;
  if (FAILED(variableRows_->Add(reinterpret_cast<uintptr_t>(variable), row))) return false;
  Subscribe(variable, IID_IMT_VariableCallback, static_cast<IMT_VariableCallback*>(&variableCallBack_), false);
  return true;
}

// The caller owns a reference to each variable returned and gives them back with ReleaseAll. An
// empty vector stands both for a row without links and for a failed lookup.
std::vector<IMT_VariableQuery*> CKX_PropertyListView::LinkedVariables(IKX_Property* row) {
  std::vector<IMT_VariableQuery*> variables;
  Ref<IKcEnumUnknown> links;
  if (!rowObjects() || FAILED(rowObjects()->EnumerateKey(reinterpret_cast<uintptr_t>(row), links.typed())) || !links)
    return variables;
  IUnknown* item = nullptr;
  while (links->Next(1, &item, nullptr) == S_OK && item) {
    variables.push_back(static_cast<IMT_VariableQuery*>(item));
    item = nullptr;
  }
  return variables;
}

// ---- writing back and following the model

HRESULT CKX_PropertyListView::OnPropertyChanged(IKX_Property* row) {
  if (!row) return E_INVALIDARG;
  StringHandle value;
  const HRESULT read = row->GetValueAsString(value.out());
  // The value is read before the undo group is opened, so this return leaves no composite
  // unfinished.
  if (FAILED(read)) return read;
  StringHandle description(kxdv::String(kPropertyChange));
  if (undo_) undo_->BeginComposite(description.get());
  // Marks the row as the source of the change, so that OnVariableChanged ignores notifications
  // caused by the writes below and does not set the row again while it is being read.
  changingRow_ = row;
  std::vector<IMT_VariableQuery*> variables = LinkedVariables(row);
  HRESULT status = S_OK;
  for (IMT_VariableQuery* variable : variables) {
    Ref<IMT_VariableModify> modify;
    if (FAILED(variable->QueryInterface(IID_IMT_VariableModify, modify.out())) || !modify ||
        FAILED(modify->SetInitialValueAsString(value.get()))) {
      status = E_FAIL;
      // The first failure ends the writing; variables already written keep the new value. The
      // extra callback is then skipped, but changingRow_ is still cleared and the composite still
      // closed.
      break;
    }
  }
  ReleaseAll(variables);
  if (SUCCEEDED(status) && extraCallBack_) status = extraCallBack_->OnPropertyChanged(row);
  changingRow_ = nullptr;
  if (undo_) undo_->EndComposite();
  return status;
}

HRESULT CKX_PropertyListView::OnVariableChanged(IMT_VariableQuery* variable) {
  if (!variable || !variableRows_) return E_INVALIDARG;
  Ref<IUnknown> found;
  if (variableRows_->Find(reinterpret_cast<uintptr_t>(variable), found.typed()) != S_OK || !found) return S_OK;
  // The cast holds because Link puts nothing but rows into variableRows_.
  auto* row = static_cast<IKX_Property*>(found.get());
  if (row == changingRow_) return S_OK;
  auto value = ValueOf(variable);
  if (!value) return S_OK;
  std::vector<IMT_VariableQuery*> variables = LinkedVariables(row);
  bool equal = true;
  for (IMT_VariableQuery* each : variables) {
    // All variables behind the row are read again, since one change can make them agree or differ:
    // if 5 and 5 become 5 and 7, the row goes blank, and it shows 7 once the other follows. A
    // value that cannot be read counts as different.
    auto theirs = ValueOf(each);
    equal = equal && theirs && *theirs == *value;
  }
  ReleaseAll(variables);
  StringHandle shown(equal ? *value : std::wstring());
  row->SetValueAsString(shown.get());
  return S_OK;
}

HRESULT CKX_PropertyListView::OnPropertyCommand(IKX_Property* row, int code, KX_PropertyCommand* command) {
  if (!row) return E_INVALIDARG;
  return extraCallBack_ ? extraCallBack_->OnPropertyCommand(row, code, command) : S_OK;
}

HRESULT CKX_PropertyListView::OnPropertyFocus(IKX_Property* row) {
  std::vector<IMT_VariableQuery*> variables = LinkedVariables(row);
  if (!variables.empty() && publisher()) {
    int32_t answer = 0;
    // The first linked variable stands for the whole row in this notification, even when the row
    // represents several objects.
    publisher()->PublishEx(nullptr, KXN_PROPERTY_SELECTED, static_cast<IUnknown*>(variables[0]), &answer);
  }
  ReleaseAll(variables);
  if (extraCallBack_) extraCallBack_->OnPropertyFocus(row);
  // The new row is referenced before the old one is released, so that focusing the same row again
  // cannot free it. A null row simply clears the selection.
  if (row) row->AddRef();
  if (selectedRow_) selectedRow_->Release();
  selectedRow_ = row;
  return S_OK;
}

HRESULT CKX_PropertyListView::GetExpression(IKX_Property* row, IUnknown** expression) {
  if (!expression) return E_INVALIDARG;
  *expression = nullptr;
  std::vector<IMT_VariableQuery*> variables = LinkedVariables(row);
  // A row without linked variables belongs to the extra callback, if there is one.
  if (variables.empty()) return extraCallBack_ ? extraCallBack_->GetExpression(row, expression) : E_FAIL;
  std::optional<std::wstring> shared;
  bool agreed = true;
  bool any = false;
  for (IMT_VariableQuery* variable : variables) {
    auto text = ExpressionOf(variable);
    // A variable without an expression breaks the agreement but not the search. "a+1" twice gives
    // "a+1"; "a+1" and none, or two different texts, give an empty string; none at all gives
    // E_FAIL.
    if (!text) {
      agreed = false;
      continue;
    }
    any = true;
    if (shared && *shared != *text) agreed = false;
    if (!shared) shared = text;
  }
  ReleaseAll(variables);
  if (!any) return E_FAIL;
  IKcString* text = nullptr;
  // shared is set whenever any is true, so it can be dereferenced here. The caller owns the new
  // string.
  const HRESULT made = KcStringCreate(agreed ? shared->c_str() : L"", &text);
  *expression = text;
  return made;
}

HRESULT CKX_PropertyListView::EditExpression(IKX_Property* row) {
  std::vector<IMT_VariableQuery*> variables = LinkedVariables(row);
  if (variables.empty()) return extraCallBack_ ? extraCallBack_->EditExpression(row) : E_FAIL;
  Ref<IUnknown> current;
  // Expressions that differ still come back as an empty string object, so none stays false for
  // them; it is true when no variable has an expression.
  const bool none = FAILED(GetExpression(row, current.typed())) || !current;
  StringHandle description(kxdv::String(kPropertyChange));
  if (undo_) undo_->BeginComposite(description.get());
  HRESULT result = E_FAIL;
  Ref<IKX_VariableExprHandler> first;
  if (SUCCEEDED(variables[0]->QueryInterface(IID_IKX_VariableExprHandler, first.out())) && first) {
    result = first->EditExpression(none ? 1 : 0);
    StringHandle edited;
    // The first variable's handler does the editing, and its text is then copied to every linked
    // variable that has a handler. A result of 1 is a success code too, but nothing is copied for
    // it, and it is returned to the caller unchanged.
    if (result != 1 && SUCCEEDED(result) && SUCCEEDED(first->GetExpressionText(edited.out()))) {
      for (IMT_VariableQuery* variable : variables) {
        Ref<IKX_VariableExprHandler> handler;
        if (SUCCEEDED(variable->QueryInterface(IID_IKX_VariableExprHandler, handler.out())) && handler)
          handler->SetExpressionText(edited.get());
      }
    }
  }
  ReleaseAll(variables);
  if (undo_) undo_->EndComposite();
  return result;
}

// ---- Export

HRESULT KX_CreatePropertyListView(IUnknown* host, IVS_View* frame, HWND parent, IVS_ViewWindow** out) {
  // The constructor takes its own reference to the undo manager, so the local one can end with
  // this function. A host without an undo manager is accepted, and changes are then made without
  // composites.
  if (!out) return E_POINTER;
  *out = nullptr;
  Ref<IKX_UndoManager> undo;
  if (host) host->QueryInterface(IID_IKX_UndoManager, undo.out());
  CKX_PropertyListView* view = nullptr;
  try {
    view = new CKX_PropertyListView(host, frame, undo.get());
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  view->Create(parent);
  const HRESULT status = view->QueryInterface(IID_IVS_ViewWindow, reinterpret_cast<void**>(out));
  // Drops the creation reference, leaving the one that QueryInterface put into *out. If that call
  // failed, nothing here holds the view any longer.
  view->Release();
  return status;
}

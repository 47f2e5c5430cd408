// The frame of the code assistants: the object, the deployment checks, the class's named
// settings and the pages of their sheets.
#include "assistant_frame.h"

#include <commctrl.h>

#include <cwchar>

#include "kxcommon/kc_dialogs.h"

namespace kxdv {

namespace {

// The limit bounds the messages of one check, not its verdict: a class with 40 refused variables
// yields 32 strings and still fails.
constexpr int32_t kCheckRoom = 32;

// Copies the text out, so the result does not depend on how long `s` lives. A null object, a
// failed read and a null text all give "".
std::wstring TextOf(IKcString* s) {
  const wchar_t* text = nullptr;
  return s && SUCCEEDED(s->GetText(&text)) && text ? text : L"";
}

// Fills the first two %s marks by plain search, so other percent signs in the pattern stay as they
// are. A missing mark is skipped: the overload message has one %s, and its empty `b` goes nowhere.
std::wstring Format(const wchar_t* pattern, const std::wstring& a, const std::wstring& b) {
  std::wstring text(pattern);
  const size_t first = text.find(L"%s");
  if (first != std::wstring::npos) text.replace(first, 2, a);
  // The search resumes behind the inserted text, so a %s inside `a` is not taken for the second
  // mark. In "'%s' for variable: '%s'" with a = "any", the first mark is at 1 and the search goes
  // on from 4.
  const size_t second = text.find(L"%s", first == std::wstring::npos ? 0 : first + a.size());
  if (second != std::wstring::npos) text.replace(second, 2, b);
  return text;
}

// Each object an enumerator hands out, asked for its interface.
template <class T, class F>
void Each(IEnumUnknown* list, REFIID iid, F visit) {
  if (!list) return;
  IUnknown* item = nullptr;
  ULONG fetched = 0;
  while (list->Next(1, &item, &fetched) == S_OK && fetched == 1) {
    Ref<T> typed;
    // An item without the interface is skipped and the walk goes on. Both references end with this
    // round, so a visitor that wants to keep the pointer must take its own.
    if (SUCCEEDED(item->QueryInterface(iid, typed.out())) && typed) visit(typed.get());
    item->Release();
  }
}

// The type an item gives (its own slot of `iid` type), then its name and verdict.
bool Refused(IMT_TypeQuery* type, const DeployRules& rules) {
  // A type that could not be obtained passes; the callers hand over whatever GetType left without
  // testing its result.
  if (!type) return false;
  const std::wstring name = TypeNameOf(type);
  // This comes before the system list, so naming "any" in systemAllowed would not let it through.
  if (SameText(name, L"any")) return true;
  // An array is judged by its element type.
  Ref<IMT_TypeQuery> element;
  // The type judges itself when it has no dimensions or its element cannot be read. `name` stays
  // the one taken from `type`, and the allowed list is compared with that.
  IMT_TypeQuery* judged = type;
  int32_t dims = 0;
  if (SUCCEEDED(type->GetNumArrayDims(&dims)) && dims > 0 &&
      SUCCEEDED(type->GetExtraTypeInfo(reinterpret_cast<void**>(element.typed()))) && element)
    judged = element.get();
  if (SameText(PropertyOf(judged, L"PS_IsSystemType"), L"TRUE")) {
    bool allowed = false;
    // A null list allows no system type. Being on the list ends just this test: an allowed type
    // still has to pass the structure and visual tests below.
    for (const wchar_t* const* n = rules.systemAllowed; n && *n; ++n) allowed = allowed || SameText(name, *n);
    if (!allowed) return true;
  }
  if (rules.refuseStructures && SameText(PropertyOf(judged, L"PS_IsStructure"), L"TRUE")) return true;
  return SameText(PropertyOf(judged, L"PS_IsVisualType"), L"TRUE");
}

}  // namespace

bool SameText(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

Messages::~Messages() {
  // Releases what MoveTo did not hand over. With 32 messages collected and room for 10, the other
  // 22 end here.
  for (IKcString* s : list_) s->Release();
}

void Messages::Add(const std::wstring& text) {
  // The failure is noted before the limit is looked at, so a maximum of 0 still makes the check
  // fail, without any text.
  failed_ = true;
  if (static_cast<int32_t>(list_.size()) >= maximum_) return;
  IKcString* s = nullptr;
  if (SUCCEEDED(KcStringCreate(text.c_str(), &s)) && s) list_.push_back(s);
}

int32_t Messages::MoveTo(IKcString** out, int32_t at, int32_t room) {
  int32_t moved = 0;
  while (moved < room && !list_.empty()) {
    // The reference moves to the caller with the pointer: no AddRef here, and the erased entry is
    // no longer released by the destructor. failed() is untouched, so it can still be asked
    // afterwards.
    out[at + moved++] = list_.front();
    list_.erase(list_.begin());
  }
  return moved;
}

std::wstring TypeNameOf(IMT_TypeQuery* type) {
  if (!type) return L"unknown data type";
  StringHandle name;
  if (SUCCEEDED(type->GetName(name.out())) && name.text()) return name.text();
  // Without a name of its own the type is tried as an array, and its element lends the name.
  Ref<IMT_TypeQuery> element;
  if (SUCCEEDED(type->GetExtraTypeInfo(reinterpret_cast<void**>(element.typed()))) && element) {
    StringHandle inner;
    if (SUCCEEDED(element->GetName(inner.out())) && inner.text()) return inner.text();
  }
  return L"unknown data type";
}

// Every failure looks like an empty value, so a missing property simply fails the comparisons made
// with it. A variable without PS_AccessQualifier, for instance, does not count as public and is
// not checked.
std::wstring PropertyOf(IUnknown* object, const wchar_t* name) {
  Ref<IKX_PropertySet> set;
  if (!object || FAILED(object->QueryInterface(IID_IKX_PropertySet, set.out())) || !set) return L"";
  StringHandle key(name), value;
  return SUCCEEDED(set->GetPropertyAsString(key.get(), value.out())) ? TextOf(value.get()) : L"";
}

void CheckVariables(IMT_TypeQuery* cls, const DeployRules& rules, Messages& messages) {
  Ref<IEnumUnknown> list;
  // A class that gives no list adds no message and so passes the check.
  if (FAILED(cls->GetVariables(IID_IMT_VariableQuery, list.typed()))) return;
  Each<IMT_VariableQuery>(list.get(), IID_IMT_VariableQuery, [&](IMT_VariableQuery* v) {
    // Deployment concerns the public instance variables; the others may have any type.
    if (!SameText(PropertyOf(v, L"PS_ScopeQualifier"), L"instance") ||
        !SameText(PropertyOf(v, L"PS_AccessQualifier"), L"public"))
      return;
    StringHandle name;
    v->GetName(name.out());
    const std::wstring varName = TextOf(name.get());
    if (SameText(varName, L"classdefinition")) return;
    Ref<IMT_TypeQuery> type;
    v->GetType(IID_IMT_TypeQuery, type.out());
    if (Refused(type.get(), rules)) messages.Add(Format(L"'%s' for variable: '%s'", TypeNameOf(type.get()), varName));
  });
}

void CheckFunctions(IMT_TypeQuery* cls, const DeployRules& rules, Messages& messages) {
  Ref<IEnumUnknown> list;
  if (FAILED(cls->GetMethods(IID_IMT_MethodQuery, list.typed()))) return;
  // Names are compared without case, so two functions differing just in case count as overloads.
  std::vector<std::pair<std::wstring, int>> seen;  // name, times taken
  Each<IMT_MethodQuery>(list.get(), IID_IMT_MethodQuery, [&](IMT_MethodQuery* m) {
    const std::wstring kind = PropertyOf(m, L"PS_RoutineType");
    if (!SameText(PropertyOf(m, L"PS_AccessQualifier"), L"public") ||
        (!SameText(kind, L"function") && !SameText(kind, L"subroutine")))
      return;
    Ref<IMT_TypeQuery> declaring;
    // Functions declared by korobject are left out before the overload count, so they neither
    // bring messages nor clash with the class's own.
    if (SUCCEEDED(m->GetDeclaringType(IID_IMT_TypeQuery, declaring.out())) && declaring &&
        SameText(TypeNameOf(declaring.get()), L"korobject"))
      return;
    StringHandle name;
    m->GetName(name.out());
    const std::wstring method = TextOf(name.get());
    if (rules.refuseOverloads) {
      auto at = seen.begin();
      while (at != seen.end() && !SameText(at->first, method.c_str())) ++at;
      if (at != seen.end()) {
        // The count starts at 1 with the first function of a name, whose types are checked. The
        // second raises it to 2 and gives the message; a third raises it to 3 and just keeps the
        // failure, so a name is reported once.
        if (++at->second == 2) messages.Add(Format(L"overloaded function : '%s'", method, L""));
        else messages.Fail();
        // A repeated name skips the type checks below, which ran for the first function of that
        // name.
        return;
      }
      seen.emplace_back(method, 1);
    }
    Ref<IMT_TypeQuery> result;
    if (SUCCEEDED(m->GetReturnType(IID_IMT_TypeQuery, result.out())) && Refused(result.get(), rules))
      messages.Add(Format(L"'%s' return type for function: '%s'", TypeNameOf(result.get()), method));
    int32_t count = 0;
    int32_t varArgs = 0;
    Ref<IKX_DynamicVector> args;
    if (SUCCEEDED(m->GetArgList(IID_IMT_VariableQuery, &count, args.typed(), &varArgs)) && args)
      for (int32_t i = 0; i < count; ++i) {
        Ref<IUnknown> item;
        Ref<IMT_VariableQuery> a;
        // An argument that cannot be read is passed over, and the later ones are still checked.
        if (FAILED(args->GetAt(i, item.typed())) || !item ||
            FAILED(item->QueryInterface(IID_IMT_VariableQuery, a.out())) || !a)
          continue;
        Ref<IMT_TypeQuery> type;
        a->GetType(IID_IMT_TypeQuery, type.out());
        if (Refused(type.get(), rules))
          messages.Add(Format(L"'%s' arg type for function: '%s'", TypeNameOf(type.get()), method));
      }
  });
}

HRESULT VariablesValidate(IMT_TypeQuery* cls, const DeployRules& rules, int32_t maximum, IKcString** out,
                          int32_t* count) {
  if (!out || !count) return E_INVALIDARG;
  // Messages takes a negative maximum as 0, and MoveTo moves nothing for negative room, so a
  // negative value gives a count of 0.
  Messages found(maximum);
  CheckVariables(cls, rules, found);
  *count = found.MoveTo(out, 0, maximum);
  return found.failed() ? E_FAIL : S_OK;
}

HRESULT JoinedValidate(IMT_TypeQuery* cls, const DeployRules& rules, int32_t maximum, IKcString** out, int32_t* count) {
  if (!out || !count) return E_INVALIDARG;
  if (maximum < 0) maximum = 0;
  Messages variables(kCheckRoom);
  CheckVariables(cls, rules, variables);
  int32_t copied = variables.failed() ? variables.MoveTo(out, 0, maximum) : 0;
  Messages functions(kCheckRoom);
  CheckFunctions(cls, rules, functions);
  // The functions fill what the variables left: with a maximum of 40 and 32 variable messages, at
  // most 8 follow from index 32. Their check runs even when no room is left, because its failure
  // still counts in the result.
  if (functions.failed()) copied += functions.MoveTo(out, copied, maximum - copied);
  *count = copied;
  return variables.failed() || functions.failed() ? E_FAIL : S_OK;
}

AssistantBase::AssistantBase(ISyServiceProvider* provider) : provider_(provider) {
  provider_->AddRef();
  // A failed bag shows through Ready(), which CreateAssistant asks before handing the object out.
  // The property methods below use bag_ without a test and depend on that.
  if (FAILED(KcPropertyBagCreate(&bag_))) bag_ = nullptr;
}

AssistantBase::~AssistantBase() {
  if (bag_) bag_->Release();
  provider_->Release();
}

STDMETHODIMP AssistantBase::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = IsEqualIID(iid, IID_IKX_PropertySet) ? static_cast<IKX_PropertySet*>(this) : Face(iid);
  if (!*object) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}
STDMETHODIMP_(ULONG) AssistantBase::AddRef() { return InterlockedIncrement(&refs_); }
STDMETHODIMP_(ULONG) AssistantBase::Release() {
  // The count is kept in a local because the object may be gone when it is returned.
  const LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return left;
}
STDMETHODIMP AssistantBase::GetPropertyAsString(IKcString* n, IKcString** v) { return bag_->GetPropertyAsString(n, v); }
STDMETHODIMP AssistantBase::SetPropertyAsString(IKcString* n, IKcString* v) { return bag_->SetPropertyAsString(n, v); }
STDMETHODIMP AssistantBase::DeleteProperty(IKcString* n) { return bag_->DeleteProperty(n); }
STDMETHODIMP AssistantBase::Enumerate(IEnumUnknown** names) { return bag_->Enumerate(names); }
STDMETHODIMP AssistantBase::GetPropertyAsLong(IKcString* n, int32_t* v) { return bag_->GetPropertyAsLong(n, v); }
STDMETHODIMP AssistantBase::SetPropertyAsLong(IKcString* n, int32_t v) { return bag_->SetPropertyAsLong(n, v); }
STDMETHODIMP AssistantBase::GetPropertyEditFormat(IKcString* n, IKcString** f) {
  return bag_->GetPropertyEditFormat(n, f);
}
STDMETHODIMP AssistantBase::SetPropertyEditFormat(IKcString* n, IKcString* f) {
  return bag_->SetPropertyEditFormat(n, f);
}

void AssistantBase::NotifyChanged() {
  Ref<ICA_ChangeNotify> notify;
  if (SUCCEEDED(provider_->QueryService(IID_ICA_ChangeNotify, notify.out())) && notify) notify->SetModified();
}

STDMETHODIMP SheetAssistant::ShowProperties(IUnknown* context, IMT_TypeQuery* cls, void*) {
  // The pointers are recorded without a reference, and the later Validate calls work on them, so
  // the host must keep both alive until then.
  Record(context, cls);
  std::wstring name;
  Ref<IKX_PropertySet> set;
  if (!ClassParts(cls, name, set)) return E_FAIL;
  std::vector<Setting> settings = Defaults(name);
  ReadSettings(set.get(), settings);
  // The notice goes out before the settings are written, and the write follows a cancelled sheet
  // too, which stores the defaults in a class that had none.
  if (RunPages(settings)) NotifyChanged();
  return WriteSettings(set.get(), settings);
}

void ReadSettings(IKX_PropertySet* set, std::vector<Setting>& settings) {
  for (Setting& s : settings) {
    StringHandle key(String(s.key)), value;
    // An existing value replaces the default even when it is empty; a failed read or a null value
    // leaves the default standing.
    if (SUCCEEDED(set->GetPropertyAsString(key.get(), value.out())) && value.get()) s.value = TextOf(value.get());
  }
}

HRESULT WriteSettings(IKX_PropertySet* set, const std::vector<Setting>& settings) {
  HRESULT last = S_OK;
  for (const Setting& s : settings) {
    StringHandle key(String(s.key)), value(s.value);
    // A failed write does not stop the loop, so the remaining settings are still stored.
    last = set->SetPropertyAsString(key.get(), value.get());
  }
  return last;
}

bool ClassParts(IMT_TypeQuery* cls, std::wstring& name, Ref<IKX_PropertySet>& set) {
  StringHandle n;
  if (!cls || FAILED(cls->GetName(n.out())) || !n.text()) return false;
  name = n.text();
  return SUCCEEDED(cls->QueryInterface(IID_IKX_PropertySet, set.out())) && set;
}

INT_PTR CALLBACK AssistantPage::Procedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    // For a property page the WM_INITDIALOG parameter points to the page's PROPSHEETPAGEW, whose
    // lParam is the object RunSheet put there. It is stored in the dialog, as later messages do
    // not carry it.
    auto* page = reinterpret_cast<AssistantPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(l)->lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(page));
    // Filling the controls sends WM_COMMAND notices such as EN_CHANGE. The flag keeps them from
    // reaching Command as if the user had typed.
    page->filling = true;
    page->Open(dialog);
    page->filling = false;
    return TRUE;
  }
  auto* page = reinterpret_cast<AssistantPage*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Windows sends some messages, WM_SETFONT among them, before WM_INITDIALOG, when no object is
  // stored yet.
  if (!page) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (!page->filling) page->Command(dialog, LOWORD(w), HIWORD(w));
      return TRUE;
    case WM_VSCROLL:
      page->Scroll(dialog, reinterpret_cast<HWND>(l), LOWORD(w));
      return TRUE;
    case WM_NOTIFY:
      if (reinterpret_cast<const NMHDR*>(l)->code == static_cast<UINT>(PSN_APPLY)) {
        page->Apply(dialog);
        // A dialog procedure gives its answer through DWLP_MSGRESULT and returns TRUE to have it
        // used.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

std::wstring AssistantPage::Text(HWND dialog, int id) const {
  wchar_t buffer[260] = {};
  // The size includes the terminator, so at most 259 characters are read and longer text is cut.
  GetDlgItemTextW(dialog, id, buffer, 260);
  return buffer;
}

void AssistantPage::SetText(HWND dialog, int id, const std::wstring& text) {
  // The earlier state is put back, not simply cleared: a call from within Open must leave
  // `filling` on for the rest of the filling.
  const bool was = filling;
  filling = true;
  SetDlgItemTextW(dialog, id, text.c_str());
  filling = was;
}

// The pages travel as raw pointers that their dialogs keep using, so they must outlive the sheet.
int RunSheet(const std::vector<std::pair<UINT, AssistantPage*>>& pages) {
  std::vector<KcPropertyPage> list;
  for (const auto& [id, page] : pages)
    list.push_back(KcPropertyPage{Module(), id, AssistantPage::Procedure, reinterpret_cast<LPARAM>(page)});
  return KcPropertySheetShow(GetActiveWindow(), String(50021).c_str(), list.data(), static_cast<int>(list.size()));
}

}  // namespace kxdv

// The .NET assembly items: an assembly of a target lists its types, structures and
// enumerations; a type its methods, properties and nested types; an enumeration its fields.
// The metadata comes from kxnetmeta, loaded by its full path from this library's folder.
#include <windows.h>

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "browser/item_url.h"
#include "dotnet_metadata.h"
#include "file_items.h"
#include "kxcommon/kc_url.h"
#include "kxdevcore/kxdevcore_images.h"
#include "library_utilities.h"
#include "net_items.h"
#include "painter/library_painter_service.h"
#include "sourcecontrol/library_module.h"
#include "system_items.h"
#include "tree_support.h"

namespace {

// {3F0C6E21-8B4D-4A7E-B1C2-5D9E0A7F3B10}: the assemblies' image (icon 30750), registered once.
constexpr GUID kAssemblyImages = {0x3F0C6E21, 0x8B4D, 0x4A7E, {0xB1, 0xC2, 0x5D, 0x9E, 0x0A, 0x7F, 0x3B, 0x10}};

// An enumeration's element count beyond which its elements are not read.
constexpr int32_t kMostElements = 65536;
// The depth of nested types registered with the target.
constexpr int kMostNesting = 64;

// The full-name setting ("SystemTree_DotNetFullName" of section "kx"), read as each assembly
// item is made.
int g_fullName = 1;

// The numbers leave the process of this file as text: an item answers the ".NetDetail" property
// with its own kind, and the assembly answers "0". Renumbering a kind therefore changes what
// readers of that property get, and 0 must stay free for the assembly.
enum Kind { KIND_PROPERTY = 1, KIND_METHOD = 2, KIND_TYPE = 4, KIND_ENUMERATION = 5 };

std::wstring Text(IKcString* text) { return UB_Text(text); }

// A text of a metadata getter (the string's reference dropped).
template <class Getter>
std::wstring Got(Getter get) {
  // The getter is called with the address of a string pointer and returns an HRESULT. A failed
  // getter gives an empty text, but a string it set all the same is still released.
  IKcString* text = nullptr;
  std::wstring value;
  if (SUCCEEDED(get(&text))) value = Text(text);
  if (text) text->Release();
  return value;
}

// Whether a type's property ("Struct", "Enum") has a value.
bool TypeFlag(IMT_TypeQuery* type, const wchar_t* key) {
  // Only the presence of a value counts, not its content: a property holding "0" would also give
  // true. A null type, or one without a property set, gives false, so callers may pass the result
  // of a failed QueryInterface.
  IKX_PropertySet* set = nullptr;
  if (!type || FAILED(type->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return false;
  IKcString* name = nullptr;
  IKcString* value = nullptr;
  const bool has = SUCCEEDED(KcStringCreate(key, &name)) && SUCCEEDED(set->GetPropertyAsString(name, &value)) && value;
  if (value) value->Release();
  if (name) name->Release();
  set->Release();
  return has;
}

std::wstring TypeLabel(IMT_TypeQuery* type) {
  // The setting changes the label only. The "object" value put in a child's url comes from GetName
  // in Take, so it stays the same whichever form is shown.
  std::wstring name = g_fullName ? Got([&](IKcString** out) { return type->GetQualifiedName(out); })
                                 : Got([&](IKcString** out) { return type->GetName(out); });
  return name.empty() ? std::wstring(L"-blank-") : name;
}

// A run-time bitmap's index in the host's image list, or -1.
int ResourceImage(IUnknown* host, int number) {
  // The service reference is owned here and dropped after the one question. A missing service and
  // a failed lookup both end as -1.
  auto* images = static_cast<IKX_SysImageService*>(ST_Service(host, IID_IKX_SysImageService));
  int index = -1;
  if (images) {
    if (FAILED(images->GetImageIndex(number, &index))) index = -1;
    images->Release();
  }
  return index;
}

HMODULE NetMeta() {
  static HMODULE module = nullptr;
  static bool tried = false;
  // The flag is set before the attempt, so a missing or unloadable library is not tried again:
  // every later call returns the same null until the process ends.
  if (!tried) {
    tried = true;
    const std::wstring path = ST_NetMetaPath();
    // By its full path only; the module stays loaded for the process, so that metadata
    // objects it made outlive any item.
    if (!path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
      module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  return module;
}

// ---- The action of the items: posts its command to the library painter's window.

class CUB_DotNetAction final : public IUB_Action, public IKX_PropertySet {
 public:
  // The action takes over the caller's reference to the property bag (no AddRef here, a Release in
  // the destructor) but adds its own to the host. The bag must not be null, since the property
  // methods use it unchecked.
  CUB_DotNetAction(IUnknown* host, IKX_PropertySet* values, UINT command)
      : m_host(host), m_values(values), m_command(command) {
    if (m_host) m_host->AddRef();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Both bases derive from IUnknown, so the class holds two such pointers. COM identity needs
    // one answer for IID_IUnknown, and the IUB_Action side gives it.
    if (iid == IID_IUnknown || iid == IID_IUB_Action) *object = static_cast<IUB_Action*>(this);
    else if (iid == IID_IKX_PropertySet) *object = static_cast<IKX_PropertySet*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because the object may be gone after the delete, when reading
    // m_references would touch freed memory.
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP Execute(HWND painter) override {
    // Without a window from the caller, the library painter found through the host supplies one.
    // If there is none either, nothing is posted and the call still returns S_OK.
    if (!painter) {
      if (IPL_LibraryPainterService* served = PL_FindLibraryPainter(m_host)) {
        painter = served->GetPainterWindow();
        served->Release();
      }
    }
    // A high word of zero makes the message look like a menu choice. Posting returns at once, so
    // S_OK says nothing about whether the command has run or succeeded.
    if (painter) PostMessageW(painter, WM_COMMAND, MAKEWPARAM(LOWORD(m_command), 0), 0);
    return S_OK;
  }
  // This and the property methods below pass straight to the bag, so a value set on the action,
  // such as its label or enabled state, is what the next reader gets.
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    return m_values->GetPropertyAsString(name, value);
  }
  STDMETHODIMP SetPropertyAsString(IKcString* name, IKcString* value) override {
    return m_values->SetPropertyAsString(name, value);
  }
  STDMETHODIMP DeleteProperty(IKcString* name) override { return m_values->DeleteProperty(name); }
  STDMETHODIMP Enumerate(IEnumUnknown** names) override { return m_values->Enumerate(names); }
  STDMETHODIMP GetPropertyAsLong(IKcString* name, int32_t* value) override {
    return m_values->GetPropertyAsLong(name, value);
  }
  STDMETHODIMP SetPropertyAsLong(IKcString* name, int32_t value) override {
    return m_values->SetPropertyAsLong(name, value);
  }
  STDMETHODIMP GetPropertyEditFormat(IKcString* name, IKcString** format) override {
    return m_values->GetPropertyEditFormat(name, format);
  }
  STDMETHODIMP SetPropertyEditFormat(IKcString* name, IKcString* format) override {
    return m_values->SetPropertyEditFormat(name, format);
  }

 private:
  ~CUB_DotNetAction() {
    m_values->Release();
    if (m_host) m_host->Release();
  }
  IUnknown* m_host;
  IKX_PropertySet* m_values;
  UINT m_command;
  // A new action already counts its creator, who must release it once after handing it on.
  LONG m_references = 1;
  UB_LiveCount m_live{L"CUB_DotNetAction"};
};

// A non-null text stores a string and the number is ignored; a null text stores the number. For
// example, SetValue(values, L"CommandId", nullptr, 20307) sets the long 20307.
HRESULT SetValue(IKX_PropertySet* set, const wchar_t* key, const std::wstring* text, int32_t number) {
  IKcString* name = nullptr;
  HRESULT result = KcStringCreate(key, &name);
  if (SUCCEEDED(result)) {
    if (text) {
      IKcString* value = nullptr;
      result = KcStringCreate(text->c_str(), &value);
      if (SUCCEEDED(result)) result = set->SetPropertyAsString(name, value);
      if (value) value->Release();
    } else {
      result = set->SetPropertyAsLong(name, number);
    }
  }
  if (name) name->Release();
  return result;
}

// The "P&roperties..." (command 20307) action of a .NET item: false when it cannot be made.
bool AddPropertiesAction(IKcObjectList* list, IUnknown* host) {
  IUnknown* action = PL_CreateDotNetAction(host, nullptr, 30464, 20307);
  if (!action) return false;
  // The creation reference is dropped whether or not the append worked, so a refused action is
  // destroyed here if nobody else holds it.
  const bool kept = SUCCEEDED(list->Append(action));
  action->Release();
  return kept;
}

// ---- Headings.

enum HeadingFlavour { H_TYPES, H_NESTED, H_STRUCTURES, H_ENUMERATIONS, H_METHODS, H_PROPERTIES, H_FIELDS };

// The string ids of a heading's type text and label, and the class name under which its live count
// is kept.
struct HeadingFacts {
  UINT type, label;
  const wchar_t* className;
};
// Indexed by HeadingFlavour, so the rows must stay in the order of that enumeration. H_METHODS is
// 4 and picks the fifth row: type 30609, label 30440. A new flavour needs a row at the same
// position.
constexpr HeadingFacts kHeadings[] = {
    {30748, 30748, L"CUB_DNATypeExpansions"},
    {30609, 30748, L"CUB_DNATypeExpansions"},
    {30751, 30442, L"CUB_DNATypeExpansions"},
    {30753, 30596, L"CUB_DNAEnumerationExpansions"},
    {30609, 30440, L"CUB_DNAMethodExpansions"},
    {30609, 30436, L"CUB_DNAPropertyExpansions"},
    {30609, 30436, L"CUB_DNAEnumerationFieldExpansions"},
};

// Headings create items and items create headings, so both factories are declared before either
// class.
HRESULT CreateHeading(HeadingFlavour flavour, IUnknown* host, IKX_PropertySet* url, IEnumUnknown* members,
                      std::vector<std::wstring> fields, REFIID iid, void** out);
HRESULT CreateItem(int kind, IUnknown* host, IKX_PropertySet* url, IUnknown* metadata, const std::wstring& field,
                   REFIID iid, void** out);

// One class serves all the heading flavours. The flavour picks the texts from kHeadings and the
// filter in Take; the children come from a metadata enumerator, or for H_FIELDS from a plain list
// of names.
class CUB_DNAExpansion final : public CUB_ExpansionItem {
 public:
  CUB_DNAExpansion(IUnknown* host, IKX_PropertySet* url, HeadingFlavour flavour, IEnumUnknown* members,
                   std::vector<std::wstring> fields)
      : CUB_ExpansionItem(host, url),
        m_flavour(flavour),
        m_members(members),
        m_fields(std::move(fields)),
        m_live(kHeadings[flavour].className) {
    // The enumerator is shared, not copied: several headings of one parent hold the same one and
    // so move the same cursor.
    if (m_members) m_members->AddRef();
    MarkHeading();
    // Set without looking at the members, so a heading whose filter lets nothing through still
    // appears as expandable and then opens empty.
    SetHasChildrenFlag(1);
    SetTypeFromStringId(kHeadings[flavour].type);
    SetLabel(ST_Text(kHeadings[flavour].label));
  }
  ~CUB_DNAExpansion() override {
    if (m_members) m_members->Release();
  }

  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    try {
      return FP_FillList(children, [&](IKcObjectList* list) {
        HRESULT result = S_OK;
        // Makes one child and appends it. The outcome goes into the shared result, which the loops
        // below test, so the first failure ends the listing.
        auto add = [&](int kind, const wchar_t* key, const std::wstring& text, IUnknown* metadata,
                       const std::wstring& field) {
          IKX_PropertySet* bag = nullptr;
          void* item = nullptr;
          HRESULT made = UB_UrlEdit(UrlBag(), {{key, std::nullopt}, {key, text}, {L"type", std::nullopt}}, &bag);
          if (SUCCEEDED(made)) {
            made = CreateItem(kind, Host(), bag, metadata, field, IID_IUB_ProviderItem, &item);
            bag->Release();
          }
          result = UB_AppendItem(list, made, static_cast<IUnknown*>(item));
        };
        // Enumeration fields have no metadata object of their own. Each becomes a property item
        // with null metadata, its name serving both as url text and as label; CreateItem refuses
        // an empty name.
        if (m_flavour == H_FIELDS) {
          for (const std::wstring& field : m_fields) {
            add(KIND_PROPERTY, L"text", field, nullptr, field);
            if (FAILED(result)) break;
          }
        } else if (m_members) {
          // Another heading, or an earlier expansion of this one, may have left the shared cursor
          // at the end; without the reset this heading would come up empty.
          m_members->Reset();
          IUnknown* member = nullptr;
          while (SUCCEEDED(result) && m_members->Next(1, &member, nullptr) == S_OK && member) {
            Take(member, add);
            member->Release();
            member = nullptr;
          }
        }
        return result;
      });
    } catch (...) {
      // Strings and vectors may throw, and no exception may cross a COM method, so it becomes a
      // plain failure.
      return E_FAIL;
    }
  }

 private:
  // Turns one enumerated member into a child if it suits the flavour. A member that lacks the
  // expected interface, or belongs under another heading, is skipped without an error.
  template <class Add>
  void Take(IUnknown* member, Add& add) {
    if (m_flavour == H_METHODS) {
      IMT_MethodQuery* method = nullptr;
      if (SUCCEEDED(member->QueryInterface(IID_IMT_MethodQuery, reinterpret_cast<void**>(&method))) && method) {
        add(KIND_METHOD, L"text", Got([&](IKcString** out) { return method->GetDisplaySignature(out); }), method, L"");
        method->Release();
      }
      return;
    }
    if (m_flavour == H_PROPERTIES) {
      IMT_VariableQuery* variable = nullptr;
      if (SUCCEEDED(member->QueryInterface(IID_IMT_VariableQuery, reinterpret_cast<void**>(&variable))) && variable) {
        add(KIND_PROPERTY, L"text", Got([&](IKcString** out) { return variable->GetName(out); }), variable, L"");
        variable->Release();
      }
      return;
    }
    IMT_TypeQuery* type = nullptr;
    if (FAILED(member->QueryInterface(IID_IMT_TypeQuery, reinterpret_cast<void**>(&type))) || !type) return;
    const bool isEnum = TypeFlag(type, L"Enum");
    const bool isStruct = TypeFlag(type, L"Struct");
    const std::wstring name = Got([&](IKcString** out) { return type->GetName(out); });
    // The enumeration flag is tested first, so a type with both flags is listed only under
    // enumerations. For a structure isEnum is false and isStruct true: H_STRUCTURES compares true
    // with true and takes it, while H_TYPES and H_NESTED compare true with false and pass over it.
    if (m_flavour == H_ENUMERATIONS) {
      if (isEnum) add(KIND_ENUMERATION, L"object", name, type, L"");
    } else if (!isEnum && isStruct == (m_flavour == H_STRUCTURES)) {
      add(KIND_TYPE, L"object", name, type, L"");
    }
    type->Release();
  }

  HeadingFlavour m_flavour;
  // Null for H_FIELDS, whose names are in m_fields; for the other flavours m_fields is empty.
  IEnumUnknown* m_members;
  std::vector<std::wstring> m_fields;
  UB_LiveCount m_live;
};

HRESULT CreateHeading(HeadingFlavour flavour, IUnknown* host, IKX_PropertySet* url, IEnumUnknown* members,
                      std::vector<std::wstring> fields, REFIID iid, void** out) {
  return FP_NewUrlItem<CUB_DNAExpansion>(iid, out, host, url, flavour, members, std::move(fields));
}

// Adds a heading over a metadata enumerator (none when the enumerator is null).
HRESULT AddHeading(IKcObjectList* list, HeadingFlavour flavour, CUB_ProviderItem* item, IEnumUnknown* members) {
  if (!members) return S_OK;
  void* heading = nullptr;
  const HRESULT made =
      CreateHeading(flavour, item->Host(), item->UrlBag(), members, {}, IID_IUB_ProviderItem, &heading);
  return UB_AppendItem(list, made, static_cast<IUnknown*>(heading));
}

// ---- The items below an assembly.

class CUB_DotNetBaseItem final : public CUB_ObjectItem {
 public:
  // Metadata may be null only for a property item with a field name. The other branches call
  // through it unchecked and rely on the test in CreateItem.
  CUB_DotNetBaseItem(IUnknown* host, IKX_PropertySet* url, int kind, IUnknown* metadata, const std::wstring& field)
      : CUB_ObjectItem(host, url), m_kind(kind), m_live(ClassName(kind, metadata)) {
    // These starting values are the method's; the other branches replace them.
    UINT type = 30441;
    int image = 4506;
    if (kind == KIND_METHOD) {
      // The reference from QueryInterface is kept and dropped in the destructor. At most one of
      // m_method, m_variable and m_type is set, according to the kind, and it stays null when the
      // interface is missing.
      metadata->QueryInterface(IID_IMT_MethodQuery, reinterpret_cast<void**>(&m_method));
      if (m_method) SetLabel(Got([&](IKcString** out) { return m_method->GetDisplaySignature(out); }));
    } else if (kind == KIND_PROPERTY) {
      type = 30455;
      image = 1456;
      if (metadata) metadata->QueryInterface(IID_IMT_VariableQuery, reinterpret_cast<void**>(&m_variable));
      SetLabel(m_variable ? Got([&](IKcString** out) { return m_variable->GetName(out); }) : field);
    } else {
      metadata->QueryInterface(IID_IMT_TypeQuery, reinterpret_cast<void**>(&m_type));
      const bool structure = kind == KIND_TYPE && TypeFlag(m_type, L"Struct");
      type = kind == KIND_ENUMERATION ? 30174 : structure ? 30443 : 30749;
      image = kind == KIND_ENUMERATION ? 2327 : structure ? 4505 : 4501;
      // Only types and enumerations are marked as having children; methods and properties stay
      // leaves.
      SetHasChildrenFlag(1);
      if (m_type) SetLabel(TypeLabel(m_type));
    }
    SetTypeFromStringId(type);
    const int index = ResourceImage(host, image);
    SetImage(0, index);
    SetImage(2, index);
  }
  ~CUB_DotNetBaseItem() override {
    if (m_method) m_method->Release();
    if (m_variable) m_variable->Release();
    if (m_type) m_type->Release();
  }

  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    try {
      // The keys answered here are worked out on each request and win over a value of the same
      // name in the base item. Other names go to the base.
      const std::wstring key = UB_Text(name);
      if (key == L"NoEditAction") return KcStringCreate(L"1", value);
      if (key == L".NetDetail") return KcStringCreate(std::to_wstring(m_kind).c_str(), value);
      if (key == L"Paste") return KcStringCreate(Paste().c_str(), value);
    } catch (...) {
      return E_FAIL;
    }
    return CUB_ObjectItem::GetPropertyAsString(name, value);
  }

  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    try {
      return FP_FillList(children, [&](IKcObjectList* list) {
        IUB_ProviderItem* parents = nullptr;
        // The parent's expansions come first in the list. Their HRESULT is handed on to
        // UB_AppendItem, so a failure there stops the headings below.
        HRESULT result = GetParentExpansions(&parents);
        result = UB_AppendItem(list, result, parents);
        if (SUCCEEDED(result) && m_type && m_kind == KIND_ENUMERATION) {
          int32_t count = 0;
          // A failed count, zero, a negative number or more than 65536 makes the whole listing
          // fail. The check comes before the vector is sized from a number the metadata supplied;
          // exactly 65536 is still read.
          if (FAILED(m_type->GetNumEnumElements(&count)) || count <= 0 || count > kMostElements) return E_FAIL;
          std::vector<MT_EnumElement> elements(static_cast<size_t>(count), MT_EnumElement{nullptr, 0});
          // Each name is copied into a wide string, so the heading can outlive the element array
          // and needs no hold on the type.
          std::vector<std::wstring> names;
          // The names stay the type's (handed out without a reference).
          if (SUCCEEDED(m_type->GetEnumerations(count, elements.data())))
            for (MT_EnumElement& element : elements) names.push_back(Text(element.name));
          void* heading = nullptr;
          const HRESULT made =
              CreateHeading(H_FIELDS, Host(), UrlBag(), nullptr, std::move(names), IID_IUB_ProviderItem, &heading);
          result = UB_AppendItem(list, made, static_cast<IUnknown*>(heading));
        } else if (SUCCEEDED(result) && m_type && m_kind == KIND_TYPE) {
          IEnumUnknown* members = nullptr;
          // The Get call in the argument runs before this body and fills the captured members
          // pointer, which is why it can be used here. The enumerator is released even after an
          // earlier failure, and set to null so that the next call starts clean.
          auto take = [&](HRESULT asked, HeadingFlavour flavour) {
            if (SUCCEEDED(result) && SUCCEEDED(asked)) result = AddHeading(list, flavour, this, members);
            if (members) members->Release();
            members = nullptr;
          };
          take(m_type->GetMethods(IID_IMT_MethodQuery, &members), H_METHODS);
          take(m_type->GetVariables(IID_IMT_VariableQuery, &members), H_PROPERTIES);
          IEnumUnknown* nested = nullptr;
          if (SUCCEEDED(m_type->GetNestedTypes(IID_IMT_TypeQuery, &nested)) && nested) {
            // One enumerator of nested types feeds three headings, each keeping its own kind
            // through Take. Each heading adds its own reference, so the local one can be dropped
            // after the loop.
            for (HeadingFlavour flavour : {H_NESTED, H_STRUCTURES, H_ENUMERATIONS}) {
              nested->Reset();
              if (SUCCEEDED(result)) result = AddHeading(list, flavour, this, nested);
            }
            nested->Release();
          }
        }
        return result;
      });
    } catch (...) {
      return E_FAIL;
    }
  }

  STDMETHODIMP EnumActions(IKcEnumUnknown** actions) override {
    if (!actions) return E_POINTER;
    *actions = nullptr;
    return FP_FillList(actions, [&](IKcObjectList* list) { return AddPropertiesAction(list, Host()) ? S_OK : E_FAIL; });
  }

 private:
  // Static because the constructor calls it in its initializer list, before the object is
  // complete. KIND_TYPE falls to the default.
  static const wchar_t* ClassName(int kind, IUnknown*) {
    switch (kind) {
      case KIND_METHOD:
        return L"CUB_DotNetMethodItem";
      case KIND_PROPERTY:
        return L"CUB_DotNetPropertyItem";
      case KIND_ENUMERATION:
        return L"CUB_DotNetEnumerationItem";
      default:
        return L"CUB_DotNetTypeItem";
    }
  }

  // The text to insert in a script for this item. Whatever the branch, an empty outcome falls back
  // to the label.
  std::wstring Paste() const {
    std::wstring text;
    if (m_kind == KIND_PROPERTY) {
      // Keeps what follows the last blank: in "System.String Name" the blank is at 13 and "Name"
      // remains. A label ending in a blank leaves nothing and so is pasted whole.
      const size_t blank = Label().find_last_of(L' ');
      text = blank == std::wstring::npos ? Label() : Label().substr(blank + 1);
    } else if (m_kind == KIND_METHOD) {
      // Drops the return part: "Add(int) returns int" is cut at 8 to "Add(int)". Without "
      // returns" the search gives npos and the whole label is kept.
      std::wstring cut = Label().substr(0, Label().find(L" returns"));
      if (cut.size() > 249) cut.resize(249);
      // The cut signature, at most 249 characters, is the fallback when there is no context or the
      // builder fails.
      text = cut;
      SyIdeContext* context = Context();
      wchar_t* built = nullptr;
      if (context && SUCCEEDED(PL_BuildPasteSignature(context->pool, cut.c_str(), &built)) && built) {
        // Copied before the free, since the built text lives in the context's pool and must go
        // back to that same pool.
        text = built;
        KcPoolFree(context->pool, built);
      }
    } else if (m_type) {
      // The qualified name is used here whatever the full-name setting says, so the pasted text
      // can differ from the label.
      text = Got([&](IKcString** out) { return m_type->GetQualifiedName(out); });
    }
    return text.empty() ? Label() : text;
  }

  int m_kind;
  IMT_MethodQuery* m_method = nullptr;
  IMT_VariableQuery* m_variable = nullptr;
  IMT_TypeQuery* m_type = nullptr;
  UB_LiveCount m_live;
};

HRESULT CreateItem(int kind, IUnknown* host, IKX_PropertySet* url, IUnknown* metadata, const std::wstring& field,
                   REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Only a property with a field name can do without metadata. This test protects the constructor,
  // which dereferences metadata for the other kinds.
  if (!metadata && !(kind == KIND_PROPERTY && !field.empty())) return E_FAIL;
  return FP_NewUrlItem<CUB_DotNetBaseItem>(iid, out, host, url, kind, metadata, field);
}

// Registers the types (and their nested types) the target's type table does not know yet.
void RegisterTypes(ISyTypeTable* table, IEnumUnknown* types, int depth) {
  // The top call passes depth 0, so levels 0 to 64 are handled and a call at 65 returns. This
  // bounds the recursion for very deep nesting, or for metadata whose nesting leads back to
  // itself.
  if (!table || !types || depth > kMostNesting) return;
  types->Reset();
  IUnknown* member = nullptr;
  while (types->Next(1, &member, nullptr) == S_OK && member) {
    IMT_TypeQuery* type = nullptr;
    if (SUCCEEDED(member->QueryInterface(IID_IMT_TypeQuery, reinterpret_cast<void**>(&type))) && type) {
      IKcString* name = nullptr;
      // A type without a name is not registered, but its nested types are still visited below.
      if (SUCCEEDED(type->GetQualifiedName(&name)) && name && !Text(name).empty()) {
        IUnknown* known = nullptr;
        // Known means S_OK together with an object; any other answer leads to AddType. The nested
        // types of a known type are walked all the same.
        if (table->FindType(name, &known) != S_OK || !known) table->AddType(name, type);
        if (known) known->Release();
      }
      if (name) name->Release();
      IEnumUnknown* nested = nullptr;
      if (SUCCEEDED(type->GetNestedTypes(IID_IMT_TypeQuery, &nested)) && nested) {
        RegisterTypes(table, nested, depth + 1);
        nested->Release();
      }
      type->Release();
    }
    member->Release();
    member = nullptr;
  }
}

// ---- The assembly.

class CUB_DotNetAssembly final : public CUB_ObjectItem {
 public:
  CUB_DotNetAssembly(IUnknown* host, IKX_PropertySet* url, IUnknown* target, std::wstring name, std::wstring details)
      : CUB_ObjectItem(host, url), m_target(target), m_name(std::move(name)), m_details(std::move(details)) {
    if (m_target) m_target->AddRef();
    SyIdeContext* context = Context();
    // The setting is shared by all assemblies: making any assembly item reads it again, and type
    // items made afterwards take the new value for their labels. Labels already set do not change.
    g_fullName = SyProfileGetInt(context, L"kx", L"SystemTree_DotNetFullName", 1);
    SetHasChildrenFlag(1);
    SetTypeFromStringId(30747);
    SetLabel(m_name);
    const int32_t image = UB_EnsureImages(host, kAssemblyImages, {30750});
    SetImage(0, image);
    SetImage(2, image);
  }
  ~CUB_DotNetAssembly() override {
    if (m_entry) m_entry->Release();
    if (m_target) m_target->Release();
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    // This identifier serves to recognise an assembly item. The pointer handed out is the
    // IUB_ProviderItem one, and callers must use it as such.
    if (object && iid == IID_UB_DotNetAssembly) {
      *object = static_cast<IUB_ProviderItem*>(this);
      AddRef();
      return S_OK;
    }
    return CUB_ObjectItem::QueryInterface(iid, object);
  }

  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    const std::wstring key = UB_Text(name);
    if (key == L"NoEditAction") return KcStringCreate(L"1", value);
    // Zero sets the assembly apart from the items below it, whose answers are the Kind values.
    if (key == L".NetDetail") return KcStringCreate(L"0", value);
    return CUB_ObjectItem::GetPropertyAsString(name, value);
  }

  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    try {
      return FP_FillList(children, [&](IKcObjectList* list) {
        IUB_ProviderItem* parents = nullptr;
        HRESULT result = GetParentExpansions(&parents);
        result = UB_AppendItem(list, result, parents);
        if (FAILED(result)) return E_FAIL;
        bool fresh = false;
        // The metadata entry is made on the first expansion, not with the item, and then kept. If
        // that fails m_entry stays null and the next expansion tries again, though a library that
        // did not load stays unavailable.
        if (!m_entry) {
          HMODULE module = NetMeta();
          auto create = module ? reinterpret_cast<KX_CreateDNTargetDNAEntryFn>(
                                     reinterpret_cast<void*>(GetProcAddress(module, "KX_CreateDNTargetDNAEntry")))
                               : nullptr;
          IKcString *name = nullptr, *details = nullptr;
          if (create && SUCCEEDED(KcStringCreate(m_name.c_str(), &name)) &&
              SUCCEEDED(KcStringCreate(m_details.c_str(), &details))) {
            // The outcome is judged by the pointer alone. Without the library, its export or an
            // entry, the listing still succeeds and holds just the parent's expansions.
            create(m_target, name, details, &m_entry);
            fresh = m_entry != nullptr;
          }
          if (details) details->Release();
          if (name) name->Release();
        }
        IEnumUnknown* types = nullptr;
        if (m_entry && SUCCEEDED(m_entry->Enumerate(1, &types)) && types) {
          // The three headings share this enumerator and sort its types among themselves, so each
          // type appears under one of them at most.
          for (HeadingFlavour flavour : {H_TYPES, H_STRUCTURES, H_ENUMERATIONS}) {
            types->Reset();
            if (SUCCEEDED(result)) result = AddHeading(list, flavour, this, types);
          }
          // Only the expansion that created the entry registers its types; later ones reuse the
          // entry and skip the walk. A target without the assemblies interface or a type table is
          // passed over without failing the listing.
          if (fresh) {
            ISyTargetAssemblies* assemblies = nullptr;
            ISyTypeTable* table = nullptr;
            if (m_target &&
                SUCCEEDED(m_target->QueryInterface(IID_ISyTargetAssemblies, reinterpret_cast<void**>(&assemblies))) &&
                assemblies && SUCCEEDED(assemblies->GetTypeTable(&table)) && table)
              RegisterTypes(table, types, 0);
            if (table) table->Release();
            if (assemblies) assemblies->Release();
          }
          types->Release();
        }
        return result;
      });
    } catch (...) {
      return E_FAIL;
    }
  }

  STDMETHODIMP EnumActions(IKcEnumUnknown** actions) override {
    if (!actions) return E_POINTER;
    *actions = nullptr;
    return FP_FillList(actions, [&](IKcObjectList* list) {
      // Both actions must be added, in this order; if the first fails the second is not tried and
      // the call returns E_FAIL.
      return FP_AddAction(list, this, 30579, 20108, nullptr) && AddPropertiesAction(list, Host()) ? S_OK : E_FAIL;
    });
  }

 private:
  IUnknown* m_target;
  std::wstring m_name, m_details;
  // Owned here, null until an expansion has made it.
  IKX_DNTargetDNAEntry* m_entry = nullptr;
  UB_LiveCount m_live{L"CUB_DotNetAssembly"};
};

}  // namespace

std::wstring ST_NetMetaPath() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(PL_LibraryModule(), path, MAX_PATH);
  // A length of MAX_PATH means the path was cut short, so it is refused like a failed call.
  // NetMeta takes the empty result as no library.
  if (!length || length >= MAX_PATH) return {};
  std::wstring folder(path, length);
  const size_t slash = folder.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  // Keeps the separator: for "C:\App\lib.dll" the last one is at 6, so seven characters stay and
  // the result is "C:\App\kxnetmeta.dll".
  folder.resize(slash + 1);
  folder += L"kxnetmeta.dll";
  // Checked again because the new file name may be longer than the one it replaces.
  return folder.size() < MAX_PATH ? folder : std::wstring();
}

// Returns an action holding one reference for the caller, or null on failure. The property set
// argument is ignored; the action gets a new bag with its label, command, separator and enabled
// state.
IUnknown* PL_CreateDotNetAction(IUnknown* host, IKX_PropertySet*, UINT label, UINT command) {
  IKX_PropertySet* values = nullptr;
  if (FAILED(KcPropertyBagCreate(&values)) || !values) return nullptr;
  const std::wstring caption = ST_Text(label);
  if (FAILED(SetValue(values, L"Label", &caption, 0)) ||
      FAILED(SetValue(values, L"CommandId", nullptr, static_cast<int32_t>(command))) ||
      FAILED(SetValue(values, L"InsertSeparatorAfter", nullptr, 0)) ||
      FAILED(SetValue(values, L"IsEnabled", nullptr, 1))) {
    values->Release();
    return nullptr;
  }
  // From here the action owns the bag, so it is released by hand only when the allocation fails.
  auto* action = new (std::nothrow) CUB_DotNetAction(host, values, command);
  if (!action) {
    values->Release();
    return nullptr;
  }
  return static_cast<IUB_Action*>(action);
}

extern "C" HRESULT WINAPI PL_CreateDotNetAssemblyItem(IUnknown* host, IKX_PropertySet* url, IUnknown* target,
                                                      IKcString* name, IKcString* details, int32_t, REFIID iid,
                                                      void** out) {
  try {
    // The name and details are converted to wide strings inside the try block, because a failed
    // allocation there must not leave this C entry point as an exception.
    return FP_NewUrlItem<CUB_DotNetAssembly>(iid, out, host, url, target, UB_Text(name), UB_Text(details));
  } catch (...) {
    return E_FAIL;
  }
}

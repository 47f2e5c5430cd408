// kxnetmeta.dll, the tests' stand-in of the .NET metadata model: the types of an assembly
// come from the text file that the environment variable KX_NETMETA_SCRIPT names (UTF-8, one
// statement a line, "#" starts a comment line):
//   assembly NAME                  the types below belong to the assembly NAME (any case)
//   type QUALIFIED [struct|enum]   a type of the assembly (its name: after the last ".")
//   nested QUALIFIED [struct|enum] a nested type of the last "type"
//   method SIGNATURE               a method of the last type or nested type
//   property NAME                  a variable of it
//   field NAME [VALUE]             an enumeration element of it
// A script that cannot be read, or one with a line it does not know (a member before any
// type, an unknown word, a line of more than 4,096 characters, more than 100,000 lines),
// makes no entry: E_FAIL with a null entry; so does an assembly the script does not name.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_propset.h"
#include "kxcommon/kc_string.h"
#include "systemtree/dotnet_metadata.h"

namespace {

// Counted in UTF-16 units after the UTF-8 conversion and before trimming, without the "\n" but
// with a "\r" before it: a line of 4,096 passes, one of 4,097 fails the script.
constexpr size_t kLongestLine = 4096;
// Blank lines and "#" lines count towards this too, since ReadScript counts before it skips them.
constexpr size_t kMostLines = 100000;

// One type as the script describes it. ReadScript fills it, and after that the Type objects only
// read it. They share it by shared_ptr, so a Type taken from an enumerator stays valid after the
// Entry it came from is gone.
struct TypeData {
  std::wstring qualified, name;
  bool structure = false, enumeration = false;
  std::vector<std::wstring> methods, properties;
  std::vector<std::pair<std::wstring, int32_t>> fields;
  std::vector<std::shared_ptr<TypeData>> nested;
};

// Reference counting for a class with a single COM interface. An object starts with one reference,
// which belongs to whoever called new; the derived class supplies QueryInterface.
template <class Interface>
class Counted : public Interface {
 public:
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  STDMETHODIMP_(ULONG) Release() override {
    // Work on the returned count, not on m_references: once this reference is given up, another
    // thread may release the last one and delete the object.
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 protected:
  // Virtual, so that "delete this" above runs the derived destructor, and protected, so that
  // outside code has to go through Release.
  virtual ~Counted() = default;
  LONG m_references = 1;
};

HRESULT NewText(const std::wstring& text, IKcString** out) {
  if (!out) return E_POINTER;
  return KcStringCreate(text.c_str(), out);
}

class Method final : public Counted<IMT_MethodQuery> {
 public:
  explicit Method(std::wstring signature) : m_signature(std::move(signature)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IMT_MethodQuery) return E_NOINTERFACE;
    *object = static_cast<IMT_MethodQuery*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP GetDisplaySignature(IKcString** signature) override { return NewText(m_signature, signature); }

 private:
  std::wstring m_signature;
};

class Variable final : public Counted<IMT_VariableQuery> {
 public:
  explicit Variable(std::wstring name) : m_name(std::move(name)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IMT_VariableQuery) return E_NOINTERFACE;
    *object = static_cast<IMT_VariableQuery*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP GetName(IKcString** name) override { return NewText(m_name, name); }

 private:
  std::wstring m_name;
};

// The enumerator of a new list of the members.
template <class Make>
HRESULT MakeEnumerator(size_t count, Make make, IKcEnumUnknown** out) {
  // Clearing the result first means that every later failure leaves the caller a null enumerator.
  // A count of 0 is no failure: it gives the enumerator of an empty list.
  if (!out) return E_POINTER;
  *out = nullptr;
  IKcObjectList* list = nullptr;
  HRESULT result = KcObjectListCreate(&list);
  for (size_t i = 0; SUCCEEDED(result) && i < count; ++i) {
    // make(i) must return a new object with one reference, or null when there is no memory, which
    // ends the loop with E_OUTOFMEMORY.
    IUnknown* member = make(i);
    if (!member) {
      result = E_OUTOFMEMORY;
      break;
    }
    result = list->Append(member);
    // Gives up the reference that make(i) returned, whether or not Append succeeded, so a failed
    // append does not leak the member.
    member->Release();
  }
  if (SUCCEEDED(result)) result = list->GetEnumerator(out);
  if (list) list->Release();
  return result;
}

// A type seen through two interfaces, its metadata and a property set. Counted takes only one
// interface, so this class keeps its own count, shared by both.
class Type final : public IMT_TypeQuery, public IKX_PropertySet {
 public:
  explicit Type(std::shared_ptr<TypeData> data) : m_data(std::move(data)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // IUnknown is a base twice over, so one of the two has to be chosen. It must be the same one
    // on each call, because COM clients compare IUnknown pointers to tell whether two objects are
    // one.
    if (iid == IID_IUnknown || iid == IID_IMT_TypeQuery) *object = static_cast<IMT_TypeQuery*>(this);
    else if (iid == IID_IKX_PropertySet) *object = static_cast<IKX_PropertySet*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetName(IKcString** name) override { return NewText(m_data->name, name); }
  STDMETHODIMP GetQualifiedName(IKcString** name) override { return NewText(m_data->qualified, name); }
  STDMETHODIMP GetNestedTypes(REFIID, IKcEnumUnknown** out) override {
    // The cast names the IUnknown base to use, as the conversion would otherwise be ambiguous. It
    // keeps a null from new as null, which MakeEnumerator needs to see. The requested interface id
    // is ignored here and in the two methods below.
    return MakeEnumerator(
        m_data->nested.size(),
        [&](size_t i) -> IUnknown* { return static_cast<IMT_TypeQuery*>(new (std::nothrow) Type(m_data->nested[i])); },
        out);
  }
  STDMETHODIMP GetVariables(REFIID, IKcEnumUnknown** out) override {
    return MakeEnumerator(
        m_data->properties.size(),
        [&](size_t i) -> IUnknown* { return new (std::nothrow) Variable(m_data->properties[i]); }, out);
  }
  STDMETHODIMP GetMethods(REFIID, IKcEnumUnknown** out) override {
    return MakeEnumerator(
        m_data->methods.size(), [&](size_t i) -> IUnknown* { return new (std::nothrow) Method(m_data->methods[i]); },
        out);
  }
  STDMETHODIMP GetNumEnumElements(int32_t* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int32_t>(m_data->fields.size());
    return S_OK;
  }
  STDMETHODIMP GetEnumerations(int32_t count, MT_EnumElement* elements) override {
    // The caller sizes the array, normally with GetNumEnumElements. A smaller count gets just the
    // first elements, and a larger one is no error.
    if (!elements || count < 0) return E_INVALIDARG;
    for (int32_t i = 0; i < count; ++i) {
      // Set before the range test, so slots past the last field are defined as well: with 2 fields
      // and a count of 3, the third slot holds a null name and 0.
      elements[i] = MT_EnumElement{nullptr, 0};
      if (static_cast<size_t>(i) >= m_data->fields.size()) continue;
      NewText(m_data->fields[static_cast<size_t>(i)].first, &elements[i].name);
      elements[i].value = m_data->fields[static_cast<size_t>(i)].second;
    }
    return S_OK;
  }
  // "Struct" and "Enum" answer "1" for a structure and an enumeration.
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    const wchar_t* text = nullptr;
    if (!name || FAILED(name->GetText(&text)) || !text) return E_INVALIDARG;
    const std::wstring key = text;
    // Keys are matched with their exact case. A type with neither mark gets E_FAIL for both keys,
    // not an empty or "0" value.
    if ((key == L"Struct" && m_data->structure) || (key == L"Enum" && m_data->enumeration))
      return KcStringCreate(L"1", value);
    return E_FAIL;
  }
  // The script is the only source of the data, so writing and deleting are refused.
  STDMETHODIMP SetPropertyAsString(IKcString*, IKcString*) override { return E_ACCESSDENIED; }
  STDMETHODIMP DeleteProperty(IKcString*) override { return E_ACCESSDENIED; }
  STDMETHODIMP Enumerate(IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetPropertyAsLong(IKcString*, int32_t*) override { return E_FAIL; }
  STDMETHODIMP SetPropertyAsLong(IKcString*, int32_t) override { return E_ACCESSDENIED; }
  STDMETHODIMP GetPropertyEditFormat(IKcString*, IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyEditFormat(IKcString*, IKcString*) override { return E_NOTIMPL; }

 private:
  virtual ~Type() = default;
  std::shared_ptr<TypeData> m_data;
  LONG m_references = 1;
};

// The assembly's top-level types. QueryInterface answers for IUnknown alone, so the entry's own
// interface is reached through the pointer that KX_CreateDNTargetDNAEntry hands out.
class Entry final : public Counted<IKX_DNTargetDNAEntry> {
 public:
  explicit Entry(std::vector<std::shared_ptr<TypeData>> types) : m_types(std::move(types)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown) return E_NOINTERFACE;
    *object = static_cast<IKX_DNTargetDNAEntry*>(this);
    AddRef();
    return S_OK;
  }
  // Lists top-level types only, whatever the number passed; nested ones come from GetNestedTypes
  // of their outer type.
  STDMETHODIMP EnumTypes(int32_t, IKcEnumUnknown** types) override {
    return MakeEnumerator(
        m_types.size(),
        [&](size_t i) -> IUnknown* { return static_cast<IMT_TypeQuery*>(new (std::nothrow) Type(m_types[i])); }, types);
  }

 private:
  std::vector<std::shared_ptr<TypeData>> m_types;
};

std::wstring Trim(const std::wstring& text) {
  // "\r" is trimmed because ReadScript splits at "\n" alone, and a file with Windows line ends
  // would otherwise keep it in the last word.
  const size_t first = text.find_first_not_of(L" \t\r");
  if (first == std::wstring::npos) return {};
  const size_t last = text.find_last_not_of(L" \t\r");
  return text.substr(first, last - first + 1);
}

// Splits off a trailing mark: "Demo.Shape struct" gives the qualified name "Demo.Shape", the name
// "Shape" and structure set. Any other last word stays part of the name.
std::shared_ptr<TypeData> NewType(const std::wstring& rest) {
  auto type = std::make_shared<TypeData>();
  std::wstring qualified = rest;
  const size_t blank = rest.find_last_of(L' ');
  if (blank != std::wstring::npos) {
    const std::wstring mark = rest.substr(blank + 1);
    if (mark == L"struct" || mark == L"enum") {
      type->structure = mark == L"struct";
      type->enumeration = mark == L"enum";
      qualified = Trim(rest.substr(0, blank));
    }
  }
  type->qualified = qualified;
  // Cuts at the last "." or "+", whichever comes later, so "Demo.Outer+Inner" is named "Inner".
  const size_t dot = qualified.find_last_of(L".+");
  type->name = dot == std::wstring::npos ? qualified : qualified.substr(dot + 1);
  return type;
}

// The types of the assembly, or false for a script that cannot be read, has a bad line or
// does not name the assembly.
bool ReadScript(const std::wstring& assembly, std::vector<std::shared_ptr<TypeData>>& types) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"KX_NETMETA_SCRIPT", path, MAX_PATH);
  // The call returns 0 for an unset variable and the needed size for a value that does not fit, so
  // both cases end here.
  if (!length || length >= MAX_PATH) return false;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  std::string bytes;
  // Below 16 MB (16,777,216 bytes), which also keeps the size casts below in range.
  bool read = GetFileSizeEx(file, &size) && size.QuadPart < (16 << 20);
  if (read) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file counts as read, but it names no assembly, so the function still returns false.
    // A short read is a failure.
    read = bytes.empty() ||
           (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
  }
  CloseHandle(file);
  if (!read) return false;
  std::wstring text;
  if (!bytes.empty()) {
    const int wide =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    // Malformed UTF-8 ends here, so the second conversion works on text already checked.
    if (wide <= 0) return false;
    text.resize(static_cast<size_t>(wide));
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), wide);
  }
  // "mine" tells whether the current section belongs to the wanted assembly, "named" whether any
  // section so far did.
  bool mine = false, named = false;
  // "top" receives nested types, "current" the members; after a "nested" line the two differ.
  std::shared_ptr<TypeData> top, current;
  size_t lines = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    if (end - start > kLongestLine || ++lines > kMostLines) return false;
    const std::wstring line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == L'#') continue;
    const size_t blank = line.find(L' ');
    const std::wstring word = line.substr(0, blank);
    const std::wstring rest = blank == std::wstring::npos ? std::wstring() : Trim(line.substr(blank + 1));
    if (word == L"assembly") {
      mine = !rest.empty() &&
             CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, rest.c_str(), -1, assembly.c_str(), -1) == CSTR_EQUAL;
      named = named || mine;
      // Without this reset, a member straight after an "assembly" line would go to the previous
      // assembly's last type instead of being refused.
      top = current = nullptr;
    } else if (word == L"type" && !rest.empty()) {
      top = current = NewType(rest);
      // Types of other assemblies are parsed too, so their lines are still checked, but they are
      // not kept. Later lines fill a kept type through the shared pointer.
      if (mine) types.push_back(top);
    } else if (word == L"nested" && !rest.empty() && top) {
      // "top" stays as it is, so a second "nested" line makes a sibling, not a deeper level.
      current = NewType(rest);
      top->nested.push_back(current);
    } else if (word == L"method" && !rest.empty() && current) {
      current->methods.push_back(rest);
    } else if (word == L"property" && !rest.empty() && current) {
      current->properties.push_back(rest);
    } else if (word == L"field" && !rest.empty() && current) {
      const size_t space = rest.find(L' ');
      // Without a value, a field gets its position, not the previous value plus one: "Red", "Blue
      // 5", "Green" give 0, 5 and 2.
      const int32_t value = space == std::wstring::npos
                                ? static_cast<int32_t>(current->fields.size())
                                : static_cast<int32_t>(wcstol(rest.c_str() + space + 1, nullptr, 10));
      current->fields.emplace_back(rest.substr(0, space), value);
    } else {
      return false;
    }
  }
  // An assembly that is named but has no types succeeds with an empty list.
  return named;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI
    KX_CreateDNTargetDNAEntry(IUnknown*, IKcString* name, IKcString*, IKX_DNTargetDNAEntry** entry) {
  if (!entry) return E_POINTER;
  *entry = nullptr;
  // ReadScript can throw, for instance when memory runs out, and an exception must not leave a COM
  // function.
  try {
    const wchar_t* text = nullptr;
    if (!name || FAILED(name->GetText(&text)) || !text) return E_INVALIDARG;
    std::vector<std::shared_ptr<TypeData>> types;
    // The script is read anew on each call, so a changed variable or file takes effect with the
    // next entry; entries already made keep their types.
    if (!ReadScript(text, types)) return E_FAIL;
    auto* made = new (std::nothrow) Entry(std::move(types));
    if (!made) return E_OUTOFMEMORY;
    *entry = made;
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

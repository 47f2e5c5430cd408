// kxcatfake.dll: the MTS administration catalog and the COM+ administration catalog for the
// tests of the COM generator's deployment, which Wine does not have. Tests register it under
// both catalog class ids (DllRegisterServer writes both, DllUnregisterServer removes them).
//
// The catalog lives in the file KX_CATFAKE_STATE (UTF-8 lines: "package" or "component"
// starts an entry, "  NAME=VALUE" lines are its properties; a component belongs to the
// package before it). Populate reads the file; SaveChanges writes a collection's changed
// items back. Every call appends "METHOD ARG|ARG" to KX_CATFAKE_LOG (put_Value writes
// "NAME=VALUE"); a line "fail.METHOD=0xHRESULT" in KX_CATFAKE_SCRIPT makes every call of
// that method answer the status instead (the catalogs' creation is "CreateCatalog" and
// "CreateCOMAdminCatalog"). InstallComponent adds the coclasses of the server's type library
// (the type-library file when one is given), each with its ProgID from the registry; an
// export writes one line "METHOD ID|NAME|OPTIONS" into its file.
#include <windows.h>

#include <comadmin.h>
#include <mtxadmin.h>
#include <oleauto.h>

#include <cwchar>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "deploy/com_catalog.h"

namespace {

// Serves catalog calls from a text file, so that what one object saves the next one can read. A
// class factory creates either catalog; the MTS one hands out collections, whose items carry their
// own copies of the properties. An edit marks the owning collection as changed, and only
// SaveChanges brings it into the file. Installing and exporting work on the file directly and go
// past the collections already populated. Working methods first go through Call, which logs them
// and may return a scripted status; the fixed answers and the E_NOTIMPL methods do not.
HINSTANCE g_module = nullptr;
// Counts the living catalog objects, so that DllCanUnloadNow can refuse while one exists. The two
// factories are static and are not counted.
LONG g_objects = 0;

// A property getter's fixed answer; a null out pointer is left alone.
template <class T>
HRESULT Answer(T* out, std::type_identity_t<T> value) {
  // T is deduced from the out pointer alone; type_identity_t keeps the value out of the deduction.
  // That is why an int such as 2 can be given for a LONG.
  if (out) *out = value;
  return S_OK;
}

// ---- Files and texts.

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[2048];
  DWORD length = GetEnvironmentVariableW(name, buffer, 2048);
  // When the buffer is too small the call returns the size it needs, which is at least 2048. An
  // unset, empty or too long variable therefore all come back as an empty string.
  return length > 0 && length < 2048 ? std::wstring(buffer, length) : std::wstring();
}

std::string Utf8(const std::wstring& text) {
  // The conversion fails for a length of 0, so an empty text is answered beforehand. Otherwise the
  // first call measures and the second fills; as the length is passed explicitly, no terminator is
  // counted.
  if (text.empty()) return std::string();
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// Returns false only when the file can't be opened, and then leaves *text alone. An empty path
// ends up here too, so an unset variable behaves like a missing file.
bool ReadFileText(const std::wstring& path, std::wstring* text) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The bytes are gathered first and converted once at the end, because a UTF-8 character may be
  // split between two 4096-byte reads.
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  *text = Wide(bytes);
  return true;
}

bool WriteFileText(const std::wstring& path, const std::wstring& text, bool append) {
  // Appending keeps the content and creates the file if needed; otherwise CREATE_ALWAYS empties an
  // existing file first.
  HANDLE file = CreateFileW(path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            append ? OPEN_ALWAYS : CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes = Utf8(text);
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // A write that stored fewer bytes than asked for counts as a failure.
  return ok && written == bytes.size();
}

// Splits at line feeds and drops one carriage return before each. "a\r\nb\n" gives "a" and "b": a
// closing line feed adds no empty line, while an empty line in the middle is kept.
std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// COM lets a null BSTR stand for an empty string, so the BSTR arguments pass through here before
// they are compared, logged or stored.
const wchar_t* Text(BSTR text) { return text ? text : L""; }

// ---- The log and the script.

// Logs the call and answers the status the script sets for the method (S_OK when none).
HRESULT Call(const wchar_t* method, std::initializer_list<std::wstring> arguments = {}) {
  // The first argument follows a space and the others a bar, as in "InstallComponent
  // a.dll|a.tlb|"; a call without arguments logs its name alone.
  std::wstring line = method;
  const wchar_t* separator = L" ";
  for (const std::wstring& argument : arguments) {
    line += separator;
    line += argument;
    separator = L"|";
  }
  std::wstring log = Environment(L"KX_CATFAKE_LOG");
  // The line is written before the script is read, so a call that is made to fail still shows in
  // the log.
  if (!log.empty()) WriteFileText(log, line + L"\n", true);
  std::wstring script;
  // The script is read anew on each call, so a test can change it between two calls. Without a
  // script every call succeeds.
  if (!ReadFileText(Environment(L"KX_CATFAKE_SCRIPT"), &script)) return S_OK;
  // The closing "=" is part of the key, so an entry for one method can't match another whose name
  // merely begins the same. "fail.Populate=0x80070005" answers E_ACCESSDENIED. The number is
  // parsed as unsigned because failure codes have the top bit set, which a signed parse would
  // clamp. The first matching entry wins.
  std::wstring key = std::wstring(L"fail.") + method + L"=";
  for (const std::wstring& entry : Lines(script))
    if (entry.compare(0, key.size(), key) == 0)
      return static_cast<HRESULT>(wcstoul(entry.c_str() + key.size(), nullptr, 16));
  return S_OK;
}

// ---- The catalog's store.

typedef std::vector<std::pair<std::wstring, std::wstring>> Properties;

// A missing property and an empty one look the same to the caller. Names are compared with their
// case.
std::wstring Get(const Properties& properties, const wchar_t* name) {
  for (const auto& property : properties)
    if (property.first == name) return property.second;
  return std::wstring();
}

// An existing property keeps its place and a new one goes to the end, so the order in the file
// stays stable across edits.
void Put(Properties* properties, const std::wstring& name, const std::wstring& value) {
  for (auto& property : *properties)
    if (property.first == name) {
      property.second = value;
      return;
    }
  properties->emplace_back(name, value);
}

// Components belong to a package only by being nested in it, so dropping a package drops them as
// well.
struct Package {
  Properties properties;
  std::vector<Properties> components;
};

// The store is read line by line, so a value must not contain a real line break. The backslash is
// doubled to keep the two characters \n in a path apart from an escaped break: C:\new is stored as
// C:\\new. Only values are escaped, not names.
std::wstring Escape(const std::wstring& text) {
  std::wstring out;
  for (wchar_t unit : text) {
    if (unit == L'\\') out += L"\\\\";
    else if (unit == L'\n') out += L"\\n";
    else if (unit == L'\r') out += L"\\r";
    else out += unit;
  }
  return out;
}

std::wstring Unescape(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 1 < text.size()) {
      wchar_t next = text[++i];
      // An unknown escape stands for the character after the backslash, which also turns a doubled
      // backslash into one. A single backslash at the very end fails the length test above and is
      // kept as it is.
      out += next == L'n' ? L'\n' : next == L'r' ? L'\r' : next;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<Package> LoadStore() {
  std::vector<Package> packages;
  std::wstring text;
  if (!ReadFileText(Environment(L"KX_CATFAKE_STATE"), &text)) return packages;
  // Points at the property list that the following lines fill. Adding to a vector may move its
  // elements, so this is set again right after each new package or component.
  Properties* current = nullptr;
  for (const std::wstring& line : Lines(text)) {
    if (line == L"package") {
      packages.emplace_back();
      current = &packages.back().properties;
    } else if (line == L"component" && !packages.empty()) {
      packages.back().components.emplace_back();
      current = &packages.back().components.back();
    } else if (current && line.compare(0, 2, L"  ") == 0) {
      // Splits at the first "=", so a value may contain more of them: "  DLL=a=b" gives the name
      // DLL and the value a=b. Property lines before the first package have no list to go to and
      // are skipped.
      size_t equals = line.find(L'=');
      if (equals != std::wstring::npos)
        current->emplace_back(line.substr(2, equals - 2), Unescape(line.substr(equals + 1)));
    }
  }
  return packages;
}

// Writes the whole file anew in the layout LoadStore reads, so callers must pass each package that
// is to survive. It returns false when the file can't be written.
bool SaveStore(const std::vector<Package>& packages) {
  std::wstring text;
  auto properties = [&text](const Properties& list) {
    for (const auto& property : list) text += L"  " + property.first + L"=" + Escape(property.second) + L"\n";
  };
  for (const Package& package : packages) {
    text += L"package\n";
    properties(package.properties);
    for (const Properties& component : package.components) {
      text += L"component\n";
      properties(component);
    }
  }
  return WriteFileText(Environment(L"KX_CATFAKE_STATE"), text, false);
}

// The package whose ID or name is the text.
Package* FindPackage(std::vector<Package>& packages, const wchar_t* idOrName) {
  // All IDs are tried before any name, so a package whose name equals another one's ID does not
  // hide that one. The result points into the caller's vector and holds only while the vector is
  // unchanged.
  for (Package& package : packages)
    if (Get(package.properties, L"ID") == idOrName) return &package;
  for (Package& package : packages)
    if (Get(package.properties, L"Name") == idOrName) return &package;
  return nullptr;
}

std::wstring NewKey() {
  GUID guid;
  CoCreateGuid(&guid);
  // A GUID in braces takes 38 characters, 39 with its terminator, so 40 is enough.
  wchar_t text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

// Adds the coclasses of the type library at `path` to the package (a component of the same
// CLSID is replaced) and saves the store.
HRESULT InstallInto(const wchar_t* packageIdOrName, const wchar_t* server, const wchar_t* typeLibrary) {
  // The store is loaded once and saved once at the end. An unknown package or an unreadable type
  // library returns before that and leaves the file as it was.
  std::vector<Package> packages = LoadStore();
  Package* package = FindPackage(packages, packageIdOrName);
  if (!package) return E_INVALIDARG;
  ITypeLib* library = nullptr;
  // Without a separate type library the one inside the server is read. REGKIND_NONE keeps the load
  // from registering anything.
  HRESULT hr = LoadTypeLibEx(*typeLibrary ? typeLibrary : server, REGKIND_NONE, &library);
  if (FAILED(hr)) return hr;
  UINT count = library->GetTypeInfoCount();
  for (UINT index = 0; index < count; ++index) {
    TYPEKIND kind;
    // Interfaces, enums and the like are passed over; an entry that can't be read is skipped
    // without stopping the installation.
    if (FAILED(library->GetTypeInfoType(index, &kind)) || kind != TKIND_COCLASS) continue;
    ITypeInfo* info = nullptr;
    if (FAILED(library->GetTypeInfo(index, &info))) continue;
    TYPEATTR* attributes = nullptr;
    if (SUCCEEDED(info->GetTypeAttr(&attributes))) {
      wchar_t clsid[40];
      StringFromGUID2(attributes->guid, clsid, 40);
      wchar_t progId[260] = L"";
      // RegQueryValueW takes the size in bytes, not characters: 260 characters are 520 bytes.
      LONG size = sizeof(progId);
      std::wstring key = std::wstring(L"CLSID\\") + clsid + L"\\ProgID";
      // A class without a ProgID is still installed, with an empty one.
      if (RegQueryValueW(HKEY_CLASSES_ROOT, key.c_str(), progId, &size) != ERROR_SUCCESS) progId[0] = 0;
      Properties component;
      Put(&component, L"CLSID", clsid);
      Put(&component, L"ProgID", progId);
      // This is the server even when the classes were read from a separate type library.
      Put(&component, L"DLL", server);
      // Each installation starts from these two defaults. As a reinstalled class gets a wholly new
      // property list, settings made on it before go back to them.
      Put(&component, L"Transaction", L"Not Supported");
      Put(&component, L"SecurityEnabled", L"N");
      auto& list = package->components;
      bool replaced = false;
      for (Properties& existing : list)
        if (Get(existing, L"CLSID") == clsid) {
          existing = component;
          replaced = true;
        }
      if (!replaced) list.push_back(component);
      // The attributes belong to the type info, so they are given back before it is released. The
      // class id was copied into clsid above.
      info->ReleaseTypeAttr(attributes);
    }
    info->Release();
  }
  library->Release();
  return SaveStore(packages) ? S_OK : E_FAIL;
}

HRESULT ExportInto(const wchar_t* method, const wchar_t* idOrName, const wchar_t* file, LONG options) {
  std::vector<Package> packages = LoadStore();
  Package* package = FindPackage(packages, idOrName);
  if (!package) return E_INVALIDARG;
  // The line holds the package's own ID and name, whichever of the two the caller passed, followed
  // by the options as a decimal number.
  std::wstring line = std::wstring(method) + L" " + Get(package->properties, L"ID") + L"|" +
                      Get(package->properties, L"Name") + L"|" + std::to_wstring(options) + L"\n";
  return WriteFileText(file, line, false) ? S_OK : HRESULT_FROM_WIN32(GetLastError());
}

// ---- COM objects.

// IUnknown and IDispatch of an object answering one interface `I` (with its id `kIid`).
template <class I, const IID& kIid>
class Object : public I {
 public:
  // The count goes up here and down in the virtual destructor, so every class derived from this
  // one is covered without code of its own.
  Object() { InterlockedIncrement(&g_objects); }
  virtual ~Object() { InterlockedDecrement(&g_objects); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    // IDispatch is answered, but GetIDsOfNames and Invoke are not implemented, so callers have to
    // use the interface `I` directly instead of late binding.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, kIid)) {
      *out = static_cast<I*>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The result is kept in a local because the object may be gone by the time it is returned.
    LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return Answer(count, 0); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

 private:
  // Starts at 1: whoever creates the object already owns a reference and can hand it on without
  // another AddRef.
  LONG refs_ = 1;
};

HRESULT PutBstr(VARIANT* out, const std::wstring& text) {
  if (!out) return E_POINTER;
  // VariantInit overwrites without freeing, so the caller must pass a variant that holds nothing.
  // The caller then owns the string. An empty text still gives a real BSTR, so null can only mean
  // that memory ran out.
  VariantInit(out);
  out->vt = VT_BSTR;
  out->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return out->bstrVal ? S_OK : E_OUTOFMEMORY;
}

// Declared ahead because the two classes need each other: a collection creates the items, and an
// item reports its edits to its collection. put_Value calls into Collection and is therefore
// defined after it.
class Collection;

// A package or a component: its properties and the collection whose change it is.
class CatalogObject : public Object<ICatalogObject, IID_KXICatalogObject> {
 public:
  // The item gets its own copy of the properties, so edits stay in it until its collection saves.
  CatalogObject(Collection* owner, Properties properties, bool isPackage)
      : owner_(owner), properties_(std::move(properties)), isPackage_(isPackage) {}
  const Properties& properties() const { return properties_; }
  // The collection lets go of the object (a caller may still hold it).
  void Detach() { owner_ = nullptr; }

  HRESULT STDMETHODCALLTYPE get_Value(BSTR name, VARIANT* value) override {
    HRESULT hr = Call(L"get_Value", {Text(name)});
    // A property that was never set succeeds with an empty string instead of an error.
    return FAILED(hr) ? hr : PutBstr(value, Get(properties_, Text(name)));
  }
  HRESULT STDMETHODCALLTYPE put_Value(BSTR name, VARIANT value) override;
  HRESULT STDMETHODCALLTYPE get_Key(VARIANT* key) override {
    HRESULT hr = Call(L"get_Key");
    // A package is known by its ID and a component by its CLSID; get_Name chooses between Name and
    // ProgID in the same way.
    return FAILED(hr) ? hr : PutBstr(key, Get(properties_, isPackage_ ? L"ID" : L"CLSID"));
  }
  HRESULT STDMETHODCALLTYPE get_Name(VARIANT* name) override {
    HRESULT hr = Call(L"get_Name");
    return FAILED(hr) ? hr : PutBstr(name, Get(properties_, isPackage_ ? L"Name" : L"ProgID"));
  }
  HRESULT STDMETHODCALLTYPE IsPropertyReadOnly(BSTR, VARIANT_BOOL* answer) override {
    return Answer(answer, VARIANT_FALSE);
  }
  HRESULT STDMETHODCALLTYPE get_Valid(VARIANT_BOOL* answer) override { return Answer(answer, VARIANT_TRUE); }
  HRESULT STDMETHODCALLTYPE IsPropertyWriteOnly(BSTR, VARIANT_BOOL* answer) override {
    return Answer(answer, VARIANT_FALSE);
  }

 private:
  // This is a plain pointer without a reference, because the collection already holds one on the
  // item and two would keep each other alive. The collection must therefore call Detach before it
  // lets go.
  Collection* owner_;  // the collection that holds the object, null once it let go
  Properties properties_;
  bool isPackage_;
};

// The Packages collection (empty package key) or the components of one package.
class Collection : public Object<ICatalogCollection, IID_KXICatalogCollection> {
 public:
  explicit Collection(std::wstring packageKey) : packageKey_(std::move(packageKey)) {}
  // Callers may keep items longer than the collection, so Clear detaches each one before the
  // collection disappears.
  ~Collection() override { Clear(); }
  void Changed() { changed_ = true; }
  bool IsPackages() const { return packageKey_.empty(); }
  const std::wstring& packageKey() const { return packageKey_; }

  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Item(LONG index, IDispatch** item) override {
    HRESULT hr = Call(L"get_Item", {std::to_wstring(index)});
    if (FAILED(hr)) return hr;
    if (!item) return E_POINTER;
    // Indexes start at 0: with three items 0 to 2 are valid and 3 is refused.
    if (index < 0 || index >= static_cast<LONG>(items_.size())) return E_INVALIDARG;
    *item = items_[index];
    // The caller gets a reference of its own; the collection keeps the one it has.
    items_[index]->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
    HRESULT hr = Call(L"get_Count");
    if (FAILED(hr)) return hr;
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(items_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Remove(LONG index) override {
    HRESULT hr = Call(L"Remove", {std::to_wstring(index)});
    if (FAILED(hr)) return hr;
    if (index < 0 || index >= static_cast<LONG>(items_.size())) return E_INVALIDARG;
    // Detached first, so that a later put_Value on an item the caller still holds does not reach
    // this collection.
    items_[index]->Detach();
    items_[index]->Release();
    // Later items move down by one, so a caller removing several by index should go from the end
    // to the start. The file changes only with SaveChanges.
    items_.erase(items_.begin() + index);
    changed_ = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Add(IDispatch** item) override {
    HRESULT hr = Call(L"Add");
    if (FAILED(hr)) return hr;
    if (!item) return E_POINTER;
    Properties properties;
    // A new package has its key at once, before it is saved, so the caller can read it and ask for
    // the package's components. A new component starts with no properties.
    if (IsPackages()) Put(&properties, L"ID", NewKey());
    // The reference from creation belongs to the collection; the AddRef below adds the caller's.
    auto* object = new CatalogObject(this, properties, IsPackages());
    items_.push_back(object);
    object->AddRef();
    *item = object;
    changed_ = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Populate() override {
    HRESULT hr = Call(L"Populate");
    if (FAILED(hr)) return hr;
    // Populating throws away edits that were not saved and detaches items handed out earlier. It
    // comes after the scripted status, so a call that is made to fail leaves the items as they
    // were.
    Clear();
    // If the package of a components collection is not in the store, the collection ends up empty
    // and the call still succeeds.
    std::vector<Package> packages = LoadStore();
    if (IsPackages()) {
      for (const Package& package : packages) items_.push_back(new CatalogObject(this, package.properties, true));
    } else if (Package* package = FindPackage(packages, packageKey_.c_str())) {
      for (const Properties& component : package->components)
        items_.push_back(new CatalogObject(this, component, false));
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SaveChanges(LONG* changes) override {
    HRESULT hr = Call(L"SaveChanges");
    if (FAILED(hr)) return hr;
    // This tells whether anything changed, 1 or 0, and not how many items did. With nothing
    // changed the file is not written.
    if (changes) *changes = changed_ ? 1 : 0;
    if (!changed_) return S_OK;
    std::vector<Package> packages = LoadStore();
    if (IsPackages()) {
      // The new store consists of this collection's items only. A package in the file but not
      // among them is dropped with its components, so a collection must be populated before it is
      // changed and saved.
      std::vector<Package> saved;
      for (CatalogObject* item : items_) {
        Package package;
        package.properties = item->properties();
        // A packages collection does not hold components, so they are taken over from the file. A
        // package that was just added has no entry there and starts with none.
        if (Package* stored = FindPackage(packages, Get(package.properties, L"ID").c_str()))
          package.components = stored->components;
        saved.push_back(package);
      }
      packages = saved;
    } else if (Package* package = FindPackage(packages, packageKey_.c_str())) {
      package->components.clear();
      // The package's whole component list is replaced by the items, again only from what this
      // collection holds.
      for (CatalogObject* item : items_) package->components.push_back(item->properties());
    } else {
      // The package has gone from the store since this collection was made; the changes stay
      // marked as unsaved.
      return E_INVALIDARG;
    }
    changed_ = false;
    return SaveStore(packages) ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE GetCollection(BSTR name, VARIANT key, IDispatch** collection) override;
  HRESULT STDMETHODCALLTYPE get_Name(VARIANT* name) override {
    return PutBstr(name, IsPackages() ? L"Packages" : L"ComponentsInPackage");
  }
  HRESULT STDMETHODCALLTYPE get_AddEnabled(VARIANT_BOOL* answer) override { return Answer(answer, VARIANT_TRUE); }
  HRESULT STDMETHODCALLTYPE get_RemoveEnabled(VARIANT_BOOL* answer) override { return Answer(answer, VARIANT_TRUE); }
  HRESULT STDMETHODCALLTYPE GetUtilInterface(IDispatch** util) override;
  HRESULT STDMETHODCALLTYPE get_DataStoreMajorVersion(LONG* version) override { return Answer(version, 1); }
  HRESULT STDMETHODCALLTYPE get_DataStoreMinorVersion(LONG* version) override { return Answer(version, 0); }
  HRESULT STDMETHODCALLTYPE PopulateByKey(SAFEARRAY*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE PopulateByQuery(BSTR, LONG) override { return E_NOTIMPL; }

 private:
  // Shared by Populate and the destructor; it also resets the change mark, since the items the
  // mark spoke of are gone.
  void Clear() {
    for (CatalogObject* item : items_) {
      item->Detach();
      item->Release();
    }
    items_.clear();
    changed_ = false;
  }
  std::wstring packageKey_;
  std::vector<CatalogObject*> items_;
  bool changed_ = false;
};

HRESULT STDMETHODCALLTYPE CatalogObject::put_Value(BSTR name, VARIANT value) {
  VARIANT text;
  VariantInit(&text);
  // The value is turned into text first so that the log can show it whatever its type; with
  // VARIANT_ALPHABOOL a boolean reads as a word instead of a number. A value that can't be
  // converted is logged as "?".
  HRESULT hr = VariantChangeType(&text, &value, VARIANT_ALPHABOOL, VT_BSTR);
  std::wstring written = SUCCEEDED(hr) ? Text(text.bstrVal) : L"?";
  VariantClear(&text);
  // Logged before the type is checked, so a refused value still leaves a line. A scripted status
  // takes precedence over both type errors.
  HRESULT scripted = Call(L"put_Value", {std::wstring(Text(name)) + L"=" + written});
  if (FAILED(scripted)) return scripted;
  if (FAILED(hr)) return hr;
  // Only string variants reach the catalog: another type would be a caller's mistake.
  if (value.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
  Put(&properties_, Text(name), written);
  // An item that was removed or replaced by Populate has no owner: it still takes the value, but
  // no collection will save it.
  if (owner_) owner_->Changed();
  return S_OK;
}

// The MTS component utility of one package's components.
class ComponentUtil : public Object<IComponentUtil, IID_KXIComponentUtil> {
 public:
  // Keeps a copy of the key and not the collection, so the utility can outlive the collection it
  // came from.
  explicit ComponentUtil(std::wstring packageKey) : packageKey_(std::move(packageKey)) {}
  HRESULT STDMETHODCALLTYPE InstallComponent(BSTR dll, BSTR typeLibrary, BSTR proxyStub) override {
    HRESULT hr = Call(L"InstallComponent", {Text(dll), Text(typeLibrary), Text(proxyStub)});
    // The components go straight into the file. A components collection populated earlier does not
    // show them until it is populated again. The proxy/stub path is only logged.
    return FAILED(hr) ? hr : InstallInto(packageKey_.c_str(), Text(dll), Text(typeLibrary));
  }
  HRESULT STDMETHODCALLTYPE ImportComponent(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ImportComponentByName(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCLSIDs(BSTR, BSTR, SAFEARRAY**) override { return E_NOTIMPL; }

 private:
  std::wstring packageKey_;
};

// The MTS package utility of the Packages collection.
class PackageUtil : public Object<IPackageUtil, IID_KXIPackageUtil> {
 public:
  HRESULT STDMETHODCALLTYPE InstallPackage(BSTR, BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ExportPackage(BSTR id, BSTR file, LONG options) override {
    HRESULT hr = Call(L"ExportPackage", {Text(id), Text(file), std::to_wstring(options)});
    return FAILED(hr) ? hr : ExportInto(L"ExportPackage", Text(id), Text(file), options);
  }
  HRESULT STDMETHODCALLTYPE ShutdownPackage(BSTR) override { return E_NOTIMPL; }
};

HRESULT STDMETHODCALLTYPE Collection::GetCollection(BSTR name, VARIANT key, IDispatch** collection) {
  VARIANT text;
  VariantInit(&text);
  // A key that can't be turned into text becomes an empty one, which is refused below.
  std::wstring keyText = SUCCEEDED(VariantChangeType(&text, &key, 0, VT_BSTR)) ? Text(text.bstrVal) : L"";
  VariantClear(&text);
  HRESULT hr = Call(L"GetCollection", {Text(name), keyText});
  if (FAILED(hr)) return hr;
  if (!collection) return E_POINTER;
  // An empty key has to be refused, because a collection with one would act as the Packages
  // collection. Whether the package exists is not checked here: an unknown key gives a collection
  // that Populate leaves empty.
  if (!IsPackages() || wcscmp(Text(name), L"ComponentsInPackage") != 0 || keyText.empty()) return E_INVALIDARG;
  *collection = new Collection(keyText);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Collection::GetUtilInterface(IDispatch** util) {
  HRESULT hr = Call(L"GetUtilInterface");
  if (FAILED(hr)) return hr;
  if (!util) return E_POINTER;
  // The Packages collection gives the export utility, and a components collection the one that
  // installs into its package.
  if (IsPackages()) *util = new PackageUtil();
  else *util = new ComponentUtil(packageKey_);
  return S_OK;
}

// The MTS catalog.
class Catalog : public Object<ICatalog, IID_KXMtsICatalog> {
 public:
  HRESULT STDMETHODCALLTYPE GetCollection(BSTR name, IDispatch** collection) override {
    HRESULT hr = Call(L"GetCollection", {Text(name)});
    if (FAILED(hr)) return hr;
    if (!collection) return E_POINTER;
    // Packages is the only collection available here, and it comes back empty until Populate is
    // called; components are reached through it.
    if (wcscmp(Text(name), L"Packages") != 0) return E_INVALIDARG;
    *collection = new Collection(std::wstring());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Connect(BSTR computer, IDispatch** root) override {
    // The computer name is only logged: whatever it is, the root returned is a Packages collection
    // over the same store file.
    HRESULT hr = Call(L"Connect", {Text(computer)});
    if (FAILED(hr)) return hr;
    if (!root) return E_POINTER;
    *root = new Collection(std::wstring());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_MajorVersion(LONG* version) override { return Answer(version, 2); }
  HRESULT STDMETHODCALLTYPE get_MinorVersion(LONG* version) override { return Answer(version, 0); }
};

// The COM+ catalog: its component installation and application export.
class AdminCatalog : public Object<ICOMAdminCatalog, IID_KXComPlusICOMAdminCatalog> {
 public:
  // Collections are not offered by this catalog; a caller edits packages through the MTS one and
  // comes here to install and export. Both work on the same file.
  HRESULT STDMETHODCALLTYPE GetCollection(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Connect(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_MajorVersion(LONG* version) override { return Answer(version, 1); }
  HRESULT STDMETHODCALLTYPE get_MinorVersion(LONG* version) override { return Answer(version, 0); }
  HRESULT STDMETHODCALLTYPE GetCollectionByQuery(BSTR, SAFEARRAY**, IDispatch**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ImportComponent(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InstallComponent(BSTR application, BSTR dll, BSTR typeLibrary, BSTR proxyStub) override {
    HRESULT hr = Call(L"InstallComponent", {Text(application), Text(dll), Text(typeLibrary), Text(proxyStub)});
    // The application may be given by ID or by name, as FindPackage tries both.
    return FAILED(hr) ? hr : InstallInto(Text(application), Text(dll), Text(typeLibrary));
  }
  HRESULT STDMETHODCALLTYPE ShutdownApplication(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ExportApplication(BSTR application, BSTR file, LONG options) override {
    HRESULT hr = Call(L"ExportApplication", {Text(application), Text(file), std::to_wstring(options)});
    return FAILED(hr) ? hr : ExportInto(L"ExportApplication", Text(application), Text(file), options);
  }
  HRESULT STDMETHODCALLTYPE InstallApplication(BSTR, BSTR, LONG, BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE StopRouter() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RefreshRouter() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE StartRouter() override { return E_NOTIMPL; }
  // This and the other unimplemented methods need a body because the class could not be created
  // while one of the interface's methods stayed abstract.
  HRESULT STDMETHODCALLTYPE Reserved1() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved2() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InstallMultipleComponents(BSTR, SAFEARRAY**, SAFEARRAY**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMultipleComponentsInfo(BSTR, SAFEARRAY**, SAFEARRAY**, SAFEARRAY**, SAFEARRAY**,
                                                      SAFEARRAY**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE RefreshComponents() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE BackupREGDB(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RestoreREGDB(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryApplicationFile(BSTR, BSTR*, BSTR*, VARIANT_BOOL*, VARIANT_BOOL*,
                                                 SAFEARRAY**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE StartApplication(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ServiceCheck(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InstallMultipleEventClasses(BSTR, SAFEARRAY**, SAFEARRAY**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InstallEventClass(BSTR, BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetEventClassesForIID(BSTR, SAFEARRAY**, SAFEARRAY**, SAFEARRAY**) override {
    return E_NOTIMPL;
  }
};

// The class factory of one of the two catalogs.
class Factory : public IClassFactory {
 public:
  explicit Factory(bool comPlus) : comPlus_(comPlus) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The factories are static objects, so the counts are fixed and nothing is ever deleted;
  // QueryInterface can therefore hand out the pointer without counting.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // Creation passes through Call like a method, so a script can make a catalog appear
    // unavailable. Nothing has been allocated at this point.
    HRESULT hr = Call(comPlus_ ? L"CreateCOMAdminCatalog" : L"CreateCatalog");
    if (FAILED(hr)) return hr;
    // The cast gives both branches a common type, as the two catalog classes are not related by
    // themselves.
    IDispatch* object = comPlus_ ? static_cast<IDispatch*>(new AdminCatalog()) : new Catalog();
    hr = object->QueryInterface(iid, out);
    // Gives up the reference from creation. After a successful QueryInterface the caller's is the
    // only one left; after a failed one the object is deleted here.
    object->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  bool comPlus_;
};

Factory g_mtsFactory(false);
Factory g_comPlusFactory(true);

std::wstring ClassKey(const CLSID& clsid) {
  wchar_t text[40];
  StringFromGUID2(clsid, text, 40);
  return std::wstring(L"CLSID\\") + text;
}

HRESULT RegisterClass(const CLSID& clsid) {
  wchar_t path[MAX_PATH];
  // g_module makes this the path of the DLL; a null module would give the path of the program that
  // loaded it.
  DWORD length = GetModuleFileNameW(g_module, path, MAX_PATH);
  // A length equal to the buffer size means that the path was cut, and a cut path must not be
  // registered.
  if (length == 0 || length >= MAX_PATH) return E_FAIL;
  HKEY key = nullptr;
  std::wstring name = ClassKey(clsid) + L"\\InprocServer32";
  LONG status = RegCreateKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
  // The size is in bytes and includes the terminator: a path of 20 characters is written as 42
  // bytes.
  status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), (length + 1) * sizeof(wchar_t));
  // With "Both" the objects are created directly in the caller's apartment, whichever kind it is.
  static const wchar_t kModel[] = L"Both";
  if (status == ERROR_SUCCESS)
    status = RegSetValueExW(key, L"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(kModel), sizeof(kModel));
  RegCloseKey(key);
  return HRESULT_FROM_WIN32(status);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  // Stored at load time because RegisterClass needs the handle later to find the DLL's own path.
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The class id alone decides which factory answers, and the factory decides which catalog is
  // made; one DLL can so stand behind both ids.
  if (IsEqualCLSID(clsid, CLSID_KXMtsCatalog)) return g_mtsFactory.QueryInterface(iid, out);
  if (IsEqualCLSID(clsid, CLSID_KXComPlusCatalog)) return g_comPlusFactory.QueryInterface(iid, out);
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT WINAPI DllCanUnloadNow() { return g_objects == 0 ? S_OK : S_FALSE; }

// Registers the module as both catalogs.
extern "C" HRESULT WINAPI DllRegisterServer() {
  HRESULT hr = RegisterClass(CLSID_KXMtsCatalog);
  return FAILED(hr) ? hr : RegisterClass(CLSID_KXComPlusCatalog);
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
  // Deletes the class key with everything below it. Both deletions run before either result is
  // looked at, so one class that was not registered does not keep the other from being removed;
  // the answer is then S_FALSE.
  LONG mts = RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey(CLSID_KXMtsCatalog).c_str());
  LONG comPlus = RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey(CLSID_KXComPlusCatalog).c_str());
  return mts == ERROR_SUCCESS && comPlus == ERROR_SUCCESS ? S_OK : S_FALSE;
}

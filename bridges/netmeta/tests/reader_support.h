// What kxnetmeta's assembly-entry tests share: a stand-in target (IKX_Target, IKX_DNTarget)
// with its register, the export, the sample assemblies (mcs-built, bin/netmeta), a dump of an
// entry's types as lines and a folder of a test's own.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kxnetmeta/kxnetmeta.h"
#include "kxsupport/temp.h"

namespace readertest {

inline HMODULE Library() {
  static HMODULE module = LoadLibraryW(L"kxnetmeta.dll");
  return module;
}

inline KX_CreateDNTargetDNAEntryFn CreateEntry() {
  return reinterpret_cast<KX_CreateDNTargetDNAEntryFn>(
      reinterpret_cast<void*>(GetProcAddress(Library(), "KX_CreateDNTargetDNAEntry")));
}

template <class T>
struct Ref {
  T* p = nullptr;
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  T** out() { return &p; }
  void** vout() { return reinterpret_cast<void**>(&p); }
};

inline std::wstring Text(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars)) || !chars) return std::wstring();
  return chars;
}

inline IKcString* NewString(const std::wstring& text) {
  IKcString* out = nullptr;
  KcStringCreate(text.c_str(), &out);
  return out;
}

// A target: its IDE context (an object of its own) and its register of entries. Without
// `isTarget` it does not answer IKX_Target.
class Target final : public IKX_Target, public IKX_DNTarget {
 public:
  explicit Target(bool isTarget = true) : isTarget_(isTarget) {}
  ~Target() {
    if (entries_) entries_->Release();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_DNTarget)) *object = static_cast<IKX_DNTarget*>(this);
    else if (isTarget_ && IsEqualIID(iid, IID_IKX_Target)) *object = static_cast<IKX_Target*>(this);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override { return --references_; }  // lives on the test's stack
  STDMETHODIMP GetContext(IUnknown** context) override {
    *context = static_cast<IKX_DNTarget*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP GetDNAEntries(IKcObjectList** entries) override {
    if (!entries_) KcObjectListCreate(&entries_);
    *entries = entries_;
    entries_->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetDNAEntries(IKcObjectList* entries) override {
    entries->AddRef();
    if (entries_) entries_->Release();
    entries_ = entries;
    ++sets_;
    return S_OK;
  }
  int Registered() {
    int count = 0;
    if (entries_) entries_->GetCount(&count);
    return count;
  }
  int sets_ = 0;

 private:
  bool isTarget_;
  ULONG references_ = 1;
  IKcObjectList* entries_ = nullptr;
};

inline HRESULT Entry(Target& target, const std::wstring& file, IKX_DNTargetDNAEntry** entry) {
  IKcString* name = NewString(L"Sample");
  IKcString* path = NewString(file);
  const HRESULT hr = CreateEntry()(static_cast<IKX_DNTarget*>(&target), name, path, entry);
  name->Release();
  path->Release();
  return hr;
}

// The members of an enumerator, each with a reference.
template <class T>
inline std::vector<T*> Walk(IEnumUnknown* walk) {
  std::vector<T*> members;
  IUnknown* member = nullptr;
  ULONG fetched = 0;
  while (walk && walk->Next(1, &member, &fetched) == S_OK && fetched == 1) members.push_back(static_cast<T*>(member));
  return members;
}

inline std::wstring Property(IUnknown* object, const wchar_t* name) {
  Ref<IKX_PropertySet> set;
  if (FAILED(object->QueryInterface(IID_IKX_PropertySet, set.vout()))) return L"<no set>";
  Ref<IKcString> key, value;
  *key.out() = NewString(name);
  if (FAILED(set->GetPropertyAsString(key.p, value.out()))) return L"<none>";
  return Text(value.p);
}

// An entry's types as lines: "type QUALIFIED<TAB>NAME<TAB>LIBRARY[<TAB>Enum|Struct]", and two
// blanks deeper "method SIGNATURE", "var NAME", "enum NAME=VALUE" and the nested types.
inline void DumpType(IMT_TypeQuery* type, int depth, std::wstring* out) {
  const std::wstring indent(2 * depth, L' ');
  Ref<IKcString> qualified, name, library;
  type->GetQualifiedName(qualified.out());
  type->GetName(name.out());
  type->GetLibraryName(library.out());
  std::wstring kind;
  if (Property(type, L"Enum") == L"Enum") kind = L"\tEnum";
  if (Property(type, L"Struct") == L"Struct") kind = L"\tStruct";
  *out += indent + L"type " + Text(qualified.p) + L"\t" + Text(name.p) + L"\t" + Text(library.p) + kind + L"\n";
  Ref<IEnumUnknown> methods, variables, nested;
  type->GetMethods(IID_IMT_MethodQuery, methods.out());
  for (IMT_MethodQuery* method : Walk<IMT_MethodQuery>(methods.p)) {
    Ref<IKcString> signature;
    method->GetDisplaySignature(signature.out());
    *out += indent + L"  method " + Text(signature.p) + L"\n";
    method->Release();
  }
  type->GetVariables(IID_IMT_VariableQuery, variables.out());
  for (IMT_VariableQuery* variable : Walk<IMT_VariableQuery>(variables.p)) {
    Ref<IKcString> text;
    variable->GetName(text.out());
    *out += indent + L"  var " + Text(text.p) + L"\n";
    variable->Release();
  }
  int32_t count = 0;
  if (SUCCEEDED(type->GetNumEnumElements(&count)) && count > 0) {
    std::vector<MT_EnumElement> elements(count);
    type->GetEnumerations(count, elements.data());
    for (const MT_EnumElement& element : elements)
      *out += indent + L"  enum " + Text(element.name) + L"=" + std::to_wstring(element.value) + L"\n";
  }
  if (SUCCEEDED(type->GetNestedTypes(IID_IMT_TypeQuery, nested.out())))
    for (IMT_TypeQuery* inner : Walk<IMT_TypeQuery>(nested.p)) {
      DumpType(inner, depth + 1, out);
      inner->Release();
    }
}

inline std::vector<IMT_TypeQuery*> Types(IKX_DNTargetDNAEntry* entry) {
  Ref<IEnumUnknown> walk;
  if (FAILED(entry->Enumerate(1, walk.out()))) return {};
  return Walk<IMT_TypeQuery>(walk.p);
}

inline std::wstring Dump(IKX_DNTargetDNAEntry* entry) {
  std::wstring out;
  for (IMT_TypeQuery* type : Types(entry)) {
    DumpType(type, 0, &out);
    type->Release();
  }
  return out;
}

// The block of one top-level type in a dump (its line up to the next top-level type).
inline std::wstring Block(const std::wstring& dump, const std::wstring& qualified) {
  const size_t at = dump.find(L"type " + qualified + L"\t");
  if (at == std::wstring::npos) return std::wstring();
  const size_t end = dump.find(L"\ntype ", at);
  return dump.substr(at, end == std::wstring::npos ? std::wstring::npos : end + 1 - at);
}

inline std::wstring Sample(const wchar_t* name) { return std::wstring(L"" KX_NETMETA_SAMPLES) + L"\\" + name; }

inline std::vector<char> Bytes(const std::wstring& path) {
  const std::string bytes = kxsupport::ReadFileBytes(path);
  return std::vector<char>(bytes.begin(), bytes.end());
}

inline void Write(const std::wstring& path, const void* data, size_t size) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  fwrite(data, 1, size, file);
  fclose(file);
}

// A folder of its own in the temporary folder, emptied of what a test put there.
class Folder {
 public:
  explicit Folder(const wchar_t* name) : path_(kxsupport::FreshTempPath(L"netmeta", name)) {
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~Folder() {
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) RemoveDirectoryW(folder->c_str());
    RemoveDirectoryW(path_.c_str());
  }
  std::wstring File(const std::wstring& name) {
    files_.push_back(path_ + L"\\" + name);
    return files_.back();
  }
  std::wstring Sub(const std::wstring& name) {
    folders_.push_back(path_ + L"\\" + name);
    CreateDirectoryW(folders_.back().c_str(), nullptr);
    return folders_.back();
  }
  std::wstring Copy(const std::wstring& from, const std::wstring& name) {
    const std::wstring to = File(name);
    CopyFileW(from.c_str(), to.c_str(), FALSE);
    return to;
  }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
  std::vector<std::wstring> files_, folders_;
};

}  // namespace readertest

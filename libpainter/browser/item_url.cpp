// Item URLs and path kinds.
#include "item_url.h"

#include <cwchar>

#include "sourcecontrol/library_module.h"

// Reads, edits, formats and classifies item locations. URL bags are never changed in place: an
// edit goes into an editable bag, which is then frozen into the result handed out. A family does
// the costly part once, in its constructor, and its Make then builds one bag per child from the
// strings it holds. Path kinds work on plain text and ask the file system as a late resort.
std::optional<std::wstring> UB_UrlValue(IKX_PropertySet* url, const wchar_t* key) {
  if (!url || !key) return std::nullopt;
  IKcString* name = nullptr;
  IKcString* value = nullptr;
  std::optional<std::wstring> text;
  const wchar_t* chars = nullptr;
  if (SUCCEEDED(KcStringCreate(key, &name)) && SUCCEEDED(url->GetPropertyAsString(name, &value)) && value &&
      SUCCEEDED(value->GetText(&chars)))
    text = chars ? chars : L"";
  if (value) value->Release();
  if (name) name->Release();
  return text;
}

HRESULT UB_UrlEdit(IKX_PropertySet* url,
                   std::initializer_list<std::pair<const wchar_t*, std::optional<std::wstring>>> changes,
                   IKX_PropertySet** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  IKX_PropertySet* editable = nullptr;
  HRESULT result = url ? KcPropBagEdit(url, &editable) : KcPropertyBagCreate(&editable);
  if (FAILED(result)) return result;
  for (const auto& change : changes) {
    IKcString* name = nullptr;
    result = KcStringCreate(change.first, &name);
    if (FAILED(result)) break;
    // The result is ignored because the key may well be absent. Deleting first serves both kinds
    // of change: a removal ends here, a set goes on to add the new value.
    editable->DeleteProperty(name);
    if (change.second) {
      IKcString* value = nullptr;
      result = KcStringCreate(change.second->c_str(), &value);
      if (SUCCEEDED(result)) result = editable->SetPropertyAsString(name, value);
      if (value) value->Release();
    }
    name->Release();
    if (FAILED(result)) break;
  }
  // The edited copy is this call's own: frozen as it is.
  if (SUCCEEDED(result)) result = KcPropBagFreezeOwned(editable, out);
  editable->Release();
  return result;
}

// A constructor cannot return a failure, so it stays in m_status and Make reports it. Strings
// already held are released by the destructor in that case too.
UB_UrlFamily::UB_UrlFamily(IKX_PropertySet* url, std::initializer_list<const wchar_t*> keys) {
  for (const wchar_t* key : keys) {
    IKcString* name = nullptr;
    m_status = KcStringCreate(key, &name);
    if (FAILED(m_status)) return;
    m_keys.push_back(name);
  }
  // With no URL there is nothing to keep, and Make builds bags of just the keys.
  if (!url) return;
  // The pairs as the set hands them out (KcPropBagEdit's copy), less the keys set anew
  // (named as the set compares names).
  IEnumUnknown* names = nullptr;
  m_status = url->Enumerate(&names);
  if (FAILED(m_status) || !names) {
    if (SUCCEEDED(m_status)) m_status = E_FAIL;
    return;
  }
  IUnknown* member = nullptr;
  while (SUCCEEDED(m_status) && names->Next(1, &member, nullptr) == S_OK && member) {
    IKcString* name = nullptr;
    if (SUCCEEDED(member->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&name))) && name) {
      bool replaced = false;
      for (IKcString* key : m_keys) {
        // Starting at 1 makes a failed comparison count as a different name.
        int order = 1;
        if (SUCCEEDED(key->CompareNoCase(name, &order)) && order == 0) replaced = true;
      }
      IKcString* value = nullptr;
      if (!replaced && SUCCEEDED(url->GetPropertyAsString(name, &value)) && value) {
        m_kept.emplace_back(name, value);
        // The reference now belongs to m_kept, so the release below must not see it.
        name = nullptr;
      }
      if (name) name->Release();
    }
    member->Release();
    member = nullptr;
  }
  names->Release();
}

UB_UrlFamily::~UB_UrlFamily() {
  for (auto& [name, value] : m_kept) {
    name->Release();
    value->Release();
  }
  for (IKcString* key : m_keys) key->Release();
}

// Writes the kept pairs first and then the keys, pairing values with keys by position. A wrong
// number of values, or a null among them, gives E_INVALIDARG and no bag.
HRESULT UB_UrlFamily::Make(std::initializer_list<IKcString*> values, IKX_PropertySet** out) const {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (FAILED(m_status)) return m_status;
  if (values.size() != m_keys.size()) return E_INVALIDARG;
  IKX_PropertySet* editable = nullptr;
  HRESULT result = KcPropertyBagCreate(&editable);
  if (FAILED(result)) return result;
  for (const auto& [name, value] : m_kept)
    if (SUCCEEDED(result)) result = editable->SetPropertyAsString(name, value);
  auto key = m_keys.begin();
  for (IKcString* value : values)
    if (SUCCEEDED(result)) result = value ? editable->SetPropertyAsString(*key++, value) : E_INVALIDARG;
  if (SUCCEEDED(result)) result = KcPropBagFreezeOwned(editable, out);
  editable->Release();
  return result;
}

HRESULT UB_UrlFromText(const wchar_t* text, IKX_PropertySet** out) { return KcUrlParse(text, out); }

std::wstring UB_UrlToText(IKX_PropertySet* url) {
  IKcString* text = nullptr;
  std::wstring shown;
  const wchar_t* chars = nullptr;
  if (url && SUCCEEDED(KcUrlFormat(url, &text)) && text && SUCCEEDED(text->GetText(&chars)) && chars) shown = chars;
  if (text) text->Release();
  return shown;
}

unsigned CUB_PathObject::GetPathKind(const std::wstring& path) const {
  wchar_t noWorkspace[256] = {};
  LoadStringW(PL_LibraryModule(), 30514, noWorkspace, 256);
  // Without the string resource the English text is compared instead.
  if (!*noWorkspace) wcscpy(noWorkspace, L"(No Workspace)");
  if (!_wcsicmp(path.c_str(), noWorkspace)) return PathKindWorkspace;
  const size_t dot = path.find_last_of(L'.');
  if (dot != std::wstring::npos) {
    const std::wstring extension = path.substr(dot);
    // A substring search, so "a.kxt\sub" is still a target, while the library test below needs the
    // whole rest to match.
    if (extension.find(L".kxt") != std::wstring::npos) return PathKindTarget;
    if (!_wcsicmp(extension.c_str(), L".kxd") || !_wcsicmp(extension.c_str(), L".kxl")) return PathKindLibrary;
    if (extension.find(L".kxw") != std::wstring::npos) return PathKindWorkspace;
  }
  // "C:" leaves ":" and "C:\" leaves ":\", both drives; "C:\dir" leaves ":\dir" and goes to the
  // file system.
  const size_t colon = path.find_last_of(L':');
  if (colon != std::wstring::npos) {
    const std::wstring rest = path.substr(colon);
    if (rest == L":" || rest == L":\\") return PathKindDrive;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // On failure the attributes are INVALID_FILE_ATTRIBUTES, which has every bit set, so an
    // unreadable path tests as a folder.
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKindFolder : PathKindFile;
  }
  // Counts the backslashes after the leading two: "\\server\share" has one and is a drive,
  // "\\server\share\dir" has two and is a folder.
  if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
    size_t more = 0;
    for (size_t i = 2; i < path.size(); ++i)
      if (path[i] == L'\\') ++more;
    if (more <= 1) return PathKindDrive;  // \\server, \\server\ and \\server\share
  }
  return PathKindFolder;
}

// Exceptions must not cross the C boundary, so they become the folder kind, which is also the
// answer for a null path.
extern "C" unsigned WINAPI UB_GetPathKind(const wchar_t* path) {
  try {
    return CUB_PathObject().GetPathKind(path ? path : L"");
  } catch (...) {
    return PathKindFolder;
  }
}

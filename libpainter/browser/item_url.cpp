// Item URLs and path kinds.
#include "item_url.h"

#include <cwchar>

#include "sourcecontrol/library_module.h"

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
  if (!*noWorkspace) wcscpy(noWorkspace, L"(No Workspace)");
  if (!_wcsicmp(path.c_str(), noWorkspace)) return PathKindWorkspace;
  const size_t dot = path.find_last_of(L'.');
  if (dot != std::wstring::npos) {
    const std::wstring extension = path.substr(dot);
    if (extension.find(L".kxt") != std::wstring::npos) return PathKindTarget;
    if (!_wcsicmp(extension.c_str(), L".kxd") || !_wcsicmp(extension.c_str(), L".kxl")) return PathKindLibrary;
    if (extension.find(L".kxw") != std::wstring::npos) return PathKindWorkspace;
  }
  const size_t colon = path.find_last_of(L':');
  if (colon != std::wstring::npos) {
    const std::wstring rest = path.substr(colon);
    if (rest == L":" || rest == L":\\") return PathKindDrive;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKindFolder : PathKindFile;
  }
  if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
    size_t more = 0;
    for (size_t i = 2; i < path.size(); ++i)
      if (path[i] == L'\\') ++more;
    if (more <= 1) return PathKindDrive;  // \\server, \\server\ and \\server\share
  }
  return PathKindFolder;
}

extern "C" unsigned WINAPI UB_GetPathKind(const wchar_t* path) {
  try {
    return CUB_PathObject().GetPathKind(path ? path : L"");
  } catch (...) {
    return PathKindFolder;
  }
}

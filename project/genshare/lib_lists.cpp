// Library lists of generator projects: shown one item a line, and made absolute against or
// relative to the current target's folder; the folder used when there is no target.
#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

#include "kxgenshare/kxgenshare.h"

namespace {

std::vector<std::wstring> Items(const wchar_t* list) {
  std::vector<std::wstring> items;
  const std::wstring text = list ? list : L"";
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(L';', at);
    if (end == std::wstring::npos) end = text.size();
    items.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return items;
}

bool Blank(const std::wstring& text) {
  for (wchar_t c : text)
    if (!iswspace(c)) return false;
  return true;
}

HRESULT Answer(const std::wstring& text, KXIString** out) {
  if (!out) return KX_GEN_FAIL;
  *out = nullptr;
  return CreateKXIString(text.c_str(), out);
}

// The current target's folder, empty without a target.
std::wstring TargetFolder() {
  wchar_t target[MAX_PATH] = L"";
  if (GetTargetFullName(SyGetIdeContext(), target, MAX_PATH) != 1) return std::wstring();
  const std::wstring path = target;
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

HRESULT ConvertList(const wchar_t* list, KXIString** out, bool absolute) {
  const std::wstring folder = TargetFolder();
  std::wstring joined;
  bool first = true;
  for (std::wstring item : Items(list)) {
    if (!first) joined += L';';
    first = false;
    if (Blank(item) || folder.empty()) {
      joined += item;
      continue;
    }
    const wchar_t* converted = absolute ? GENTOR_GetAbsoluteName(item.data(), folder.c_str())
                                        : GENTOR_GetRelativeName(item.data(), folder.c_str());
    joined += converted ? converted : item.c_str();
  }
  return Answer(joined, out);
}

}  // namespace

KXGSAPI HRESULT ConvertListSemitoCRLF(const wchar_t* list, KXIString** out) {
  std::vector<std::wstring> kept;
  for (const std::wstring& item : Items(list))
    if (!item.empty()) kept.push_back(item);
  std::wstring text;
  for (size_t i = 0; i < kept.size(); ++i) text += kept[i] + (i + 1 < kept.size() ? L";\r\n" : L"");
  return Answer(text, out);
}

KXGSAPI int GetTilvarReferenceDirectory(SyIdeContext* context, wchar_t* buffer, int size) {
  if (!buffer || size <= 0 || !context || !context->services) return 0;
  ISyWorkspace* workspace = nullptr;
  if (FAILED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) || !workspace)
    return 0;
  IKcString* path = nullptr;
  const wchar_t* text = nullptr;
  int filled = 0;
  if (SUCCEEDED(workspace->GetWorkspacePath(&path)) && path && SUCCEEDED(path->GetText(&text)) && text) {
    std::wstring folder = text;
    const size_t slash = folder.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
    if (!folder.empty() && folder.size() < static_cast<size_t>(size)) {
      wcscpy(buffer, folder.c_str());
      filled = 1;
    }
  }
  if (path) path->Release();
  workspace->Release();
  return filled;
}

KXGSAPI HRESULT LibListToAbsolutePath(const wchar_t* list, KXIString** out) { return ConvertList(list, out, true); }

KXGSAPI HRESULT LibListToRelativePath(const wchar_t* list, KXIString** out) { return ConvertList(list, out, false); }

#include "propertymodel/report/web_lists.h"

#include <cwchar>

#include "kxcommon/kc_object_enum.h"
#include "kxcommon/kc_string.h"
#include "kxsystem.h"

namespace {

// The longest element read back; longer stored texts are cut to it.
constexpr int kElementRoom = 4096;
// A list is read up to this many elements, so that a damaged key cannot hold the reader.
constexpr int kMostElements = 100000;

HRESULT EnumOf(GvWebList list, IEnumUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::vector<IUnknown*> items;
  try {
    for (const std::wstring& element : pgvReadWebList(list)) {
      IKcString* text = nullptr;
      if (FAILED(KcStringCreate(element.c_str(), &text)) || !text) continue;
      items.push_back(text);
    }
  } catch (...) {
    for (IUnknown* item : items) item->Release();
    return E_OUTOFMEMORY;
  }
  return KcObjectEnum::Hand(std::move(items), out);
}

}  // namespace

const wchar_t* pgvWebListKey(GvWebList list) {
  switch (list) {
    case GV_WEB_SCRIPT_FILES:
      return L"Gridvale\\JavaScriptFiles";
    case GV_WEB_RESOURCE_BASES:
      return L"Gridvale\\ResourceBaseURLs";
    case GV_WEB_PUBLISH_PATHS:
      return L"Gridvale\\WebPublishPaths";
  }
  return L"Gridvale\\JavaScriptFiles";
}

std::vector<std::wstring> pgvReadWebList(GvWebList list) {
  std::vector<std::wstring> elements;
  try {
    std::vector<wchar_t> buffer(kElementRoom + 1);
    for (int i = 0; i < kMostElements; ++i) {
      buffer[0] = L'\0';
      const int length = SyRegGetString(SyGetIdeContext(), pgvWebListKey(list), std::to_wstring(i).c_str(), nullptr,
                                        buffer.data(), static_cast<int>(buffer.size()));
      if (length < 1) break;
      elements.emplace_back(buffer.data(), static_cast<size_t>(length));
    }
  } catch (...) {
  }
  return elements;
}

std::wstring pgvWebListForm(GvWebList list, const wchar_t* text) {
  if (!text) return std::wstring();
  std::wstring form(text);
  if (list == GV_WEB_SCRIPT_FILES && form.find(L"//") == std::wstring::npos) {
    const size_t slash = form.find_last_of(L"\\/");
    if (slash != std::wstring::npos) form.erase(0, slash + 1);
  }
  return form;
}

bool pgvWebListHolds(GvWebList list, const wchar_t* text) {
  const std::wstring form = pgvWebListForm(list, text);
  for (const std::wstring& element : pgvReadWebList(list))
    if (lstrcmpiW(element.c_str(), form.c_str()) == 0) return true;
  return false;
}

HRESULT pgvAddToWebList(GvWebList list, const wchar_t* text) {
  if (!text || !*text) return E_FAIL;
  try {
    const std::wstring form = pgvWebListForm(list, text);
    if (form.empty()) return E_FAIL;
    const std::vector<std::wstring> elements = pgvReadWebList(list);
    for (const std::wstring& element : elements)
      if (lstrcmpiW(element.c_str(), form.c_str()) == 0) return S_OK;
    // The next free value: the elements are read up to the first missing one.
    const std::wstring name = std::to_wstring(elements.size());
    return SyRegSetValue(SyGetIdeContext(), pgvWebListKey(list), name.c_str(), form.c_str()) ? S_OK : E_FAIL;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT pgvEnumScriptFileNames(IEnumUnknown** out) { return EnumOf(GV_WEB_SCRIPT_FILES, out); }
HRESULT pgvEnumResourceBases(IEnumUnknown** out) { return EnumOf(GV_WEB_RESOURCE_BASES, out); }
HRESULT pgvEnumPublishPaths(IEnumUnknown** out) { return EnumOf(GV_WEB_PUBLISH_PATHS, out); }
HRESULT pgvAddScriptFileName(const wchar_t* text) { return pgvAddToWebList(GV_WEB_SCRIPT_FILES, text); }
HRESULT pgvAddResourceBase(const wchar_t* text) { return pgvAddToWebList(GV_WEB_RESOURCE_BASES, text); }
HRESULT pgvAddPublishPath(const wchar_t* text) { return pgvAddToWebList(GV_WEB_PUBLISH_PATHS, text); }

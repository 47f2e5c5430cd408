// --painteritem: kxlibrary's browser items as the source-control engine sees them, through
// IKX_LibraryPainterItem.
#include "item_ops.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxsourcecontrol.h"

namespace {

std::wstring TextOf(HRESULT result, IKcString* text) {
  const wchar_t* chars = nullptr;
  std::wstring shown = L"-";
  if (SUCCEEDED(result) && text && SUCCEEDED(text->GetText(&chars)) && chars && *chars) shown = chars;
  if (text) text->Release();
  return shown;
}

}  // namespace

void PainterItemOperation(GitSvnHost& host) {
  std::vector<size_t> indexes;
  while (host.moreArguments()) indexes.push_back(wcstoul(host.take(L"INDEX").c_str(), nullptr, 10));
  if (indexes.empty()) indexes.push_back(static_cast<size_t>(-1));
  for (size_t index : indexes) {
    IUnknown* item = GitSvnItem(index);
    if (!item) {
      fwprintf(stderr, L"kxdevhost: no item %d\n", static_cast<int>(index));
      exit(2);
    }
    IKX_LibraryPainterItem* painter = nullptr;
    if (FAILED(item->QueryInterface(IID_IKX_LibraryPainterItem, reinterpret_cast<void**>(&painter))) || !painter) {
      host.line(L"none");
      continue;
    }
    int entry = -1;
    painter->IsLibraryEntry(&entry);
    IKcString* path = nullptr;
    IKcString* name = nullptr;
    const HRESULT pathResult = painter->GetItemPath(&path);
    const HRESULT nameResult = painter->GetEntryName(&name);
    host.line(std::to_wstring(entry) + L" " + TextOf(pathResult, path) + L" " + TextOf(nameResult, name));
    painter->Release();
  }
}

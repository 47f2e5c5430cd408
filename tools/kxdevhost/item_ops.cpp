// --painteritem: kxlibrary's browser items as the source-control engine sees them, through
// IKX_LibraryPainterItem; --itemprop: their named properties.
#include "item_ops.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxlibrary/kxbrowser.h"
#include "kxlibrary/kxsourcecontrol.h"

namespace {

// Prints what browser items answer through the library painter interface and through their named
// properties. Both operations get an item from GitSvnItem, with an index of -1 for the last one,
// query the interface they need and send their results to the host's line callback. TextOf takes
// over the caller's reference and releases it even after a failed call, so a string must not be
// used once it has been passed in. An item that cannot be found ends the program with exit code 2.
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
  // The list is filled with the "last item" index, so the loop below needs no separate case for a
  // call without arguments.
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
    // Stays -1 in the printed line if the call writes nothing.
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

namespace {

std::wstring Hex(HRESULT value) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08x", static_cast<unsigned>(value));
  return text;
}

// The URL bag's keys as "path=P target=T object=O" ("-" for a missing one).
std::wstring BagKeys(IUnknown* bag) {
  IKX_PropertySet* set = nullptr;
  if (FAILED(bag->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return L"no-bag";
  std::wstring shown;
  for (const wchar_t* key : {L"path", L"target", L"object"}) {
    IKcString* name = nullptr;
    IKcString* value = nullptr;
    // One result runs through both steps: if the key string cannot be made, the lookup is skipped
    // and TextOf turns the failure into "-".
    HRESULT result = KcStringCreate(key, &name);
    if (SUCCEEDED(result)) result = set->GetPropertyAsString(name, &value);
    if (name) name->Release();
    // A bag holding only a target T prints "path=- target=T object=-".
    shown += (shown.empty() ? L"" : L" ") + std::wstring(key) + L"=" + TextOf(result, value);
  }
  set->Release();
  return shown;
}

}  // namespace

void ItemPropertyOperation(GitSvnHost& host) {
  const std::wstring index = host.take(L"INDEX|-");
  IUnknown* item = GitSvnItem(index == L"-" ? static_cast<size_t>(-1) : wcstoul(index.c_str(), nullptr, 10));
  IKX_PropertySet* set = nullptr;
  if (!item || FAILED(item->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) {
    fwprintf(stderr, L"kxdevhost: no item %ls with properties\n", index.c_str());
    exit(2);
  }
  while (host.moreArguments()) {
    const std::wstring argument = host.take(L"NAME");
    // The first of the two marks decides, so "Title=a#b" stores the text "a#b" and "Count#5"
    // stores the number 5. Without a mark, substr(0, npos) keeps the whole word as the name.
    const size_t mark = argument.find_first_of(L"=#");
    IKcString* name = nullptr;
    if (FAILED(KcStringCreate(argument.substr(0, mark).c_str(), &name))) exit(2);
    if (mark != std::wstring::npos) {
      HRESULT result;
      if (argument[mark] == L'#') {
        result = set->SetPropertyAsLong(name, static_cast<int32_t>(wcstol(argument.c_str() + mark + 1, nullptr, 10)));
      } else {
        IKcString* value = nullptr;
        result = KcStringCreate(argument.c_str() + mark + 1, &value);
        if (SUCCEEDED(result)) result = set->SetPropertyAsString(name, value);
        if (value) value->Release();
      }
      host.line(L"set " + argument.substr(0, mark) + L" " + Hex(result));
    } else if (argument == L"URL") {
      IKcString* value = nullptr;
      const HRESULT result = set->GetPropertyAsString(name, &value);
      // The value arrives typed as a string object, but BagKeys asks the same object for its
      // property set interface.
      host.line(argument + L" " + Hex(result) + L" " + (SUCCEEDED(result) && value ? BagKeys(value) : L"-"));
      if (value) value->Release();
    } else {
      IKcString* value = nullptr;
      const HRESULT result = set->GetPropertyAsString(name, &value);
      const wchar_t* chars = nullptr;
      // The brackets keep an empty text, "[]", apart from a missing one, "-".
      std::wstring text = L"-";
      if (SUCCEEDED(result) && value && SUCCEEDED(value->GetText(&chars)) && chars)
        text = L"[" + std::wstring(chars) + L"]";
      if (value) value->Release();
      int32_t number = 0;
      // The number is read whether or not the text was, so one line shows how the property answers
      // both kinds of request.
      const HRESULT asLong = set->GetPropertyAsLong(name, &number);
      host.line(argument + L" " + Hex(result) + L" " + text + L" " + Hex(asLong) + L" " +
                (SUCCEEDED(asLong) ? std::to_wstring(number) : std::wstring(L"-")));
    }
    // The name object is shared by the branches above and released once per argument.
    name->Release();
  }
  set->Release();
}

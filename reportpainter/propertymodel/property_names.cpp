// The shared property-name strings and the shared strings of the module's string table.
#include "propertymodel/property_names.h"

#include "canvas/canvas_module.h"

#include <cwchar>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

namespace {

// The names are keyed by the text of their own string objects, which the table holds.
struct NameTable {
  bool made = false;
  std::map<std::wstring_view, IKcString*> names;
  // The name lists asked for, by their keys; each holds one reference on every name.
  std::map<const void*, std::vector<IKcString*>> lists;
};

NameTable& Table() {
  static NameTable table;
  return table;
}

// The module's strings read so far, by id.
struct ResourceTable {
  std::mutex guard;
  std::map<UINT, IKcString*> texts;
};

ResourceTable& Resources() {
  static ResourceTable table;
  return table;
}

}  // namespace

void pgvCreatePropertyNames() { Table().made = true; }

void pgvReleasePropertyNames() {
  NameTable& table = Table();
  for (auto& list : table.lists)
    for (IKcString* name : list.second) name->Release();
  table.lists.clear();
  for (auto& entry : table.names) entry.second->Release();
  table.names.clear();
  table.made = false;
  ResourceTable& resources = Resources();
  const std::lock_guard<std::mutex> lock(resources.guard);
  for (auto& entry : resources.texts) entry.second->Release();
  resources.texts.clear();
}

IKcString* pgvResourceText(UINT id) {
  ResourceTable& table = Resources();
  const std::lock_guard<std::mutex> lock(table.guard);
  auto at = table.texts.lower_bound(id);
  if (at != table.texts.end() && at->first == id) {
    at->second->AddRef();
    return at->second;
  }
  wchar_t buffer[2048] = L"";
  LoadStringW(kxgvd::Module(), id, buffer, 2048);
  IKcString* text = nullptr;
  if (FAILED(KcStringCreate(buffer, &text)) || !text) return nullptr;
  try {
    table.texts.emplace_hint(at, id, text);
    text->AddRef();
  } catch (...) {
  }
  return text;
}

IKcString* pgvPropertyName(const wchar_t* name) {
  NameTable& table = Table();
  const std::wstring_view key = name ? name : L"";
  IKcString* text = nullptr;
  auto at = table.names.end();
  if (table.made) {
    at = table.names.lower_bound(key);
    if (at != table.names.end() && at->first == key) {
      at->second->AddRef();
      return at->second;
    }
  }
  if (FAILED(KcStringCreate(name ? name : L"", &text)) || !text) return nullptr;
  // The key is the string's own text without its terminator (the string object's length
  // counts the terminator); the table holds a reference only on a string it keeps.
  const wchar_t* own = nullptr;
  if (table.made && SUCCEEDED(text->GetText(&own)) && own) {
    try {
      if (table.names.emplace_hint(at, std::wstring_view(own, wcslen(own)), text)->second == text) text->AddRef();
    } catch (...) {
    }
  }
  return text;
}

const std::vector<IKcString*>* pgvPropertyNameList(const void* key, void (*make)(std::vector<std::wstring>* names)) {
  NameTable& table = Table();
  if (!table.made || !make) return nullptr;
  auto at = table.lists.find(key);
  if (at != table.lists.end()) return &at->second;
  std::vector<IKcString*> list;
  try {
    std::vector<std::wstring> texts;
    make(&texts);
    list.reserve(texts.size());
    for (const std::wstring& text : texts) {
      IKcString* name = pgvPropertyName(text.c_str());
      if (!name) throw std::bad_alloc();
      list.push_back(name);
    }
    return &table.lists.emplace(key, std::move(list)).first->second;
  } catch (...) {
    for (IKcString* name : list) name->Release();
    return nullptr;
  }
}

int pgvPropertyNameCount() { return static_cast<int>(Table().names.size()); }

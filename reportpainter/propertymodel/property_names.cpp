// The shared property-name strings.
#include "propertymodel/property_names.h"

#include <map>
#include <string>
#include <string_view>

namespace {

// The names are keyed by the text of their own string objects, which the table holds.
struct NameTable {
  bool made = false;
  std::map<std::wstring_view, IKcString*> names;
};

NameTable& Table() {
  static NameTable table;
  return table;
}

}  // namespace

void pgvCreatePropertyNames() { Table().made = true; }

void pgvReleasePropertyNames() {
  NameTable& table = Table();
  for (auto& entry : table.names) entry.second->Release();
  table.names.clear();
  table.made = false;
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
  const wchar_t* own = nullptr;
  int length = 0;
  if (table.made && SUCCEEDED(text->GetText(&own)) && own && SUCCEEDED(text->GetLength(&length))) {
    try {
      table.names.emplace_hint(at, std::wstring_view(own, static_cast<size_t>(length)), text);
      text->AddRef();
    } catch (...) {
    }
  }
  return text;
}

int pgvPropertyNameCount() { return static_cast<int>(Table().names.size()); }

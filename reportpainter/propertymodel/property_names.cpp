// The shared property-name strings.
#include "propertymodel/property_names.h"

#include <map>
#include <string>

namespace {

struct NameTable {
  bool made = false;
  std::map<std::wstring, IKcString*> names;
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
  const std::wstring key = name ? name : L"";
  IKcString* text = nullptr;
  if (table.made) {
    auto found = table.names.find(key);
    if (found != table.names.end()) {
      found->second->AddRef();
      return found->second;
    }
  }
  if (FAILED(KcStringCreate(key.c_str(), &text)) || !text) return nullptr;
  if (table.made) {
    try {
      table.names.emplace(key, text);
      text->AddRef();
    } catch (...) {
    }
  }
  return text;
}

int pgvPropertyNameCount() { return static_cast<int>(Table().names.size()); }

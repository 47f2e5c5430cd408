// The shared property-name strings and the shared strings of the module's string table.
#include "propertymodel/property_names.h"

#include "canvas/canvas_module.h"

#include <algorithm>
#include <cstring>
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

// The name orders given so far, newest last.
struct OrderTable {
  std::mutex guard;
  std::vector<std::shared_ptr<const GvNameOrder>> orders;
};

OrderTable& Orders() {
  static OrderTable table;
  return table;
}

// At most this many orders are kept (a kind's types share one).
constexpr size_t kMostOrders = 32;

int CompareNoCase(const wchar_t* a, int aLength, const wchar_t* b, int bLength) {
  return CompareStringOrdinal(a, aLength, b, bLength, TRUE) - CSTR_EQUAL;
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
  {
    OrderTable& orders = Orders();
    const std::lock_guard<std::mutex> lock(orders.guard);
    orders.orders.clear();
  }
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

int GvNameOrder::Find(const wchar_t* text, int length) const {
  if (!text) return -1;
  auto at = std::lower_bound(sorted.begin(), sorted.end(), 0, [&](const Entry& entry, int) {
    return CompareNoCase(entry.text, entry.length, text, length) < 0;
  });
  if (at == sorted.end() || CompareNoCase(at->text, at->length, text, length) != 0) return -1;
  return static_cast<int>(at->position);
}

std::shared_ptr<const GvNameOrder> pgvNameOrder(IKcString* const* names, size_t count) {
  if (!names && count) return nullptr;
  NameTable& shared = Table();
  OrderTable& table = Orders();
  const std::lock_guard<std::mutex> lock(table.guard);
  // A kept order's names are the table's, alive while it is: a list of the same objects
  // is the same list.
  for (const auto& order : table.orders)
    if (order->names.size() == count && std::equal(order->names.begin(), order->names.end(), names)) return order;
  try {
    auto order = std::make_shared<GvNameOrder>();
    order->names.assign(names, names + count);
    order->sorted.reserve(count);
    bool kept = shared.made;
    for (size_t i = 0; i < count; ++i) {
      if (!names[i]) continue;
      const wchar_t* text = nullptr;
      if (FAILED(names[i]->GetText(&text)) || !text) text = L"";
      const int length = static_cast<int>(wcslen(text));
      order->sorted.push_back({text, length, static_cast<uint32_t>(i)});
      if (kept) {
        auto at = shared.names.find(std::wstring_view(text, static_cast<size_t>(length)));
        kept = at != shared.names.end() && at->second == names[i];
      }
    }
    std::stable_sort(order->sorted.begin(), order->sorted.end(),
                     [](const GvNameOrder::Entry& a, const GvNameOrder::Entry& b) {
                       return CompareNoCase(a.text, a.length, b.text, b.length) < 0;
                     });
    // Only an order of the table's names is kept: other names live only as long as the
    // type that holds them.
    if (kept) {
      if (table.orders.size() >= kMostOrders) table.orders.erase(table.orders.begin());
      table.orders.push_back(order);
    }
    return order;
  } catch (...) {
    return nullptr;
  }
}

/*
 * Turns a column's values text into an array of display and data pairs and looks texts up in
 * either direction. gvBuildValueList splits the text, stores each half through gvValueListSet,
 * indexes the finished array and caches the table on the column, so later calls return the same
 * one. The indexes point at the entries and read their keys from them, so a change to the array or
 * a text drops both. Until they are built again, gvValueListFind scans the entries instead.
 */
#include "rowdata/code_tables.h"

#include <string.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/table_prime.h"
#include "core/gob_record.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_pool.h"
#include "rowstore/table_data.h"

namespace {

constexpr size_t kPartChars = 511;
constexpr uint32_t kEditCodeTable = 0x800000u;
constexpr uint32_t kMaskCodeTable = 0x8000000u;
constexpr int kGrowBy = 51;

// The hashes get their keys through these two, straight from the entry's own text, so a text must
// not be freed or replaced while an index is still in use.
const wchar_t* dataKey(const void* entry) { return static_cast<const GVCodeEntry*>(entry)->data; }
const wchar_t* displayKey(const void* entry) { return static_cast<const GVCodeEntry*>(entry)->display; }

wchar_t* copyText(GVInstance* instance, const std::wstring& text) { return gvInstanceStrDup(instance, text.c_str()); }

void dropIndexes(GVCodeTable* table) {
  if (table->byData) KcHashDestroy(table->byData);
  if (table->byDisplay) KcHashDestroy(table->byDisplay);
  table->byData = table->byDisplay = nullptr;
}

// Both indexes over the entries; each pair gets its missing half first.
bool buildIndexes(GVInstance* instance, GVCodeTable* table) {
  dropIndexes(table);
  const uint32_t count = static_cast<uint32_t>(table->count > 0 ? table->count : 0);
  // A quarter more buckets than entries are asked for: 40 entries pass 50.
  const uint32_t buckets = gvNextTablePrime(count + count / 4);
  table->byData = KcHashCreate(buckets, &dataKey, KC_HASH_EXACT, 0, instance->pool, instance->subPool);
  table->byDisplay = KcHashCreate(buckets, &displayKey, KC_HASH_EXACT, 0, instance->pool, instance->subPool);
  if (!table->byData || !table->byDisplay) return false;
  for (int16_t i = 0; i < table->count; ++i) {
    GVCodeEntry& entry = table->entries[i];
    // An entry given as display only has no data yet and one set as data only has no display, so
    // each half is copied from the other. An entry with neither gets two empty texts. This comes
    // before the inserts because both halves serve as keys.
    if (!entry.display) entry.display = copyText(instance, entry.data ? entry.data : L"");
    if (!entry.data) entry.data = copyText(instance, entry.display ? entry.display : L"");
    if (!entry.display || !entry.data) return false;
    KcHashInsert(table->byData, &entry);
    KcHashInsert(table->byDisplay, &entry);
  }
  return true;
}

struct Part {
  std::wstring display;
  std::wstring data;
  bool tab = false;
};

// The entries of a values text.
std::vector<Part> readValues(const wchar_t* text) {
  std::vector<Part> parts;
  const wchar_t* p = text;
  if (*p == L'/') ++p;
  Part current;
  std::wstring read;
  auto add = [&](std::wstring& into, wchar_t c) {
    if (into.size() < kPartChars) into += c;
  };
  auto finish = [&] {
    if (current.tab) current.data = read;
    else current.display = read;
    parts.push_back(current);
    current = Part{};
    read.clear();
  };
  for (; *p; ++p) {
    if (*p == L'/' && p[1] == L'/') {
      add(read, L'/');
      ++p;
    } else if (*p == L'\t') {
      current.display = read;
      current.tab = true;
      read.clear();
    } else if (*p == L'/') {
      finish();
    } else {
      add(read, *p);
    }
  }
  // The last entry may lack its closing slash. The tab test keeps an entry whose data is empty,
  // while a text that ends in a slash adds no empty entry.
  if (!read.empty() || current.tab) finish();
  return parts;
}

std::wstring formatted(const wchar_t* compiled, const KcDateTime& value) {
  if (!compiled) return {};
  wchar_t text[kPartChars + 1] = {};
  KcFormatDateTime(text, static_cast<int>(kPartChars + 1), compiled, &value, 0);
  return text;
}

}  // namespace

// Doesn't touch the column's codeTable, so a caller freeing a cached table has to clear that
// pointer itself.
void gvFreeValueList(GVInstance* instance, GVCodeTable* table) {
  if (!instance || !table) return;
  dropIndexes(table);
  for (int16_t i = 0; i < table->count; ++i) {
    KcPoolFree(instance->pool, table->entries[i].display);
    KcPoolFree(instance->pool, table->entries[i].data);
  }
  KcPoolFree(instance->pool, table->entries);
  KcPoolFree(instance->pool, table);
}

GVCodeTable* gvValueListSet(GVInstance* instance, GVCodeTable* table, int index, const wchar_t* text, int dataFlag) {
  // Keeps the capacity within int16_t: the highest index accepted, 32715, grows the table to
  // 32766. An index out of range leaves the table as it was.
  if (!instance || index < 0 || index >= 0x7FFF - kGrowBy) return table;
  if (!table) {
    // No field is set after this, so an empty table depends on the block arriving zeroed.
    table = static_cast<GVCodeTable*>(gvInstanceAlloc(instance, sizeof(GVCodeTable)));
    if (!table) return nullptr;
  }
  if (index >= table->capacity) {
    const int capacity = index + kGrowBy;
    auto* grown = static_cast<GVCodeEntry*>(KcPoolRealloc(
        instance->pool, table->entries, sizeof(GVCodeEntry) * static_cast<size_t>(capacity), instance->subPool));
    if (!grown) return table;
    // Entries between the old end and `index` may never be set; zeroing makes their texts null,
    // which the lookup and buildIndexes both handle.
    memset(grown + table->capacity, 0, sizeof(GVCodeEntry) * static_cast<size_t>(capacity - table->capacity));
    table->entries = grown;
    table->capacity = static_cast<int16_t>(capacity);
    // The indexes pointed into the old block.
    dropIndexes(table);
  }
  if (index >= table->count) table->count = static_cast<int16_t>(index + 1);
  wchar_t*& slot = dataFlag ? table->entries[index].data : table->entries[index].display;
  if (slot) KcPoolFree(instance->pool, slot);
  slot = text ? gvInstanceStrDup(instance, text) : nullptr;
  // The replaced text may have been a key, so the indexes go even when the array stayed in place.
  dropIndexes(table);
  return table;
}

const GVCodeEntry* gvValueListFind(GVCodeTable* table, const wchar_t* text, int byDisplay) {
  if (!table || !text) return nullptr;
  KCHASH index = byDisplay ? table->byDisplay : table->byData;
  if (index) return static_cast<const GVCodeEntry*>(KcHashFind(index, text));
  for (int16_t i = 0; i < table->count; ++i) {
    const GVCodeEntry& entry = table->entries[i];
    // Without an index, a half that is still null is matched by its other half, the same rule
    // buildIndexes applies when it fills the entries.
    const wchar_t* key =
        byDisplay ? (entry.display ? entry.display : entry.data) : (entry.data ? entry.data : entry.display);
    if (key && wcscmp(key, text) == 0) return &entry;
  }
  return nullptr;
}

GVCodeTable* gvBuildValueList(GVInstance* instance, int column) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || column < 1 || column > data->ColumnCount()) return nullptr;
  GVColumnEntry& entry = data->columns[column];
  if (entry.codeTable) return static_cast<GVCodeTable*>(entry.codeTable);
  const GVGobRecord* control = entry.boundControl;
  // The kind must be settled before the cast below, since only this kind is read as a
  // GVColumnGobRecord.
  if (!control || control->kind != 1 || !entry.valuesText) return nullptr;
  const uint32_t style = reinterpret_cast<const GVColumnGobRecord*>(control)->editStyle;
  const uint32_t kind = style & GV_EDIT_STYLE_MASK;
  // Edit and edit-mask styles need their own flag to take a code table; the other styles take one
  // whenever there is a values text.
  if (kind == GV_EDIT_STYLE_EDIT && !(style & kEditCodeTable)) return nullptr;
  if (kind == GV_EDIT_STYLE_EDITMASK && !(style & kMaskCodeTable)) return nullptr;

  auto* table = static_cast<GVCodeTable*>(gvInstanceAlloc(instance, sizeof(GVCodeTable)));
  if (!table) return nullptr;
  int index = 0;
  for (const Part& part : readValues(entry.valuesText)) {
    table = gvValueListSet(instance, table, index, part.display.c_str(), 0);
    if (part.tab) table = gvValueListSet(instance, table, index, part.data.c_str(), 1);
    ++index;
    if (entry.type != GV_COL_DATETIME || !part.tab) continue;
    // A date at midnight is found by its date text as well as by its date-time text.
    KcDateTime value;
    if (KcDateTimeParse(&value, part.data.c_str(), KC_DT_KIND_DATETIME) != KC_DT_OK ||
        KcDateTimeCheck(&value, nullptr, KC_DT_KIND_DATETIME, 0) != KC_DT_OK)
      continue;
    if (value.hour || value.minute || value.second || value.microseconds) continue;
    // The second entry repeats the display text with the date-only form as its data. When the
    // values text already held that form, the date-time form is added instead. It takes the next
    // index, so an entry's index can run ahead of its position in the values text.
    std::wstring other = formatted(instance->dateFormat, value);
    if (other == part.data) other = formatted(instance->datetimeFormat, value);
    if (other.empty()) continue;
    table = gvValueListSet(instance, table, index, part.display.c_str(), 0);
    table = gvValueListSet(instance, table, index, other.c_str(), 1);
    ++index;
  }
  // Runs before the table is cached, so a failed build leaves the column without one and a later
  // call starts afresh.
  if (!buildIndexes(instance, table)) {
    gvFreeValueList(instance, table);
    return nullptr;
  }
  entry.codeTable = table;
  return table;
}

wchar_t* gvValueListDisplayToData(GVInstance* instance, wchar_t* text, int column) {
  if (!text) return text;
  GVCodeTable* table = gvBuildValueList(instance, column);
  // A gvValueListSet on the cached table drops its indexes; they are made again here before the
  // search.
  if (table && !table->byDisplay) buildIndexes(instance, table);
  const GVCodeEntry* entry = gvValueListFind(table, text, 1);
  if (!entry || !entry->data) return text;
  // Freed only once an entry is found, because on the other paths the caller gets this same block
  // back.
  KcPoolFree(instance->pool, text);
  if (_wcsicmp(entry->data, GV_CODE_NULL_TEXT) == 0) return nullptr;
  return gvInstanceStrDup(instance, entry->data);
}

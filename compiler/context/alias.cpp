// The alias table: class names mapped to the ancestor names used in their place, kept
// in the settings file (section "Alias": "AliasCount" and "Alias1", "Alias2", ...).
#include <windows.h>

#include <cwchar>

#include "context/cm_context.h"
#include "kxcommon/kc_profile.h"

namespace {

constexpr int kMaxAliases = 19;
constexpr int kValueCapacity = 82;  // class name, comma, alias, terminator
const wchar_t kSection[] = L"Alias";

void CopyCut(wchar_t* to, const wchar_t* from, size_t length) {
  if (length > CM_ALIAS_NAME_MAX) length = CM_ALIAS_NAME_MAX;
  wmemcpy(to, from, length);
  to[length] = 0;
}

void KeyOf(int n, wchar_t* key, int capacity) {
  _snwprintf(key, static_cast<size_t>(capacity - 1), L"Alias%d", n);
  key[capacity - 1] = 0;
}

bool EnsureTable(cm_context* context) {
  if (context->routine_kind.alias_table) return true;
  context->routine_kind.alias_table =
      KcHashCreate(kMaxAliases, nullptr, KC_HASH_NOCASE, 0, context->pool, context->perm_subpool);
  return context->routine_kind.alias_table != nullptr;
}

// Replaces the alias of a class in the table, or inserts a new entry: 1, or 0 when the
// insertion failed. Both texts are lower case and cut to 40 characters.
int Store(cm_context* context, const wchar_t* className, size_t classLength, const wchar_t* alias, size_t aliasLength) {
  wchar_t key[CM_ALIAS_NAME_MAX + 1];
  CopyCut(key, className, classLength);
  CharLowerBuffW(key, static_cast<DWORD>(wcslen(key)));
  KCHASH table = context->routine_kind.alias_table;
  if (auto* found = static_cast<cm_alias_entry*>(KcHashFind(table, key))) {
    CopyCut(found->alias, alias, aliasLength);
    CharLowerBuffW(found->alias, static_cast<DWORD>(wcslen(found->alias)));
    return 1;
  }
  auto* entry = static_cast<cm_alias_entry*>(cm_alloc(context, sizeof(cm_alias_entry), context->perm_subpool));
  if (!entry) return 0;
  wcscpy(entry->class_name, key);
  CopyCut(entry->alias, alias, aliasLength);
  CharLowerBuffW(entry->alias, static_cast<DWORD>(wcslen(entry->alias)));
  if (KcHashInsert(table, entry) != 1) {
    cm_free(context, entry);
    return 0;
  }
  return 1;
}

}  // namespace

KXCOMPILER_API int cm_read_alias_table(cm_context* context) {
  if (!context) return 0;
  try {
    if (!EnsureTable(context)) return 0;
    int count = KcProfileGetInt(kSection, L"AliasCount", 0);
    if (count > kMaxAliases) count = kMaxAliases;
    for (int n = 1; n <= count; ++n) {
      wchar_t key[16];
      KeyOf(n, key, 16);
      // The value is read into a fixed buffer: a longer one is cut, never overrun.
      wchar_t value[kValueCapacity];
      if (KcProfileGetString(kSection, key, L"", value, kValueCapacity) == 0) continue;
      CharLowerBuffW(value, static_cast<DWORD>(wcslen(value)));
      const wchar_t* comma = wcschr(value, L',');
      if (!comma || comma == value) continue;  // no comma, or no class name
      if (!Store(context, value, static_cast<size_t>(comma - value), comma + 1, wcslen(comma + 1))) return 0;
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

KXCOMPILER_API int cm_write_alias_table(cm_context* context) {
  if (!context || !context->routine_kind.alias_table) return 0;
  try {
    KCHASH table = context->routine_kind.alias_table;
    const int count = static_cast<int>(KcHashCount(table));
    if (count == 0) {
      // Entries removed since the table was read must not come back next time.
      if (KcProfileGetInt(kSection, L"AliasCount", 0) != 0) KcProfileWriteInt(kSection, L"AliasCount", 0);
      return 1;
    }
    KcProfileWriteInt(kSection, L"AliasCount", count);
    int n = 0;
    for (auto* entry = static_cast<cm_alias_entry*>(KcHashFirst(table)); entry;
         entry = static_cast<cm_alias_entry*>(KcHashNext(table))) {
      wchar_t key[16];
      KeyOf(++n, key, 16);
      wchar_t value[kValueCapacity];
      _snwprintf(value, kValueCapacity - 1, L"%s,%s", entry->class_name, entry->alias);
      value[kValueCapacity - 1] = 0;
      KcProfileWriteString(kSection, key, value);
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

KXCOMPILER_API const wchar_t* cm_find_alias(cm_context* context, const wchar_t* className, const wchar_t* defaultName) {
  if (!context || !className || !context->routine_kind.alias_table) return defaultName;
  try {
    auto* entry = static_cast<cm_alias_entry*>(KcHashFind(context->routine_kind.alias_table, className));
    if (!entry) return defaultName;
    if (defaultName && _wcsicmp(entry->alias, defaultName) == 0) return defaultName;
    return entry->alias;
  } catch (...) {
    return defaultName;
  }
}

KXCOMPILER_API int cm_add_alias_entry(cm_context* context, const wchar_t* className, const wchar_t* alias) {
  if (!context || !className || !*className || !alias) return 0;
  try {
    if (!context->routine_kind.alias_table && !cm_read_alias_table(context)) return 0;
    return Store(context, className, wcslen(className), alias, wcslen(alias));
  } catch (...) {
    return 0;
  }
}

KXCOMPILER_API int cm_remove_alias_entry(cm_context* context, const wchar_t* className) {
  if (!context || !className || !context->routine_kind.alias_table) return 0;
  try {
    KCHASH table = context->routine_kind.alias_table;
    if (!KcHashFind(table, className)) return 0;
    void* entry = KcHashRemoveCurrent(table);
    cm_free(context, entry);
    return entry ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

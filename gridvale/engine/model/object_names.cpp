// Names of report objects and of the columns and computed fields of generated
// reports.
#include "model/object_names_internal.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <wctype.h>
#include <windows.h>

#include <string>

#include "core/instance.h"
#include "expr/expr_context.h"
#include "gobs/gob_objects.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"

namespace {

// The longest name text taken in before it is cut.
constexpr size_t kMaxNameInput = 500;

wchar_t* poolCopy(KCPOOL pool, KCSUBPOOL sub, const std::wstring& text) {
  if (!pool) return nullptr;
  auto* copy = static_cast<wchar_t*>(KcPoolAlloc(pool, (text.size() + 1) * sizeof(wchar_t), sub));
  if (!copy) return nullptr;
  wmemcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

bool holds(KCHASH table, const wchar_t* name) { return table && KcHashFind(table, name) != nullptr; }

std::wstring numbered(const wchar_t* format, int number) {
  wchar_t text[32];
  swprintf(text, 32, format, number);
  return text;
}

// The suffixes of a generated name: "_t" for the text of a column, the row of an
// n-up layout.
void appendSuffixes(std::wstring& name, int textFlag, int index, int count) {
  if (textFlag) name += L"_t";
  if (count != 1 && index >= 0) name += numbered(L"_%d", index + 1);
}

// Takes a named record out of both name tables when it is registered there.
void unregister(GVInstance* instance, GVGobRecord* record) {
  if (!record->name) return;
  if (instance->nameTable && KcHashFind(instance->nameTable, record->name) == record)
    KcHashRemoveCurrent(instance->nameTable);
  GVGridvale* report = instance->report;
  if (KCHASH gobs = report ? report->GobTable() : nullptr) {
    auto* gob = static_cast<GVGob*>(KcHashFind(gobs, record->name));
    if (gob && gob->Record() == record) KcHashRemoveCurrent(gobs);
  }
}

// True when a column or an object of the instance has the name (any case).
bool taken(GVInstance* instance, const wchar_t* name) {
  if (!instance) return false;
  GVGridvale* report = instance->report;
  if (report && (!instance->nameTable || !report->GobTable())) report->RebuildNameTables();
  if (!instance->exprContext) gvExprContextInit(instance);
  KCHASH columns = instance->exprContext ? instance->exprContext->columnNames : nullptr;
  return holds(columns, name) || holds(instance->nameTable, name) || (report && holds(report->GobTable(), name));
}

// The object's name becomes `name` (a pool text): out of the tables under an old one,
// in under the new.
void rename(GVInstance* instance, GVGobRecord* object, wchar_t* name) {
  unregister(instance, object);
  if (!object->name) ++instance->namedObjectCount;
  object->name = name;
  GVGridvale* report = instance->report;
  if (GVGob* gob = report ? report->FindGob(object) : nullptr) {
    report->RegisterGobName(gob);
  } else if (instance->nameTable) {
    KcHashInsert(instance->nameTable, object);
  }
}

}  // namespace

wchar_t* gvMakeUniqueObjectName(GVInstance* instance, GVGobRecord* object, uint32_t* counter) {
  if (!instance || !instance->pool) return nullptr;
  uint32_t next = counter ? *counter : GetTickCount();
  if (!instance->nameTable && instance->report) instance->report->RebuildNameTables();
  if (!instance->exprContext) gvExprContextInit(instance);
  KCHASH columns = instance->exprContext ? instance->exprContext->columnNames : nullptr;
  wchar_t candidate[32];
  do {
    swprintf(candidate, 32, L"obj_%lu", static_cast<unsigned long>(next));
    ++next;
  } while (holds(columns, candidate) || holds(instance->nameTable, candidate));
  if (counter) *counter = next;
  wchar_t* name = gvInstanceStrDup(instance, candidate);
  if (!name || !object) return name;
  rename(instance, object, name);
  return name;
}

bool gvReportHoldsName(GVInstance* instance, const wchar_t* name) { return name && taken(instance, name); }

wchar_t* GVGridvale::UniqueObjectName(GVGobRecord* object, unsigned long counter, const wchar_t* stem) {
  constexpr size_t kFreeStemLimit = 40;  // a free stem this long at most is the name itself
  constexpr size_t kCutStem = 34;        // a longer or taken stem is cut to this many characters
  GVInstance* in = instance_;
  if (!in) return nullptr;
  GVInstance* templateInstance = in->crosstabSource != in ? in->crosstabSource : nullptr;
  auto free = [&](const std::wstring& name) {
    return !taken(in, name.c_str()) && !taken(templateInstance, name.c_str());
  };
  const bool stemmed = stem && stem[0];
  std::wstring base = stemmed ? std::wstring(stem, wcsnlen(stem, kMaxNameInput)) : std::wstring(L"obj");
  CharLowerBuffW(base.data(), static_cast<DWORD>(base.size()));
  std::wstring made = base;
  if (!stemmed || base.size() > kFreeStemLimit || !free(base)) {
    if (base.size() > kCutStem) base.resize(kCutStem);
    for (unsigned long n = counter;; ++n) {
      made = base + L"_" + std::to_wstring(n);
      if (free(made)) break;
    }
  }
  return object ? SetObjectName(object, made.c_str()) : gvInstanceStrDup(in, made.c_str());
}

wchar_t* GVGridvale::SetObjectName(GVGobRecord* object, const wchar_t* text) {
  if (!instance_ || !object || !text) return nullptr;
  wchar_t* name = gvInstanceStrDup(instance_, text);
  if (!name) return nullptr;
  CharLowerW(name);
  wchar_t* old = object->name;
  rename(instance_, object, name);
  if (old) KcPoolFree(instance_->pool, old);
  return name;
}

wchar_t* gvMakeUniqueName(KCPOOL pool, KCHASH names, KCSUBPOOL sub, const wchar_t* base, int textFlag) {
  if (!pool || !base || !*base) return nullptr;
  std::wstring stem(base, wcsnlen(base, GV_MAX_OBJECT_NAME));
  const wchar_t* format = textFlag ? L"%ls_%d_t" : L"%ls_%d";
  for (;;) {
    for (int k = 1;; ++k) {
      const int length = _scwprintf(format, stem.c_str(), k);
      if (length < 0 || length > GV_MAX_OBJECT_NAME) break;  // shorten the stem and count again
      std::wstring candidate(static_cast<size_t>(length) + 1, L'\0');
      swprintf(candidate.data(), candidate.size(), format, stem.c_str(), k);
      candidate.resize(static_cast<size_t>(length));
      if (holds(names, candidate.c_str())) continue;
      CharLowerW(candidate.data());
      return poolCopy(pool, sub, candidate);
    }
    if (stem.size() <= 1) return nullptr;
    stem.pop_back();
  }
}

wchar_t* gvSanitizeName(KCPOOL pool, KCSUBPOOL sub, const wchar_t* name) {
  if (!pool || !name) return nullptr;
  std::wstring text(name, wcsnlen(name, kMaxNameInput));
  if (text.size() > GV_MAX_OBJECT_NAME) text.resize(GV_MAX_OBJECT_NAME);
  if (text.empty()) return nullptr;
  if (!iswalpha(text[0])) text[0] = L'c';
  if (_wcsicmp(text.c_str(), L"column") == 0) text += L"_c";
  for (wchar_t& c : text)
    if (!iswalnum(c) && c != L'_' && c != L'$') c = L'_';
  if (_wcsicmp(text.c_str(), L"column") == 0 || !iswalpha(text[0]) || text.size() > GV_MAX_OBJECT_NAME) return nullptr;
  CharLowerW(text.data());
  return poolCopy(pool, sub, text);
}

wchar_t* gvMakeColumnName(KCPOOL pool, KCSUBPOOL sub, int textFlag, int index, int count, const wchar_t* name, int,
                          int number) {
  std::wstring text = name ? std::wstring(name, wcsnlen(name, kMaxNameInput)) : numbered(L"column_%4.4d", number);
  appendSuffixes(text, textFlag, index, count);
  return gvSanitizeName(pool, sub, text.c_str());
}

wchar_t* gvMakeObjectName(KCPOOL pool, KCSUBPOOL sub, int textFlag, int index, int count,
                          const GVObjectNameColumn* column, int tableCount, int, int number) {
  if (!column) return nullptr;
  std::wstring text;
  if (column->computed && !column->computedCancelled) {
    text = numbered(L"compute_%4.4d", number);
  } else if (!column->dbName || !*column->dbName) {
    text = numbered(L"column_%4.4d", number);
  } else {
    const wchar_t* dot = wcsrchr(column->dbName, L'.');
    const wchar_t* last = dot ? dot + 1 : column->dbName;
    if (tableCount > 1 && column->tableQualifier) {
      text.assign(column->tableQualifier, wcsnlen(column->tableQualifier, kMaxNameInput));
      if (!text.empty()) text += L'_';
    }
    text.append(last, wcsnlen(last, kMaxNameInput));
  }
  appendSuffixes(text, textFlag, index, count);
  return gvSanitizeName(pool, sub, text.c_str());
}

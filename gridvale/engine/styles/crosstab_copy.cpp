/*
 * Supplies the strings and attribute values that turn a template object into its copies, one per
 * column group. The naming and text functions work on strings alone, and nothing is kept between
 * calls. The attribute functions copy a value record with gvExprCopy, then bring its expression
 * text into line, because a typed value holds both a parsed tree and the text it came from. Names
 * are compared without regard to case throughout.
 */
#include "styles/crosstab_copy.h"

#include <wctype.h>

#include <cwchar>
#include <set>

#include "core/gob_record.h"
#include "core/instance.h"
#include "expr/expr_node.h"
#include "expr/tree_helpers.h"
#include "kxcommon/kc_pool.h"
#include "rowstore/table_data.h"
#include "styles/crosstab_names.h"
#include "styles/report_styles.h"

namespace {

// Decides where a name ends in an expression text. Digits, "_", "$" and "#" belong to it, so
// renaming "sales" leaves "sales_1" alone.
bool nameChar(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$' || c == L'#'; }

bool sameName(const std::wstring& a, const wchar_t* b) { return b && _wcsicmp(a.c_str(), b) == 0; }

// The typed value codes (34-43, 247, 299, 350, 357, 359).
bool valueCode(uint16_t code) {
  return (code >= 34 && code <= 43) || code == 247 || code == 299 || code == 350 || code == 357 || code == 359;
}

// The codes whose constant gvCrosstabCloneAttribute reads through value.text.
bool textCode(uint16_t code) {
  return code == 37 || code == 38 || code == 43 || code == 350 || code == 357 || code == 359;
}

// Constants a copy shares with its template: integers and texts (36-38, 43).
bool sharedConstant(uint16_t code) { return (code >= 36 && code <= 38) || code == 43; }

// Columns count from 1 here, so 0 and anything past ColumnCount() give null, as does an instance
// without row data.
const wchar_t* tableColumnName(GVInstance* instance, int column) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || column < 1 || column > data->ColumnCount()) return nullptr;
  return data->columns[column].name;
}

// Context for a renaming copy. Apply hands back a pointer into `to`, so the Rename has to outlive
// the gvExprCopy call that uses it.
struct Rename {
  std::wstring from, to;
  static const wchar_t* Apply(void* context, const wchar_t* name) {
    auto* r = static_cast<Rename*>(context);
    return sameName(r->from, name) ? r->to.c_str() : nullptr;
  }
};

// The new text is allocated before the old one is freed: when the allocation fails, the value
// keeps its old text.
void replaceText(GVInstance* instance, GVExprValue* value, const std::wstring& text) {
  wchar_t* copy = gvInstanceStrDup(instance, text.c_str());
  if (!copy) return;
  if (value->text) KcPoolFree(instance->pool, value->text);
  value->text = copy;
}

}  // namespace

bool gvCrosstabCopyableKind(uint16_t kind) {
  // The first test relies on the numbering of the kinds: any kind numbered up to GV_GOB_TEXT
  // counts as copyable.
  return kind <= GV_GOB_TEXT || kind == GV_GOB_GRAPH || kind == GV_GOB_REPORT || kind == GV_GOB_BUTTON;
}

std::wstring gvCrosstabGroupColumnName(const std::wstring& name, int number, int group) {
  std::wstring made = name + L"_" + std::to_wstring(group);
  // With a 390-character limit, a 389-character name in group 1 would reach 391, so column 3
  // becomes "column_3_1".
  if (made.size() > kGVCrosstabNameLimit) made = L"column_" + std::to_wstring(number) + L"_" + std::to_wstring(group);
  return made;
}

std::vector<std::wstring> gvCrosstabRebuiltColumnNames(const std::vector<std::wstring>& templateNames, int rowColumns,
                                                       int valueCount, int resultColumns) {
  std::vector<std::wstring> names;
  // Counts that do not fit the template names give an empty list, which also keeps the indexing
  // below in range.
  if (rowColumns < 0 || valueCount < 1 || static_cast<size_t>(rowColumns + valueCount) > templateNames.size())
    return names;
  std::set<std::wstring> taken;
  auto lowered = [](std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
  };
  // Every template name is reserved up front, so a generated name cannot take one that belongs to
  // a later column.
  for (const std::wstring& name : templateNames) taken.insert(lowered(name));
  for (int m = 1; m <= resultColumns; ++m) {
    if (m <= rowColumns + valueCount) {
      names.push_back(templateNames[static_cast<size_t>(m - 1)]);
      continue;
    }
    // With 1 row column and 2 values, columns 2 and 3 are group 0. Column 5 gives group (5 - 1 -
    // 1) / 2 = 1 and first = 2 + 3 % 2 = 3, the second value's template column.
    const int group = (m - rowColumns - 1) / valueCount;
    const int first = rowColumns + 1 + (m - rowColumns - 1) % valueCount;
    std::wstring name = gvCrosstabGroupColumnName(templateNames[static_cast<size_t>(first - 1)], first, group);
    for (int n = group; taken.count(lowered(name)); ++n) {
      // If "sales_1" is taken in group 1, "sales_1_1" is tried, then "sales_1_2". Cutting 12
      // characters below the limit leaves room for "_" and the longest int.
      std::wstring numbered = name.substr(0, kGVCrosstabNameLimit - 12) + L"_" + std::to_wstring(n);
      if (!taken.count(lowered(numbered))) {
        name = numbered;
        break;
      }
    }
    taken.insert(lowered(name));
    names.push_back(name);
  }
  return names;
}

// A placeholder runs from "@" to the next space, which stays: "Sales @city total" with "Paris"
// gives "Sales Paris total". The inserted text is not scanned again, so an "@" inside it is kept.
std::wstring GVCrosstabGV::ExpandPlaceholders(const std::wstring& text, const std::wstring& templateText) {
  std::wstring out;
  for (size_t i = 0; i < templateText.size();) {
    if (templateText[i] != L'@') {
      out += templateText[i++];
      continue;
    }
    out += text;
    while (i < templateText.size() && templateText[i] != L' ') ++i;
  }
  return out;
}

std::wstring gvCrosstabExpandSubtotal(const std::wstring& expression, const std::wstring& header) {
  const size_t at = expression.find(L'@');
  if (at == std::wstring::npos) return expression;
  size_t end = at;
  while (end < expression.size() && expression[end] != L'"') end += expression[end] == L'~' ? 2 : 1;
  // A tilde as the last character steps two places and passes the end, so the position is brought
  // back.
  if (end > expression.size()) end = expression.size();
  return expression.substr(0, at) + gvCrosstabEscape(header) + expression.substr(end);
}

std::wstring gvCrosstabRenameInText(const std::wstring& expression, const std::wstring& from, const std::wstring& to) {
  if (from.empty()) return expression;
  std::wstring out;
  wchar_t quote = 0;
  for (size_t i = 0; i < expression.size();) {
    const wchar_t c = expression[i];
    if (quote) {
      out += c;
      // The character after a tilde is copied untested, so an escaped quote does not end the
      // quoted text.
      if (c == L'~' && i + 1 < expression.size()) out += expression[++i];
      else if (c == quote) quote = 0;
      ++i;
    } else if (c == L'"' || c == L'\'') {
      quote = c;
      out += expression[i++];
    } else if (nameChar(c)) {
      size_t end = i;
      while (end < expression.size() && nameChar(expression[end])) ++end;
      const std::wstring word = expression.substr(i, end - i);
      // Only a whole word is compared, never part of one.
      out += sameName(from, word.c_str()) ? to : word;
      i = end;
    } else {
      out += expression[i++];
    }
  }
  return out;
}

GVExprNode* gvCrosstabCloneAttribute(GVInstance* instance, const GVExprNode* value, const wchar_t* text) {
  if (!instance || !value) return nullptr;
  GVExprNode* copy = gvExprCopy(instance, value, nullptr);
  if (!copy || !text || !valueCode(copy->code)) return copy;
  auto* v = reinterpret_cast<GVExprValue*>(copy);
  if (v->text && std::wcschr(v->text, L'@')) replaceText(instance, v, GVCrosstabGV::ExpandPlaceholders(text, v->text));
  // A constant text shows its value: that is expanded too.
  if (textCode(copy->code) && !v->tree && v->value.text.constant && std::wcschr(v->value.text.constant, L'@')) {
    // The cached text may be the very same buffer as the constant. It is then freed once and both
    // pointers take the new text; a separate cached text is freed and left as it is.
    const bool same = v->value.text.cached == v->value.text.constant;
    wchar_t* expanded =
        gvInstanceStrDup(instance, GVCrosstabGV::ExpandPlaceholders(text, v->value.text.constant).c_str());
    if (expanded) {
      if (!same && v->value.text.cached) KcPoolFree(instance->pool, v->value.text.cached);
      KcPoolFree(instance->pool, v->value.text.constant);
      v->value.text.constant = expanded;
      if (same) v->value.text.cached = expanded;
    }
  }
  return copy;
}

// The result is either a new record or `templateValue` itself, so a caller must not assume it owns
// a fresh copy.
GVExprNode* gvCrosstabTranslateExpression(GVInstance* instance, GVGobRecord* copy, GVExprNode* templateValue,
                                          const GVGobRecord* templateObject, const GVExprNode* source, bool rename) {
  const auto* s = source && valueCode(source->code) ? reinterpret_cast<const GVExprValue*>(source) : nullptr;
  if (s && s->tree && s->text) {
    if (!rename || !copy || !templateObject) return gvExprCopy(instance, source, nullptr);
    if (templateObject->kind == GV_GOB_COLUMN && copy->kind == GV_GOB_COLUMN) {
      // References to the template's column go to the copy's column.
      const auto* from = reinterpret_cast<const GVColumnGobRecord*>(templateObject);
      const auto* to = reinterpret_cast<const GVColumnGobRecord*>(copy);
      // The template's column numbers belong to the table of the kept source when there is one, so
      // its names are looked up there.
      GVInstance* templateInstance = instance->crosstabSource ? instance->crosstabSource : instance;
      const wchar_t* fromName = tableColumnName(templateInstance, from->columnNumber);
      const wchar_t* toName = tableColumnName(instance, to->columnNumber);
      GVExprNode* made = gvExprCopy(instance, source, nullptr);
      if (!made || !fromName || !toName) return made;
      GVExprCollector collector{instance, instance->pool, instance->subPool,
                                KcListCreate(instance->pool, instance->subPool)};
      if (collector.list) {
        gvExprCollectColumnRefs(&collector, reinterpret_cast<GVExprValue*>(made)->tree);
        for (void* item = KcListFirst(collector.list); item; item = KcListNext(collector.list)) {
          auto* ref = static_cast<GVExprColumnRef*>(item);
          // References are matched by column name, not number.
          if (ref->column != to->columnNumber && sameName(fromName, tableColumnName(templateInstance, ref->column))) {
            ref->column = static_cast<uint16_t>(to->columnNumber);
            ref->columnObject = copy;
          }
        }
        KcListDestroy(collector.list);
      }
      auto* v = reinterpret_cast<GVExprValue*>(made);
      // The tree now points at the new column; the text must name it too, or the two would
      // disagree.
      replaceText(instance, v, gvCrosstabRenameInText(v->text, fromName, toName));
      return made;
    }
    // Name references to the template object name the copy.
    Rename names{templateObject->name ? templateObject->name : L"", copy->name ? copy->name : L""};
    if (names.from.empty() || names.to.empty()) return gvExprCopy(instance, source, nullptr);
    const GVExprRenamer renamer{&Rename::Apply, &names};
    GVExprNode* made = gvExprCopy(instance, source, &renamer);
    if (made) {
      auto* v = reinterpret_cast<GVExprValue*>(made);
      replaceText(instance, v, gvCrosstabRenameInText(v->text, names.from, names.to));
    }
    return made;
  }
  if (templateValue && valueCode(templateValue->code) && sharedConstant(templateValue->code)) {
    auto* t = reinterpret_cast<GVExprValue*>(templateValue);
    // Only a plain constant is marked; one with an expression tree is returned unmarked.
    if (!t->tree) t->shared = 1;
  }
  return templateValue;
}

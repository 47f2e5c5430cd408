// The describe context's answer builders and escaping.
#include "expr/describe_context.h"

#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <string>

#include "core/instance.h"
#include "core/text.h"
#include "expr/expr_node.h"
#include "expr/report_queries.h"
#include "expr/syntax_writer.h"
#include "rowstore/table_data.h"

namespace {

// Builds the text answer of a describe request in the context's growing buffer and prepares the
// texts that go into it. The append functions share the answer, its capacity and its length: each
// new answer is set off by a line feed, while names within an attribute list are set off by tabs.
// They return 0 on failure, and the buffer may then hold part of an answer. The answer uses the
// sub pool of the instance asked, whereas the separate helper texts use the context's own.
KCSUBPOOL answerSub(const GVDescribeContext* context) {
  return context->instanceAsked ? context->instanceAsked->subPool : nullptr;
}

int appendText(GVDescribeContext* context, const wchar_t* text) {
  return gvBufAppendText(context->pool, answerSub(context), &context->answer, &context->capacity, &context->length,
                         text);
}

int appendChar(GVDescribeContext* context, wchar_t c) {
  return gvBufAppendChar(context->pool, answerSub(context), &context->answer, &context->capacity, &context->length, c);
}

// The line feed that separates answers.
int separate(GVDescribeContext* context) { return context->answer ? appendChar(context, L'\n') : 1; }

// Only these codes are passed to gvAttrKeptText; a value of another code is answered with "?".
bool hasKeptText(uint16_t code) {
  return (code >= GV_EXPR_VALUE_BOOLEAN && code <= GV_EXPR_VALUE_STRING_CURSOR) || code == GV_EXPR_LIST ||
         code == GV_EXPR_VALUE_DECIMAL || code == GV_EXPR_VALUE_PAINT || code == GV_EXPR_VALUE_RICHTEXT ||
         code == GV_EXPR_VALUE_RICHTEXTFILE;
}

// Tabs and line feeds separate names and answers, and a bare "?" stands for no value, so texts
// holding them are quoted. A quote mark matters only in first place: a"b stays as it is.
bool needsQuotes(const wchar_t* text) {
  if (text[0] == L'"') return true;
  for (const wchar_t* p = text; *p; ++p)
    if (*p == L'?' || *p == L'!' || *p == L'\t' || *p == L'\n') return true;
  return false;
}

}  // namespace

// --- answer builders --------------------------------------------------------------------

int gvDescribeAppend(GVDescribeContext* context, const wchar_t* text) {
  if (!context || !context->pool) return 0;
  // Decided by whether an answer buffer exists: "yes" followed by "12" gives the two on separate
  // lines, with no line feed before the first.
  if (!separate(context)) return 0;
  return appendText(context, text ? text : L"");
}

int gvDescribeAppendLong(GVDescribeContext* context, long value) {
  // The longest value, -2147483648, takes 11 characters and the final zero, so 16 is enough.
  wchar_t digits[16];
  *gvPutDecimal(digits, value) = 0;
  return gvDescribeAppend(context, digits);
}

int gvDescribeAppendBoolean(GVDescribeContext* context, int flag) {
  return gvDescribeAppend(context, flag ? L"yes" : L"no");
}

// Adds to the current answer without a line feed. The context must not be null.
int gvDescribeAppendChar(GVDescribeContext* context, wchar_t character) { return appendChar(context, character); }

int gvDescribeAppendValue(GVDescribeContext* context, const GVExprNode* value, const wchar_t* text) {
  // The fallback text counts only when there is no value node at all; a node without kept text
  // gives "?" whatever the fallback says.
  if (!value) return gvDescribeAppend(context, text && text[0] ? text : L"?");
  if (!hasKeptText(value->code)) return gvDescribeAppend(context, L"?");
  const wchar_t* kept = gvAttrKeptText(value);
  if (!kept) return gvDescribeAppend(context, L"?");
  if (!needsQuotes(kept)) return gvDescribeAppend(context, kept);
  std::wstring quoted;
  quoted.reserve(wcslen(kept) + 8);
  quoted += L'"';
  for (const wchar_t* p = kept; *p; ++p) {
    // A quote mark inside gets a tilde before it, so "ab with its leading mark becomes "~"ab".
    if (*p == L'"') quoted += L'~';
    quoted += *p;
  }
  quoted += L'"';
  return gvDescribeAppend(context, quoted.c_str());
}

int gvDescribeAttributeNames(GVDescribeContext* context, const GVKeywordEntry* table, int count, int first,
                             const wchar_t* prefix) {
  if (!context || !table) return 0;
  // A nonzero first starts a new answer line; zero continues the current one. Names Color and
  // Font, then Border with first at 0, give color, font and border on one line with tabs between.
  if (first && !separate(context)) return 0;
  bool atStart = first != 0;
  std::wstring name;
  for (int i = 0; i < count; ++i) {
    if (!table[i].listed) continue;
    // Under a prefix this name is replaced by a full path, and the prefix is not added to it.
    if (prefix && _wcsicmp(table[i].name, L"treenodeiconname") == 0) {
      name = L"Tree.Leaf.TreeNodeIconName";
    } else {
      name = prefix ? prefix : L"";
      name += table[i].name;
    }
    gvLowerInPlace(name);
    if (!atStart && !appendChar(context, L'\t')) return 0;
    if (!appendText(context, name.c_str())) return 0;
    atStart = false;
  }
  // A first list without a listed name still opens its answer line.
  if (first && !context->answer) return appendText(context, L"");
  return 1;
}

// --- text helpers -------------------------------------------------------------------------

wchar_t* gvDescribeEscape(GVDescribeContext* context, const wchar_t* text) {
  if (!context) return nullptr;
  return gvEscapeSyntaxText(context->pool, context->sub, text);
}

// Rewrites the values so that each entry has both parts and ends in a slash: Red TAB 1/Blue
// becomes Red TAB 1/Blue TAB Blue/.
wchar_t* gvDescribeColumnValuesText(GVDescribeContext* context, int column) {
  GVTableData* data = context && context->instance ? context->instance->rowData : nullptr;
  if (!data || column < 1 || column > data->ColumnCount()) return nullptr;
  const wchar_t* values = data->columns[column].valuesText;
  if (!values || !values[0]) return nullptr;
  // The values text holds entries "display TAB data" separated by "/", "//" standing
  // for a "/" inside a value; an entry without a TAB is its display value alone.
  std::wstring out;
  std::wstring display, dataText;
  bool sawTab = false, any = false;
  auto doubled = [](const std::wstring& text) {
    std::wstring result;
    for (wchar_t c : text) {
      result += c;
      if (c == L'/') result += L'/';
    }
    return result;
  };
  auto flush = [&]() {
    // Skips empty entries, such as the one after a closing slash; an entry holding just a tab is
    // kept.
    if (display.empty() && dataText.empty() && !sawTab) return;
    const std::wstring& dataPart = sawTab ? dataText : display;
    out += doubled(display);
    out += L'\t';
    out += doubled(dataPart);
    out += L'/';
    any = true;
    display.clear();
    dataText.clear();
    sawTab = false;
  };
  const wchar_t* p = values;
  if (*p == L'/' && p[1] != L'/') ++p;
  for (; *p; ++p) {
    // Pairs are tested before single slashes, from left to right: a///b is the entry a/ followed
    // by the entry b.
    if (*p == L'/' && p[1] == L'/') {
      (sawTab ? dataText : display) += L'/';
      ++p;
    } else if (*p == L'/') {
      flush();
    } else if (*p == L'\t' && !sawTab) {
      // Only the first tab divides an entry; later ones belong to the data part.
      sawTab = true;
    } else {
      (sawTab ? dataText : display) += *p;
    }
  }
  flush();
  if (!any) return nullptr;
  return KcPoolStrDup(context->pool, out.c_str(), context->sub);
}

wchar_t* gvDescribeMakeObjectName(GVDescribeContext* context, GVGobRecord* object) {
  GVInstance* instance = context ? context->instance : nullptr;
  if (!instance) return nullptr;
  // Zero means not yet seeded. The seed stays in the context and is passed by address, so later
  // calls go on from its current value.
  if (context->nameSeed == 0) context->nameSeed = GetTickCount();
  return gvQueryMakeObjectName(instance, object, &context->nameSeed);
}

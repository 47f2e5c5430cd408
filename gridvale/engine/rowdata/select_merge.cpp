// Merging query-mode criteria and sort texts into a retrieve statement: plain SQL,
// or the engine's own select form, which begins with "KXSELECT(" and holds TABLE(,
// COLUMN(, COMPUTE(, WHERE(, GROUP(, HAVING(, ORDER( and ARG( groups.
#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include <initializer_list>
#include <string>

#include "rowdata/select_merge.h"
#include "core/text.h"

namespace {

constexpr size_t npos = std::wstring::npos;

wchar_t* poolCopy(KCPOOL pool, KCSUBPOOL sub, const std::wstring& text) {
  if (!pool) return nullptr;
  auto* copy = static_cast<wchar_t*>(KcPoolAlloc(pool, (text.size() + 1) * sizeof(wchar_t), sub));
  if (!copy) return nullptr;
  wmemcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

bool isEmpty(const wchar_t* text) { return !text || !*text; }

bool startsWithNoCase(const wchar_t* text, const wchar_t* prefix) {
  return _wcsnicmp(text, prefix, wcslen(prefix)) == 0;
}

// The first `needle` in `text` from `from` on, compared without case; npos when absent.
size_t findNoCase(const std::wstring& text, const wchar_t* needle, size_t from = 0) {
  const size_t length = wcslen(needle);
  for (size_t i = from; i + length <= text.size(); ++i)
    if (_wcsnicmp(text.c_str() + i, needle, length) == 0) return i;
  return npos;
}

// The last `needle` in `text`, compared without case; npos when absent.
size_t findLastNoCase(const std::wstring& text, const wchar_t* needle) {
  const size_t length = wcslen(needle);
  if (text.size() < length) return npos;
  for (size_t i = text.size() - length + 1; i-- > 0;)
    if (_wcsnicmp(text.c_str() + i, needle, length) == 0) return i;
  return npos;
}

bool isKxSelect(const wchar_t* statement) { return startsWithNoCase(statement, L"KXSELECT("); }

bool isWordChar(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$' || c == L'#' || c == L'@'; }

// The length of `keyword` matched at `text[i]` (any case; a blank in the keyword
// matches a run of white space) when a word ends there, else 0.
size_t matchKeyword(const wchar_t* text, size_t i, const wchar_t* keyword) {
  size_t j = i;
  for (const wchar_t* k = keyword; *k; ++k) {
    if (*k == L' ') {
      if (!iswspace(text[j])) return 0;
      while (iswspace(text[j])) ++j;
      continue;
    }
    if (towlower(text[j]) != towlower(*k)) return 0;
    ++j;
  }
  return isWordChar(text[j]) ? 0 : j - i;
}

// The first of several clauses from `from` on: its position, or npos.
size_t firstClause(const wchar_t* text, size_t from, std::initializer_list<const wchar_t*> keywords) {
  size_t best = npos;
  for (const wchar_t* keyword : keywords) {
    const int32_t at = gvSqlFindClause(text, keyword, static_cast<int32_t>(from), nullptr);
    if (at >= 0 && static_cast<size_t>(at) < best) best = static_cast<size_t>(at);
  }
  return best;
}

// Where the clauses after the FROM list of a plain select begin, or npos.
size_t clausesAfterFrom(const wchar_t* statement) {
  int32_t length = 0;
  const int32_t from = gvSqlFindClause(statement, L"from", 0, &length);
  return firstClause(statement, from >= 0 ? static_cast<size_t>(from + length) : 0,
                     {L"group by", L"having", L"union", L"intersect", L"except", L"order by", L"for update",
                      L"for read only", L"limit"});
}

// Joins head, inserted text and rest with single blanks.
std::wstring joined(const std::wstring& head, const std::wstring& inserted, const std::wstring& rest) {
  std::wstring out = gvTrimSpaceRight(head);
  out += inserted;
  const std::wstring tail = gvTrimSpace(rest);
  if (!tail.empty()) {
    out += L' ';
    out += tail;
  }
  return out;
}

std::wstring mergePlainCriteria(const wchar_t* statement, const wchar_t* criteria) {
  const std::wstring text(statement);
  int32_t length = 0;
  const int32_t where = gvSqlFindClause(statement, L"where", 0, &length);
  if (where >= 0) {
    // The condition goes in brackets: "a or b" and the criteria must not read as
    // "a or (b and criteria)".
    const size_t start = static_cast<size_t>(where + length);
    size_t at = npos;
    for (const wchar_t* keyword : {L"group by", L"having", L"order by"}) {
      const int32_t found = gvSqlFindClause(statement, keyword, static_cast<int32_t>(start), nullptr);
      if (found >= 0) {
        at = static_cast<size_t>(found);
        break;
      }
    }
    if (at == npos) at = text.size();
    const std::wstring condition = gvTrimSpace(text.substr(start, at - start));
    std::wstring inserted = condition.empty() ? L" " : L" (" + condition + L") and ";
    inserted += criteria;
    return joined(text.substr(0, start), inserted, text.substr(at));
  }
  size_t at = clausesAfterFrom(statement);
  if (at == npos) at = text.size();
  return joined(text.substr(0, at), std::wstring(L" where ") + criteria, text.substr(at));
}

std::wstring mergeKxSelectSort(const wchar_t* statement, const wchar_t* sort) {
  const std::wstring text(statement);
  const size_t order = findNoCase(text, L"ORDER(");
  if (order != npos) {
    // The ORDER( groups give way to the new ones; what follows them stays.
    size_t after = order;
    while (after < text.size() && startsWithNoCase(text.c_str() + after, L"ORDER(")) {
      const wchar_t* end = gvSkipParenGroup(text.c_str() + after);
      if (!end) {
        after = text.size();
        break;
      }
      after = static_cast<size_t>(end - text.c_str());
      while (after < text.size() && iswspace(text[after])) ++after;
    }
    return text.substr(0, order) + sort + text.substr(after);
  }
  // Inside the form: before its ARG( groups, else before its closing bracket.
  size_t at = findNoCase(text, L"ARG(");
  if (at == npos) {
    at = text.find_last_of(L')');
    if (at == npos) at = text.size();
  }
  return text.substr(0, at) + L" " + sort + L" " + text.substr(at);
}

}  // namespace

wchar_t* gvStrReplaceChar(KCPOOL pool, const wchar_t* text, wchar_t character, const wchar_t* replacement) {
  if (!pool || !text) return nullptr;
  if (!wcschr(text, character) || character == L'\0') return poolCopy(pool, 0, text);
  std::wstring out;
  for (const wchar_t* p = text; *p; ++p) {
    if (*p == character) {
      if (replacement) out += replacement;
    } else {
      out += *p;
    }
  }
  return poolCopy(pool, 0, out);
}

const wchar_t* gvSkipParenGroup(const wchar_t* text) {
  if (!text) return nullptr;
  int depth = 0;
  bool quoted = false;
  for (const wchar_t* p = text; *p; ++p) {
    if (*p == L'\'') {
      if (quoted && p[1] == L'\'') {
        ++p;  // one quote character inside the quoted part
        continue;
      }
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (*p == L'(') {
      ++depth;
    } else if (*p == L')') {
      if (depth == 1) return p + 1;
      if (depth > 0) --depth;
    }
  }
  return nullptr;
}

int32_t gvSqlFindClause(const wchar_t* text, const wchar_t* keyword, int32_t from, int32_t* length) {
  if (length) *length = 0;
  if (!text || isEmpty(keyword) || from < 0) return -1;
  const size_t n = wcslen(text);
  if (static_cast<size_t>(from) > n) return -1;
  int depth = 0;
  for (size_t i = static_cast<size_t>(from); i < n;) {
    const wchar_t c = text[i];
    if (c == L'\'' || c == L'"' || c == L'`' || c == L'[') {
      const wchar_t close = c == L'[' ? L']' : c;
      for (++i; i < n; ++i) {
        if (text[i] != close) continue;
        if (close != L']' && text[i + 1] == close) {
          ++i;  // a doubled quote stays inside
          continue;
        }
        ++i;
        break;
      }
      continue;
    }
    if (c == L'-' && text[i + 1] == L'-') {
      while (i < n && text[i] != L'\n') ++i;
      continue;
    }
    if (c == L'/' && text[i + 1] == L'*') {
      const wchar_t* end = wcsstr(text + i + 2, L"*/");
      i = end ? static_cast<size_t>(end - text) + 2 : n;
      continue;
    }
    if (c == L'(') {
      ++depth;
    } else if (c == L')') {
      if (depth > 0) --depth;
    } else if (depth == 0 && (i == 0 || !isWordChar(text[i - 1]))) {
      if (const size_t matched = matchKeyword(text, i, keyword)) {
        if (length) *length = static_cast<int32_t>(matched);
        return static_cast<int32_t>(i);
      }
    }
    ++i;
  }
  return -1;
}

void gvSqlMergeSelectCriteria(const wchar_t* statement, wchar_t* output, size_t capacity, const wchar_t* criteria) {
  if (!output || capacity == 0) return;
  output[capacity - 1] = L'\0';
  if (!statement) return;
  const std::wstring text(statement);
  const std::wstring added = criteria ? criteria : L"";
  std::wstring out(output);
  const size_t where = findNoCase(text, L"WHERE(");
  if (where != npos) {
    // Up to the first group after the WHERE( groups (a NEST group skipped whole).
    size_t stop = npos;
    bool orderOrArg = false;
    for (size_t i = where; i < text.size();) {
      if (startsWithNoCase(text.c_str() + i, L"NEST")) {
        const size_t equals = text.find(L'=', i + 4);
        const wchar_t* end = equals == npos ? nullptr : gvSkipParenGroup(text.c_str() + equals + 1);
        if (!end) break;
        i = static_cast<size_t>(end - text.c_str());
        continue;
      }
      if (startsWithNoCase(text.c_str() + i, L"ORDER(") || startsWithNoCase(text.c_str() + i, L"ARG(")) {
        stop = i;
        orderOrArg = true;
        break;
      }
      if (startsWithNoCase(text.c_str() + i, L"GROUP(") || startsWithNoCase(text.c_str() + i, L"HAVING(")) {
        stop = i;
        break;
      }
      ++i;
    }
    out += text.substr(0, stop == npos ? text.size() : stop);
    // Reopen the last WHERE( item: cut from the n-th ")" from the end.
    const int n = stop == npos || orderOrArg ? 2 : 1;
    int seen = 0;
    for (size_t k = out.size(); k-- > 0;) {
      if (out[k] == L')' && ++seen == n) {
        out.resize(k);
        break;
      }
    }
    out += L" LOGIC = \" and \") ";
    out += added;
    if (stop == npos) {
      out += L")";
    } else {
      if (orderOrArg) out += L")";
      out += L" ";
      out += text.substr(stop);
    }
  } else {
    // No WHERE( group: the criteria go after the last COLUMN( or COMPUTE( group.
    const size_t column = findLastNoCase(text, L"COLUMN(");
    const size_t compute = findLastNoCase(text, L"COMPUTE(");
    size_t last = column == npos ? compute : compute == npos ? column : (column > compute ? column : compute);
    const size_t from = last == npos ? 0 : last + 1;
    size_t next = npos;
    bool groupOrHaving = false;
    for (size_t i = from; i < text.size() && next == npos; ++i) {
      if (startsWithNoCase(text.c_str() + i, L"GROUP(") || startsWithNoCase(text.c_str() + i, L"HAVING(")) {
        next = i;
        groupOrHaving = true;
      } else if (startsWithNoCase(text.c_str() + i, L"ORDER(") || startsWithNoCase(text.c_str() + i, L"ARG(")) {
        next = i;
      }
    }
    size_t at;
    if (groupOrHaving) {
      at = next;
    } else {
      const size_t base = next == npos ? text.size() : next;
      int n = 1;
      if (next == npos) {
        int closing = 0;
        for (size_t k = text.size(); k-- > 0;) {
          if (text[k] == L')') ++closing;
          else if (!iswspace(text[k])) break;
        }
        if (closing > 2) n = closing - 1;
      }
      at = base;
      int seen = 0;
      for (size_t k = base; k-- > 0;) {
        if (text[k] == L')' && ++seen == n) {
          at = k;
          break;
        }
      }
    }
    out += text.substr(0, at);
    out += L" ";
    out += added;
    out += L" ";
    out += text.substr(at);
  }
  const size_t copied = out.size() < capacity - 1 ? out.size() : capacity - 1;
  wmemcpy(output, out.c_str(), copied);
  output[copied] = L'\0';
}

wchar_t* gvSqlMergeCriteriaText(KCPOOL pool, KCSUBPOOL sub, const wchar_t* statement, const wchar_t* criteria) {
  if (!pool || !statement) return nullptr;
  if (isEmpty(criteria)) return poolCopy(pool, sub, statement);
  if (isKxSelect(statement)) {
    const size_t capacity = wcslen(statement) + wcslen(criteria) + 100 + 1;
    auto* buffer = static_cast<wchar_t*>(KcPoolAlloc(pool, capacity * sizeof(wchar_t), sub));
    if (!buffer) return nullptr;
    wmemset(buffer, L'\0', capacity);
    gvSqlMergeSelectCriteria(statement, buffer, capacity, criteria);
    return buffer;
  }
  return poolCopy(pool, sub, mergePlainCriteria(statement, criteria));
}

wchar_t* gvSqlMergeSortText(KCPOOL pool, KCSUBPOOL sub, const wchar_t* statement, const wchar_t* sort) {
  if (!pool || !statement) return nullptr;
  if (isEmpty(sort)) return poolCopy(pool, sub, statement);
  if (isKxSelect(statement)) return poolCopy(pool, sub, mergeKxSelectSort(statement, sort));
  int32_t length = 0;
  const int32_t order = gvSqlFindClause(statement, L"order by", 0, &length);
  // The keyword stays as written, with one blank; the old list and what follows go.
  if (order >= 0)
    return poolCopy(pool, sub, std::wstring(statement, static_cast<size_t>(order + length)) + L" " + sort);
  return poolCopy(pool, sub, gvTrimSpaceRight(statement) + L" order by " + sort);
}

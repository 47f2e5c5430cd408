// The table section of a generated report: from a SELECT described through the
// connection (never executed), or from a description record.

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "core/messages.h"
#include "model/generate/syntax_generator.h"
#include "model/object_names_internal.h"

namespace {

// Gives the source syntax's type word for a described column's type code; several codes share one
// word, so 4, 17, 23 and 25 all become decimal. A code not listed gives null, which makes
// gvGenTableFromSelect fail with message 57 instead of writing an untyped column.
const wchar_t* SelectTypeWord(int32_t type) {
  switch (type) {
    case 1:
    case 2:
    case 14:
      return L"char";
    case 3:
    case 16:
      return L"number";
    case 4:
    case 17:
    case 23:
    case 25:
      return L"decimal";
    case 5:
    case 6:
    case 11:
    case 22:
      return L"long";
    case 7:
      return L"date";
    case 8:
      return L"time";
    case 9:
      return L"datetime";
    case 18:
      return L"timestamp";
    case 19:
    case 20:
      return L"ulong";
    case 21:
      return L"real";
    default:
      return nullptr;
  }
}

// Expects the bare word from SelectTypeWord, without a "(2)" suffix. WriteColumn uses the answer
// for the default justification.
bool IsNumericWord(const wchar_t* word) {
  for (const wchar_t* numeric : {L"number", L"decimal", L"long", L"ulong", L"real"})
    if (wcscmp(word, numeric) == 0) return true;
  return false;
}

// Argument type codes count from 1: 1 gives number, 2 numberlist, 12 decimallist. Any other code
// gives an empty text, not null, so the result can be written unchecked.
const wchar_t* ArgumentTypeWord(int type) {
  static const wchar_t* const words[] = {L"number",   L"numberlist",   L"string",  L"stringlist",
                                         L"datetime", L"datetimelist", L"date",    L"datelist",
                                         L"time",     L"timelist",     L"decimal", L"decimallist"};
  return type >= 1 && type <= 12 ? words[type - 1] : L"";
}

// "execute", "exec " or a leading digit: a procedure call.
bool IsProcedureText(const wchar_t* text) {
  return _wcsnicmp(text, L"execute", 7) == 0 || _wcsnicmp(text, L"exec ", 5) == 0 || iswdigit(text[0]);
}

// "sales.orders.id" gives "id", and a name without a point comes back whole. The result points
// into the given text, so it lives only as long as that text.
const wchar_t* AfterLastPoint(const wchar_t* name) {
  const wchar_t* point = wcsrchr(name, L'.');
  return point ? point + 1 : name;
}

// Type 14 alone is not enough: the same code is also written as plain char, and only sqlType -4 to
// -2 tells the binary columns apart.
bool IsBinary(const GVSelectColumn* column) {
  return column->type == 14 && column->sqlType >= -4 && column->sqlType <= -2;
}

bool IsComputed(const GVSelectColumn* column) { return column->computed && !column->computedOverride; }

// Each lead text followed by its value escaped (an absent value is written empty).
void WriteQuotedTexts(GVSyntaxGenContext* gen, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> texts) {
  for (const auto& [lead, value] : texts) {
    gvGenWriteText(gen, lead);
    gvGenWriteEscaped(gen, value);
  }
}

// The result columns as an array of the context.
bool TakeColumns(GVSyntaxGenContext* gen, KCLIST list) {
  gen->columnList = list;
  const uint32_t count = list ? KcListCount(list) : 0;
  // The limit is tested on the unsigned count before the cast, so the value always fits the
  // int16_t columnCount.
  if (count > GV_GEN_MAX_COLUMNS) return gvGenFail(gen, 92, L"1000");
  gen->columnCount = static_cast<int16_t>(count);
  if (count == 0) return true;
  // The array holds only pointers; the column records stay those of the list, so a change made
  // through the array is a change to the list's record.
  gen->columns = static_cast<GVSelectColumn**>(KcPoolAlloc(gen->pool, count * sizeof(GVSelectColumn*), gen->sub));
  if (!gen->columns) return gvGenFail(gen, GV_MSG_OUT_OF_MEMORY);
  uint32_t i = 0;
  for (void* item = KcListFirst(list); item && i < count; item = KcListNext(list))
    gen->columns[i++] = static_cast<GVSelectColumn*>(item);
  return true;
}

// The names of the retrieval arguments the statement may reference.
std::vector<const wchar_t*> ArgumentNames(const GV_SqlArgumentList* arguments) {
  // The vector borrows the name pointers, so the argument list must outlive it. Without a list it
  // is empty, and the describe call gets a count of 0.
  std::vector<const wchar_t*> names;
  if (arguments)
    for (uint16_t i = 0; i < arguments->count; ++i) names.push_back(arguments->entries[i].name);
  return names;
}

// Finds the update table and marks the key columns; the updatable flag when all of it
// holds. A failure of the lookups only leaves the report read-only.
void AnalyseUpdate(GVSyntaxGenContext* gen, const std::wstring& text, std::wstring* updateTable) {
  // Works in two stages: the parsed statement must yield exactly one table and no computed column,
  // then every key column of that table must appear in the result. Any miss returns early with
  // updatable still 0 and no column marked.
  KcDbTransaction* t = gen->transaction;
  KcDbStatementDesc* desc = nullptr;
  std::wstring table, owner;
  bool candidate = true;
  if (KcDbParseSelect(t, text.c_str(), &desc, 0) && desc) {
    // Kept even when the statement is no candidate for updates, because the sort names in
    // gvGenTableFromSelect are made with this count.
    gen->tableCount = desc->tableCount;
    if (desc->tableCount == 1 && gen->options.style != GV_GEN_STYLE_GROUP && desc->tables) {
      table.assign(desc->tables[0].name, wcsnlen(desc->tables[0].name, 259));
      owner.assign(desc->tables[0].owner, wcsnlen(desc->tables[0].owner, 259));
    } else {
      candidate = false;
    }
    KcDbSetStatement(t, desc);
  } else {
    candidate = false;
    KcDbResetError(t);
  }
  // A failed parse or a reported count of 0 must still leave the minimum of 1 that the context
  // promises.
  if (gen->tableCount < 1) gen->tableCount = 1;
  for (int i = 0; candidate && i < gen->columnCount; ++i)
    if (IsComputed(gen->columns[i])) candidate = false;
  if (!candidate) return;
  wchar_t** keys = nullptr;
  if (!KcDbKeyColumns(nullptr, t, table.c_str(), owner.empty() ? nullptr : owner.c_str(), &keys) || !keys) {
    KcDbResetError(t);
    return;
  }
  // A table without key columns counts as a miss, since the loop below would otherwise pass with
  // nothing matched.
  bool all = keys[0] && keys[0][0];
  std::vector<GVSelectColumn*> marked;
  // Each key takes the first result column whose name after the last point matches, ignoring case;
  // type 18 (timestamp) never matches. With keys id and line, a result of o.id and o.qty finds id
  // but not line, so the report stays read-only.
  for (int k = 0; all && keys[k] && keys[k][0]; ++k) {
    GVSelectColumn* match = nullptr;
    for (int i = 0; i < gen->columnCount && !match; ++i) {
      GVSelectColumn* c = gen->columns[i];
      if (c->name && _wcsicmp(AfterLastPoint(c->name), keys[k]) == 0 && c->type != 18) match = c;
    }
    if (match) marked.push_back(match);
    else all = false;
  }
  KcDbFreeList(t, keys);
  if (!all) return;
  // Marks are set only once all keys are matched, so a partial match never leaves stray key=yes
  // columns behind.
  for (GVSelectColumn* c : marked) c->key = 1;
  const wchar_t* user = t->userName;
  // The owner is left out when it equals the connected user, compared case-sensitively: owner
  // sales gives "orders" for user sales and "sales.orders" for another user.
  if (!owner.empty() && !(user && owner == user)) *updateTable = owner + L"." + table;
  else *updateTable = table;
  gen->updatable = 1;
}

// Writes one column entry; k is the 1-based result position and word is the column's
// SelectTypeWord. It relies on AnalyseUpdate having already settled updatable and the key marks,
// and it may change the column's justification.
void WriteColumn(GVSyntaxGenContext* gen, GVSelectColumn* c, int k, const wchar_t* word) {
  const bool binary = IsBinary(c);
  gvGenWriteText(gen, L"\r\n\tcolumn=(type=");
  // A described length of 21 is written as char(20). The description road writes its length
  // unchanged.
  if (c->type == 1 || c->type == 2 || c->type == 14)
    gvGenWriteFormatted(gen, L"char(%ld)", static_cast<long>(c->length - 1));
  else if (wcscmp(word, L"decimal") == 0) gvGenWriteFormatted(gen, L"decimal(%d)", c->decimals);
  else gvGenWriteText(gen, word);
  // Any justification other than 23, 24 or 25 is replaced in the column record itself: 24 for
  // numeric words, 23 for the rest.
  if (c->justification != 23 && c->justification != 24 && c->justification != 25)
    c->justification = IsNumericWord(word) ? 24 : 23;
  // A stored rule takes precedence; the built-in hexadecimal check is written only for binary
  // columns without one.
  if (c->validationRule && gen->transaction && gen->transaction->validationRules) {
    gvGenWriteValidation(gen, c);
  } else if (binary) {
    // Accepts empty input, or 0x followed by at least two hexadecimal digits with an even total
    // length: 0x1F passes, 0x1 fails the match and 0x1F2 fails the length test.
    gvGenWriteText(gen,
                   L"validation=\"isnull(gettext()) or len(gettext()) = 0 or "
                   L"(match(gettext(), ~\"^0[xX][0-9a-fA-F]+[0-9a-fA-F]+$~\") and "
                   L"mod(len(gettext()), 2) = 0)\" ");
    gvGenWriteText(gen,
                   L"validationmsg=\"'Item ~~'' +  gettext()  + '~~' must be binary "
                   L"hexadecimal data.'\"");
  }
  if (gen->updatable) {
    gvGenWriteText(gen, L" update=yes");
    if (c->key) gvGenWriteText(gen, L" key=yes");
  }
  if (c->identity) gvGenWriteText(gen, L" identity=yes");
  if (binary) {
    gvGenWriteText(gen, L" binaryhex = yes");
    // The request code must be set before KcDbRequest, which takes only the transaction. A failed
    // request counts as no.
    gen->transaction->requestCode = KC_DB_REQ_BINARY_WHERE;
    const bool where = KcDbRequest(gen->transaction) && gen->transaction->answer.value != 0;
    gvGenWriteText(gen, where ? L" updatewhereclause = yes" : L" updatewhereclause = no");
  } else {
    gvGenWriteText(gen, c->type == 14 ? L" updatewhereclause = no" : L" updatewhereclause = yes");
  }
  if (c->initialValue) {
    gvGenWriteText(gen, L" initial=\"");
    gvGenWriteEscaped(gen, c->initialValue);
    gvGenWriteText(gen, L"\" ");
  }
  if (c->editStyle) gvGenWriteValues(gen, c->editStyle);
  gvGenWriteName(gen, c, 0, -1, k, 1);
  gvGenWriteText(gen, L" dbname=\"");
  // Numbers are padded to four digits, so an unnamed seventh column becomes column_0007 and a
  // computed one compute_0007.
  if (IsComputed(c)) {
    gvGenWriteFormatted(gen, L"compute_%4.4d", k);
  } else if (c->name && *c->name) {
    // The table text is written separately and the name cut to its last part, so table text orders
    // with name orders.id gives orders.id, without a doubled prefix.
    if (c->tableText && *c->tableText) {
      gvGenWriteEscaped(gen, c->tableText);
      gvGenWriteChar(gen, L'.');
    }
    gvGenWriteEscaped(gen, AfterLastPoint(c->name));
  } else {
    gvGenWriteFormatted(gen, L"column_%4.4d", k);
  }
  gvGenWriteText(gen, L"\")");
}

}  // namespace

// Columns come from one of three sources: a description without text when the transaction is set
// to noPrepare, a describe of the select text, or, with no text, the columns the transaction
// already holds. The update analysis follows, and only then is the section written column by
// column.
int gvGenTableFromSelect(GVSyntaxGenContext* gen) {
  KcDbTransaction* t = gen->transaction;
  const wchar_t* s = gen->selectText;
  if (!t) return gvGenFail(gen, 58, L"", s ? s : L"");
  std::wstring text = s ? s : L"";
  KCLIST list = nullptr;
  const std::vector<const wchar_t*> names = ArgumentNames(gen->arguments);
  if (s && t->noPrepare) {
    gen->procedure = IsProcedureText(s);
    if (!KcDbDescribeSelect(t, nullptr, nullptr, 0, &list)) return gvGenFail(gen, 58, t->message, s);
  } else if (s) {
    // A KXSELECT text is translated for the connection before it is described. The result is
    // copied into the local string first, so the pool text can be freed at once.
    if (_wcsnicmp(s, L"KXSELECT", 8) == 0) {
      wchar_t* built = nullptr;
      if (!KcDbBuildSelect(s, gen->pool, gen->sub, t, &built) || !built) return gvGenFail(gen, 58, t->message, s);
      text = built;
      KcPoolFree(gen->pool, built);
    }
    // Line breaks are blanked only in the working copy used for describing and parsing; the
    // retrieve or procedure clause below is written from the original s.
    for (wchar_t& c : text)
      if (c == L'\r' || c == L'\n') c = L' ';
    gen->procedure = IsProcedureText(text.c_str());
    const int described = KcDbDescribeSelect(t, text.c_str(), names.data(), static_cast<int32_t>(names.size()), &list);
    // A negative answer has its own message, 68; a plain failure, 0, reports the transaction's
    // message together with the text.
    if (described < 0) return gvGenFail(gen, 68);
    if (described == 0) return gvGenFail(gen, 58, t->message, text.c_str());
    if (!gen->procedure) {
      KcDbPostPrepare(t);
      KcDbResetError(t);
    }
  } else if (t->columns) {
    KcDbDescribeSelect(t, nullptr, nullptr, 0, &list);
  }
  if (!TakeColumns(gen, list)) return 0;
  gvGenWriteText(gen, L"\r\ntable(");

  std::wstring updateTable;
  gen->tableCount = 1;
  // Must run before the column loop, because WriteColumn writes update=yes and key=yes from what
  // this call settles. Procedures and report-only generation skip it.
  if (s && !gen->procedure && !gen->options.reportOnly) AnalyseUpdate(gen, text, &updateTable);

  for (int i = 0; i < gen->columnCount; ++i) {
    GVSelectColumn* c = gen->columns[i];
    const wchar_t* word = SelectTypeWord(c->type);
    if (!word) return gvGenFail(gen, 57, c->name ? c->name : L"");
    WriteColumn(gen, c, i + 1, word);
  }

  if (s) {
    gvGenWriteText(gen, gen->procedure ? L"\r\n\tprocedure=\"" : L"\r\n\tretrieve=\"");
    gvGenWriteEscaped(gen, s);
    gvGenWriteChar(gen, L'"');
  } else {
    gvGenWriteText(gen, L"\r\n\tretrieve=\"\"");
  }
  if (gen->updatable) {
    gvGenWriteText(gen, L"\r\n\tupdate=\"");
    gvGenWriteEscaped(gen, updateTable.c_str());
    gvGenWriteText(gen, L"\" updatewhere=1");
  }
  if (gen->arguments) gvGenWriteArguments(gen);
  if (gen->options.style == GV_GEN_STYLE_GROUP) {
    gvGenWriteText(gen, L" sort=\"");
    for (int g = 0; g < gen->options.groupCount; ++g) {
      const int number = gen->options.groupColumns[g];
      // Group numbers outside the result are skipped: with 4 columns and groups 2 and 9, only
      // column 2 is sorted. The description road substitutes the last column instead.
      if (number < 1 || number > gen->columnCount) continue;
      const GVSelectColumn* c = gen->columns[number - 1];
      GVObjectNameColumn source{c->name, c->tableName, c->computed, c->computedOverride};
      wchar_t* name = gvMakeObjectName(gen->pool, gen->sub, 0, 0, 1, &source, gen->tableCount, 0, number);
      gvGenWriteText(gen, name);
      gvGenWriteText(gen, L" a ");
      if (name) KcPoolFree(gen->pool, name);
    }
    gvGenWriteChar(gen, L'"');
  }
  gvGenWriteChar(gen, L')');
  // The appends above are not checked one by one; an append that fails marks the context, and this
  // single test turns that into the return value.
  return gen->failed ? 0 : 1;
}

int gvGenTableFromDesc(GVSyntaxGenContext* gen) {
  const GVSyntaxDescription* d = gen->description;
  if (d->count > GV_GEN_MAX_COLUMNS) return gvGenFail(gen, 92, L"1000");
  // A negative count is treated as no columns.
  gen->columnCount = d->count > 0 ? d->count : 0;
  gen->tableCount = 1;
  // Names are settled for all entries before anything is written, since the sort clause reads them
  // again. They are stored in the caller's own description records, replacing whatever name was
  // there.
  for (int i = 0; i < gen->columnCount; ++i) {
    GVSyntaxDescColumn& c = d->columns[i];
    wcsncpy(c.name, c.dbname, GV_GEN_NAME_CHARS - 1);
    // wcsncpy leaves no terminator when dbname fills the buffer, so the last place is always set.
    c.name[GV_GEN_NAME_CHARS - 1] = 0;
    // When no identifier can be made, the entry keeps the copy of dbname as its name.
    wchar_t* identifier = gvMakeIdentifierName(gen->pool, gen->sub, 0, 0, 1, c.dbname, 0, i + 1);
    if (identifier && wcscmp(identifier, c.name) != 0) {
      wcsncpy(c.name, identifier, GV_GEN_NAME_CHARS - 1);
      c.name[GV_GEN_NAME_CHARS - 1] = 0;
    }
    if (identifier) KcPoolFree(gen->pool, identifier);
  }
  gvGenWriteText(gen, L"\r\ntable(");
  for (int i = 0; i < gen->columnCount; ++i) {
    const GVSyntaxDescColumn& c = d->columns[i];
    // Computed entries get no table column, yet they keep their place in the count, so group
    // column numbers still refer to description positions.
    if (c.computedExpression) continue;
    gvGenWriteText(gen, L"\r\n\tcolumn=(type=");
    switch (c.type) {
      case 2:
        gvGenWriteText(gen, L"number");
        break;
      case 3:
        gvGenWriteText(gen, L"datetime");
        break;
      case 4:
        gvGenWriteText(gen, L"date");
        break;
      case 5:
        gvGenWriteText(gen, L"time");
        break;
      case 7:
        gvGenWriteText(gen, L"blob");
        break;
      case 10:
        gvGenWriteFormatted(gen, L"decimal(%d)", c.decimals);
        break;
      case 11:
        gvGenWriteText(gen, L"real");
        break;
      case 12:
        gvGenWriteText(gen, L"long");
        break;
      case 13:
        gvGenWriteText(gen, L"ulong");
        break;
      default:
        gvGenWriteFormatted(gen, L"char(%ld)", static_cast<long>(c.length));
        break;
    }
    if (c.key == 1) gvGenWriteText(gen, L" key=yes");
    gvGenWriteText(gen, L" name=");
    gvGenWriteText(gen, c.name);
    gvGenWriteText(gen, L" dbname=\"");
    gvGenWriteEscaped(gen, c.dbname);
    gvGenWriteText(gen, L"\" dbalias=\"");
    gvGenWriteEscaped(gen, c.dbalias);
    gvGenWriteText(gen, L"\")");
  }
  if (const wchar_t* s = gen->selectText) {
    // Leading tabs, blanks and opening parentheses are passed over only for the test, so "(SELECT
    // ..." counts as a retrieve; the clause itself is written from the full text.
    const wchar_t* p = s;
    while (*p == L'\t' || *p == L' ' || *p == L'(') ++p;
    const bool select = _wcsnicmp(p, L"KXSELECT", 8) == 0 || _wcsnicmp(p, L"SELECT", 6) == 0;
    gvGenWriteText(gen, select ? L"\r\n\tretrieve=\"" : L"\r\n\tprocedure=\"");
    gvGenWriteEscaped(gen, s);
    gvGenWriteChar(gen, L'"');
  } else if (d->assembly) {
    gvGenWriteText(gen, L"\r\n\twebservice=(");
    if (d->wsdl) {
      gvGenWriteText(gen, L"\r\nWSDL=\"");
      gvGenWriteEscaped(gen, d->wsdl);
      gvGenWriteChar(gen, L'"');
    }
    // Each lead after the first begins with the quote that closes the value before it, and the
    // last value is closed by the write after this call. Moving or dropping an entry must keep
    // that chain intact.
    WriteQuotedTexts(gen, {{L"\r\nassembly=\"", d->assembly},
                           {L"\"\r\nnamespace=\"", d->nameSpace},
                           {L"\"\r\nclassname=\"", d->className},
                           {L"\"\r\nmethod=\"", d->method},
                           {L"\"\r\nmethoddefinition=\"", d->methodDefinition},
                           {L"\"\r\nstructurename=\"", d->structureName},
                           {L"\"\r\ninputparms=\"", d->inputParameters}});
    gvGenWriteChar(gen, L'"');
    gvGenWriteFormatted(gen, L" resultsetparm=%ld)", static_cast<long>(d->resultSetParameter));
  } else if (gen->options.style == GV_GEN_STYLE_NESTED) {
    gvGenWriteText(gen, L"\r\n\tunbound=\"yes\"");
  }
  if (gen->arguments) gvGenWriteArguments(gen);
  // The column count test protects the fallback below: with no columns the number would become 0
  // and the index -1.
  if (gen->options.style == GV_GEN_STYLE_GROUP && gen->columnCount > 0) {
    gvGenWriteText(gen, L" sort=\"");
    for (int g = 0; g < gen->options.groupCount; ++g) {
      int number = gen->options.groupColumns[g];
      // An out-of-range group number falls back to the last column: 9 with 4 columns sorts by
      // column 4.
      if (number < 1 || number > gen->columnCount) number = gen->columnCount;
      gvGenWriteText(gen, d->columns[number - 1].name);
      gvGenWriteText(gen, L" a ");
    }
    gvGenWriteChar(gen, L'"');
  }
  gvGenWriteChar(gen, L')');
  const GVGenCrosstabOptions& x = gen->options.crosstab;
  // The crosstab clause stands on its own after the table clause, whose closing parenthesis is
  // already written.
  if (x.crosstabOnly) {
    WriteQuotedTexts(gen, {{L"\r\ncrosstab(crosstabonly = yes band = foreground columns = \"", x.columns},
                           {L"\" rows = \"", x.rows},
                           {L"\" values = \"", x.values},
                           {L"\" sourcenames = \"", x.sourceNames}});
    gvGenWriteText(gen, L"\")");
  }
  return gen->failed ? 0 : 1;
}

void gvGenWriteArguments(GVSyntaxGenContext* gen) {
  const GV_SqlArgumentList* a = gen->arguments;
  // An empty list writes nothing at all; the closing parenthesis of the clause is written only
  // with the last argument, so the loop must run at least once.
  if (!a || a->count == 0) return;
  gvGenWriteText(gen, L"\r\narguments=(");
  for (uint16_t i = 0; i < a->count; ++i) {
    const GV_SqlArgument& arg = a->entries[i];
    // Names are cut to 127 characters, and the terminator is set by hand for those that fill the
    // buffer.
    wchar_t name[128];
    wcsncpy(name, arg.name, 127);
    name[127] = 0;
    gvGenWriteText(gen, L"(\"");
    gvGenWriteEscaped(gen, name);
    gvGenWriteText(gen, L"\", ");
    gvGenWriteText(gen, ArgumentTypeWord(arg.type));
    // The last entry closes both itself and the list, as in arguments=(("id", number), ("name",
    // string)).
    gvGenWriteText(gen, i + 1 < a->count ? L"), " : L"))");
  }
}

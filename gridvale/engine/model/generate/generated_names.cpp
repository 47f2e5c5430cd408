// Names, escapes and validation rules of generated reports.

#include <cstring>
#include <cwchar>
#include <cwctype>

#include "core/table_prime.h"
#include "model/generate/syntax_generator.h"
#include "model/object_names_internal.h"

// Texts go into report source between double quotes: the scanner takes the character
// after "~" as it stands, so a quote, a tilde or a line break never ends the value early.
void gvGenWriteEscaped(GVSyntaxGenContext* gen, const wchar_t* text) {
  // Null writes nothing, so a caller that has already written the opening quote ends up with an
  // empty value.
  if (!text) return;
  const wchar_t* run = text;
  // The loop has no end test because the terminator must still flush the last run: a"b is written
  // as a, then ~", then b, and the function returns at the zero.
  for (const wchar_t* p = text;; ++p) {
    const wchar_t c = *p;
    if (c != 0 && c != L'"' && c != L'~' && c != L'\n' && c != L'\r') continue;
    if (p > run) {
      // Whole runs at once keep long texts cheap.
      const size_t length = static_cast<size_t>(p - run);
      // gvGenWriteText takes a terminated string, so the run is copied out of the constant source.
      // The copy is freed right after the write, so the writer must not hold on to the pointer.
      wchar_t* piece = static_cast<wchar_t*>(KcPoolAlloc(gen->pool, (length + 1) * sizeof(wchar_t), gen->sub));
      if (!piece) {
        gen->failed = 1;
        return;
      }
      std::wmemcpy(piece, run, length);
      piece[length] = 0;
      gvGenWriteText(gen, piece);
      KcPoolFree(gen->pool, piece);
    }
    if (c == 0) return;
    gvGenWriteChar(gen, L'~');
    gvGenWriteChar(gen, c == L'\n' ? L'n' : c == L'\r' ? L'r' : c);
    run = p + 1;
  }
}

// Returns a new string from the generation's pool for the caller to own; null input gives an empty
// string. Only quotes and tildes get a tilde here, while line breaks are copied as they are,
// unlike in gvGenWriteEscaped. A failed allocation returns null and leaves gen->failed alone, so
// the caller has to check.
wchar_t* gvGenEscapeText(GVSyntaxGenContext* gen, const wchar_t* text) {
  if (!text) text = L"";
  size_t extra = 0;
  for (const wchar_t* p = text; *p; ++p)
    if (*p == L'"' || *p == L'~') ++extra;
  const size_t length = wcslen(text);
  // One extra place per escaped character plus the terminator: a"b needs 3 + 1 + 1 = 5 characters.
  auto* out = static_cast<wchar_t*>(KcPoolAlloc(gen->pool, (length + extra + 1) * sizeof(wchar_t), gen->sub));
  if (!out) return nullptr;
  wchar_t* q = out;
  for (const wchar_t* p = text; *p; ++p) {
    if (*p == L'"' || *p == L'~') *q++ = L'~';
    *q++ = *p;
  }
  *q = 0;
  return out;
}

namespace {

// Registers `base` in the generation's name table and writes it; a name met before is
// written under a unique form only when forced (or registered only, in a crosstab).
void WriteUniqueName(GVSyntaxGenContext* gen, wchar_t* base, int textFlag, int force) {
  if (!base) return;
  if (!gen->names) {
    // Created with the first name and then shared by column and description names, so both kinds
    // are checked against each other. The size asked for is the next prime for three times the
    // column count, 30 for ten columns, with a count of zero or less taken as one. Names that
    // differ only in case count as the same.
    gen->names = KcHashCreate(gvNextTablePrime(3u * static_cast<uint32_t>(gen->columnCount > 0 ? gen->columnCount : 1)),
                              nullptr, KC_HASH_NOCASE, 0, gen->pool, gen->sub);
    if (!gen->names) {
      gen->failed = 1;
      return;
    }
  }
  const bool crosstab = gen->options.style == GV_GEN_STYLE_CROSSTAB;
  const wchar_t* written = base;
  if (KcHashFind(gen->names, base)) {
    // Outside a crosstab an unforced duplicate leaves the object with no name attribute and the
    // table unchanged.
    if (!force && !crosstab) return;
    wchar_t* unique = gvMakeUniqueName(gen->pool, gen->names, gen->sub, base, textFlag);
    if (!unique) {
      // Fallback when no unique name could be made: the base plus a running number. The counter is
      // advanced only in the formatting call below, so the length measured here is for the same
      // number.
      const int length = _scwprintf(L"%ls_%d", base, gen->nameCounter);
      unique = static_cast<wchar_t*>(KcPoolAlloc(gen->pool, (length + 1) * sizeof(wchar_t), gen->sub));
      if (!unique) {
        gen->failed = 1;
        return;
      }
      swprintf(unique, length + 1, L"%ls_%d", base, gen->nameCounter++);
    }
    KcHashInsert(gen->names, unique);
    // A crosstab duplicate reserves its unique form but writes no name, even when forced; the
    // first use of a name is written as usual.
    if (crosstab) return;
    written = unique;
  } else {
    KcHashInsert(gen->names, base);
  }
  gvGenWriteText(gen, L" name=");
  gvGenWriteText(gen, written);
  gvGenWriteChar(gen, L' ');
}

}  // namespace

void gvGenWriteName(GVSyntaxGenContext* gen, const GVSelectColumn* column, int textFlag, int row, int id, int force) {
  int tableCount = gen->tableCount > 0 ? gen->tableCount : 1;
  // Qualified names are requested by reporting at least two tables, even when the selection has
  // one.
  if (gen->options.qualifyNames && tableCount < 2) tableCount = 2;
  GVObjectNameColumn source{};
  if (column) {
    source.dbName = column->name;
    source.tableQualifier = column->tableName;
    source.computed = column->computed;
    source.computedCancelled = column->computedOverride;
  }
  wchar_t* base =
      gvMakeObjectName(gen->pool, gen->sub, textFlag, row, gen->options.rowsPerDetail, column ? &source : nullptr,
                       tableCount, gen->options.style == GV_GEN_STYLE_CROSSTAB, id);
  WriteUniqueName(gen, base, textFlag, force);
}

void gvGenWriteDescName(GVSyntaxGenContext* gen, const wchar_t* name, int textFlag, int row, int force) {
  wchar_t* base = gvMakeIdentifierName(gen->pool, gen->sub, textFlag, row, gen->options.rowsPerDetail, name, 0, 0);
  WriteUniqueName(gen, base, textFlag, force);
}

// ---- validation rules --------------------------------------------------------------------

namespace {

// The expression that stands for the entered value in a rule, converted to the column's type. Null
// means the type has no such conversion, and gvGenWriteValidation then writes nothing for a column
// with a rule.
const wchar_t* ReferenceText(int32_t type) {
  switch (type) {
    case 1:
    case 2:
    case 14:
      return L" gettext() ";
    case 3:
    case 4:
    case 5:
    case 6:
    case 11:
    case 16:
    case 17:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 25:
      return L" real(gettext()) ";
    case 7:
      return L" date(gettext()) ";
    case 8:
      return L" time(gettext()) ";
    case 9:
      return L" datetime(gettext()) ";
    default:
      return nullptr;
  }
}

// A character outside the quoting rules: line breaks as ~n and ~r, others as they are.
void WritePlain(GVSyntaxGenContext* gen, wchar_t c) {
  if (c == L'\r' || c == L'\n') {
    gvGenWriteChar(gen, L'~');
    c = c == L'\n' ? L'n' : L'r';
  }
  gvGenWriteChar(gen, c);
}

// The quoting state machine: 0 outside quotes, else the quote that opened the part.
void WriteRewritten(GVSyntaxGenContext* gen, const wchar_t* text, const wchar_t* reference, wchar_t* state) {
  // The output sits inside a quoted attribute, so quotes of the rule are escaped while its own
  // quoted parts are tracked. With a text column, @x = "it's" becomes gettext() = ~"it~'s~", apart
  // from the blanks around gettext().
  for (const wchar_t* p = text; *p; ++p) {
    const wchar_t c = *p;
    if (c == L'@' && iswalpha(p[1])) {
      // Stops on the last character of the name, because the loop's own step moves past it. This
      // is tested before the quote state, so a reference inside quotes is replaced too.
      ++p;
      while (iswalnum(p[1]) || p[1] == L'_' || p[1] == L'$') ++p;
      gvGenWriteText(gen, reference);
      continue;
    }
    if (*state == 0) {
      if (c == L'~' && (p[1] == L'\'' || p[1] == L'"')) {
        // A quote already escaped in the rule needs both characters escaped: ~~~" reads back as
        // ~". It neither opens nor closes a quoted part.
        gvGenWriteText(gen, L"~~~");
        gvGenWriteChar(gen, *++p);
      } else if (c == L'\'' || c == L'"') {
        gvGenWriteChar(gen, L'~');
        gvGenWriteChar(gen, c);
        *state = c;
      } else {
        WritePlain(gen, c);
      }
      continue;
    }
    if (c == L'~' && p[1] == *state) {
      gvGenWriteText(gen, L"~~~");
      gvGenWriteChar(gen, *++p);
    } else if (c == *state) {
      gvGenWriteChar(gen, L'~');
      gvGenWriteChar(gen, c);
      *state = 0;
    } else if (c == L'"' || c == L'\'' || c == L'~') {
      // The other kind of quote, or a tilde, is escaped but leaves the quoted part open.
      gvGenWriteChar(gen, L'~');
      gvGenWriteChar(gen, c);
    } else {
      WritePlain(gen, c);
    }
  }
}

}  // namespace

void gvGenWriteValidation(GVSyntaxGenContext* gen, const GVSelectColumn* column) {
  if (!gen->transaction || !gen->transaction->validationRules || !column || !column->validationRule) return;
  auto* entry = static_cast<const KcDbValidationRule*>(
      KcHashFind(static_cast<KCHASH>(gen->transaction->validationRules), column->validationRule));
  if (!entry) return;
  const bool hasRule = entry->rule && *entry->rule;
  const bool hasMessage = entry->message && *entry->message;
  const wchar_t* reference = ReferenceText(column->type);
  // This drops the message along with the rule; a message without a rule is still written for such
  // a type.
  if (hasRule && !reference) return;
  wchar_t state = 0;
  if (hasRule) {
    gvGenWriteText(gen, L" validation=\"");
    WriteRewritten(gen, entry->rule, reference, &state);
    gvGenWriteChar(gen, L'"');
  }
  if (hasMessage) {
    gvGenWriteText(gen, L" validationmsg=\"");
    // Messages show the value as typed, so the reference is plain gettext() whatever the column's
    // type.
    WriteRewritten(gen, entry->message, L" gettext() ", &state);
    gvGenWriteChar(gen, L'"');
  }
}

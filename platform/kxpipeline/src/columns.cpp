// Columns: types from type texts and type lists, column names, initial values.
#include <cwchar>
#include <cwctype>
#include <string>

#include "kxcommon/kc_datetime.h"
#include "pipeline_internal.h"

namespace {

// Translates column types between the pipeline's own type ids, the matching host types and the
// type texts a database declares. PlUpdateColumn goes from a text such as varchar(20) to id, width
// and flags, and PlSetColumnType goes from an id back to a text the type list offers. Both search
// through FindType and the alias lists of TypeNames, and both derive length and host type, so code
// that changes a typeId by hand must refresh those too. The rest makes column names and supplies
// or checks initial values. Nothing is remembered between calls; results go into the column passed
// in or into pool memory.
bool SameNoCase(const wchar_t* a, const wchar_t* b) {
  // A null name equals nothing, not even another null.
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (towlower(*a) != towlower(*b)) return false;
  // At least one text has ended here, so the test holds only when both have: "char" against
  // "character" compares the terminator with 'a' and fails.
  return *a == *b;
}

// The names a database may give each of our type ids, the preferred first.
const wchar_t* const* TypeNames(int32_t typeId) {
  static const wchar_t* const kChar[] = {L"char", L"bpchar", L"character", L"nchar", nullptr};
  static const wchar_t* const kVarchar[] = {L"varchar", L"character varying", L"nvarchar", L"text", nullptr};
  static const wchar_t* const kDouble[] = {L"double precision", L"float8", L"double", L"float", L"real", nullptr};
  static const wchar_t* const kDecimal[] = {L"numeric", L"decimal", nullptr};
  static const wchar_t* const kInteger[] = {L"integer", L"int4", L"int", nullptr};
  // The closing "integer" is a fallback: where the database lists neither smallint nor int2, the
  // column is declared wider rather than not at all.
  static const wchar_t* const kSmall[] = {L"smallint", L"int2", L"integer", nullptr};
  static const wchar_t* const kDate[] = {L"date", nullptr};
  static const wchar_t* const kTime[] = {L"time", L"time without time zone", nullptr};
  static const wchar_t* const kDateTime[] = {L"timestamp", L"datetime", L"timestamp without time zone", nullptr};
  static const wchar_t* const kText[] = {L"text", L"longvarchar", L"clob", L"varchar", nullptr};
  static const wchar_t* const kBinary[] = {L"bytea", L"blob", L"longvarbinary", L"varbinary", nullptr};
  static const wchar_t* const kReal[] = {L"real", L"float4", L"float", nullptr};
  static const wchar_t* const kBig[] = {L"bigint", L"int8", L"integer", nullptr};
  static const wchar_t* const kStamp[] = {L"varchar", nullptr};
  switch (typeId) {
    case PL_TYPE_CHAR:
      return kChar;
    case PL_TYPE_VARCHAR:
      return kVarchar;
    case PL_TYPE_DOUBLE:
      return kDouble;
    case PL_TYPE_DECIMAL:
      return kDecimal;
    case PL_TYPE_INTEGER:
    case PL_TYPE_LONG:
      return kInteger;
    case PL_TYPE_SMALLINT:
    case PL_TYPE_TINYINT:
      return kSmall;
    case PL_TYPE_DATE:
      return kDate;
    case PL_TYPE_TIME:
      return kTime;
    case PL_TYPE_DATETIME:
      return kDateTime;
    case PL_TYPE_LONGTEXT:
      return kText;
    case PL_TYPE_LONGBINARY:
    case PL_TYPE_BINARY:
      return kBinary;
    case PL_TYPE_REAL:
      return kReal;
    case PL_TYPE_BIGINT:
      return kBig;
    case PL_TYPE_TIMESTAMP:
      return kStamp;
    default:
      return kVarchar;
  }
}

// Returns a pointer into the caller's list, so it is valid only as long as that list is. A null
// list finds nothing.
const KcDbTypeEntry* FindType(const KcDbTypeList* types, const wchar_t* name) {
  if (!types) return nullptr;
  for (int32_t i = 0; i < types->count; ++i)
    if (SameNoCase(types->entries[i].name, name)) return &types->entries[i];
  return nullptr;
}

}  // namespace

// The code decides first; the name is consulted only for codes the switch does not know.
// PL_TYPE_LONG, PL_TYPE_BINARY and PL_TYPE_TIMESTAMP are never returned, since no code maps to
// them.
int32_t PlTypeIdForSql(int32_t sqlType, const wchar_t* name) {
  switch (sqlType) {
    case 1:   // SQL_CHAR
    case -8:  // SQL_WCHAR
      return PL_TYPE_CHAR;
    case 12:  // SQL_VARCHAR
    case -9:  // SQL_WVARCHAR
      return PL_TYPE_VARCHAR;
    case -1:   // SQL_LONGVARCHAR
    case -10:  // SQL_WLONGVARCHAR
      return PL_TYPE_LONGTEXT;
    case -2:
    case -3:
    case -4:
      return PL_TYPE_LONGBINARY;
    case 2:
    case 3:
      return PL_TYPE_DECIMAL;
    case 4:
      return PL_TYPE_INTEGER;
    case 5:
      return PL_TYPE_SMALLINT;
    case -6:
    case -7:
      return PL_TYPE_TINYINT;
    case -5:
      return PL_TYPE_BIGINT;
    case 7:
      return PL_TYPE_REAL;
    case 6:
    case 8:
      return PL_TYPE_DOUBLE;
    case 9:
    case 91:
      return PL_TYPE_DATE;
    case 10:
    case 92:
      return PL_TYPE_TIME;
    case 11:
    case 93:
      return PL_TYPE_DATETIME;
    default:
      break;
  }
  if (name && (SameNoCase(name, L"text") || SameNoCase(name, L"clob"))) return PL_TYPE_LONGTEXT;
  return PL_TYPE_VARCHAR;
}

// Here the name outranks the code, for databases whose code says too little: a type named "bytea"
// reported with code 12 gives PL_TYPE_LONGBINARY, where the code alone would give PL_TYPE_VARCHAR.
int32_t PlTypeIdForName(const wchar_t* name, int32_t sqlType) {
  if (name) {
    if (SameNoCase(name, L"numeric") || SameNoCase(name, L"decimal")) return PL_TYPE_DECIMAL;
    for (const wchar_t* binary : {L"blob", L"bytea", L"longvarbinary", L"varbinary", L"binary"})
      if (SameNoCase(name, binary)) return PL_TYPE_LONGBINARY;
    if (SameNoCase(name, L"timestamp") || SameNoCase(name, L"datetime")) return PL_TYPE_DATETIME;
  }
  return PlTypeIdForSql(sqlType, name);
}

int32_t PlHostTypeForTypeId(int32_t typeId) {
  switch (typeId) {
    case PL_TYPE_CHAR:
      return KC_DB_HOST_CHAR;
    case PL_TYPE_VARCHAR:
    case PL_TYPE_TIMESTAMP:
      return KC_DB_HOST_VARCHAR;
    case PL_TYPE_DOUBLE:
      return KC_DB_HOST_DOUBLE;
    case PL_TYPE_DECIMAL:
      return KC_DB_HOST_DECIMAL;
    case PL_TYPE_INTEGER:
    case PL_TYPE_LONG:
      return KC_DB_HOST_LONG;
    case PL_TYPE_SMALLINT:
      return KC_DB_HOST_SMALLINT;
    case PL_TYPE_TINYINT:
      return KC_DB_HOST_TINYINT;
    case PL_TYPE_DATE:
      return KC_DB_HOST_DATE;
    case PL_TYPE_TIME:
      return KC_DB_HOST_TIME;
    case PL_TYPE_DATETIME:
      return KC_DB_HOST_DATETIME;
    // Long texts and all binary types share one host type, so the host type alone cannot tell them
    // apart; use the type id for that.
    case PL_TYPE_LONGTEXT:
    case PL_TYPE_LONGBINARY:
    case PL_TYPE_BINARY:
      return KC_DB_HOST_LONGTEXT;
    case PL_TYPE_REAL:
      return KC_DB_HOST_REAL;
    case PL_TYPE_BIGINT:
      return KC_DB_HOST_BIGINT;
    default:
      return KC_DB_HOST_VARCHAR;
  }
}

// The old text is freed before the new one is copied, so text must not point into *field. A null
// pool skips the free.
void PlSetPoolText(KCPOOL pool, KCSUBPOOL subPool, wchar_t** field, const wchar_t* text) {
  if (*field && pool) KcPoolFree(pool, *field);
  *field = PlDupPool(pool, subPool, text);
}

// Reads typeText and fills in the fields that follow from it. For " Numeric(12,2)" the name is
// "Numeric" and the size "12,2", giving width 12 and decimals 2. When it returns 0 the column is
// unchanged.
PLAPI int32_t PLCALL PlUpdateColumn(const KcDbTypeList* types, ColumnDescription* column, int32_t, int32_t) {
  if (!column || !column->typeText) return 0;
  std::wstring text = column->typeText;
  while (!text.empty() && iswspace(text.front())) text.erase(text.begin());
  std::wstring name = text, size;
  const size_t open = text.find(L'(');
  if (open != std::wstring::npos) {
    name = text.substr(0, open);
    const size_t close = text.find(L')', open);
    // With no closing parenthesis the rest of the text counts as the size; anything after a
    // closing one is ignored.
    size = text.substr(open + 1, close == std::wstring::npos ? std::wstring::npos : close - open - 1);
  }
  while (!name.empty() && iswspace(name.back())) name.pop_back();
  const KcDbTypeEntry* entry = FindType(types, name.c_str());
  int32_t knownId = 0;
  if (!entry) {
    // A name the list does not give may still be one every database of ours knows.
    for (int32_t id :
         {PL_TYPE_CHAR, PL_TYPE_VARCHAR, PL_TYPE_DECIMAL, PL_TYPE_INTEGER, PL_TYPE_SMALLINT, PL_TYPE_DATE, PL_TYPE_TIME,
          PL_TYPE_DATETIME, PL_TYPE_LONGTEXT, PL_TYPE_LONGBINARY, PL_TYPE_DOUBLE, PL_TYPE_REAL, PL_TYPE_BIGINT})
      for (const wchar_t* const* n = TypeNames(id); *n; ++n)
        if (SameNoCase(*n, name.c_str()) && knownId == 0) knownId = id;
    if (knownId == 0) return 0;
  }
  // A zeroed entry stands in when only the alias lists knew the name, so the code below can read
  // its flags without testing for null each time.
  static const KcDbTypeEntry none{};
  if (!entry) entry = &none;
  column->dbTypeNumber = entry->typeId;
  column->typeId = knownId ? knownId : PlTypeIdForName(entry->name, entry->typeId);
  // The zeroed entry claims no length, so the character types found by alias get their width flag
  // here.
  column->hasWidth = entry->takesLength || (knownId && (knownId == PL_TYPE_CHAR || knownId == PL_TYPE_VARCHAR)) ? 1 : 0;
  column->hasDecimals = entry->takesDecimals ? 1 : 0;
  // Decimals carry precision and scale whatever the list says, the same rule PlSetColumnType
  // applies.
  if (column->typeId == PL_TYPE_DECIMAL) column->hasWidth = column->hasDecimals = 1;
  if (!size.empty()) {
    wchar_t* end = nullptr;
    const long width = wcstol(size.c_str(), &end, 10);
    // A size that does not start with a number, or is zero or less, leaves the column's earlier
    // width in place.
    if (end != size.c_str() && width > 0) column->width = static_cast<int32_t>(width);
    // The scale may follow a comma or a point, so "12,2" and "12.2" read alike.
    if (end && (*end == L',' || *end == L'.')) column->decimals = static_cast<int32_t>(wcstol(end + 1, nullptr, 10));
  }
  const int32_t id = column->typeId;
  // Text types get one character more than their width, for the terminator: varchar(20) has length
  // 21, while numeric(12,2) has length 12.
  column->length =
      (id == PL_TYPE_CHAR || id == PL_TYPE_VARCHAR || id == PL_TYPE_LONGTEXT) ? column->width + 1 : column->width;
  column->hostType = PlHostTypeForTypeId(id);
  return 1;
}

// Chooses the database's name for a type id and rebuilds typeText and typeName from it. The id and
// host type are stored before the name is settled, so they have changed even when the result is 0.
PLAPI int32_t PLCALL PlSetColumnType(KCPOOL pool, KCSUBPOOL subPool, const KcDbTypeList* types,
                                     ColumnDescription* column, int32_t typeId, int32_t) {
  if (!column) return 0;
  const KcDbTypeEntry* entry = nullptr;
  // Tries the preferred names in order and stops at the first one the database lists.
  for (const wchar_t* const* n = TypeNames(typeId); *n && !entry; ++n) entry = FindType(types, *n);
  // No known name matched, so any listed type that translates back to the wanted id will do.
  if (!entry && types)
    for (int32_t i = 0; i < types->count && !entry; ++i) {
      const KcDbTypeEntry& e = types->entries[i];
      // A date-time column keeps its value as given, never shifted to a time zone.
      if (typeId == PL_TYPE_DATETIME && (wcsstr(e.name, L"tz") || wcsstr(e.name, L"zone"))) continue;
      if (PlTypeIdForName(e.name, e.typeId) == typeId) entry = &e;
    }
  column->typeId = typeId;
  column->hostType = PlHostTypeForTypeId(typeId);
  if (!entry && !types) return 0;
  // A date-time column falls back to "timestamp" with code 93 when a list exists but offers
  // nothing fitting. Any other type without an entry fails.
  const wchar_t* name = entry ? entry->name : typeId == PL_TYPE_DATETIME ? L"timestamp" : nullptr;
  if (!name) return 0;
  column->dbTypeNumber = entry ? entry->typeId : 93;
  column->hasWidth = entry && entry->takesLength ? 1 : 0;
  column->hasDecimals = entry && entry->takesDecimals ? 1 : 0;
  // Decimals are declared with their precision and scale even where the list does not
  // say so (SQLite keeps the declaration as written).
  if (typeId == PL_TYPE_DECIMAL) column->hasWidth = column->hasDecimals = 1;
  // A width the column needs: texts and decimals; a text type without one is declared
  // with the database's usual default.
  if (column->hasWidth && column->width <= 0) column->width = typeId == PL_TYPE_DECIMAL ? 18 : 255;
  std::wstring text = name;
  if (column->hasWidth) {
    text += L"(" + std::to_wstring(column->width);
    if (column->hasDecimals) text += L"," + std::to_wstring(column->decimals);
    text += L")";
  }
  // The texts passed here are a local copy and the list's own name, not the column's old texts,
  // which PlSetPoolText frees first.
  PlSetPoolText(pool, subPool, &column->typeText, text.c_str());
  PlSetPoolText(pool, subPool, &column->typeName, name);
  column->length = (typeId == PL_TYPE_CHAR || typeId == PL_TYPE_VARCHAR || typeId == PL_TYPE_LONGTEXT)
                       ? column->width + 1
                       : column->width;
  return 1;
}

// Stores the name in a form the database accepts, quoting only when needed: order_id stays as it
// is, while "order id" with a space gets quotes. It returns 0 and leaves the column alone when
// nothing remains after the outer quotes are removed.
PLAPI int32_t PLCALL PlMakeColumnName(PipelineDefinition* pipeline, ColumnDescription* column, const wchar_t* name,
                                      wchar_t quote) {
  if (!pipeline || !column || !name) return 0;
  std::wstring plain = name;
  // A name the source wrote in quotes is taken without them.
  if (plain.size() >= 2 && plain.front() == plain.back() && (plain.front() == L'"' || plain.front() == quote))
    plain = plain.substr(1, plain.size() - 2);
  if (plain.empty()) return 0;
  // An ordinary name starts with a letter or underscore and goes on with letters, digits or
  // underscores, so 2nd has to be quoted.
  bool ordinary = iswalpha(plain[0]) || plain[0] == L'_';
  for (wchar_t c : plain)
    if (!(iswalnum(c) || c == L'_')) ordinary = false;
  std::wstring made = plain;
  // Without a quote character the name is stored as written, even if it is not ordinary.
  if (!ordinary && quote) {
    made.clear();
    made += quote;
    for (wchar_t c : plain) {
      made += c;
      // A quote inside the name is doubled so that it does not end the quoted name: a"b becomes
      // "a""b".
      if (c == quote) made += c;
    }
    made += quote;
  }
  PlSetPoolText(pipeline->pool, pipeline->subPool, &column->name, made.c_str());
  return 1;
}

// Returns a fresh copy made by PlDup, not the constant itself, so the result can be stored in a
// column and released with its other texts.
PLAPI wchar_t* PLCALL PlDefaultInitialValue(PipelineDefinition* pipeline, int32_t typeId) {
  if (!pipeline) return nullptr;
  // Zero is the default for every type the switch does not name, which leaves the numeric ones.
  const wchar_t* value = PL_INITIAL_ZERO;
  switch (typeId) {
    case PL_TYPE_CHAR:
    case PL_TYPE_VARCHAR:
    case PL_TYPE_LONGTEXT:
      value = PL_INITIAL_SPACES;
      break;
    case PL_TYPE_DATE:
    case PL_TYPE_DATETIME:
      value = PL_INITIAL_TODAY;
      break;
    case PL_TYPE_TIME:
    case PL_TYPE_TIMESTAMP:
    case PL_TYPE_LONGBINARY:
    case PL_TYPE_BINARY:
      // These types get no made-up value.
      value = PL_INITIAL_NONE;
      break;
    default:
      break;
  }
  return PlDup(pipeline, value);
}

PLAPI int32_t PLCALL PlValidateInitialValue(PipelineDefinition*, const ColumnDescription* typeLink,
                                            const wchar_t* value) {
  if (!value) return 0;
  // These two keywords are accepted before the type is looked at, so they are valid for binary
  // columns too.
  if (SameNoCase(value, PL_INITIAL_NONE) || SameNoCase(value, PL_INITIAL_EXCLUDE)) return 1;
  // Without a column to check against, the value is judged as plain text.
  const int32_t id = typeLink ? typeLink->typeId : PL_TYPE_VARCHAR;
  switch (id) {
    case PL_TYPE_CHAR:
    case PL_TYPE_VARCHAR:
    case PL_TYPE_LONGTEXT:
    case PL_TYPE_TIMESTAMP:
      return SameNoCase(value, PL_INITIAL_TODAY) ? 0 : 1;  // spaces and any text
    case PL_TYPE_DATE:
    case PL_TYPE_DATETIME:
    case PL_TYPE_TIME: {
      // Today has a date but no time of day, so it suits date and date-time columns and is refused
      // for a time column.
      if (SameNoCase(value, PL_INITIAL_TODAY)) return id != PL_TYPE_TIME ? 1 : 0;
      KcDateTime parsed{};
      const int kind = id == PL_TYPE_DATE   ? KC_DT_KIND_DATE
                       : id == PL_TYPE_TIME ? KC_DT_KIND_TIME
                                            : KC_DT_KIND_DATETIME;
      // Any other value must parse as exactly the kind the column holds.
      return KcDateTimeParse(&parsed, value, kind) == KC_DT_OK ? 1 : 0;
    }
    case PL_TYPE_LONGBINARY:
    case PL_TYPE_BINARY:
      // Apart from the two keywords accepted above, a binary column takes no initial value.
      return 0;
    default: {
      if (SameNoCase(value, PL_INITIAL_SPACES) || SameNoCase(value, PL_INITIAL_TODAY)) return 0;
      wchar_t* end = nullptr;
      wcstod(value, &end);
      // wcstod leaves end at the start when it reads no number, which also catches an empty value.
      if (end == value) return 0;
      while (*end && iswspace(*end)) ++end;
      // Only white space may follow the number: "12 " passes and "12x" does not.
      return *end == 0 ? 1 : 0;
    }
  }
}

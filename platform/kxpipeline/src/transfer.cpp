// Running a pipeline: the destination table, the retrieval, the transfer of rows and the
// writing of corrected error rows. Every value travels as a bound parameter in the
// destination column's own type; a value that cannot become one fails its row only.
#include <cmath>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "pipeline_internal.h"
#include "transfer_internal.h"

namespace {

// Null never equals anything here, not even another null.
bool SameNoCase(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (towlower(*a) != towlower(*b)) return false;
  // At least one text has ended here, so this is true only when both have: "abc" against "abcd"
  // compares the terminator with "d" and gives false.
  return *a == *b;
}

// Requests pass their arguments and answers through fields of the record itself. A query that
// fails reads as "does not autocommit", so PlCreateTable then opens no transaction of its own.
bool AutoCommits(KcDbTransaction* t) {
  t->requestCode = KC_DB_REQ_AUTOCOMMIT_QUERY;
  return KcDbRequest(t) && t->answer.value != 0;
}

// Creates the run on first use and hands the same one back afterwards, which is how PlCreateTable
// leaves its pending table for PlOpenSource to settle. The result is null when memory runs out, so
// callers test it.
PlRun* RunOf(PipelineDefinition* p) {
  if (!p->run) p->run = new (std::nothrow) PlRun();
  return static_cast<PlRun*>(p->run);
}

std::wstring Hex(const std::string& bytes) {
  static const wchar_t digits[] = L"0123456789ABCDEF";
  std::wstring out = L"0x";
  // The bytes are taken as unsigned so that the shift gives an index from 0 to 15; the byte 0x4A
  // adds "4A".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  // This first call only measures. The length is passed explicitly, so no terminator is counted
  // and n is exactly the size of the result.
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

bool IsHexText(const std::wstring& text) {
  // Two digits make a byte, so an odd length is refused: "0x4A" passes and "0x4A5" does not. A
  // bare "0x" passes as an empty binary value.
  if (text.size() < 2 || text[0] != L'0' || (text[1] != L'x' && text[1] != L'X') || text.size() % 2) return false;
  for (size_t i = 2; i < text.size(); ++i)
    if (!iswxdigit(text[i])) return false;
  return true;
}

std::wstring DateText(const KcDateTime& v, int32_t typeId) {
  wchar_t buffer[64] = {};
  const int mode = typeId == PL_TYPE_DATE ? 2 : typeId == PL_TYPE_TIME ? 3 : 1;
  KcDateTimeToText(buffer, 64, &v, mode);
  std::wstring text = buffer;
  // A whole second is written without its fraction.
  const size_t dot = text.rfind(L'.');
  // The fraction goes only when nothing but zeros follows the last dot: an ending of ".000000" is
  // removed, while ".250000" stays as it is.
  if (dot != std::wstring::npos && text.find_first_not_of(L'0', dot + 1) == std::wstring::npos) text.erase(dot);
  return text;
}

}  // namespace

// ---- Values ---------------------------------------------------------------------------

bool PlReadSourceValue(const KcDbColumn* c, PlValue* out) {
  *out = PlValue();
  if (!c || !c->buffer) return false;
  // The first four bytes of a fetch buffer are the indicator, and a negative one means null. The
  // value bytes are not looked at in that case.
  if (c->buffer[0] < 0) {
    out->null = true;
    return true;
  }
  // The value follows the indicator inside the buffer unless the column points to storage
  // elsewhere, as for a long text. Numbers and dates are copied out with memcpy because an address
  // four bytes into the buffer need not be aligned for them.
  const void* value = c->value ? c->value : c->buffer + 1;
  switch (c->hostType) {
    case KC_DB_HOST_DOUBLE: {
      double d = 0;
      std::memcpy(&d, value, 8);
      wchar_t b[64];
      // Seventeen digits are enough for any double, so this is the fallback when the loop below
      // finds no match, as with a NaN, which never equals itself. For 0.1 it gives
      // 0.10000000000000001, and the loop replaces it with "0.1" at its first pass.
      _snwprintf(b, 63, L"%.17g", d);
      // _snwprintf writes no terminator when the text fills the count, so one is set by hand.
      b[63] = 0;
      // The shortest text that reads back as the same double.
      for (int digits = 1; digits <= 17; ++digits) {
        wchar_t s[64];
        _snwprintf(s, 63, L"%.*g", digits, d);
        s[63] = 0;
        if (wcstod(s, nullptr) == d) {
          wcscpy(b, s);
          break;
        }
      }
      out->text = b;
      return true;
    }
    case KC_DB_HOST_REAL: {
      float f = 0;
      std::memcpy(&f, value, 4);
      wchar_t b[64];
      // Nine significant digits identify any float. No shorter form is searched for, so 0.1 held
      // as a float reads "0.100000001".
      _snwprintf(b, 63, L"%.9g", static_cast<double>(f));
      b[63] = 0;
      out->text = b;
      return true;
    }
    case KC_DB_HOST_SMALLINT:
    case KC_DB_HOST_TINYINT:
    // The small integer types share this branch because their buffers also hold a full four-byte
    // integer; PlMakeSlot writes them the same way.
    case KC_DB_HOST_LONG: {
      int32_t i = 0;
      std::memcpy(&i, value, 4);
      out->text = std::to_wstring(i);
      return true;
    }
    case KC_DB_HOST_ULONG: {
      uint32_t u = 0;
      std::memcpy(&u, value, 4);
      out->text = std::to_wstring(u);
      return true;
    }
    case KC_DB_HOST_DECIMAL:
    // Big integers travel as KcDecimal, like decimals, in both directions.
    case KC_DB_HOST_BIGINT: {
      KcDecimal dec;
      std::memcpy(&dec, value, sizeof dec);
      // A decimal can carry its own null marker even when the indicator is not negative, so null
      // is tested a second time.
      if (KcDecIsNull(&dec)) {
        out->null = true;
        return true;
      }
      wchar_t b[KC_DEC_TEXT_SIZE] = {};
      KcDecToTextN(b, KC_DEC_TEXT_SIZE, &dec);
      out->text = b;
      return true;
    }
    case KC_DB_HOST_DATE:
    case KC_DB_HOST_TIME:
    case KC_DB_HOST_DATETIME: {
      std::memcpy(&out->dateTime, value, sizeof(KcDateTime));
      out->hasDateTime = true;
      const int32_t id = c->hostType == KC_DB_HOST_DATE   ? PL_TYPE_DATE
                         : c->hostType == KC_DB_HOST_TIME ? PL_TYPE_TIME
                                                          : PL_TYPE_DATETIME;
      out->text = DateText(out->dateTime, id);
      return true;
    }
    default:
      // Every host type not listed above is read as zero-terminated wide text.
      out->text = static_cast<const wchar_t*>(value);
      // Marks text that already is hexadecimal, so that PlMakeSlot passes it on to a binary column
      // without encoding it again.
      out->binary = c->subType == KC_DB_SUBTYPE_BINARYHEX;
      return true;
  }
}

// The slot of `value` as the destination column's type: false with a message when it is
// no value of that type.
bool PlMakeSlot(const PlValue& value, const ColumnDescription& column, PlSlot* slot, std::wstring* problem) {
  *slot = PlSlot();
  const int32_t id = column.typeId;
  // The destination column alone decides the host type; the source's type no longer matters, since
  // the value arrives as text and perhaps a date structure.
  slot->host = PlHostTypeForTypeId(id);
  slot->decimals = column.decimals;
  // Null is settled before any conversion, so it fits every column type and never produces a
  // message.
  if (value.null) {
    slot->null = true;
    // The zero bytes give the bind a real address to point to even though there is no value.
    slot->bytes.assign(16, 0);
    if (slot->host == KC_DB_HOST_DECIMAL || slot->host == KC_DB_HOST_BIGINT) {
      // A null decimal is bound through its null marker.
      KcDecimal dec;
      std::memset(&dec, 0, sizeof dec);
      KcDecFromText(&dec, L"0");
      std::memcpy(slot->bytes.data(), &dec, sizeof dec);
    }
    return true;
  }
  auto text_slot = [&](const std::wstring& text) {
    // One extra character is reserved and zeroed as the terminator, but chars leaves it out: "abc"
    // takes 8 bytes with two-byte characters and counts 3.
    slot->bytes.assign((text.size() + 1) * sizeof(wchar_t), 0);
    std::memcpy(slot->bytes.data(), text.data(), text.size() * sizeof(wchar_t));
    slot->chars = static_cast<int32_t>(text.size());
  };
  switch (slot->host) {
    case KC_DB_HOST_CHAR:
    case KC_DB_HOST_VARCHAR:
      text_slot(value.text);
      return true;
    case KC_DB_HOST_LONGTEXT:
      // Binary columns receive hexadecimal text. A value that already is such text goes through
      // unchanged; any other is encoded as UTF-8 first, so "Hi" becomes "0x4869". Plain text that
      // happens to look like "0x4869" is therefore taken as those two bytes.
      if (id == PL_TYPE_LONGBINARY || id == PL_TYPE_BINARY) {
        slot->sub = KC_DB_SUBTYPE_BINARYHEX;
        text_slot(value.binary || IsHexText(value.text) ? value.text : Hex(Utf8(value.text)));
      } else {
        text_slot(value.text);
      }
      return true;
    case KC_DB_HOST_DOUBLE:
    case KC_DB_HOST_REAL: {
      wchar_t* end = nullptr;
      const double d = wcstod(value.text.c_str(), &end);
      while (end && *end && iswspace(*end)) ++end;
      // The whole text must have been consumed, apart from trailing blanks, so "12x" fails. The
      // finite test also refuses "inf", "nan" and values too large for a double, such as "1e999".
      if (value.text.empty() || !end || *end || !std::isfinite(d)) {
        *problem = L"is not a number";
        return false;
      }
      if (slot->host == KC_DB_HOST_REAL) {
        const float f = static_cast<float>(d);
        slot->bytes.assign(4, 0);
        std::memcpy(slot->bytes.data(), &f, 4);
      } else {
        slot->bytes.assign(8, 0);
        std::memcpy(slot->bytes.data(), &d, 8);
      }
      return true;
    }
    case KC_DB_HOST_LONG:
    case KC_DB_HOST_SMALLINT:
    case KC_DB_HOST_TINYINT: {
      wchar_t* end = nullptr;
      const std::wstring& t = value.text;
      long long n = wcstoll(t.c_str(), &end, 10);
      // The integer parse stops at a dot or exponent, so such text is read again as a double:
      // "1e3" first gives 1, then 1000, and "12.0" gives 12.
      if (end && (*end == L'.' || *end == L'e' || *end == L'E')) {
        const double d = wcstod(t.c_str(), &end);
        n = static_cast<long long>(std::llround(d));
        // A fraction must not be rounded away silently. "2.5" rounds to 3, which differs from 2.5,
        // and clearing end sends it to the error below.
        if (d != static_cast<double>(n)) end = nullptr;
      }
      while (end && *end && iswspace(*end)) ++end;
      if (t.empty() || !end || *end) {
        *problem = L"is not a whole number";
        return false;
      }
      // Anything narrower than a long is held to the 16-bit range, so 40000 fits a long column and
      // is refused for a small one.
      const long long low = slot->host == KC_DB_HOST_LONG ? -2147483648LL : -32768;
      const long long high = slot->host == KC_DB_HOST_LONG ? 2147483647LL : 32767;
      if (n < low || n > high) {
        *problem = L"is out of the column's range";
        return false;
      }
      const int32_t i = static_cast<int32_t>(n);
      // Four bytes are bound for all three integer types, whatever the column's own width.
      slot->bytes.assign(4, 0);
      std::memcpy(slot->bytes.data(), &i, 4);
      return true;
    }
    case KC_DB_HOST_DECIMAL:
    case KC_DB_HOST_BIGINT: {
      KcDecimal dec;
      std::memset(&dec, 0, sizeof dec);
      std::wstring t = value.text;
      while (!t.empty() && iswspace(t.back())) t.pop_back();
      if (t.empty() || KcDecFromText(&dec, t.c_str()) != KC_DEC_OK) {
        *problem = L"is not a number";
        return false;
      }
      slot->bytes.assign(sizeof dec, 0);
      std::memcpy(slot->bytes.data(), &dec, sizeof dec);
      return true;
    }
    case KC_DB_HOST_DATE:
    case KC_DB_HOST_TIME:
    case KC_DB_HOST_DATETIME: {
      KcDateTime v = value.dateTime;
      const int kind = id == PL_TYPE_DATE   ? KC_DT_KIND_DATE
                       : id == PL_TYPE_TIME ? KC_DT_KIND_TIME
                                            : KC_DT_KIND_DATETIME;
      // A date structure from the source is reused when it passes the check for the destination's
      // kind, which spares a trip through text. Otherwise the text is parsed, with the alternative
      // parser tried only after the first one refuses it.
      if (!value.hasDateTime || KcDateTimeCheck(&v, nullptr, kind, 0) != KC_DT_OK) {
        if (KcDateTimeParse(&v, value.text.c_str(), kind) != KC_DT_OK &&
            KcDateTimeParseAlt(&v, value.text.c_str(), kind, 0) != KC_DT_OK) {
          *problem = L"is not a valid date or time";
          return false;
        }
      }
      // The part the column does not hold is replaced by its "none" marker: a source value of
      // 14:30 on some day keeps only the day in a date column, and only 14:30 in a time column.
      if (id == PL_TYPE_DATE) v.hour = KC_DT_NO_TIME, v.minute = v.second = 0, v.microseconds = 0;
      if (id == PL_TYPE_TIME) v.year = KC_DT_NO_DATE, v.month = 0, v.day = 0;
      slot->bytes.assign(sizeof v, 0);
      std::memcpy(slot->bytes.data(), &v, sizeof v);
      return true;
    }
    default:
      text_slot(value.text);
      return true;
  }
}

// The value an initial-value keyword (or text) gives a column without a source value;
// false for "none" and "exclude" (the column is left to the database).
bool PlInitialValue(const ColumnDescription& column, PlValue* out) {
  *out = PlValue();
  const wchar_t* v = column.initialValue;
  // A missing initial value counts the same as "none": the caller gets false and an empty value.
  if (!v || SameNoCase(v, PL_INITIAL_NONE) || SameNoCase(v, PL_INITIAL_EXCLUDE)) return false;
  if (SameNoCase(v, PL_INITIAL_SPACES)) {
    out->text = L" ";
  } else if (SameNoCase(v, PL_INITIAL_TODAY)) {
    KcDateTimeNow(&out->dateTime);
    // The structure and the text made from it must name the same whole second.
    out->dateTime.microseconds = 0;
    out->hasDateTime = true;
    out->text = DateText(out->dateTime, PL_TYPE_DATETIME);
  } else {
    // Text that is no keyword is taken literally. Whether it suits the column's type is not
    // checked here.
    out->text = v;
  }
  return true;
}

// Fills one bind for each slot, so binds must have at least as many entries as slots. The binds
// point into the slots' own bytes: the slots must stay alive and unresized until the statement has
// executed.
void PlBindSlots(std::vector<PlSlot>& slots, std::vector<KcDbBind>& binds, KCLIST list) {
  for (size_t i = 0; i < slots.size(); ++i) {
    KcDbBind& b = binds[i];
    PlSlot& s = slots[i];
    b.value = s.bytes.data();
    b.hostType = s.host;
    b.subType = s.sub;
    b.decimals = s.decimals;
    b.bufferSize = static_cast<int32_t>(s.bytes.size());
    const bool text = s.host == KC_DB_HOST_CHAR || s.host == KC_DB_HOST_VARCHAR || s.host == KC_DB_HOST_LONGTEXT;
    // The indicator is -1 for null, the character count for text and 0 for other values: "abc"
    // gives 3, a number gives 0.
    b.indicator = s.null ? -1 : text ? s.chars : 0;
    b.length = text && !s.null ? s.chars : 0;
  }
  (void)list;
}

// ---- Statements of the destination -------------------------------------------------

bool PlStatement::Prepare(KcDbTransaction* t, const std::wstring& text, size_t markers) {
  record = t;
  sql = text;
  // The vector gets its final size before the list takes the addresses of its elements. Resizing
  // it later would leave the list pointing at freed memory.
  binds.assign(markers, KcDbBind{});
  // The list is created once and kept when the statement is prepared again. Its old entries are
  // removed first, because they refer to the binds of the previous preparation.
  if (!list) list = KcListCreate(t->pool, t->subPool);
  if (!list) return false;
  while (KcListFirst(list)) KcListRemoveCurrent(list);
  for (KcDbBind& b : binds) KcListAppend(list, &b);
  prepared = KcDbPrepare(t, text.c_str(), 0) == 1;
  return prepared;
}

bool PlStatement::Run(std::vector<PlSlot>& slots) {
  // The list already holds the addresses of these binds, so refilling them in place is enough to
  // give it new values. It is done on every run, since each call may bring slots at other
  // addresses.
  PlBindSlots(slots, binds, list);
  record->requestCode = KC_DB_REQ_BIND;
  record->requestArg3 = list;
  if (!KcDbRequest(record)) return false;
  record->requestCode = KC_DB_REQ_EXECUTE;
  return KcDbRequest(record) == 1;
}

PlStatement::~PlStatement() {
  // The list refers to elements of binds without owning them, so it is emptied before it is
  // destroyed.
  if (list) {
    while (KcListFirst(list)) KcListRemoveCurrent(list);
    KcListDestroy(list);
  }
}

PlRun::~PlRun() {
  // Only a reader cloned for this run is released; otherwise it is the caller's source connection
  // and must survive.
  if (reader && ownReader) KcDbRelease(reader);
  if (second) KcDbRelease(second);
}

void PlFreeRun(PipelineDefinition* p) {
  if (!p || !p->run) return;
  PlRun* run = static_cast<PlRun*>(p->run);
  // The buffers come from the pipeline's pool, so deleting the run would not return them.
  for (void* b : run->buffers) KcPoolFree(p->pool, b);
  delete run;
  // With the pointer cleared, a second call does nothing and RunOf can start a fresh run.
  p->run = nullptr;
}

// ---- Creating the destination table ----------------------------------------------------

namespace {

// Builds the whole statement, or returns an empty text when no column has both a name and a type.
// With a key column id and a column name, it reads, quoting aside: CREATE TABLE t (id INT NOT
// NULL, name VARCHAR(20), PRIMARY KEY (id)).
std::wstring CreateStatement(PipelineDefinition* p, KcDbTransaction* t) {
  const TableDescription* d = p->destination;
  std::wstring columns, keys;
  for (int32_t i = 0; i < d->columnCount; ++i) {
    const ColumnDescription& c = d->columns[i];
    if (c.excluded || !c.name || !*c.name || !c.typeText || !*c.typeText) continue;
    if (!columns.empty()) columns += L", ";
    columns += PlQuoted(t, c.name) + L" " + c.typeText;
    if (c.key) {
      columns += L" NOT NULL";
      // Key columns are collected in table order, which becomes the column order of the primary
      // key.
      keys += (keys.empty() ? L"" : L", ") + PlQuoted(t, c.name);
    }
  }
  if (p->blobs)
    for (void* item = KcListFirst(p->blobs); item; item = KcListNext(p->blobs)) {
      auto* b = static_cast<PipelineBlobColumn*>(item);
      if (!b->newColumn || !b->destination.name || !b->destination.typeText) continue;
      // A blob column already described in the table is skipped, since naming it twice would make
      // the statement invalid.
      if (PlFindColumn(d, b->destination.name) >= 0) continue;
      columns += L", " + PlQuoted(t, b->destination.name) + L" " + b->destination.typeText;
    }
  if (columns.empty()) return std::wstring();
  if (!keys.empty()) {
    if (d->keyName[0]) columns += L", CONSTRAINT " + PlQuoted(t, d->keyName) + L" PRIMARY KEY (" + keys + L")";
    else columns += L", PRIMARY KEY (" + keys + L")";
  }
  return L"CREATE TABLE " + PlQualifiedTable(t, d) + L" (" + columns + L")";
}

}  // namespace

PLAPI int32_t PLCALL PlTableExists(PipelineDefinition* pipeline, KcDbTransaction* connection,
                                   TableDescription* destination) {
  if (!pipeline || !connection || !destination || !destination->tableName) return 0;
  // The search takes its owner from the connection record, so the caller's own setting is swapped
  // out and put back right after the call.
  wchar_t* keptOwner = connection->ownerName;
  // The local copy gives the record a writable buffer, which has to live until the search has
  // returned.
  std::wstring owner = destination->owner ? destination->owner : L"";
  connection->ownerName = owner.empty() ? nullptr : owner.data();
  KCLIST list = nullptr;
  const int found = KcDbFindTables(connection, destination->tableName, &list);
  connection->ownerName = keptOwner;
  int32_t exists = 0;
  if (found && list)
    for (void* item = KcListFirst(list); item; item = KcListNext(list))
      if (!static_cast<KcDbTable*>(item)->view) exists = 1;
  if (list) KcDbFreeResult(connection, list);
  // A failed search counts as "no such table", and its error must not linger on the connection. A
  // name that belongs only to views also gives 0.
  KcDbResetError(connection);
  return exists;
}

// Drops and creates inside a transaction but commits nothing. On success the table stays pending
// in the run until PlOpenSource settles it.
PLAPI int32_t PLCALL PlCreateTable(PipelineDefinition* pipeline, KcDbTransaction* destination, KcDbTransaction*,
                                   const wchar_t*, const PipelineArguments*, int32_t, int32_t, int32_t exists) {
  if (!pipeline) return PL_ERR_FAILED;
  if (!destination || !destination->connected)
    return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"No destination connection.");
  if (!pipeline->destination || !pipeline->destination->tableName) return PL_ERR_NO_CREATE;
  // The statement is built before the transaction and the drop, so a definition without usable
  // columns leaves the database untouched.
  const std::wstring create = CreateStatement(pipeline, destination);
  if (create.empty()) return PL_ERR_NO_CREATE;
  PlRun* run = RunOf(pipeline);
  if (!run) return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"Out of memory.");
  // The drop and the create stay in one transaction that the retrieval's outcome ends: a
  // failure takes both back and the old table keeps its rows.
  if (AutoCommits(destination)) KcDbBeginTransaction(destination);
  // Only the replace option drops an existing table. With other options the create below runs
  // against it, and the database's own error is returned.
  if (exists && pipeline->option == PL_OPTION_REPLACE) {
    const std::wstring drop = L"DROP TABLE " + PlQualifiedTable(destination, pipeline->destination);
    if (!KcDbExecImmediate(destination, drop.c_str())) {
      const int32_t code = PlSetDatabaseError(pipeline, destination);
      KcDbRollback(destination);
      return code;
    }
  }
  if (!KcDbExecImmediate(destination, create.c_str())) {
    // The error is copied before the rollback, which is another operation on the same record and
    // could overwrite it.
    const int32_t code = PlSetDatabaseError(pipeline, destination);
    KcDbRollback(destination);
    return code;
  }
  // From here on, a failure in PlOpenSource rolls this connection back.
  run->ddlPending = true;
  run->ddlConnection = destination;
  return 0;
}

// ---- The retrieval -----------------------------------------------------------------------

namespace {

// Whether two records are connections of their own to one SQLite database file: a read
// on one holds the file's shared lock, which keeps the other's commit waiting until the
// driver's busy time runs out, so the retrieval reads through the destination's record.
bool OneSqliteFile(KcDbTransaction* a, KcDbTransaction* b) {
  // One shared record is not reported here; PlOpenSource compares the pointers itself.
  if (!a || !b || a == b) return false;
  wchar_t dbmsA[64] = {}, dbmsB[64] = {}, fileA[MAX_PATH] = {}, fileB[MAX_PATH] = {};
  if (!KcDbConnectionNames(a, dbmsA, nullptr, nullptr, 64) || !KcDbConnectionNames(b, dbmsB, nullptr, nullptr, 64))
    return false;
  if (!wcsstr(dbmsA, L"SQLite") || !wcsstr(dbmsB, L"SQLite")) return false;
  KcDbConnectionNames(a, nullptr, fileA, nullptr, MAX_PATH);
  KcDbConnectionNames(b, nullptr, fileB, nullptr, MAX_PATH);
  // An empty file name never matches, so two connections that report no file are not taken for
  // one.
  return fileA[0] && wcscmp(fileA, fileB) == 0;
}

// The statement with each ":name" of an argument as "?", and the arguments' slots in
// marker order.
std::wstring BindArguments(const wchar_t* select, const PipelineArguments* arguments, std::vector<PlSlot>* slots,
                           std::wstring* problem) {
  std::wstring out;
  const std::wstring text = select;
  // Holds the quote character while inside a quoted part, and 0 outside. A colon within '...' or
  // "..." is thus left alone, and a doubled quote simply closes and reopens the part.
  wchar_t quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (quote) {
      out += c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == L'\'' || c == L'"') {
      quote = c;
      out += c;
      continue;
    }
    // A name must start with a letter or underscore, so an unquoted 12:30 is no argument.
    if (c == L':' && arguments && i + 1 < text.size() && (iswalpha(text[i + 1]) || text[i + 1] == L'_')) {
      size_t j = i + 1;
      while (j < text.size() && (iswalnum(text[j]) || text[j] == L'_')) ++j;
      const std::wstring name = text.substr(i + 1, j - i - 1);
      for (uint16_t a = 0; a < arguments->count; ++a) {
        const PipelineArgument& arg = arguments->entries[a];
        // Names are matched without regard to case. If none matches, the colon is copied and the
        // name follows as ordinary text.
        if (!SameNoCase(arg.name, name.c_str())) continue;
        ColumnDescription type{};
        type.typeId = arg.type == 1 || arg.type == 11 ? PL_TYPE_DECIMAL
                      : arg.type == 5                 ? PL_TYPE_DATETIME
                      : arg.type == 7                 ? PL_TYPE_DATE
                      : arg.type == 9                 ? PL_TYPE_TIME
                                                      : PL_TYPE_VARCHAR;
        PlValue value;
        value.text = arg.value;
        PlSlot slot;
        // Scanning goes on after a failure, so the message of the last argument that failed is the
        // one left for the caller.
        if (!PlMakeSlot(value, type, &slot, problem)) *problem = L"Argument " + name + L" " + *problem + L".";
        // Each occurrence adds its own slot: a statement that uses :id twice gets two markers and
        // two slots.
        slots->push_back(slot);
        out += L"?";
        // The loop's increment then lands on the first character after the name.
        i = j - 1;
        goto next;
      }
    }
    out += c;
  next:;
  }
  return out;
}

}  // namespace

PLAPI int32_t PLCALL PlOpenSource(PipelineDefinition* pipeline, HINSTANCE, const wchar_t* select,
                                  const PipelineArguments* arguments, int32_t, TableDescription* source,
                                  KcDbTransaction* sourceConnection) {
  if (!pipeline) return PL_ERR_FAILED;
  PlRun* run = RunOf(pipeline);
  if (!run) return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"Out of memory.");
  // Every failure below returns through here, so that no path leaves a half-finished table change
  // behind.
  auto fail = [&](int32_t code) {
    // A table this run made or replaced goes back to what it was.
    if (run->ddlPending && run->ddlConnection) KcDbRollback(run->ddlConnection);
    run->ddlPending = false;
    return code;
  };
  if (!sourceConnection || !sourceConnection->connected)
    return fail(PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"No source connection."));
  // An explicit statement wins over the one stored in the source description.
  const wchar_t* text = select && *select ? select : source ? source->statement : nullptr;
  if (!text || !*text) return fail(PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"No retrieval statement."));
  if (!arguments && source) arguments = source->arguments;
  // A source and destination on one record (or on one SQLite file) read through a statement
  // of their own on the destination's record.
  KcDbTransaction* reader = sourceConnection;
  const bool oneFile = OneSqliteFile(sourceConnection, pipeline->destinationConnection);
  // The source record's own read transaction (its description was read in it) would keep
  // holding the file's shared lock: it ends here, having written nothing.
  if (oneFile && !AutoCommits(sourceConnection)) KcDbCommit(sourceConnection);
  if (sourceConnection == pipeline->destinationConnection || oneFile) {
    // The clone lets the retrieval stay open while the destination's record runs other statements;
    // ownReader makes ~PlRun release it.
    reader = KcDbCloneTransaction(pipeline->destinationConnection, nullptr);
    if (!reader) return fail(PlSetDatabaseError(pipeline, pipeline->destinationConnection));
    run->ownReader = true;
  }
  run->reader = reader;
  std::vector<PlSlot> slots;
  std::wstring problem;
  const std::wstring sql = BindArguments(text, arguments, &slots, &problem);
  // A bad argument stops the run before the statement is sent.
  if (!problem.empty()) return fail(PlSetMessage(pipeline, PL_ERR_FAILED, 'P', problem.c_str()));
  bool ok = false;
  if (slots.empty()) {
    ok = KcDbExecute(reader, 1, sql.c_str()) == 1;
  } else {
    // The run owns the statement, because its binds and list must outlive this call.
    run->arguments.reset(new PlStatement());
    ok = run->arguments->Prepare(reader, sql, slots.size()) && run->arguments->Run(slots);
  }
  KCLIST columns = nullptr;
  if (ok) ok = KcDbFetch(reader, 1, &columns) == 1 && columns;
  if (!ok) {
    // The error is taken from the reader before KcDbErrorDone ends it there.
    const int32_t code = PlSetDatabaseError(pipeline, reader);
    KcDbErrorDone(reader);
    return fail(code);
  }
  // Fetch buffers: the indicator, then the value; a longer text goes to the record's own
  // storage.
  for (void* item = KcListFirst(columns); item; item = KcListNext(columns)) {
    auto* c = static_cast<KcDbColumn*>(item);
    // An unknown or very large width is held to 4096 characters, which bounds a text buffer at
    // 4096 * 2 + 8 = 8200 bytes plus the indicator.
    if (c->width <= 0 || c->width > 4096) c->width = 4096;
    size_t bytes = 64;
    switch (c->hostType) {
      case KC_DB_HOST_CHAR:
      case KC_DB_HOST_VARCHAR:
      case KC_DB_HOST_LONGTEXT:
        bytes = static_cast<size_t>(c->width) * sizeof(wchar_t) + 8;
        break;
      case KC_DB_HOST_INTEGER:
        bytes = 96;
        break;
      case KC_DB_HOST_TIMESTAMP:
        bytes = 80;
        break;
      default:
        bytes = 64;
        break;
    }
    // The four extra bytes hold the indicator that PlReadSourceValue reads as buffer[0].
    auto* buffer = static_cast<int32_t*>(KcPoolAlloc(pipeline->pool, bytes + 4, pipeline->subPool));
    if (!buffer) return fail(PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"Out of memory."));
    std::memset(buffer, 0, bytes + 4);
    c->buffer = buffer;
    // While this is null, PlReadSourceValue takes the value from the buffer itself.
    c->value = nullptr;
    // Recorded at once, so that PlFreeRun also returns the buffers made before a later allocation
    // fails.
    run->buffers.push_back(buffer);
  }
  run->columns = columns;
  run->open = true;
  // The retrieval ran: a table this run made stays.
  if (run->ddlPending && run->ddlConnection && !run->callerTransaction) {
    // Nothing is committed here; clearing the flag only ends the rollback that a failed retrieval
    // would cause.
    run->ddlPending = false;
  }
  KcDbResetError(sourceConnection);
  return 0;
}

PLAPI int32_t PLCALL PlCloseSource(PipelineDefinition* pipeline, KcDbTransaction* sourceConnection) {
  if (!pipeline) return 0;
  PlRun* run = static_cast<PlRun*>(pipeline->run);
  // A borrowed reader only has its retrieval closed. A cloned one needs no request here, because
  // PlFreeRun deletes the run and so releases it.
  if (run && run->reader && !run->ownReader) {
    run->reader->requestCode = KC_DB_REQ_CLOSE;
    KcDbRequest(run->reader);
  } else if (!run && sourceConnection) {
    // Without a run there is no reader to ask, so the close goes to the source connection
    // directly.
    sourceConnection->requestCode = KC_DB_REQ_CLOSE;
    KcDbRequest(sourceConnection);
  }
  PlFreeRun(pipeline);
  return 0;
}

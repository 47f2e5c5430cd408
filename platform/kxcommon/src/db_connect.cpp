// Database interface: transaction records, connection settings, connecting over ODBC,
// transactions and the error state of a record.

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "db_dialect.h"
#include "db_internal.h"
#include "kxcommon/kc_hash.h"

namespace kxdb {

namespace {

// Creates transaction records, connects them through ODBC, and ends or frees them. An init call
// parses the connect parameters into the record's settings; KcDbConnect merges these with its own
// arguments into one connection string and, only when the later steps have succeeded too, attaches
// a Connection to the record. Cloned records share that Connection and have no right to connect by
// themselves. Failures are written into the record as a code and a message in which known
// passwords are masked, so a secret has to be registered before any message that could quote it.
constexpr wchar_t kNotOdbc[] = L"The database interface \"%ls\" is not available: this run-time connects through ODBC.";
constexpr wchar_t kBadParams[] = L"The connect parameters are malformed at character %d.";
constexpr wchar_t kBadSwitch[] = L"The connect parameter %ls takes 0 or 1.";
constexpr wchar_t kNoConnectString[] = L"The connect parameters name no ODBC connection string (ConnectString='...').";
constexpr wchar_t kBadConnectString[] = L"The ODBC connection string is malformed.";
constexpr wchar_t kAlreadyConnected[] = L"The transaction is already connected.";
constexpr wchar_t kNotConnected[] = L"The transaction is not connected.";
constexpr wchar_t kNotOurs[] = L"The transaction record was not made by KcDbTransInit.";
constexpr wchar_t kRefused[] = L"The ODBC driver refused the connection.";
constexpr wchar_t kMasked[] = L"********";

// Output is cut at 511 characters. _vsnwprintf writes no terminator when the text fills the space,
// so the last element is set by hand.
std::wstring Format(const wchar_t* format, ...) {
  wchar_t buffer[512];
  va_list args;
  va_start(args, format);
  _vsnwprintf(buffer, 511, format, args);
  va_end(args);
  buffer[511] = L'\0';
  return buffer;
}

bool ContainsNoCase(std::wstring_view text, std::wstring_view part) {
  // Returning here keeps the subtraction-free loop below simple: a part longer than the text can't
  // occur in it. An empty part matches any text.
  if (part.size() > text.size()) return false;
  for (size_t i = 0; i + part.size() <= text.size(); ++i)
    if (EqualsNoCase(text.substr(i, part.size()), part)) return true;
  return false;
}

// Pairs stay in the order they were written and duplicates are kept, so the reader of the list
// decides which one counts.
struct Pair {
  std::wstring key;
  std::wstring value;
};

// Name=Value pairs separated by commas; a value may be quoted with ' or " (the quote
// doubled inside stands for itself). Nullopt with the 1-based position of the fault.
std::optional<std::vector<Pair>> ParseParams(std::wstring_view text, int* fault) {
  std::vector<Pair> pairs;
  size_t i = 0;
  const size_t n = text.size();
  auto skip_blanks = [&] {
    while (i < n && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\r' || text[i] == L'\n')) ++i;
  };
  while (true) {
    skip_blanks();
    if (i >= n) break;
    // The key ends at the first '=', so in ConnectString=DSN=a the value is "DSN=a".
    const size_t key_start = i;
    while (i < n && text[i] != L'=' && text[i] != L',') ++i;
    std::wstring key = Trim(text.substr(key_start, i - key_start));
    // A key with no '=' and an empty key are both faults. "AutoCommit" alone stops at index 10 and
    // reports 11; "A=1,,B=2" stops at the second comma, index 4, and reports 5.
    if (i >= n || text[i] != L'=' || key.empty()) {
      *fault = static_cast<int>(std::min(i, n)) + 1;
      return std::nullopt;
    }
    ++i;  // '='
    skip_blanks();
    std::wstring value;
    // Quoting lets a value hold commas and outer blanks. Only the quote character that opened the
    // value closes it, so 'say "x"' needs no doubling, and 'it''s' yields it's.
    if (i < n && (text[i] == L'\'' || text[i] == L'"')) {
      const wchar_t q = text[i++];
      bool closed = false;
      while (i < n) {
        if (text[i] == q) {
          if (i + 1 < n && text[i + 1] == q) {
            value += q;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      // A missing closing quote is reported one past the end of the text, because the scan ran
      // through everything that followed.
      if (!closed) {
        *fault = static_cast<int>(n) + 1;
        return std::nullopt;
      }
      skip_blanks();
      // Only blanks may stand between the closing quote and the comma; 'a'b is refused instead of
      // being joined.
      if (i < n && text[i] != L',') {
        *fault = static_cast<int>(i) + 1;
        return std::nullopt;
      }
    } else {
      const size_t value_start = i;
      while (i < n && text[i] != L',') ++i;
      value = Trim(text.substr(value_start, i - value_start));
    }
    pairs.push_back({std::move(key), std::move(value)});
    // A comma at the very end is accepted: the next round finds no text and leaves the loop.
    if (i < n) ++i;  // ','
  }
  return pairs;
}

// The attributes of an ODBC connection string: KEY=value;... with {...} values (a "}"
// doubled inside stands for itself).
std::optional<std::vector<Pair>> ParseConnectString(std::wstring_view text) {
  std::vector<Pair> pairs;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    while (i < n && (text[i] == L';' || text[i] == L' ')) ++i;
    if (i >= n) break;
    const size_t key_start = i;
    while (i < n && text[i] != L'=' && text[i] != L';') ++i;
    // An attribute without '=' makes the whole string malformed, while empty segments such as ";;"
    // were skipped above.
    if (i >= n || text[i] != L'=') return std::nullopt;
    std::wstring key = Trim(text.substr(key_start, i - key_start));
    ++i;
    std::wstring value;
    if (i < n && text[i] == L'{') {
      // Inside braces ';' and '=' are plain characters, so {a;b} gives a;b and {a}}b} gives a}b.
      ++i;
      bool closed = false;
      while (i < n) {
        if (text[i] == L'}') {
          if (i + 1 < n && text[i + 1] == L'}') {
            value += L'}';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      if (!closed) return std::nullopt;
      while (i < n && text[i] == L' ') ++i;
      if (i < n && text[i] != L';') return std::nullopt;
    } else {
      const size_t value_start = i;
      while (i < n && text[i] != L';') ++i;
      // An unbraced value keeps its blanks, unlike a key, which is trimmed.
      value = std::wstring(text.substr(value_start, i - value_start));
    }
    // This catches strings such as "=x", where an '=' was found but nothing stands before it.
    if (key.empty()) return std::nullopt;
    pairs.push_back({std::move(key), std::move(value)});
  }
  return pairs;
}

// True as soon as one pair matches one of the spellings, which is how synonyms such as UID and
// USER are treated as the same attribute.
bool HasKey(const std::vector<Pair>& pairs, std::initializer_list<std::wstring_view> keys) {
  for (const auto& p : pairs)
    for (auto k : keys)
      if (EqualsNoCase(p.key, k)) return true;
  return false;
}

// An attribute value as the connection string needs it: braced when it holds a
// character the string's syntax uses.
std::wstring AttributeValue(std::wstring_view value) {
  // An empty value and one with a blank at either end are braced as well, so that their limits are
  // explicit. The result reads back unchanged through ParseConnectString: p;1 becomes {p;1} and
  // a}b becomes {a}}b}.
  const bool plain = !value.empty() && value.find_first_of(L";{}=") == std::wstring_view::npos &&
                     value.front() != L' ' && value.back() != L' ';
  if (plain) return std::wstring(value);
  std::wstring out = L"{";
  for (wchar_t c : value) {
    out += c;
    if (c == L'}') out += L'}';
  }
  return out + L"}";
}

// An empty value counts as off, so "AutoCommit=" is valid. Nullopt means the word is unknown,
// which the caller must keep apart from false.
std::optional<bool> Switch(std::wstring_view value) {
  for (auto yes : {L"1", L"yes", L"true"})
    if (EqualsNoCase(value, yes)) return true;
  for (auto no : {L"0", L"no", L"false", L""})
    if (EqualsNoCase(value, no)) return false;
  return std::nullopt;
}

void AddSecret(std::vector<std::wstring>& secrets, std::wstring_view text) {
  // Empty text is left out because it would match at every position when messages are masked.
  if (!text.empty()) secrets.emplace_back(text);
}

std::wstring Info(SQLHDBC dbc, SQLUSMALLINT item) {
  wchar_t buffer[256] = {};
  SQLSMALLINT length = 0;
  // The size is passed in bytes, as SQLGetInfoW expects, not in characters. An item the driver
  // doesn't answer comes back as an empty string, so callers need no error path.
  if (!OdbcSucceeded(SQLGetInfoW(dbc, item, buffer, sizeof(buffer), &length))) return {};
  buffer[255] = L'\0';
  return buffer;
}

// ---- the connection object with the formatting interface ------------------------------

constexpr GUID kFormatIid = {0xA1D933DB, 0xBF49, 0x43DA, {0xB1, 0xCC, 0x0A, 0xCC, 0xB1, 0x5D, 0xFA, 0x57}};

HRESULT __stdcall FormatQueryInterface(FormatObject* self, const GUID* iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (iid == nullptr) return E_INVALIDARG;
  if (IsEqualGUID(*iid, IID_IUnknown) || IsEqualGUID(*iid, kFormatIid)) {
    // The object is handed out with its count raised, so the caller owes one release for it.
    ++self->refs;
    *out = self;
    return S_OK;
  }
  return E_NOINTERFACE;
}
ULONG __stdcall FormatAddRef(FormatObject* self) { return static_cast<ULONG>(++self->refs); }
// The object lives inside the record's state: references only count.
ULONG __stdcall FormatRelease(FormatObject* self) {
  // The count starts at 1 and never falls below it, so surplus releases do no harm. The memory
  // goes away with the record's state, whatever the count says; a pointer to this object must not
  // be used after that.
  if (self->refs > 1) --self->refs;
  return static_cast<ULONG>(self->refs);
}
HRESULT __stdcall FormatNotImplemented(FormatObject*) { return E_NOTIMPL; }
// Catalogue names: SQLite matches them without regard to case; PostgreSQL keeps them as
// they were made (quoted names keep their case); other databases say so themselves.
int32_t NamesCaseSensitive(KcDbTransaction* t) {
  auto* s = static_cast<State*>(t->state);
  // Without a live connection there is nobody to ask, and the answer is 0.
  if (s == nullptr || s->magic != kStateMagic || !s->connection || !s->connection->connected) return 0;
  if (s->connection->dialect == Dialect::SQLite) return 0;
  if (s->connection->dialect == Dialect::PostgreSQL) return 1;
  // The remaining databases are asked how they treat quoted identifiers; only SQL_IC_SENSITIVE
  // gives 1, and a failed query gives 0.
  SQLUSMALLINT answer = 0;
  if (!OdbcSucceeded(
          SQLGetInfoW(s->connection->dbc.get(), SQL_QUOTED_IDENTIFIER_CASE, &answer, sizeof(answer), nullptr)))
    return 0;
  return answer == SQL_IC_SENSITIVE ? 1 : 0;
}

HRESULT __stdcall FormatProperty(FormatObject* self, int32_t /*kind*/, int32_t id, int32_t* out) {
  if (out == nullptr) return E_POINTER;
  // An overlay entry for the item wins over both the fixed answers and the driver's, so it has to
  // be looked up first.
  auto* s = static_cast<State*>(self->transaction->state);
  if (s != nullptr && s->magic == kStateMagic)
    if (const Overlay* o = OverlayOf(*s); o != nullptr && o->info.count(id) != 0) {
      *out = o->info.at(id);
      return S_OK;
    }
  // Some items have the same answer for every database; an id not listed here is passed on to the
  // driver.
  switch (id) {
    case KC_DB_PROP_NAMES_CASE_SENSITIVE:
      *out = NamesCaseSensitive(self->transaction);
      return S_OK;
    case KC_DB_PROP_NUMBER_CONVERSION:
      *out = 0;
      return S_OK;
    case KC_DB_PROP_NUMBERS_AS_TEXT:
      *out = 0;
      return S_OK;
    case KC_DB_PROP_EXPONENT_FORMAT:
      *out = 1;
      return S_OK;
    default:
      *out = DriverItem(self->transaction, id);
      return S_OK;
  }
}
HRESULT __stdcall FormatDateTime(FormatObject* self, const KcDateTime* value, wchar_t* out, int32_t capacity) {
  return KcDbDateTimeLiteral(self->transaction, value, out, capacity) ? S_OK : E_FAIL;
}

const void* const* FormatVtable() {
  // Made once, by the first record (static initialisation is thread-safe).
  static const std::array<const void*, 27> table = [] {
    // The position in the table is the contract with callers, who pick methods by slot: 0 to 2 are
    // the IUnknown methods, 25 and 26 the two formatting ones. Filling first means no slot is ever
    // null, and the others answer E_NOTIMPL.
    std::array<const void*, 27> slots;
    slots.fill(reinterpret_cast<const void*>(&FormatNotImplemented));
    slots[0] = reinterpret_cast<const void*>(&FormatQueryInterface);
    slots[1] = reinterpret_cast<const void*>(&FormatAddRef);
    slots[2] = reinterpret_cast<const void*>(&FormatRelease);
    slots[25] = reinterpret_cast<const void*>(&FormatProperty);
    slots[26] = reinterpret_cast<const void*>(&FormatDateTime);
    return slots;
  }();
  return table.data();
}

// A zeroed record with its state, or null.
KcDbTransaction* NewRecord(KCPOOL pool) {
  auto* t = static_cast<KcDbTransaction*>(KcPoolAlloc(pool, sizeof(KcDbTransaction), nullptr));
  if (t == nullptr) return nullptr;
  // The zeroes matter: pointers that were never set are null when FreeRecord runs, and the text
  // fields start terminated.
  std::memset(t, 0, sizeof(*t));
  // The record lives in the caller's pool but the state is an ordinary C++ object, so the two need
  // different ways of freeing: KcPoolFree for one and delete for the other.
  auto* s = new (std::nothrow) State;
  if (s == nullptr) {
    KcPoolFree(pool, t);
    return nullptr;
  }
  t->pool = pool;
  t->state = s;
  t->requestEntry = &KcDbRequest;
  s->format.vtable = FormatVtable();
  // This first reference belongs to the record itself.
  s->format.refs = 1;
  s->format.transaction = t;
  t->connectionObject = &s->format;
  return t;
}

void FreeRecord(KcDbTransaction* t, bool release);

}  // namespace

// ---- shared helpers -------------------------------------------------------------------

void Connection::Close() {
  // Runs its ODBC calls only on an open connection, so a second call has no further effect.
  if (dbc && connected) {
    // Work left open is never committed by a disconnect.
    if (!autoCommit || inManualBracket) SQLEndTran(SQL_HANDLE_DBC, dbc.get(), SQL_ROLLBACK);
    SQLDisconnect(dbc.get());
  }
  connected = false;
  // ODBC wants a connection handle freed before the environment it was allocated from.
  dbc.Reset();
  env.Reset();
}

std::wstring Scrub(const std::vector<std::wstring>& secrets, std::wstring text) {
  for (const auto& secret : secrets) {
    if (secret.empty()) continue;
    // The search goes on after the eight mask characters just written. Starting again at the same
    // place would never end for a secret such as "*", which occurs in the mask itself.
    for (size_t at = text.find(secret); at != std::wstring::npos; at = text.find(secret, at + std::size(kMasked) - 1))
      text.replace(at, secret.size(), kMasked);
  }
  return text;
}

std::wstring Connection::Scrub(std::wstring text) const { return kxdb::Scrub(secrets, std::move(text)); }

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  // Characters are compared one by one through towlower, so only texts of equal length can match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

std::wstring Trim(std::wstring_view text) {
  // Text made of blanks alone leaves both ends at the same index and gives an empty string.
  size_t b = 0, e = text.size();
  while (b < e && std::iswspace(text[b])) ++b;
  while (e > b && std::iswspace(text[e - 1])) --e;
  return std::wstring(text.substr(b, e - b));
}

State* StateOf(KcDbTransaction* t) {
  // With no record there is nowhere to put a message, so null comes back without one.
  if (t == nullptr) return nullptr;
  auto* s = static_cast<State*>(t->state);
  // The magic value tells a record with a live state from a foreign one. Exported calls go through
  // this check before they use any other field of the state.
  if (s == nullptr || s->magic != kStateMagic) {
    t->errorCode = KC_DB_ERROR;
    wcsncpy(t->message, kNotOurs, KC_DB_MESSAGE_CHARS - 1);
    t->message[KC_DB_MESSAGE_CHARS - 1] = L'\0';
    return nullptr;
  }
  return s;
}

State* ConnectedState(KcDbTransaction* t) {
  State* s = StateOf(t);
  if (s == nullptr) return nullptr;
  // A clone keeps its share of the Connection after the original has disconnected, so the
  // connected flag is tested as well as the pointer.
  if (!s->connection || !s->connection->connected) {
    SetError(t, KC_DB_ERROR, kNotConnected);
    return nullptr;
  }
  return s;
}

void ClearError(KcDbTransaction* t) {
  t->errorCode = KC_DB_OK;
  t->message[0] = L'\0';
  t->secondCode = 0;
}

void SetError(KcDbTransaction* t, int code, std::wstring_view message) {
  std::wstring text(message);
  auto* s = static_cast<State*>(t->state);
  // Before and during KcDbConnect only the settings know the secrets, and the record has no
  // Connection yet; afterwards both lists are applied.
  if (s != nullptr && s->magic == kStateMagic) {
    if (s->connection) text = s->connection->Scrub(std::move(text));
    text = Scrub(s->settings.secrets, std::move(text));
  }
  // Cutting comes after masking. The other way round, a password split by the limit would no
  // longer match and its first part would stay readable.
  const size_t n = std::min(text.size(), static_cast<size_t>(KC_DB_MESSAGE_CHARS - 1));
  std::wmemcpy(t->message, text.data(), n);
  t->message[n] = L'\0';
  t->errorCode = code;
}

void SetOdbcError(KcDbTransaction* t, SQLSMALLINT type, SQLHANDLE handle, std::wstring_view lead) {
  std::wstring text(lead);
  int32_t native = 0;
  bool first = true;
  // The lead and every diagnostic go into one message, each separated by a line break, with the
  // SQLSTATE ahead of the driver's text.
  for (const auto& d : kxsupport::OdbcDiagnostics(type, handle)) {
    if (!text.empty()) text += L"\r\n";
    text += L"SQLSTATE = " + d.state + L"\r\n" + d.message;
    // The first diagnostic supplies the native code.
    if (first) native = d.native;
    first = false;
  }
  if (first && text.empty()) text = L"The ODBC driver reported an error without a message.";
  SetError(t, KC_DB_ERROR, text);
  // This must follow SetError, which sets the message and the code but leaves secondCode to the
  // caller.
  t->secondCode = native;
}

wchar_t* PoolText(KcDbTransaction* t, std::wstring_view text) {
  // The extra character is for the terminator. The copy belongs to the record's pool, and null
  // means that allocation failed.
  auto* p = static_cast<wchar_t*>(KcPoolAlloc(t->pool, (text.size() + 1) * sizeof(wchar_t), t->subPool));
  if (p == nullptr) return nullptr;
  std::wmemcpy(p, text.data(), text.size());
  p[text.size()] = L'\0';
  return p;
}

void SetAnswerText(KcDbTransaction* t, std::wstring_view text) {
  // The old text is released before the new one is copied, so the argument must not point into the
  // current answerText.
  if (t->answerText != nullptr) KcPoolFree(t->pool, t->answerText);
  t->answerText = PoolText(t, text);
  t->answer.pointer = t->answerText;
}

// Drops the handle together with what was known about the statement, so a following one can't pick
// up old text, parameters or row state. The result set count starts again at 1.
void CloseStatement(State& s) {
  s.stmt.Reset();
  s.prepared = false;
  s.executed = false;
  s.rowPending = false;
  s.procedure = false;
  s.resultSet = 1;
  s.preparedText.clear();
  s.params.clear();
  s.markers = -1;
  s.resultless = false;
  s.resultAsked = false;
}

void FreeColumns(KcDbTransaction* t) {
  // Long values are kept in the state and not in the column list, so they are cleared even when
  // there is no list.
  if (auto* s = static_cast<State*>(t->state); s != nullptr && s->magic == kStateMagic) s->longValues.clear();
  if (t->columns == nullptr) return;
  for (void* item = KcListFirst(t->columns); item != nullptr; item = KcListNext(t->columns)) {
    auto* c = static_cast<KcDbColumn*>(item);
    // For columns marked 4 the three texts are not released here; only the column item is. Code
    // that sets this mark must not rely on this function to free them.
    if (c->engineMade != 4) {
      KcPoolFree(t->pool, c->name);
      KcPoolFree(t->pool, c->tableName);
      KcPoolFree(t->pool, c->label);
    }
    KcPoolFree(t->pool, c);
  }
  KcListDestroy(t->columns);
  t->columns = nullptr;
}

bool NewStatement(KcDbTransaction* t, State& s) {
  // The former statement is always given up first, so after a failure the record has no statement
  // at all.
  CloseStatement(s);
  SQLHANDLE raw = SQL_NULL_HANDLE;
  if (!OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_STMT, s.connection->dbc.get(), &raw))) {
    // There is no statement handle to ask when its allocation failed; the diagnostics are on the
    // connection.
    SetOdbcError(t, SQL_HANDLE_DBC, s.connection->dbc.get());
    return false;
  }
  s.stmt = OdbcHandle(SQL_HANDLE_STMT, raw);
  return true;
}

namespace {

void FreeRecord(KcDbTransaction* t, bool /*release*/) {
  if (t == nullptr) return;
  auto* s = static_cast<State*>(t->state);
  if (s == nullptr || s->magic != kStateMagic) return;  // not ours, or freed already
  if (t->rowStatement != nullptr) {
    // The link is cut before the row record is freed, so that the nested call finds nothing in its
    // parent to reset.
    KcDbTransaction* row = t->rowStatement;
    t->rowStatement = nullptr;
    FreeRecord(row, true);
  }
  // A row record may also be freed directly. Clearing the parent's pointer keeps the parent from
  // freeing it a second time later.
  if (s->parent != nullptr && s->parent->rowStatement == t) s->parent->rowStatement = nullptr;
  // The statement goes before the connection it was allocated on, and the columns go while the
  // state that holds their long values still exists.
  CloseStatement(*s);
  FreeColumns(t);
  KcDbFreeStatement(t, static_cast<KcDbStatementDesc*>(t->statementDesc));
  t->statementDesc = nullptr;
  KcPoolFree(t->pool, t->answerText);
  KcPoolFree(t->pool, t->userName);
  DropAttributeCaches(t);
  s->connection.reset();  // the last record on a connection closes it
  delete s;
  t->state = nullptr;
  KcPoolFree(t->pool, t);
}

// Null means only that no record could be allocated. Refused parameters still give a record,
// carrying the error, so the caller can read the reason.
KcDbTransaction* MakeRecord(KCPOOL pool, const wchar_t* interfaceName, const wchar_t* serverName,
                            const wchar_t* loginName, const wchar_t* loginPassword, const wchar_t* connectParams,
                            int32_t profile) {
  KcDbTransaction* t = NewRecord(pool);
  if (t == nullptr) return nullptr;
  State& s = *static_cast<State*>(t->state);
  Settings& settings = s.settings;
  settings.interfaceName = interfaceName != nullptr ? interfaceName : L"";
  settings.server = serverName != nullptr ? serverName : L"";
  settings.login = loginName != nullptr ? loginName : L"";
  settings.loginPassword = loginPassword != nullptr ? loginPassword : L"";
  settings.profile = profile;
  // Registered before anything is checked, so that even the first error message is masked.
  AddSecret(settings.secrets, settings.loginPassword);
  const std::wstring params = connectParams != nullptr ? connectParams : L"";

  const std::wstring code = Trim(settings.interfaceName);
  // The name is cut to fit the field; the zeroed record provides the terminator.
  const size_t shown = std::min<size_t>(code.size(), KC_DB_DBMS_CHARS - 1);
  std::wmemcpy(t->dbms, code.data(), shown);
  if (!EqualsNoCase(code, L"ODBC") && !EqualsNoCase(code, L"ODB")) {
    SetError(t, KC_DB_ERROR, Format(kNotOdbc, code.substr(0, 64).c_str()));
    return t;
  }
  // Both accepted spellings end up as the one name ODBC in the record.
  wcscpy(t->dbms, L"ODBC");

  int fault = 0;
  auto pairs = ParseParams(params, &fault);
  if (!pairs) {
    // The parameters may hold a password: none of their text goes into the message.
    SetError(t, KC_DB_ERROR, Format(kBadParams, fault));
    return t;
  }
  for (const auto& p : *pairs) {
    // Any key that contains pwd or pass is treated as secret, such as DBPassword, even if the key
    // is otherwise ignored. This comes before the switches, whose errors could quote text.
    if (ContainsNoCase(p.key, L"pwd") || ContainsNoCase(p.key, L"pass")) AddSecret(settings.secrets, p.value);
    // Unknown keys are passed over without an error, and a repeated key overwrites the earlier
    // one: AutoCommit=1,AutoCommit=0 leaves it off.
    if (EqualsNoCase(p.key, L"ConnectString")) {
      settings.connectString = p.value;
    } else if (EqualsNoCase(p.key, L"DisableBind") || EqualsNoCase(p.key, L"AutoCommit")) {
      auto on = Switch(p.value);
      if (!on) {
        SetError(t, KC_DB_ERROR, Format(kBadSwitch, p.key.c_str()));
        return t;
      }
      (EqualsNoCase(p.key, L"DisableBind") ? settings.disableBind : settings.autoCommit) = *on;
    }
  }
  if (!settings.connectString.empty()) {
    // Parsing here finds a malformed string at init instead of at connect, and collects the
    // password written inside it. The text itself is kept as given.
    auto attributes = ParseConnectString(settings.connectString);
    if (!attributes) {
      SetError(t, KC_DB_ERROR, kBadConnectString);
      return t;
    }
    for (const auto& a : *attributes)
      if (EqualsNoCase(a.key, L"PWD") || EqualsNoCase(a.key, L"PASSWORD")) AddSecret(settings.secrets, a.value);
  }
  if (!settings.login.empty()) t->userName = PoolText(t, settings.login);
  // The two settings are opposites: DisableBind=1 gives bindNull 0.
  t->bindNull = settings.disableBind ? 0 : 1;
  return t;
}

// 1 for a record made without fault; a refused record keeps its reason for KcDbConnect.
int Refused(KcDbTransaction* t) {
  if (t == nullptr) return 0;
  if (t->errorCode == KC_DB_OK) return 1;
  try {
    // The message in the record can be cleared by KcDbResetError; this copy can't, so KcDbConnect
    // can repeat the reason. If copying fails, the result is still 0.
    static_cast<State*>(t->state)->refusal = t->message;
  } catch (...) {
  }
  return 0;
}

}  // namespace
}  // namespace kxdb

using namespace kxdb;

// ---- exported ---------------------------------------------------------------------------

KCAPI int KcDbTransInit(KCPOOL pool, const wchar_t* interfaceName, const wchar_t* serverName, const wchar_t* loginName,
                        const wchar_t* loginPassword, const wchar_t* connectParams, int /*reserved*/,
                        KcDbTransaction** out) {
  // Set before the arguments are checked, so the caller never reads a stale pointer after a
  // failure.
  if (out != nullptr) *out = nullptr;
  if (pool == nullptr || out == nullptr) return 0;
  try {
    *out = MakeRecord(pool, interfaceName, serverName, loginName, loginPassword, connectParams, 0);
  } catch (...) {
    *out = nullptr;
  }
  return Refused(*out);
}

KCAPI int KcDbTransInitFromProfile(KCPOOL pool, const wchar_t* interfaceName, const wchar_t* connectParams,
                                   int32_t profileValue, int /*reserved*/, KcDbTransaction** out) {
  // No server or login is passed on from here, so the user and password can come only from the
  // connect parameters or from KcDbConnect.
  if (out != nullptr) *out = nullptr;
  if (pool == nullptr || out == nullptr) return 0;
  try {
    *out = MakeRecord(pool, interfaceName, nullptr, nullptr, nullptr, connectParams, profileValue);
  } catch (...) {
    *out = nullptr;
  }
  return Refused(*out);
}

KCAPI int KcDbConnect(KcDbTransaction* t, const wchar_t* database, const wchar_t* userId, const wchar_t* password,
                      int /*reserved*/) {
  State* s = StateOf(t);
  if (s == nullptr) return 0;
  // A refused record can never connect; it has to be made anew with correct parameters.
  if (!s->refusal.empty()) {  // the settings were refused: say so again
    SetError(t, KC_DB_ERROR, s->refusal);
    return 0;
  }
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (s->clone) {
      SetError(t, KC_DB_ERROR, L"A second statement record has no connection of its own.");
      return 0;
    }
    if (s->connection && s->connection->connected) {
      SetError(t, KC_DB_ERROR, kAlreadyConnected);
      return 0;
    }
    Settings& settings = s->settings;
    const std::wstring db = database != nullptr ? Trim(database) : L"";
    // Credentials given at init win over the arguments of this call, each on its own: a login from
    // init can be combined with a password from here.
    const std::wstring user = !settings.login.empty() ? settings.login : (userId != nullptr ? userId : L"");
    const std::wstring pass =
        !settings.loginPassword.empty() ? settings.loginPassword : (password != nullptr ? password : L"");
    // Registered before the first driver call, since drivers may quote parts of the connection
    // string in their errors.
    AddSecret(settings.secrets, pass);

    std::wstring text = settings.connectString;
    if (text.empty()) {
      if (db.empty()) {
        SetError(t, KC_DB_ERROR, kNoConnectString);
        return 0;
      }
      // Without a connection string the database name is taken as a data source name: Sales
      // becomes DSN=Sales.
      text = L"DSN=" + AttributeValue(db);
    }
    // The parsed attributes serve only to see what the string already names; additions are made to
    // the text itself.
    auto attributes = ParseConnectString(text);
    if (!attributes) {
      SetError(t, KC_DB_ERROR, kBadConnectString);
      return 0;
    }
    auto append = [&](const wchar_t* key, const std::wstring& value) {
      if (!text.empty() && text.back() != L';') text += L';';
      text += key;
      text += L'=';
      text += AttributeValue(value);
    };
    // The name is added only beside an explicit string, because otherwise it is already the DSN.
    // An attribute that names a database or source takes precedence. With ConnectString DSN=Sales,
    // user u1 and password p;1, the result is DSN=Sales;UID=u1;PWD={p;1}.
    if (!db.empty() && !settings.connectString.empty() &&
        !HasKey(*attributes, {L"DATABASE", L"DBQ", L"DSN", L"FILEDSN"}))
      append(L"DATABASE", db);
    if (!user.empty() && !HasKey(*attributes, {L"UID", L"USER", L"USERNAME"})) append(L"UID", user);
    if (!pass.empty() && !HasKey(*attributes, {L"PWD", L"PASSWORD"})) append(L"PWD", pass);

    // Held locally until everything below has succeeded, so an early return leaves the record
    // unconnected and ready for another attempt.
    auto c = std::make_shared<Connection>();
    c->secrets = settings.secrets;
    c->autoCommit = settings.autoCommit;
    c->disableBind = settings.disableBind;
    SQLHANDLE raw = SQL_NULL_HANDLE;
    if (!OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &raw))) {
      SetError(t, KC_DB_ERROR, L"The ODBC driver manager cannot be used.");
      return 0;
    }
    c->env = OdbcHandle(SQL_HANDLE_ENV, raw);
    // The version must be declared before a connection handle is allocated; the driver manager
    // refuses the allocation otherwise.
    SQLSetEnvAttr(c->env.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_DBC, c->env.get(), &raw))) {
      SetOdbcError(t, SQL_HANDLE_ENV, c->env.get());
      return 0;
    }
    c->dbc = OdbcHandle(SQL_HANDLE_DBC, raw);
    // The limit, in seconds, has effect only if it is set before connecting.
    SQLSetConnectAttrW(c->dbc.get(), SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
    const SQLRETURN rc =
        SQLDriverConnectW(c->dbc.get(), nullptr, text.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    // The text may contain the password and isn't needed once the driver has returned, so it is
    // overwritten on success and failure alike.
    std::fill(text.begin(), text.end(), L'\0');
    if (!OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_DBC, c->dbc.get());
      if (t->message[0] == L'\0') SetError(t, KC_DB_ERROR, kRefused);
      return 0;
    }
    c->connected = true;
    c->dbmsName = Info(c->dbc.get(), SQL_DBMS_NAME);
    c->dbmsVersion = Info(c->dbc.get(), SQL_DBMS_VER);
    c->driverName = Info(c->dbc.get(), SQL_DRIVER_NAME);
    c->databaseName = Info(c->dbc.get(), SQL_DATABASE_NAME);
    const std::wstring quote = Info(c->dbc.get(), SQL_IDENTIFIER_QUOTE_CHAR);
    // ODBC reports a blank when quoting isn't supported. That, an empty answer and a delimiter of
    // several characters all become 0, meaning none.
    c->quote = quote.size() == 1 && quote[0] != L' ' ? quote[0] : 0;
    if (ContainsNoCase(c->dbmsName, L"sqlite")) c->dialect = Dialect::SQLite;
    else if (ContainsNoCase(c->dbmsName, L"postgres")) c->dialect = Dialect::PostgreSQL;
    c->utf8Text = kxsupport::OdbcTakesUtf8Text(c->dbc.get());
    if (!OdbcSucceeded(SQLSetConnectAttrW(c->dbc.get(), SQL_ATTR_AUTOCOMMIT,
                                          reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(
                                              c->autoCommit ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                                          0))) {
      SetOdbcError(t, SQL_HANDLE_DBC, c->dbc.get());
      return 0;
    }
    if (c->dialect == Dialect::PostgreSQL) {
      // Literals written with DisableBind follow the standard: a backslash is a character.
      SQLHANDLE st = SQL_NULL_HANDLE;
      if (OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_STMT, c->dbc.get(), &st))) {
        OdbcHandle h(SQL_HANDLE_STMT, st);
        wchar_t set[] = L"SET standard_conforming_strings = on";
        SQLExecDirectW(st, set, SQL_NTS);
      }
      // With autocommit off, the SET has opened a transaction, and PostgreSQL would undo the
      // setting if that were rolled back. Committing makes it last for the session.
      if (!c->autoCommit) SQLEndTran(SQL_HANDLE_DBC, c->dbc.get(), SQL_COMMIT);
    }
    std::wstring overlayError;
    c->overlay = LoadOverlay(overlayError);
    // An overlay that can't be loaded makes the connect fail, although the driver has already
    // accepted it.
    if (!overlayError.empty()) {
      SetError(t, KC_DB_ERROR, overlayError);
      return 0;
    }
    // From here on the record counts as connected; the fields below repeat that for callers who
    // read the record directly.
    s->connection = std::move(c);
    t->connected = 1;
    t->connectedWord = 1;
    t->identifierDelimiter = s->connection->quote;
    // The login from init, if there was one, is already in the record and stays.
    if (t->userName == nullptr && !user.empty()) t->userName = PoolText(t, user);
    return 1;
  });
}

KCAPI int KcDbDisconnect(KcDbTransaction* t, int /*flag*/) {
  State* s = StateOf(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (!s->connection || !s->connection->connected) {
      SetError(t, KC_DB_ERROR, kNotConnected);
      return 0;
    }
    CloseStatement(*s);
    // Closing affects every record that shares the Connection: clones then find connected false
    // and report that they are not connected. A clone only gives up its own share and leaves the
    // connection open for the others.
    if (!s->clone) s->connection->Close();
    s->connection.reset();
    t->connected = 0;
    t->connectedWord = 0;
    return 1;
  });
}

KCAPI void KcDbTransFree(KcDbTransaction* t) {
  try {
    // The flag makes no difference in FreeRecord, so this and KcDbRelease do the same work. Null
    // is accepted.
    FreeRecord(t, false);
  } catch (...) {
  }
}

KCAPI void KcDbRelease(KcDbTransaction* t) {
  try {
    FreeRecord(t, true);
  } catch (...) {
  }
}

KCAPI KcDbTransaction* KcDbCloneTransaction(KcDbTransaction* t, KcDbTransaction** out) {
  if (out != nullptr) *out = nullptr;
  State* s = ConnectedState(t);
  if (s == nullptr) return nullptr;
  KcDbTransaction* clone = nullptr;
  Guard(t, [&]() -> int {
    ClearError(t);
    clone = NewRecord(t->pool);
    if (clone == nullptr) {
      SetError(t, KC_DB_ERROR, L"Out of memory in the database interface.");
      return 0;
    }
    State& cs = *static_cast<State*>(clone->state);
    // The settings are copied so that the clone can mask the same secrets in its own messages.
    cs.settings = s->settings;
    cs.connection = s->connection;
    // The mark makes KcDbConnect refuse the clone and keeps its disconnect from closing the shared
    // connection.
    cs.clone = true;
    std::wmemcpy(clone->dbms, t->dbms, KC_DB_DBMS_CHARS);
    clone->connected = 1;
    clone->connectedWord = 1;
    clone->bindNull = t->bindNull;
    clone->decimalChar = t->decimalChar;
    clone->identifierDelimiter = t->identifierDelimiter;
    clone->passThrough = t->passThrough;
    clone->quoteOff = t->quoteOff;
    clone->readOnly = t->readOnly;
    if (t->userName != nullptr) clone->userName = PoolText(clone, t->userName);
    return 1;
  });
  if (out != nullptr) *out = clone;
  return clone;
}

KCAPI int KcDbOpenRowStatement(KcDbTransaction* t, KcDbTransaction** out) {
  if (out != nullptr) *out = nullptr;
  // The new record is made first, so a failure leaves the existing row statement in place.
  KcDbTransaction* row = KcDbCloneTransaction(t, nullptr);
  if (row == nullptr) return 0;
  // The back link lets FreeRecord clear the parent's pointer if the row record is freed first.
  // Releasing the old row below uses it in the same way, before the new one is stored.
  static_cast<State*>(row->state)->parent = t;
  if (t->rowStatement != nullptr) KcDbRelease(t->rowStatement);
  t->rowStatement = row;
  if (out != nullptr) *out = row;
  return 1;
}

namespace {

// Acts on the connection, so the work of all records sharing it is ended, not just that of this
// record.
int EndTransaction(KcDbTransaction* t, SQLSMALLINT completion) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    Connection& c = *s->connection;
    // On failure the manual bracket stays open, and the caller can try again or roll back.
    if (!OdbcSucceeded(SQLEndTran(SQL_HANDLE_DBC, c.dbc.get(), completion))) {
      SetOdbcError(t, SQL_HANDLE_DBC, c.dbc.get());
      return 0;
    }
    // A bracket opened by KcDbBeginTransaction lasts for one transaction; autocommit is then
    // switched on again, as the settings asked.
    if (c.inManualBracket) {
      SQLSetConnectAttrW(c.dbc.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
      c.inManualBracket = false;
    }
    return 1;
  });
}

}  // namespace

KCAPI int KcDbCommit(KcDbTransaction* t) { return EndTransaction(t, SQL_COMMIT); }

KCAPI int KcDbRollback(KcDbTransaction* t) { return EndTransaction(t, SQL_ROLLBACK); }

KCAPI int KcDbBeginTransaction(KcDbTransaction* t) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    Connection& c = *s->connection;
    // Without autocommit a transaction is always open: it began with the last end.
    if (!c.autoCommit || c.inManualBracket) return 1;
    // Brackets don't nest: a second begin succeeds without doing anything, and the first commit or
    // rollback ends the whole.
    if (!OdbcSucceeded(SQLSetConnectAttrW(c.dbc.get(), SQL_ATTR_AUTOCOMMIT,
                                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
      SetOdbcError(t, SQL_HANDLE_DBC, c.dbc.get());
      return 0;
    }
    // Set only after the driver has agreed, since EndTransaction and Close rely on it to know that
    // work is open.
    c.inManualBracket = true;
    return 1;
  });
}

KCAPI int KcDbErrorDone(KcDbTransaction* t) {
  State* s = StateOf(t);
  if (s == nullptr) return 0;
  // SQL_CLOSE discards the cursor and its remaining rows but keeps the handle, so a prepared
  // statement survives. The error code and message are left as they are.
  if (s->stmt) SQLFreeStmt(s->stmt.get(), SQL_CLOSE);
  s->executed = false;
  s->pendingResult = false;
  s->rowPending = false;
  return 1;
}

KCAPI void KcDbResetError(KcDbTransaction* t) {
  if (t == nullptr) return;
  // Works without the check for a valid state, so it can also clear the error StateOf left in a
  // foreign record.
  ClearError(t);
}

KCAPI int KcDbInterfaceName(KcDbTransaction* /*t*/, const wchar_t** out) {
  // The answer is the same for every record, which is why the record isn't looked at. The text is
  // a constant and must not be freed by the caller.
  if (out == nullptr) return 0;
  *out = L"ODBC";
  return 1;
}

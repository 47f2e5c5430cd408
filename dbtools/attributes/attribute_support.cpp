// What the nodes and editors of validation rules and display formats share.
#include "attributes/attribute_support.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "base/db_support.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_hash.h"

namespace kxdb::attributes {

// ---- data types

const std::vector<TypeName>& TypeNames() {
  static const std::vector<TypeName> names = {
      {80, L"String"}, {81, L"Number"}, {82, L"Date"}, {83, L"Time"}, {84, L"DateTime"}};
  return names;
}

// Looks the code up in TypeNames; a code outside that table gives an empty string, so callers can
// tell an unknown type by the empty text.
std::wstring TypeText(uint32_t code) {
  for (const TypeName& type : TypeNames())
    if (type.code == code) return type.name;
  return std::wstring();
}

// The reverse of TypeText, ignoring case, so "datetime" gives 84. An unknown or empty name gives
// 0, which TypeClass also puts in class 0.
uint32_t TypeValue(const std::wstring& name) {
  for (const TypeName& type : TypeNames())
    if (_wcsicmp(type.name, name.c_str()) == 0) return type.code;
  return 0;
}

// Groups the three date and time codes as one class. Class 0 marks a code outside the table, and
// CheckReports::Report relies on it to fall back to type 80.
int TypeClass(uint32_t code) {
  switch (code) {
    case 80:
      return 1;
    case 81:
      return 2;
    case 82:
    case 83:
    case 84:
      return 3;
    default:
      return 0;
  }
}

// ---- the rule scanner

namespace {

bool NameChar(wchar_t c) { return iswalnum(c) || c == L'_'; }

// Walks the text in the scanner's states: `copy` takes the characters that stay, `name`
// each reference read outside strings. `tildeOutside`: "~" keeps the next character
// outside strings too. False when `name` asks to stop.
template <typename Copy, typename Name>
void Scan(const std::wstring& text, bool tildeOutside, Copy copy, Name name) {
  // A string closes on the quote kind that opened it, so an apostrophe inside double quotes is
  // plain text and an "@" in either kind of string is no reference.
  enum { Normal, Single, Double } state = Normal;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (state == Normal) {
      if (c == L'\'') {
        state = Single;
      } else if (c == L'"') {
        state = Double;
      } else if (c == L'~' && tildeOutside) {
        // Both characters are copied here, so an escaped quote opens no string and an escaped "@"
        // starts no reference.
        copy(c);
        if (i + 1 < text.size()) copy(text[++i]);
        continue;
      } else if (c == L'@') {
        // The name is the run of letters, digits and underscores after "@". In "@age>0" it is
        // "age" and scanning resumes at ">". A lone "@" passes on an empty name.
        size_t end = i + 1;
        while (end < text.size() && NameChar(text[end])) ++end;
        if (!name(text.substr(i + 1, end - i - 1))) return;
        // Steps back by one because the loop's own increment moves to the first character after
        // the name.
        i = end - 1;
        continue;
      }
      copy(c);
      continue;
    }
    // Inside a string the character after "~" is taken unseen, so "~" before a quote keeps that
    // quote from closing the string.
    if (c == L'~') {
      copy(c);
      if (i + 1 < text.size()) copy(text[++i]);
      continue;
    }
    if ((state == Single && c == L'\'') || (state == Double && c == L'"')) state = Normal;
    copy(c);
  }
}

}  // namespace

// Gives the first reference outside strings, cut to 254 characters, and ends the scan there. Text
// with no reference gives nullopt, whereas a lone "@" gives an empty name.
std::optional<std::wstring> ExtractColumnName(const std::wstring& text) {
  std::optional<std::wstring> first;
  Scan(
      text, false, [](wchar_t) {},
      [&](const std::wstring& name) {
        first = name.substr(0, 254);
        return false;
      });
  return first;
}

// Puts "#1" in place of each column reference: "@age > 0 and @age < 120" becomes "#1 > 0 and #1 <
// 120". Empty text, a name over kMaxColumnName and references to two different names all give
// nullopt, so the caller can't tell these apart.
std::optional<std::wstring> ToTestExpression(const std::wstring& text) {
  if (text.empty()) return std::nullopt;
  std::wstring out;
  std::optional<std::wstring> seen;
  bool refused = false;
  Scan(
      text, true, [&](wchar_t c) { out += c; },
      [&](const std::wstring& name) {
        // Names are compared exactly, so "@Age" and "@age" count as two columns and the text is
        // refused.
        if (name.size() > kMaxColumnName || (seen && *seen != name)) {
          refused = true;
          return false;
        }
        seen = name;
        out += L"#1";
        return true;
      });
  if (refused) return std::nullopt;
  return out;
}

// Builds a match call on the column the definition already names, or on VAR when it names none.
// With the definition "@zip > 0" and the pattern a"b the result is match(@zip, "a~"b").
std::wstring MatchCondition(const std::wstring& definition, const std::wstring& pattern) {
  const std::optional<std::wstring> column = ExtractColumnName(definition);
  std::wstring quoted;
  for (wchar_t c : pattern) {
    // A quote or tilde in the pattern gets a "~" before it; otherwise the quote would end the
    // string literal and the tilde would swallow the next character.
    if (c == L'"' || c == L'~') quoted += L'~';
    quoted += c;
  }
  return L"match(@" + (column ? *column : std::wstring(L"VAR")) + L", \"" + quoted + L"\")";
}

// ---- the engine's checks

namespace {

// The column the check report declares for a type.
const wchar_t* ColumnType(uint32_t type) {
  // Types outside the table are declared as text, in line with the fallback to type 80 in
  // CheckReports::Report.
  switch (type) {
    case 81:
      return L"number";
    case 82:
      return L"date";
    case 83:
      return L"time";
    case 84:
      return L"datetime";
    default:
      return L"char(255)";
  }
}

constexpr wchar_t kCheckColumn[] = L"kx_checked";

// A report with one column of the type, over which expressions are checked; null when
// the engine cannot be loaded.
GveObject* CheckReport(KX_DBPainterContext* context, uint32_t type) {
  // The table's one column bears the name that OverColumn writes into expressions, so both must go
  // on using kCheckColumn. The report serves to check syntax and types; nothing here retrieves
  // rows through it.
  const std::wstring source = std::wstring(L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=0)\r\n") +
                              L"detail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=" +
                              ColumnType(type) + L" name=" + kCheckColumn + L" dbname=\"" + kCheckColumn +
                              L"\")\r\n retrieve=\"select " + kCheckColumn + L" from kx_check\")\r\n";
  wchar_t error[256] = L"";
  return GveCreateFromSyntax(source.c_str(), error, context ? context->session : nullptr, 0);
}

// The test form with the report's column in place of "#1" (the column referenced).
std::wstring OverColumn(const std::wstring& out) {
  // The test form holds no "@" outside strings: "#1" is the only reference left.
  std::wstring replaced;
  enum { Normal, Single, Double } state = Normal;
  for (size_t i = 0; i < out.size(); ++i) {
    const wchar_t c = out[i];
    // The character after "#1" must not be a digit, so "#12" stays as it is. With that, "#1 > 0"
    // becomes "kx_checked > 0".
    if (state == Normal && c == L'#' && i + 1 < out.size() && out[i + 1] == L'1' &&
        (i + 2 >= out.size() || !iswdigit(out[i + 2]))) {
      replaced += kCheckColumn;
      ++i;
      continue;
    }
    // An escaped pair is copied whole in all three states, so an escaped quote doesn't switch the
    // state.
    if (c == L'~' && i + 1 < out.size()) {
      replaced += c;
      replaced += out[++i];
      continue;
    }
    if (state == Normal && c == L'\'') state = Single;
    else if (state == Normal && c == L'"') state = Double;
    else if ((state == Single && c == L'\'') || (state == Double && c == L'"')) state = Normal;
    replaced += c;
  }
  return replaced;
}

}  // namespace

// The reports belong to this object, so a pointer obtained from Report must not be used after it
// is gone.
CheckReports::~CheckReports() {
  for (auto& report : reports_)
    if (report.second) GveDestroyObject(report.second);
}

// Makes the report for a type on first use and hands out the same one afterwards, which spares an
// editor building a report for each check.
GveObject* CheckReports::Report(KX_DBPainterContext* context, uint32_t type) {
  // Types of class 0 share the report of type 80, so no second text report is made for them.
  const uint32_t key = TypeClass(type) == 0 ? 80 : type;
  for (auto& report : reports_)
    if (report.first == key) return report.second;
  GveObject* report = CheckReport(context, key);
  // A failed creation isn't remembered, so the next check tries again.
  if (report) reports_.push_back({key, report});
  return report;
}

// Checks a message expression over the text report. Passed also covers the cases where no check
// took place: an empty message, one that ToTestExpression refuses, or no report to check with.
Check CheckReports::Message(KX_DBPainterContext* context, const std::wstring& message, std::wstring* error) {
  if (message.empty()) return Check::Passed;
  const std::optional<std::wstring> test = ToTestExpression(message);
  if (!test) return Check::Passed;
  GveObject* report = Report(context, 80);
  if (!report) return Check::Passed;
  const std::wstring text = OverColumn(*test);
  wchar_t buffer[256] = L"";
  // The first check accepts any result type and yields the error text. The second asks for a
  // string, so a valid expression such as 1 + 2 ends as NotString rather than Failed, and `error`
  // is left untouched.
  if (GveCheckExpression(report, text.c_str(), GVE_EXPR_ANY, buffer, 256) != 1) {
    if (error) *error = buffer;
    return Check::Failed;
  }
  wchar_t ignored[2];
  return GveCheckExpression(report, text.c_str(), GVE_EXPR_STRING, ignored, 2) == 1 ? Check::Passed : Check::NotString;
}

// Unlike Message, this expects text already put through ToTestExpression. The type decides which
// column stands in for the reference, so the same condition can pass for a number and fail for a
// date. Without a report it gives Passed.
Check CheckReports::Condition(KX_DBPainterContext* context, const std::wstring& testForm, uint32_t type,
                              std::wstring* error) {
  GveObject* report = Report(context, type);
  if (!report) return Check::Passed;
  const std::wstring text = OverColumn(testForm);
  wchar_t buffer[256] = L"";
  if (GveCheckExpression(report, text.c_str(), GVE_EXPR_BOOLEAN, buffer, 256) == 1) return Check::Passed;
  if (error) *error = buffer;
  return Check::Failed;
}

// A one-off check: its report is built and destroyed within the call. A caller that checks
// repeatedly does better to keep a CheckReports.
Check CheckMessage(KX_DBPainterContext* context, const std::wstring& message, std::wstring* error) {
  CheckReports reports;
  return reports.Message(context, message, error);
}

Check CheckCondition(KX_DBPainterContext* context, const std::wstring& testForm, uint32_t type, std::wstring* error) {
  CheckReports reports;
  return reports.Condition(context, testForm, type, error);
}

// Has the engine fill a list box that is not shown, then reads the names back from it. The list is
// kept for later calls once it holds at least one name; an empty result is fetched again next
// time.
std::vector<std::wstring> FunctionNames() {
  static std::vector<std::wstring> known;
  if (!known.empty()) return known;
  std::vector<std::wstring> names;
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!list) return names;
  GveFillFunctionList(nullptr, list, 0, nullptr, 0);
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count && i < 4096; ++i) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
    // Skips empty entries, the negative error value and overlong entries before the length is used
    // to size the buffer.
    if (length <= 0 || length > 4096) continue;
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    // LB_GETTEXTLEN may report more characters than the text has, so the string is cut at its
    // terminator.
    text.resize(wcslen(text.c_str()));
    const size_t open = text.find(L'(');
    // Keeps the name alone: "round ( x, n )" becomes "round ", and the loop below trims the blank.
    // Entries that differ only in their arguments then collapse into one, in order of first
    // appearance.
    if (open != std::wstring::npos) text.resize(open);
    while (!text.empty() && iswspace(text.back())) text.pop_back();
    if (text.empty()) continue;
    bool known = false;
    for (const std::wstring& name : names) known = known || name == text;
    if (!known) names.push_back(text);
  }
  DestroyWindow(list);
  known = names;
  return names;
}

// ---- records and caches

namespace {

// The hash reads its key from the record itself, so a record's name must stay allocated and
// unchanged while the record is in a cache.
const wchar_t* KeyOf(const void* entry) { return static_cast<const KcDbAttribute*>(entry)->name; }

void FreeText(KcDbTransaction* t, wchar_t* text) {
  // Null and text from outside the transaction's pool are left alone, so records whose texts live
  // elsewhere can be passed too.
  if (text && KcPoolOwns(t->pool, text)) KcPoolFree(t->pool, text);
}

}  // namespace

KCHASH Cache(KcDbTransaction* t, bool formats) {
  if (!t) return nullptr;
  return static_cast<KCHASH>(formats ? t->displayFormats : t->validationRules);
}

// Creates an empty cache when there is none, without reading the database. LoadCache then takes
// that cache as loaded unless told to reload.
KCHASH EnsureCache(KcDbTransaction* t, bool formats) {
  if (!t) return nullptr;
  if (KCHASH cache = Cache(t, formats)) return cache;
  KCHASH cache = KcHashCreate(259, KeyOf, KC_HASH_NOCASE, 0, t->pool, nullptr);
  if (!cache) return nullptr;
  (formats ? t->displayFormats : t->validationRules) = cache;
  return cache;
}

// Without `reload` an existing cache counts as success and the database isn't read. A reload may
// replace the records, so look them up again by name afterwards.
int LoadCache(KcDbTransaction* t, bool formats, bool reload) {
  if (!t) return 0;
  if (!reload && Cache(t, formats)) return 1;
  return formats ? KcDbLoadFormatCache(t) : KcDbLoadValidationRules(t);
}

// Copies the texts into the transaction's pool, so the arguments need not outlive the call. A null
// name or text becomes an empty string, but a null message stays null, which keeps "no message"
// apart from an empty one.
KcDbAttribute* NewRecord(KcDbTransaction* t, const wchar_t* name, const wchar_t* text, uint32_t type, uint32_t counter,
                         const wchar_t* message) {
  if (!t) return nullptr;
  auto* record = static_cast<KcDbAttribute*>(KcPoolAlloc(t->pool, sizeof(KcDbAttribute), nullptr));
  if (!record) return nullptr;
  memset(record, 0, sizeof(*record));
  record->name = KcPoolStrDup(t->pool, name ? name : L"", nullptr);
  record->text = KcPoolStrDup(t->pool, text ? text : L"", nullptr);
  record->message = message ? KcPoolStrDup(t->pool, message, nullptr) : nullptr;
  record->type = type;
  record->counter = counter;
  // A failed copy undoes the whole record; FreeRecord copes with the fields still null.
  if (!record->name || !record->text || (message && !record->message)) {
    FreeRecord(t, record);
    return nullptr;
  }
  return record;
}

void FreeRecord(KcDbTransaction* t, KcDbAttribute* record) {
  if (!t || !record) return;
  FreeText(t, record->name);
  FreeText(t, record->text);
  FreeText(t, record->message);
  if (KcPoolOwns(t->pool, record)) KcPoolFree(t->pool, record);
}

// Copies both texts before freeing the old ones, so on failure the cached record is unchanged.
bool TakeTexts(KcDbTransaction* t, KcDbAttribute* cached, const KcDbAttribute& from) {
  wchar_t* text = KcPoolStrDup(t->pool, from.text ? from.text : L"", nullptr);
  wchar_t* message = from.message ? KcPoolStrDup(t->pool, from.message, nullptr) : nullptr;
  if (!text || (from.message && !message)) {
    FreeText(t, text);
    FreeText(t, message);
    return false;
  }
  // The name is the cache's key and names the same row (case aside): it stays.
  FreeText(t, cached->text);
  FreeText(t, cached->message);
  cached->text = text;
  cached->message = message;
  cached->type = from.type;
  // `from` carries the counter the write was made against, and the stored row is one further: a
  // record written with 4 is cached with 5. Without this step the next save would look stale.
  cached->counter = from.counter + 1;
  return true;
}

namespace {

void ReportStale(const WriteArgs& args, const KcDbAttribute& record, bool formats) {
  const std::wstring text = FormatText(9070, LoadText(formats ? 9071 : 9072).c_str(), record.name ? record.name : L"");
  StatusText(args.context, 9073, SY_STATUS_ERROR);
  MessageBeep(MB_ICONHAND);
  PainterMessage(args.context, args.owner, text, MB_OK | MB_ICONSTOP);
}

}  // namespace

// Writes one record in two steps: the catalogue entry is prepared as a request, then executed and
// committed. An error is reported to the user here, so callers need only act on the result. The
// record stays the caller's.
Written WriteRow(const WriteArgs& args, KcDbAttribute* record, bool formats, int writerMode) {
  KcDbTransaction* t = Transaction(args.connection);
  if (!t || !record || !args.context) return Written::Failed;
  KCLIST list = KcListCreate(args.context->pool, args.context->subPool);
  if (!list || !KcListAppend(list, record)) {
    if (list) KcListDestroy(list);
    return Written::Failed;
  }
  KcDbResetError(t);
  const bool logOnly = t->logOnly != 0;
  if (logOnly) {
    t->requestCode = KC_DB_REQ_CATALOG_WRITE;
    t->requestArg2 = list;
    t->requestArg3 = reinterpret_cast<void*>(static_cast<intptr_t>(formats ? 1 : 0));
    t->requestArg4 = reinterpret_cast<void*>(static_cast<intptr_t>(writerMode == 1 ? 2 : 1));
    KcDbRequest(t);
  } else {
    PDT_WriteCatalogEntry(args.context, t, args.owner, list, formats ? 1 : 0, writerMode);
  }
  KcListDestroy(list);
  if (t->errorCode < 0) {
    ReportDbError(args.context, args.connection, args.owner);
    return Written::Failed;
  }
  // In log-only mode nothing is executed, so there is no transaction to end and no row count to
  // test.
  if (logOnly) return Written::Done;
  BeginIfTransactional(t, args.transactionalDdl);
  PDT_ExecuteDBIRequest(args.publisher, args.connection, args.context, args.owner);
  if (t->errorCode < 0) {
    // The rollback can overwrite the transaction's message, so the text is saved first and put
    // back for the report.
    const std::wstring message(t->message, wcsnlen(t->message, KC_DB_MESSAGE_CHARS));
    RollbackIfTransactional(t, args.transactionalDdl);
    wcsncpy(t->message, message.c_str(), KC_DB_MESSAGE_CHARS - 1);
    t->message[KC_DB_MESSAGE_CHARS - 1] = L'\0';
    t->errorCode = KC_DB_ERROR;
    ReportDbError(args.context, args.connection, args.owner);
    KcDbResetError(t);
    return Written::Failed;
  }
  // Mode 0 skips this test. In the other modes zero affected rows means the stored row was not
  // matched.
  if (writerMode != 0 && KcDbRowCount(t) == 0) {
    // The row's counter no longer matches (or the row is gone): nothing was changed.
    RollbackIfTransactional(t, args.transactionalDdl);
    KcDbResetError(t);
    ReportStale(args, *record, formats);
    // Reloading gives the user the current rows, but cached pointers taken before the call may no
    // longer be valid; StoreRecord looks its record up again for that reason.
    LoadCache(t, formats, true);
    KcDbResetError(t);
    return Written::Stale;
  }
  CommitIfTransactional(t, args.transactionalDdl);
  if (t->errorCode < 0) {
    ReportDbError(args.context, args.connection, args.owner);
    RollbackIfTransactional(t, args.transactionalDdl);
    KcDbResetError(t);
    return Written::Failed;
  }
  return Written::Done;
}

// Saves what an editor shows: writes a clone, then brings the cache in line and tells subscribers.
// A null `shown` means a new record. `out` is set only when a record joins the cache, not when a
// cached one is changed.
HRESULT StoreRecord(IKX_DBObjectEditor* editor, const WriteArgs& args, bool formats, const wchar_t* name,
                    const wchar_t* text, uint32_t type, const wchar_t* message, KcDbAttribute*& shown,
                    int32_t& modified, void** out) {
  const int32_t kind = formats ? KX_DBKIND_DISPLAY_FORMAT : KX_DBKIND_VALIDATION_RULE;
  KcDbTransaction* t = Transaction(args.connection);
  if (!t) return E_FAIL;
  KCHASH cache = Cache(t, formats);
  auto* cached = cache ? static_cast<KcDbAttribute*>(KcHashFind(cache, name)) : nullptr;
  const bool existing = shown != nullptr;
  // A new record must not take a name the cache already holds; this is caught before anything is
  // written.
  if (!existing && cached) {
    ReportInvalid(args.context, formats ? 5773 : 5774, name);
    return E_FAIL;
  }
  KcDbAttribute* clone = NewRecord(t, name, text, type, cached ? cached->counter : 0, message);
  if (!clone) return E_FAIL;
  // Done before the write, so a cache that can't be created stops the save while the database is
  // still unchanged.
  if (!EnsureCache(t, formats)) {
    FreeRecord(t, clone);
    return E_FAIL;
  }
  const Written written = WriteRow(args, clone, formats, existing ? 2 : 0);
  if (written != Written::Done) {
    // The editor keeps its values and stays modified: nothing was stored.
    FreeRecord(t, clone);
    if (written == Written::Stale) {
      // The cache was read again: the record is the row as stored now, or new when the
      // row is gone (a save then stores it anew).
      cache = Cache(t, formats);
      shown = cache ? static_cast<KcDbAttribute*>(KcHashFind(cache, name)) : nullptr;
    }
    KcDbResetError(t);
    return E_FAIL;
  }
  modified = 0;
  cache = EnsureCache(t, formats);
  if (existing && cached) {
    KX_DBNotice notice{args.connection, kind, 0, cached, clone, 0};
    // Published before TakeTexts, so subscribers can compare the old values in `cached` with the
    // new ones in `clone`. The clone is freed right after and must not be kept.
    Publish(args.publisher, nullptr, KX_DBN_CHANGED, &notice);
    TakeTexts(t, cached, *clone);
    FreeRecord(t, clone);
    shown = cached;
  } else {
    // An existing record the cache no longer held joins it as the row now stands.
    if (existing) clone->counter = clone->counter + 1;
    // From here the cache holds the clone, so it isn't freed on this path, and the editor is
    // loaded with that same record.
    KcHashInsert(cache, clone);
    KX_DBNotice notice{args.connection, kind, 0, nullptr, clone, 0};
    Publish(args.publisher, nullptr, KX_DBN_CREATED, &notice);
    KX_DBNotice load{args.connection, kind, 0, clone, nullptr, 0};
    editor->Load(&load);
    if (out) *out = clone;
  }
  StatusText(args.context, 150, 0);
  KcDbResetError(t);
  return S_OK;
}

// ---- small helpers

std::wstring ValueOf(IKX_Property* property) {
  // A missing property, a failed read and an empty value all give an empty string.
  if (!property) return std::wstring();
  IKcString* value = nullptr;
  if (FAILED(property->GetValueAsString(&value)) || !value) return std::wstring();
  std::wstring text = TextOf(value);
  value->Release();
  return text;
}

void SetValue(IKX_Property* property, const std::wstring& text) {
  if (!property) return;
  if (IKcString* value = NewString(text)) {
    property->SetValueAsString(value);
    value->Release();
  }
}

// Clears the caller's pointer as well, so a second call does nothing.
void ReleaseProperty(IKX_Property*& property) {
  if (property) property->Release();
  property = nullptr;
}

IKX_Property* AddProperty(IKX_PropertyList* list, const wchar_t* name, const std::wstring& description) {
  if (!list) return nullptr;
  IKcString* nameText = NewString(name);
  IKcString* descriptionText = NewString(description);
  IKX_Property* property = nullptr;
  if (nameText && descriptionText && FAILED(list->AddProperty(nameText, descriptionText, &property)))
    property = nullptr;
  if (nameText) nameText->Release();
  if (descriptionText) descriptionText->Release();
  return property;
}

void FillChoices(IKX_Property* property, const std::vector<std::wstring>& items, const std::wstring& selected) {
  if (!property) return;
  // A property without the list interface is left as it is, with no error.
  IKX_ListProperty* choices = nullptr;
  if (FAILED(property->QueryInterface(__uuidof(IKX_ListProperty), reinterpret_cast<void**>(&choices))) || !choices)
    return;
  choices->ClearItems();
  for (const std::wstring& item : items) {
    if (IKcString* text = NewString(item)) {
      // An empty `selected` marks nothing, even if the list has an empty item.
      choices->AddItem(text, !selected.empty() && item == selected ? 1 : 0);
      text->Release();
    }
  }
  choices->Release();
}

// Reads the text of the selected tree item. `capacity` counts the terminator, so 100 leaves room
// for 99 characters. Both outputs are optional and stay untouched on failure.
bool CaretText(HWND tree, size_t capacity, HTREEITEM* item, std::wstring* text) {
  if (!tree) return false;
  HTREEITEM caret = TreeView_GetSelection(tree);
  if (!caret) return false;
  std::wstring buffer(capacity, L'\0');
  TVITEMW tv{};
  tv.mask = TVIF_TEXT | TVIF_HANDLE;
  tv.hItem = caret;
  tv.pszText = buffer.data();
  tv.cchTextMax = static_cast<int>(capacity);
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return false;
  buffer.resize(wcsnlen(buffer.c_str(), capacity));
  if (item) *item = caret;
  if (text) *text = buffer;
  return true;
}

std::wstring Label(UINT id) { return LoadText(id).substr(0, 99); }

HMENU LoadPopup(UINT id) {
  HMENU menu = LoadMenuW(Module(), MAKEINTRESOURCEW(id));
  if (!menu) return nullptr;
  HMENU popup = GetSubMenu(menu, 0);
  // Detached first because DestroyMenu also destroys submenus, and the popup must outlive its
  // parent. The caller then has to destroy it.
  if (popup) RemoveMenu(menu, 0, MF_BYPOSITION);
  DestroyMenu(menu);
  return popup;
}

}  // namespace kxdb::attributes

// What the nodes and editors of validation rules and display formats share: the data type
// names, the rule scanner, the report engine's checks of a rule and its message, the
// records of the catalogue caches and the writing of one catalogue row.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "kxcommon/kc_hash.h"
#include "kxdbtools/kxdbtools.h"

struct GveObject;

namespace kxdb::attributes {

// ---- Data types of extended attributes (80 string, 81 number, 82 date, 83 time, 84
// date and time) and the names the user sees for them, in code order.
struct TypeName {
  uint32_t code;
  const wchar_t* name;
};
const std::vector<TypeName>& TypeNames();
// The name of a code ("" for another code) and the code of a name (0 for another name).
std::wstring TypeText(uint32_t code);
uint32_t TypeValue(const std::wstring& name);
// The column type class a tested expression declares for the type: 1 string, 2 number,
// 3 date and time, 0 another code.
int TypeClass(uint32_t code);

// ---- The rule scanner. A rule text is read in four states (normal, single-quoted,
// double-quoted); "@" followed by the longest run of letters, digits and "_" outside
// strings names the column being validated; "~" keeps the next character inside strings
// (and, for the test form, outside them).

// The longest name a reference may have.
constexpr size_t kMaxColumnName = 255;
// The first name referenced outside strings (cut to 254 characters), nullopt when the
// text references none.
std::optional<std::wstring> ExtractColumnName(const std::wstring& text);
// The text with every reference, "@" included, replaced by "#1"; nullopt for an empty
// text, for a text that references two different names (case counts), and for a name
// longer than kMaxColumnName.
std::optional<std::wstring> ToTestExpression(const std::wstring& text);
// The condition the Match command appends: match(@COLUMN, "PATTERN") with `"` and `~`
// in the pattern written "~" escaped so that the pattern stays one string; COLUMN is the
// first name the definition references, else VAR.
std::wstring MatchCondition(const std::wstring& definition, const std::wstring& pattern);

// ---- The report engine's checks over one column of the rule's type.
enum class Check { Passed, Failed, NotString };
// The engine's check reports, one per column type, made on first use and kept until the
// holder goes (an editor checks every save over the same few reports).
class CheckReports {
 public:
  CheckReports() = default;
  CheckReports(const CheckReports&) = delete;
  CheckReports& operator=(const CheckReports&) = delete;
  ~CheckReports();
  Check Message(KX_DBPainterContext* context, const std::wstring& message, std::wstring* error);
  Check Condition(KX_DBPainterContext* context, const std::wstring& testForm, uint32_t type, std::wstring* error);

 private:
  ::GveObject* Report(KX_DBPainterContext* context, uint32_t type);
  std::vector<std::pair<uint32_t, ::GveObject*>> reports_;
};
// The message expression: Passed for none, for an empty one and for one whose test form
// is null; Failed with the engine's text in `error`; NotString when valid but not a string.
Check CheckMessage(KX_DBPainterContext* context, const std::wstring& message, std::wstring* error);
// The rule as a condition over a column of `type`: Passed or Failed (`error` the
// engine's text). The caller has checked the references.
Check CheckCondition(KX_DBPainterContext* context, const std::wstring& testForm, uint32_t type, std::wstring* error);
// The names of the engine's expression functions, in the engine's order, each once (read
// from the engine once).
std::vector<std::wstring> FunctionNames();

// ---- Records of the catalogue caches (KcDbAttribute, in the transaction's pool: the
// caches live with the record and may outlive the painter).

// The cache of rules (formats false) or formats; made empty when absent (259 buckets,
// keyed by name, case ignored). Null when memory is short.
KCHASH EnsureCache(KcDbTransaction* t, bool formats);
KCHASH Cache(KcDbTransaction* t, bool formats);
// Reads the cache from the database again when `reload` is set or it is absent; the
// cache (null when the database holds none). 0 with the error on the record.
int LoadCache(KcDbTransaction* t, bool formats, bool reload);
// A new record with copies of the texts (message null for null), or null.
KcDbAttribute* NewRecord(KcDbTransaction* t, const wchar_t* name, const wchar_t* text, uint32_t type, uint32_t counter,
                         const wchar_t* message);
// Frees a record made by NewRecord (or the cache loader) with its texts.
void FreeRecord(KcDbTransaction* t, KcDbAttribute* record);
// Gives the cached record the texts of `from` (its old texts freed) and raises its counter.
bool TakeTexts(KcDbTransaction* t, KcDbAttribute* cached, const KcDbAttribute& from);

// The result of writing one row.
enum class Written { Done, Failed, Stale };
struct WriteArgs {
  KX_DBPainterContext* context;
  IKX_DBConnection* connection;
  IKX_Publisher* publisher;
  HWND owner;
  int32_t transactionalDdl;
};
// Writes the record's row: in log-only mode through request 399 (store or delete; the
// statements stay on the record, none runs), otherwise by the painter's catalogue writer
// (`writerMode` 0 insert, 1 delete, 2 update) and the statement runner inside the
// transactional bracket. A database error is reported (status 8504, a beep and a box),
// rolled back and cleared: Failed. An update or delete that changed no row found the row
// changed or gone since it was read: it is reported, the cache read again: Stale.
Written WriteRow(const WriteArgs& args, KcDbAttribute* record, bool formats, int writerMode);

// An editor's save of a rule (formats false) or format after its checks: a new record
// whose name the cache holds is reported (5774 rules, 5773 formats); the row is written
// (an update when `shown` is set); on success `modified` is cleared, the cached record
// takes the new texts (KX_DBN_CHANGED) or the new record joins the cache (KX_DBN_CREATED,
// the editor loads it, `out` gets it) and `shown` is the cached record. A stale row leaves
// `shown` the row as stored now (null when gone). E_FAIL when nothing was stored.
HRESULT StoreRecord(IKX_DBObjectEditor* editor, const WriteArgs& args, bool formats, const wchar_t* name,
                    const wchar_t* text, uint32_t type, const wchar_t* message, KcDbAttribute*& shown,
                    int32_t& modified, void** out);

// ---- Small helpers.
// The text of a property's value ("" for none).
std::wstring ValueOf(IKX_Property* property);
void SetValue(IKX_Property* property, const std::wstring& text);
void ReleaseProperty(IKX_Property*& property);
// Adds a property with the description; null on failure.
IKX_Property* AddProperty(IKX_PropertyList* list, const wchar_t* name, const std::wstring& description);
// Fills a single choice with `items`, selecting the one equal to `selected` (none for "").
void FillChoices(IKX_Property* property, const std::vector<std::wstring>& items, const std::wstring& selected);
// The caret item's text (up to `capacity` - 1 characters) and the item; false without one.
bool CaretText(HWND tree, size_t capacity, HTREEITEM* item, std::wstring* text);
// "Label" text of string `id` cut to 99 characters.
std::wstring Label(UINT id);
// Menu `id` of the module, its first pop-up detached for the caller (null on failure).
HMENU LoadPopup(UINT id);

}  // namespace kxdb::attributes

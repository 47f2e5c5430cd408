// Statement building: the table's retrieve text with its argument markers (U+0001)
// becomes the text the database executes. A value is either bound as a parameter
// through a bind record or written as a literal by the database's rules; it never
// becomes part of the statement's syntax.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "rowdata/query_mode.h"
#include "rowdata/retrieve_strategy_internal.h"
#include "core/table_args.h"
#include "rowstore/table_data.h"

namespace {

// The build starts in PrepareStatementText, which merges query-mode criteria, offers the text to
// the database interface for translation and passes the outcome to BuildStatement. That walks the
// text once, copying ordinary characters and handing each marker to a Builder, which finds the
// argument through the table's bind variables and writes a marker or a literal. The Builder holds
// the state shared during the walk: output text, bind list, parameter counter and a failure flag
// that ends the loop. Its database settings and select ranges must be set before the first marker,
// because the null, number and binding decisions read them. A finished text belongs to the
// instance's pool, and its bind list passes to the caller, to be freed with gvFreeBindList.
constexpr wchar_t kMarker = 0x0001;
constexpr wchar_t kExponentFormat[] = L"0.0##############e+##0";
constexpr GUID kFormatIid = {0xA1D933DB, 0xBF49, 0x43DA, {0xB1, 0xCC, 0x0A, 0xCC, 0xB1, 0x5D, 0xFA, 0x57}};
constexpr int kLiteralChars = 256;
constexpr int kNumberChars = 35;
// Longest bind name without its colon: the colon takes index 0, the name indexes 1 to 127 and the
// terminator index 128.
constexpr int kNameChars = 127;

bool isKxSelect(const wchar_t* text) { return text && _wcsnicmp(text, L"KXSELECT", 8) == 0; }

// Replaces one character by one, so a CR LF pair becomes two blanks and the length of the text
// does not change.
void blankLineBreaks(std::wstring& text) {
  for (wchar_t& c : text)
    if (c == L'\r' || c == L'\n') c = L' ';
}

// Skips leading digits and blanks first, since a call text may begin with a result set number as
// gvProcedureText reads it: "2 execute p" is tested from "execute". The blank that ends each
// keyword keeps a longer word such as "executed" from matching.
bool isProcedureCall(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && (iswdigit(text[i]) || text[i] == L' ')) ++i;
  const wchar_t* rest = text.c_str() + i;
  return _wcsnicmp(rest, L"exec ", 5) == 0 || _wcsnicmp(rest, L"execute ", 8) == 0 ||
         _wcsnicmp(rest, L"use proc ", 9) == 0;
}

// The connection object's formatting interface, released when it goes.
class FormatInterface {
 public:
  // Slot 0 of a COM object is QueryInterface. When there is no connection object or the query
  // fails, object_ stays null and the methods below answer with their fallbacks.
  explicit FormatInterface(KcDbTransaction* t) {
    if (!t || !t->connectionObject) return;
    using Query = HRESULT(__stdcall*)(void*, const GUID*, void**);
    void* object = t->connectionObject;
    auto query = reinterpret_cast<Query>(Slot(object, 0));
    void* found = nullptr;
    if (query && query(object, &kFormatIid, &found) == S_OK) object_ = found;
  }
  // Slot 2 is IUnknown's Release, which gives back the reference QueryInterface added.
  ~FormatInterface() {
    if (!object_) return;
    using Release = ULONG(__stdcall*)(void*);
    if (auto release = reinterpret_cast<Release>(Slot(object_, 2))) release(object_);
  }
  // A copy would release the same reference a second time.
  FormatInterface(const FormatInterface&) = delete;
  FormatInterface& operator=(const FormatInterface&) = delete;

  int32_t Property(int32_t id, int32_t fallback) const {
    if (!object_) return fallback;
    using Read = HRESULT(__stdcall*)(void*, int32_t, int32_t, int32_t*);
    int32_t value = fallback;
    auto read = reinterpret_cast<Read>(Slot(object_, 25));
    // The value is taken only on S_OK, so whatever a failed call may have written is dropped in
    // favour of the fallback.
    if (!read || read(object_, 0, id, &value) != S_OK) return fallback;
    return value;
  }
  // The database's literal of a date-time value; false without the interface.
  bool DateTime(const KcDateTime* value, wchar_t* out, int32_t capacity) const {
    if (!object_) return false;
    using Write = HRESULT(__stdcall*)(void*, const KcDateTime*, wchar_t*, int32_t);
    auto write = reinterpret_cast<Write>(Slot(object_, 26));
    return write && write(object_, value, out, capacity) == S_OK;
  }

 private:
  // A COM object begins with a pointer to its method table, so the index must match the method's
  // place in the interface and the cast at the call must match its signature.
  static void* Slot(void* object, int index) { return (*static_cast<void***>(object))[index]; }
  void* object_ = nullptr;
};

// Returns 0 when the setting is a point, or empty, so that 0 means "no special separator" to
// Normalised. A comma setting returns the comma.
wchar_t windowsDecimalSeparator() {
  wchar_t text[10] = {};
  GetProfileStringW(L"intl", L"sDecimal", L".", text, 10);
  return text[0] == L'.' ? 0 : text[0];
}

int32_t request(KcDbTransaction* t, int32_t code) {
  if (!t) return 0;
  t->requestCode = code;
  // Cleared before the call so that a request that sets no answer reads as 0, and again afterwards
  // so that no later reader meets this answer.
  t->answer.value = 0;
  KcDbRequest(t);
  // Only the low 16 bits count, and they are signed: 0x0000FFFF gives -1.
  const int32_t answer = static_cast<int16_t>(t->answer.value & 0xFFFF);
  t->answer.value = 0;
  return answer;
}

// Everything one statement build consults.
struct Builder {
  Builder(GVInstance* i, GVTableData* d, const GVRetrieveValues* a, KcDbTransaction* tr, int s)
      : instance(i), data(d), arguments(a), t(tr), style(s) {}

  GVInstance* instance;
  GVTableData* data;
  const GVRetrieveValues* arguments;
  KcDbTransaction* t;
  // 0 writes literals; 1 binds everywhere as ":name"; 2 binds as "?" and other values as "@Parm1",
  // "@Parm2" and so on, both only outside a select list.
  int style;
  int capability = 0;
  bool procedure = false;
  wchar_t separator = 0;
  wchar_t exponentFormat[60] = {};
  int32_t conversion = 0;     // property 250
  int32_t numbersAsText = 0;  // property 292
  int32_t exponents = 1;      // property 295
  const FormatInterface* format = nullptr;
  GVSelectRanges ranges{};
  // Created by EnsureBinds. The Builder has no destructor, so BuildStatement must either free the
  // list or hand it to the result.
  KCLIST binds = nullptr;
  int parmCounter = 0;
  // Once set it is not cleared; the loop in BuildStatement stops and the text built so far is
  // dropped.
  bool failed = false;
  std::wstring out;

  // Both ends of a range are inclusive. The position is one in the source text, not in `out`,
  // because the ranges were measured on the source.
  bool InSelectList(size_t position) const {
    for (int32_t i = 0; i < ranges.count; ++i)
      if (static_cast<int32_t>(position) >= ranges.pairs[i][0] && static_cast<int32_t>(position) <= ranges.pairs[i][1])
        return true;
    return false;
  }

  // Does nothing when the list exists. Without a transaction there is no pool to create it from,
  // so the build fails.
  void EnsureBinds() {
    if (!binds && t) binds = KcListCreate(t->pool, t->subPool);
    if (!binds) failed = true;
  }

  // The number as the database reads it; empty when it is no finite number.
  std::wstring NumberText(double value, bool forBinding) {
    if (!std::isfinite(value)) return {};
    wchar_t text[kLiteralChars] = {};
    // The exponent format is for magnitudes above the 32-bit integer maximum: 2147483647 keeps the
    // instance's format, 3000000000 takes the exponent one. It also needs property 295 to be
    // non-zero and a format that compiled.
    const bool exponent = exponents && std::fabs(value) > 2147483647.0 && exponentFormat[0];
    const wchar_t* compiled = exponent ? exponentFormat : instance->numberFormat;
    if (compiled) KcFormatNumber(text, kNumberChars + 1, compiled, value, 0);
    // Serves when there is no compiled format or the formatter wrote nothing. The buffer starts
    // zeroed and is longer than the limit, so the text ends properly even when cut at 35
    // characters.
    if (!text[0]) _snwprintf(text, kNumberChars, L"%.15g", value);
    return Normalised(text, forBinding);
  }

  std::wstring DecimalText(const KcDecimal* value, bool forBinding) {
    wchar_t text[KC_DEC_TEXT_SIZE] = {};
    // An empty text tells the caller that the conversion failed.
    if (KcDecToTextN(text, KC_DEC_TEXT_SIZE, value) != KC_DEC_OK) return {};
    // The exact text is written with "." whatever the Windows settings say.
    return Normalised(text, forBinding, true);
  }

  // The separator rules of number texts, then the database interface's check, which
  // empties a text that is no number.
  std::wstring Normalised(const wchar_t* formatted, bool forBinding, bool plainPoint = false) {
    wchar_t text[kLiteralChars] = {};
    wcsncpy(text, formatted, kLiteralChars - 1);
    const wchar_t sep = plainPoint ? 0 : separator;
    // Without a transaction there is no interface to check the text, so it is returned as
    // formatted.
    if (!t) return text;
    // A bound text may carry the transaction's own decimal character: with a comma there, "12.5"
    // is bound as "12,5" and skips the check below. Literals do not come this way.
    if (forBinding && sep == 0 && conversion == 0 && t->decimalChar && t->decimalChar != L'.') {
      if (wchar_t* point = wcschr(text, L'.')) *point = t->decimalChar;
      return text;
    }
    if (!KcDbNumberText(t, text, kLiteralChars, sep, conversion, 0)) return {};
    return text;
  }

  void AppendNullLiteral(bool inSelect, bool rewrite) {
    // Comparing with NULL by = or <> is never true in standard SQL, hence the rewrite to IS. In a
    // select list or a procedure call the sign may be an assignment, so the text stays.
    if (rewrite && !inSelect && !procedure) {
      if (out.size() >= 3 && out.compare(out.size() - 3, 3, L" = ") == 0) {
        // Drops "= " and keeps the blank before it: "a = " becomes "a IS NULL".
        out.resize(out.size() - 2);
        out += L"IS NULL";
        return;
      }
      if (out.size() >= 3 && out.compare(out.size() - 3, 3, L"<> ") == 0) {
        // Drops all three characters, since the blank before "<>" is not part of the match: "a <>
        // " becomes "a IS NOT NULL".
        out.resize(out.size() - 3);
        out += L"IS NOT NULL";
        return;
      }
    }
    out += t && t->passThrough && !rewrite ? L"null" : L"NULL";
  }

  // A non-null value written as a literal.
  void AppendLiteral(int type, const void* value) {
    switch (type) {
      case GV_ARG_STRING: {
        const auto* text = static_cast<const wchar_t*>(value);
        const size_t length = wcslen(text);
        // Room for every character doubled, plus the quotes and the terminator: a text of 3
        // characters gets 14 places.
        std::vector<wchar_t> buffer(length * 2 + 8, L'\0');
        if (t && KcDbTextLiteral(t, text, buffer.data(), static_cast<int>(buffer.size())) && buffer[0]) {
          out += buffer.data();
        } else {
          out += L'\'';
          // Fallback when the interface gives no literal: quotes are doubled, so O'Brien becomes
          // 'O''Brien'.
          for (size_t i = 0; i < length; ++i) {
            if (text[i] == L'\'') out += L'\'';
            out += text[i];
          }
          out += L'\'';
        }
        return;
      }
      case GV_ARG_NUMBER: {
        const std::wstring text = NumberText(*static_cast<const double*>(value), false);
        // An empty number would leave a gap in the statement, so it ends the build.
        if (text.empty()) failed = true;
        out += text;
        return;
      }
      case GV_ARG_DECIMAL: {
        const std::wstring text = DecimalText(static_cast<const KcDecimal*>(value), false);
        if (text.empty()) failed = true;
        out += text;
        return;
      }
      case GV_ARG_DATETIME:
      case GV_ARG_DATE:
      case GV_ARG_TIME: {
        // Worked on as a copy, because the next two lines overwrite a field and the argument
        // belongs to the caller.
        KcDateTime moment = *static_cast<const KcDateTime*>(value);
        if (type == GV_ARG_DATE) moment.hour = KC_DT_NO_TIME;
        if (type == GV_ARG_TIME) moment.year = KC_DT_NO_DATE;
        wchar_t text[kLiteralChars] = {};
        bool written = format && format->DateTime(&moment, text, kLiteralChars);
        // Without the formatting interface the database interface's own literal serves.
        if (!written && t) written = KcDbDateTimeLiteral(t, &moment, text, kLiteralChars) != 0;
        if (!written || !text[0]) failed = true;
        out += text;
        return;
      }
      default:
        failed = true;
        return;
    }
  }

  // A bind record for a single value (null value: indicator -1); null when memory ran out.
  KcDbBind* NewBind(int type, const void* value, const wchar_t* name) {
    auto* bind = static_cast<KcDbBind*>(KcPoolAlloc(t->pool, sizeof(KcDbBind), t->subPool));
    if (!bind) return nullptr;
    // Zeroing matters for the clean-up at the end, which frees `value` only when it was set.
    memset(bind, 0, sizeof(*bind));
    bind->name[0] = L':';
    // A colon already in the name is skipped, so "id" and ":id" both give ":id"; without a name
    // the colon stands alone.
    if (name) wcsncpy(bind->name + 1, name[0] == L':' ? name + 1 : name, kNameChars);
    bind->name[kNameChars + 1] = 0;
    auto setText = [&](const std::wstring& text) {
      const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
      auto* copy = static_cast<wchar_t*>(KcPoolAlloc(t->pool, bytes, t->subPool));
      if (!copy) return false;
      memcpy(copy, text.c_str(), bytes);
      bind->value = copy;
      bind->hostType = KC_DB_HOST_VARCHAR;
      // The length counts characters without the terminator, although the copy includes it: "abc"
      // gives 3.
      bind->indicator = bind->length = static_cast<int32_t>(text.size());
      return true;
    };
    // The buffer has a fixed 80 bytes, so `size` must not exceed that; the bytes behind the value
    // stay zero.
    auto setBuffer = [&](int32_t host, const void* bytes, size_t size) {
      void* buffer = KcPoolAlloc(t->pool, 80, t->subPool);
      if (!buffer) return false;
      memset(buffer, 0, 80);
      memcpy(buffer, bytes, size);
      bind->value = buffer;
      bind->hostType = host;
      bind->bufferSize = 80;
      return true;
    };
    bool ok = true;
    if (!value) {
      // The host type still follows the argument's kind, so a null parameter keeps its type;
      // `value` stays null.
      bind->indicator = -1;
      switch (type) {
        case GV_ARG_NUMBER:
          bind->hostType = KC_DB_HOST_DOUBLE;
          break;
        case GV_ARG_DECIMAL:
          bind->hostType = KC_DB_HOST_DECIMAL;
          break;
        case GV_ARG_DATETIME:
          bind->hostType = KC_DB_HOST_DATETIME;
          break;
        case GV_ARG_DATE:
          bind->hostType = KC_DB_HOST_DATE;
          break;
        case GV_ARG_TIME:
          bind->hostType = KC_DB_HOST_TIME;
          break;
        default:
          bind->hostType = KC_DB_HOST_VARCHAR;
          break;
      }
    } else {
      switch (type) {
        case GV_ARG_STRING:
          ok = setText(static_cast<const wchar_t*>(value));
          break;
        case GV_ARG_NUMBER: {
          const double number = *static_cast<const double*>(value);
          if (!std::isfinite(number)) {
            failed = true;
            ok = false;
          } else if (numbersAsText) {
            const std::wstring text = NumberText(number, true);
            ok = !text.empty() && setText(text);
            // A text that could not be made marks the build as failed here. When memory runs out
            // only null is returned, and the caller has to react to it.
            if (text.empty()) failed = true;
          } else {
            ok = setBuffer(KC_DB_HOST_DOUBLE, &number, sizeof(number));
            // A double is recorded with buffer size 0, unlike the other fixed-size values, which
            // keep 80.
            bind->bufferSize = 0;
          }
          break;
        }
        case GV_ARG_DECIMAL: {
          const auto* number = static_cast<const KcDecimal*>(value);
          if (numbersAsText) {
            const std::wstring text = DecimalText(number, true);
            ok = !text.empty() && setText(text);
            if (text.empty()) failed = true;
          } else {
            ok = setBuffer(KC_DB_HOST_DECIMAL, number, sizeof(KcDecimal));
            // The scale travels beside the value, as the record's host type alone does not tell
            // it.
            bind->decimals = KcDecScale(number);
          }
          break;
        }
        case GV_ARG_DATETIME:
          // Date-time, date and time each copy the whole KcDateTime; only the host type tells the
          // database which part is meant.
          ok = setBuffer(KC_DB_HOST_DATETIME, value, sizeof(KcDateTime));
          break;
        case GV_ARG_DATE:
          ok = setBuffer(KC_DB_HOST_DATE, value, sizeof(KcDateTime));
          break;
        case GV_ARG_TIME:
          ok = setBuffer(KC_DB_HOST_TIME, value, sizeof(KcDateTime));
          break;
        default:
          ok = false;
          failed = true;
          break;
      }
    }
    if (!ok) {
      // The value copy must go before the record that points to it.
      if (bind->value) KcPoolFree(t->pool, bind->value);
      KcPoolFree(t->pool, bind);
      return nullptr;
    }
    return bind;
  }

  void AppendMarker(int markerStyle, const wchar_t* name) {
    if (markerStyle == 2) {
      out += L'?';
    } else if (markerStyle == 1) {
      out += L':';
      // Skips a colon in the name so that the marker does not read "::id".
      if (name) out += name[0] == L':' ? name + 1 : name;
    } else {
      wchar_t parm[32];
      _snwprintf(parm, 31, L"%s%d", L"@Parm", ++parmCounter);
      // _snwprintf leaves out the terminator when the text fills its limit, so it is set by hand.
      parm[31] = 0;
      out += parm;
    }
  }

  // A value bound through a new bind record, its marker written.
  void AppendBound(int type, const void* value, int markerStyle, const wchar_t* name) {
    KcDbBind* bind = NewBind(type, value, name);
    // The list owns the record only after a successful append; until then the record and its value
    // are freed here.
    if (!bind || !KcListAppend(binds, bind)) {
      if (bind) {
        if (bind->value) KcPoolFree(t->pool, bind->value);
        KcPoolFree(t->pool, bind);
      }
      failed = true;
      return;
    }
    // Written after the append succeeded, so markers and records stay in the same order and
    // number.
    AppendMarker(markerStyle, name);
  }

  void WriteMarker(size_t position, int markerIndex) {
    const GVBindVariableList* variables = data->bindVariables;
    // A marker beyond the table's bind variables has no value to take, and the build fails.
    if (!variables || markerIndex >= variables->count) {
      failed = true;
      return;
    }
    const GVBindVariable& variable = variables->entries[markerIndex];
    // The marker's number picks the variable, and the variable picks the argument. Two variables
    // with index 2 therefore both use the third argument, each with its own bind record.
    const int index = variable.argumentIndex;
    if (index < 0 || !arguments || index >= arguments->count) {
      failed = true;
      return;
    }
    const GVRetrieveValue& argument = arguments->entries[index];
    const GVRetrieveArgList* declared = data->retrieveArgs;
    const wchar_t* name = declared && index < declared->count && declared->entries[index].name
                              ? declared->entries[index].name
                              : variable.name;
    const bool inSelect = InSelectList(position);
    // A negative count means a single value. A count of 0 is an empty list, for which nothing is
    // written.
    const bool isList = argument.elementCount >= 0;
    const int markerStyle = style;
    // With capability 1 the list was created before the walk; otherwise it is created at the first
    // marker that needs it.
    if (capability != 1 && markerStyle != 0) EnsureBinds();
    const bool bound = binds && (markerStyle == 1 || (markerStyle != 0 && !inSelect));
    if (isList) {
      // A list is bound too: one marker and one bind record per element.
      auto* const* elements = static_cast<void* const*>(argument.value);
      // Three elements with style 2 turn "IN (" marker ")" into "IN (?,?,?)". A failed element
      // stops the loop.
      for (int16_t e = 0; e < argument.elementCount && !failed; ++e) {
        if (e > 0) out += L',';
        const void* element = elements ? elements[e] : nullptr;
        // `t` needs no test here: `bound` implies a bind list, and EnsureBinds creates one only
        // with a transaction. A null element is bound only when the transaction binds nulls.
        if (bound && (element || t->bindNull)) AppendBound(argument.kind, element, markerStyle, name);
        else if (element) AppendLiteral(argument.kind, element);
        else AppendNullLiteral(inSelect, true);
      }
      return;
    }
    if (bound) {
      if (!argument.value && !t->bindNull) {
        AppendNullLiteral(inSelect, true);
        return;
      }
      AppendBound(argument.kind, argument.value, markerStyle, name);
      return;
    }
    if (!argument.value) {
      // A procedure call, or a transaction that binds nulls, gets the bare null word and its
      // comparison is left as written.
      const bool plain = procedure || (t && t->bindNull);
      AppendNullLiteral(inSelect, !plain);
      return;
    }
    AppendLiteral(argument.kind, argument.value);
  }
};

wchar_t* poolText(GVInstance* instance, const std::wstring& text) { return gvInstanceStrDup(instance, text.c_str()); }

// Finds `keyword` as a whole word outside quotes from `from`; -1 when it does not occur.
int32_t findClause(const wchar_t* keyword, const wchar_t* text, int32_t from) {
  const size_t length = wcslen(keyword);
  wchar_t quote = 0;
  for (int32_t i = from; text[i]; ++i) {
    const wchar_t c = text[i];
    // Inside quotes only the closing character counts. A doubled quote closes and reopens at once,
    // so a FROM in 'it''s FROM here' is passed over.
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == L'\'' || c == L'"' || c == L'`' || c == L'[') {
      // An opening bracket is closed by a different character; the other quotes close themselves.
      quote = c == L'[' ? L']' : c;
      continue;
    }
    if (_wcsnicmp(text + i, keyword, length) != 0) continue;
    // The start of the text counts as a word boundary. FROM_DATE and VALID_FROM do not match,
    // because an underscore is a word character.
    const wchar_t before = i > 0 ? text[i - 1] : L' ';
    const wchar_t after = text[i + static_cast<int32_t>(length)];
    const auto word = [](wchar_t w) { return iswalnum(w) || w == L'_' || w == L'$' || w == L'#'; };
    if (!word(before) && !word(after)) return i;
  }
  return -1;
}

}  // namespace

int gvSqlSelectListRanges(KcDbTransaction*, const wchar_t* text, GVSelectRanges* ranges) {
  if (!ranges) return 0;
  ranges->count = 0;
  if (!text) return 0;
  int32_t start = 0;
  // The limit is the size of the pairs array.
  while (ranges->count < 256) {
    const int32_t from = findClause(L"FROM", text, start);
    if (from < 0) break;
    ranges->pairs[ranges->count][0] = start;
    // "SELECT a FROM t" has FROM at 9 and so gives the range {0, 8}.
    ranges->pairs[ranges->count][1] = from - 1;
    ++ranges->count;
    // The search resumes behind the four letters of FROM; when another SELECT follows, the next
    // range begins there.
    const int32_t select = findClause(L"SELECT", text, from + 4);
    if (select < 0) break;
    start = select;
  }
  return ranges->count;
}

void gvFreeBindList(KcDbTransaction* transaction, KCLIST binds) {
  // A null list is accepted, so failure paths can call this before any list was created.
  if (!binds) return;
  for (void* item = KcListFirst(binds); item; item = KcListNext(binds)) {
    auto* bind = static_cast<KcDbBind*>(item);
    // Values go first, while the records that point to them still exist; the list and records
    // follow.
    if (bind->value && transaction) KcPoolFree(transaction->pool, bind->value);
    bind->value = nullptr;
  }
  KcListDestroyWithItems(binds);
}

GVBuiltStatement GVRetrieveDbiSql::BuildStatement(GVInstance* instance, const wchar_t* text,
                                                  const GVRetrieveValues* arguments, KcDbTransaction* t,
                                                  int bindingStyle) {
  // The status starts as Failed, so each early return below that sets no status reports a failure.
  GVBuiltStatement result;
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !text) return result;
  // Must outlive the Builder, which keeps a pointer to it.
  FormatInterface format(t);

  std::wstring source;
  if (isKxSelect(text)) {
    wchar_t* sql = nullptr;
    if (!t || !KcDbBuildSelect(text, instance->pool, instance->subPool, t, &sql) || !sql) return result;
    source = sql;
    // The converted text came from the instance's pool and is returned there once copied.
    KcPoolFree(instance->pool, sql);
  } else {
    source = text;
  }

  const GVBindVariableList* variables = data->bindVariables;
  if (!variables || variables->count == 0) {
    blankLineBreaks(source);
    if (t && t->passThrough && arguments && arguments->count > 0) {
      const GVRetrieveValue& first = arguments->entries[0];
      result.binds = KcListCreate(t->pool, t->subPool);
      Builder one(instance, data, arguments, t, bindingStyle);
      // Only a single string is passed on as it is; a list or another kind becomes a null text
      // parameter.
      KcDbBind* bind = one.NewBind(
          GV_ARG_STRING, first.kind == GV_ARG_STRING && first.elementCount < 0 ? first.value : nullptr, nullptr);
      // NewBind always puts a colon in the name; this record is to have none.
      if (bind) bind->name[0] = 0;
      if (!result.binds || !bind || !KcListAppend(result.binds, bind)) {
        gvFreeBindList(t, result.binds);
        result.binds = nullptr;
        return result;
      }
    }
    result.text = poolText(instance, source);
    result.status = result.text ? GVStatementStatus::Built : GVStatementStatus::Failed;
    return result;
  }

  // Must come before the procedure test and the range search, which both read the final source.
  if (isKxSelect(text)) blankLineBreaks(source);
  Builder b(instance, data, arguments, t, bindingStyle);
  b.format = &format;
  b.procedure = isProcedureCall(source);
  if (!arguments || arguments->count == 0) {
    // Arguments are asked of the user through the control; a report without one has
    // nobody to ask.
    result.status = GVStatementStatus::NeedsArguments;
    return result;
  }
  b.capability = request(t, KC_DB_REQ_BIND_CAPABILITY);
  // Lists are bound element by element like single values: no value ever becomes
  // statement text while the database can bind.
  if (b.capability == 1 && b.style != 0) b.EnsureBinds();
  b.separator = windowsDecimalSeparator();
  // An empty first character switches the exponent format off in NumberText.
  if (KcFormatCompileNumber(b.exponentFormat, kExponentFormat, 60) != KC_FORMAT_OK) b.exponentFormat[0] = 0;
  b.conversion = format.Property(KC_DB_PROP_NUMBER_CONVERSION, 0);
  b.numbersAsText = format.Property(KC_DB_PROP_NUMBERS_AS_TEXT, 0);
  b.exponents = format.Property(KC_DB_PROP_EXPONENT_FORMAT, 1);
  // For a procedure call the ranges stay empty, so every marker counts as outside a select list.
  if (!b.procedure) gvSqlSelectListRanges(t, source.c_str(), &b.ranges);

  b.out.reserve(source.size() + 32);
  int markerIndex = 0;
  for (size_t i = 0; i < source.size() && !b.failed; ++i) {
    if (source[i] != kMarker) {
      b.out += source[i];
      continue;
    }
    // The index grows with each marker, which pairs the nth marker with the nth bind variable.
    b.WriteMarker(i, markerIndex++);
  }
  if (b.failed) {
    gvFreeBindList(t, b.binds);
    return result;
  }
  // The list may have been created up front and stayed empty, for instance when the markers all
  // became null literals. The result then carries null instead of an empty list.
  if (b.binds && KcListCount(b.binds) == 0) {
    KcListDestroy(b.binds);
    b.binds = nullptr;
  }
  result.text = poolText(instance, b.out);
  if (!result.text) {
    gvFreeBindList(t, b.binds);
    return result;
  }
  // From here the caller owns the bind records.
  result.binds = b.binds;
  result.status = GVStatementStatus::Built;
  return result;
}

GVBuiltStatement GVRetrieveDbiSql::PrepareStatementText(GVTableData* data, const GVRetrieveValues* arguments,
                                                        KcDbTransaction* t, int bindingStyle) {
  GVBuiltStatement result;
  GVInstance* instance = data ? data->instance : nullptr;
  if (!instance) return result;
  const wchar_t* text = data->sqlText ? data->sqlText : L"";
  // Query-mode criteria join the statement as conditions with typed, quoted literals.
  std::wstring withCriteria;
  if (wchar_t* merged = gvQueryMergedSelect(instance, text, t)) {
    // Copied so that the pool text can be freed at once; `text` points into this string until the
    // statement is built.
    withCriteria = merged;
    KcPoolFree(instance->pool, merged);
    text = withCriteria.c_str();
  }
  std::vector<wchar_t> translated;
  // A KXSELECT text is left alone, because BuildStatement recognises it by its prefix and converts
  // it itself.
  if (text[0] && !isKxSelect(text) && t) {
    const size_t length = wcslen(text);
    // The buffer is as long as the original, so a translation has no room to grow. If none is
    // reported, or it is empty, the original text stays in use.
    translated.assign(length + 1, L'\0');
    const int32_t flag = request(t, KC_DB_REQ_TRANSLATE);
    const int wrote = KcDbTranslateSql(data, text, translated.data(), static_cast<int>(length + 1), flag);
    translated[length] = 0;
    if (wrote && translated[0] && wcslen(translated.data()) <= length) text = translated.data();
  }
  return BuildStatement(instance, text, arguments, t, bindingStyle);
}

void gvProcedureText(KcDbTransaction* transaction, const wchar_t* text) {
  if (!transaction || !text) return;
  int resultSet = 1;
  const wchar_t* rest = text;
  if (iswdigit(*rest)) {
    // The default of 1 gives way to the number read: "3 execute p" passes "execute p" with result
    // set 3. At most five digits are taken, so the value stays within 99999.
    resultSet = 0;
    for (int n = 0; n < 5 && iswdigit(*rest); ++n, ++rest) resultSet = resultSet * 10 + (*rest - L'0');
    while (*rest == L' ') ++rest;
  }
  KcDbExecProcedure(transaction, rest, resultSet);
}

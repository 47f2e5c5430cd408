// Client literals, the context escapes and the rows and context of a page.
#include "html/client_rows.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string>
#include <system_error>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/gob_record.h"
#include "html/element_writer.h"
#include "html/posted_context.h"
#include "html/script_template.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// Writes a page's rows as script calls and its pending state as a context string, both appended to
// a growing text buffer. For a row, gvWriteClientRowScript has the row writer open a template
// section, then append the key, the state and a literal for each column. WriteContext instead
// walks the deleted, filter and primary buffers and writes parenthesised groups for changed and
// selected rows. Both paths share the key writer and write a column kept from the client as null.
// Writers pass back a buffer status, and a sequence stops at its first failure.
bool IsPlainScriptChar(wchar_t c) {
  return c >= 0x20 && c < 0x7F && c != L'"' && c != L'\'' && c != L'\\' && c != L'<';
}

// A negative length means the text ends at its terminator.
int TextLength(const wchar_t* text, int length) { return length < 0 ? static_cast<int>(wcslen(text)) : length; }

}  // namespace

int gvAppendScriptEscaped(GVTextBuffer* out, const wchar_t* text, int length) {
  if (!out) return KC_TEXTBUF_EINVAL;
  if (!text) return KC_TEXTBUF_OK;
  const int n = TextLength(text, length);
  int start = 0;
  for (int i = 0; i < n; ++i) {
    if (IsPlainScriptChar(text[i])) continue;
    if (int rc = KcTextBufAppend(out, text + start, i - start); rc != KC_TEXTBUF_OK) return rc;
    static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    // Cut to 16 bits, so the four hex digits below cover the whole unit and each index stays
    // within 0 to 15.
    const unsigned unit = static_cast<uint16_t>(text[i]);
    const wchar_t esc[] = {L'\\',          L'u', kHex[unit >> 12], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15],
                           kHex[unit & 15]};
    if (int rc = KcTextBufAppend(out, esc, 6); rc != KC_TEXTBUF_OK) return rc;
    start = i + 1;
  }
  // The run after the last escape, or the whole text when nothing needed one.
  return KcTextBufAppend(out, text + start, n - start);
}

// Null text becomes the bare word null, while an empty text becomes a pair of quotes, so the
// client can tell the two apart.
int gvAppendScriptString(GVTextBuffer* out, const wchar_t* text, int length) {
  if (!text) return KcTextBufAppend(out, L"null", 4);
  int rc = KcTextBufAppendChar(out, L'"');
  if (rc == KC_TEXTBUF_OK) rc = gvAppendScriptEscaped(out, text, length);
  if (rc == KC_TEXTBUF_OK) rc = KcTextBufAppendChar(out, L'"');
  return rc;
}

int gvAppendScriptNumber(GVTextBuffer* out, double value, int digits) {
  // Infinity and NaN have no numeric literal form, so they are written as null.
  if (!std::isfinite(value)) return KcTextBufAppend(out, L"null", 4);
  // printf's "%.*g" in the C locale (script numbers never take another decimal point),
  // without printf's slow conversion.
  char digitsText[64];
  const std::to_chars_result made =
      std::to_chars(digitsText, digitsText + sizeof digitsText, value, std::chars_format::general, digits);
  if (made.ec != std::errc()) return KcTextBufAppend(out, L"null", 4);
  // The digits are plain ASCII, so widening them one by one is enough for the wide buffer.
  wchar_t text[64];
  const int length = static_cast<int>(made.ptr - digitsText);
  for (int i = 0; i < length; ++i) text[i] = static_cast<wchar_t>(digitsText[i]);
  return KcTextBufAppend(out, text, length);
}

// The context has its own escape character, the tilde: it's becomes it~'s, and a~b becomes a~~b so
// that a literal tilde is not read as the start of an escape. Characters without an escape are
// copied in runs, as in the script escape.
int gvAppendContextEscaped(GVTextBuffer* out, const wchar_t* text, int length, bool keepLessThan) {
  if (!out) return KC_TEXTBUF_EINVAL;
  if (!text) return KC_TEXTBUF_OK;
  const int n = TextLength(text, length);
  int start = 0;
  for (int i = 0; i < n; ++i) {
    const wchar_t* esc = nullptr;
    switch (text[i]) {
      case L'\n':
        esc = L"~n";
        break;
      case L'\r':
        esc = L"~r";
        break;
      case L'"':
        esc = L"~\"";
        break;
      case L'\'':
        esc = L"~'";
        break;
      case L'<':
        // This continue belongs to the loop, not the switch: the character stays in the current
        // run and is copied with it.
        if (keepLessThan) continue;
        esc = L"~060";
        break;
      case L'~':
        esc = L"~~";
        break;
      default:
        continue;
    }
    if (int rc = KcTextBufAppend(out, text + start, i - start); rc != KC_TEXTBUF_OK) return rc;
    if (int rc = KcTextBufAppend(out, esc, -1); rc != KC_TEXTBUF_OK) return rc;
    start = i + 1;
  }
  return KcTextBufAppend(out, text + start, n - start);
}

namespace {

// The password bit of a column's edit-style word.
constexpr uint32_t kEditPassword = 0x10000000u;

int Put(GVTextBuffer* out, const wchar_t* text) { return KcTextBufAppend(out, text, -1); }

int PutNumber(GVTextBuffer* out, long long value) {
  wchar_t text[kDecimalTextSize];
  const int length = gvHtmlDecimalText(text, value);
  return KcTextBufAppend(out, text, length);
}

// Appends the pieces in order, stopping at the first failure.
template <typename... Texts>
int PutAll(GVTextBuffer* out, Texts... texts) {
  // The fold runs left to right, and once rc holds a failure the remaining pieces are passed over
  // without touching the buffer.
  int rc = KC_TEXTBUF_OK;
  ((rc = rc == KC_TEXTBUF_OK ? Put(out, texts) : rc), ...);
  return rc;
}

// True for a plain edit control on this very column with the password bit set. The kind is checked
// first because the cast is valid for column controls alone.
bool IsPasswordGob(const GVGobRecord* gob, int column) {
  if (!gob || gob->kind != GV_GOB_COLUMN) return false;
  const auto* record = reinterpret_cast<const GVColumnGobRecord*>(gob);
  return record->columnNumber == column && (record->editStyle & 0xFF) == GV_EDIT_STYLE_EDIT &&
         (record->editStyle & kEditPassword);
}

// A value of a buffer row, fetched for the scope and released after it.
class ItemValue {
 public:
  // Without a buffer the value is null, and callers use that on purpose: they pass a null buffer
  // for a column kept from the client, so its value is never fetched. original picks version 1 of
  // the item, otherwise version 0.
  ItemValue(const GVDataBuffer* buffer, int32_t row, int column, bool original)
      : buffer_(buffer),
        row_(row),
        column_(column),
        value_(buffer ? buffer->GetItemVersion(row, column, original ? 1 : 0) : nullptr) {}
  ~ItemValue() {
    if (buffer_ && value_) buffer_->ReleaseItem(row_, column_, value_);
  }
  // A copy would release the same item twice.
  ItemValue(const ItemValue&) = delete;
  ItemValue& operator=(const ItemValue&) = delete;
  const void* get() const { return value_; }

 private:
  const GVDataBuffer* buffer_;
  int32_t row_;
  int column_;
  void* value_;
};

// The kinds used here are 0 for the primary rows, 1 for the deleted ones and 2 for the filtered
// ones. A null answer means there is nothing to write from that buffer.
const GVDataBuffer* BufferOf(GVInstance* instance, int kind) {
  return instance && instance->rowData ? instance->rowData->BufferByKind(kind) : nullptr;
}

// A row without a header reads as state 0, which is neither new, modified nor excluded.
uint16_t RowState(const GVDataBuffer* buffer, int32_t row) {
  const GVRowHeader* header = buffer ? gvRowHeader(buffer->RowAt(row)) : nullptr;
  return header ? header->state : 0;
}

bool InQueryMode(const GVInstance* instance) { return (instance->stateFlags & GV_STATE_QUERY_MODE) != 0; }

}  // namespace

// Columns are numbered from 1 and index the column array directly. A number out of range answers
// 0, so callers that go on to read the column check the range themselves.
int gvColumnKeptFromClient(GVInstance* instance, int column) {
  const GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || column < 1 || column > data->ColumnCount()) return 0;
  if (data->columns[column].flags & GV_COLF_REMOVED) return 1;
  if (IsPasswordGob(data->columns[column].boundControl, column)) return 1;
  // The bound control is not the only one that can show a column, so a password control anywhere
  // in the index is enough to hold the value back.
  if (data->columnGobIndex)
    for (int i = 0; i < data->columnGobCount; ++i)
      if (IsPasswordGob(data->columnGobIndex[i], column)) return 1;
  return 0;
}

int GVClientRowWriter::WriteScriptString(GVTextBuffer* out, const wchar_t* text, int length, bool singleQuote) {
  if (!args_.xhtml || !args_.xhtml->scriptEscape) {
    if (!singleQuote) return gvAppendScriptString(out, text, length);
    // The escape writes both quotes as \uXXXX, so either quote may close the string.
    int rc = KcTextBufAppendChar(out, L'\'');
    if (rc == KC_TEXTBUF_OK) rc = gvAppendScriptEscaped(out, text, length);
    return rc == KC_TEXTBUF_OK ? KcTextBufAppendChar(out, L'\'') : rc;
  }
  const wchar_t quote = singleQuote ? L'\'' : L'"';
  int rc = KcTextBufAppendChar(out, quote);
  if (rc != KC_TEXTBUF_OK) return rc;
  // The page's escape returns no status, so failure is read from the length: text that is not
  // empty must have made the buffer longer.
  const int32_t before = out->length;
  if (length < 0) {
    args_.xhtml->scriptEscape(out, text);
  } else {
    // The page's escape takes terminated text without a length, so a counted piece is copied to
    // give it a terminator.
    const std::wstring piece(text, static_cast<size_t>(length));
    args_.xhtml->scriptEscape(out, piece.c_str());
  }
  // The page's escape answers nothing: a buffer it could not grow is left as it was.
  if (out->length < before || (text && *text && length != 0 && out->length == before)) return KC_TEXTBUF_ENOMEM;
  return KcTextBufAppendChar(out, quote);
}

// The caller may supply a table of answers indexed by column number, with entry 0 unused, which
// saves searching the controls for every cell. Columns outside the table are worked out afresh.
bool GVClientRowWriter::KeptFromClient(int column) const {
  if (args_.keptColumns && column >= 1 && column <= args_.keptColumnCount) return args_.keptColumns[column] != 0;
  return gvColumnKeptFromClient(args_.instance, column) != 0;
}

// Writes one value as a script literal. A missing buffer, a column out of range, a kept column, a
// null item and an unlisted type all give null, so the argument list keeps one entry per column
// whatever happens.
int GVClientRowWriter::WriteClientValue(GVTextBuffer* out, int kind, int32_t row, int column, bool singleQuote) {
  GVInstance* instance = args_.instance;
  const GVDataBuffer* buffer = BufferOf(instance, kind);
  if (!buffer || column < 1 || column > instance->rowData->ColumnCount() || KeptFromClient(column))
    return Put(out, L"null");
  ItemValue item(buffer, row, column, false);
  const void* v = item.get();
  if (!v) return Put(out, L"null");
  wchar_t text[96];
  switch (instance->rowData->columns[column].type) {
    case GV_COL_CHAR:
      return WriteScriptString(out, static_cast<const wchar_t*>(v), -1, singleQuote);
    case GV_COL_NUMBER:
      // Twenty significant digits for a double and ten for a float. A stored 0.1 is therefore
      // written as 0.10000000000000000555, not shortened.
      return gvAppendScriptNumber(out, *static_cast<const double*>(v), 20);
    case GV_COL_REAL:
      return gvAppendScriptNumber(out, *static_cast<const float*>(v), 10);
    case GV_COL_DATETIME: {
      const auto* d = static_cast<const KcDateTime*>(v);
      // Year and month are passed as stored, while the context adds 1900 and 1. A stored year 124
      // and month 0 go out here as 124,0 and in the context as 2024-01.
      swprintf(text, 96, L"new GV_DatetimeClass(%d,%d,%d,%d,%d,%d,%d)", d->year, d->month, d->day, d->hour, d->minute,
               d->second, static_cast<int>(d->microseconds));
      return Put(out, text);
    }
    case GV_COL_DATE: {
      const auto* d = static_cast<const KcDateTime*>(v);
      swprintf(text, 96, L"new GV_DateClass(%d,%d,%d)", d->year, d->month, d->day);
      return Put(out, text);
    }
    case GV_COL_TIME: {
      const auto* d = static_cast<const KcDateTime*>(v);
      swprintf(text, 96, L"new GV_TimeClass(%d,%d,%d,%d)", d->hour, d->minute, d->second,
               static_cast<int>(d->microseconds));
      return Put(out, text);
    }
    case GV_COL_DECIMAL: {
      wchar_t dec[KC_DEC_TEXT_SIZE];
      // The decimal goes out as its digits without quotes, so the script reads it as a number; a
      // failed conversion gives null instead of broken script.
      if (KcDecToTextN(dec, KC_DEC_TEXT_SIZE, static_cast<const KcDecimal*>(v)) < 0) return Put(out, L"null");
      return Put(out, dec);
    }
    case GV_COL_LONG:
      return PutNumber(out, *static_cast<const int32_t*>(v));
    case GV_COL_ULONG:
      return PutNumber(out, *static_cast<const uint32_t*>(v));
    default:
      return Put(out, L"null");
  }
}

// Writes a column as a group of number, null flag and quoted value: column 3 holding 42 gives (3 0
// '42'), and a null gives (3 1 ). A kept column looks exactly like a null one. With original set,
// the value as retrieved is written instead of the current one.
int GVClientRowWriter::WriteContextValue(GVTextBuffer* out, int kind, int32_t row, int column, bool original) {
  GVInstance* instance = args_.instance;
  const GVDataBuffer* buffer = BufferOf(instance, kind);
  wchar_t text[96];
  swprintf(text, 96, L"(%d", column);
  int rc = Put(out, text);
  if (rc != KC_TEXTBUF_OK) return rc;
  const bool kept = gvColumnKeptFromClient(instance, column) != 0;
  // The type lookup further down relies on this value: a missing instance, row store or buffer
  // leaves it null, and the early return comes before the column array is read.
  ItemValue item(kept ? nullptr : buffer, row, column, original);
  const void* v = item.get();
  if (!v) return Put(out, L" 1 )");
  if ((rc = Put(out, L" 0 ")) != KC_TEXTBUF_OK) return rc;
  // The buffer still holds the opening of the group. Cleared, it stays empty for types that set no
  // text, and the opening is not written a second time at the end.
  text[0] = 0;
  switch (instance->rowData->columns[column].type) {
    case GV_COL_CHAR:
      // Character data can be longer than the local buffer, so it goes straight to the output
      // between its quotes.
      rc = KcTextBufAppendChar(out, L'\'');
      if (rc == KC_TEXTBUF_OK)
        rc = gvAppendContextEscaped(out, static_cast<const wchar_t*>(v), -1, args_.xhtml != nullptr);
      if (rc == KC_TEXTBUF_OK) rc = KcTextBufAppendChar(out, L'\'');
      break;
    case GV_COL_NUMBER:
      swprintf(text, 96, L"'%.20g'", *static_cast<const double*>(v));
      break;
    case GV_COL_REAL:
      swprintf(text, 96, L"'%.10g'", static_cast<double>(*static_cast<const float*>(v)));
      break;
    case GV_COL_DATETIME: {
      const auto* d = static_cast<const KcDateTime*>(v);
      // Fixed widths with leading zeros keep each part at its place: 250 microseconds are written
      // as 000250.
      swprintf(text, 96, L"'%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d:%6.6ld'", d->year + 1900, d->month + 1, d->day, d->hour,
               d->minute, d->second, static_cast<long>(d->microseconds));
      break;
    }
    case GV_COL_DATE: {
      const auto* d = static_cast<const KcDateTime*>(v);
      swprintf(text, 96, L"'%4.4d-%2.2d-%2.2d'", d->year + 1900, d->month + 1, d->day);
      break;
    }
    case GV_COL_TIME: {
      const auto* d = static_cast<const KcDateTime*>(v);
      swprintf(text, 96, L"'%2.2d:%2.2d:%2.2d:%6.6ld'", d->hour, d->minute, d->second,
               static_cast<long>(d->microseconds));
      break;
    }
    case GV_COL_DECIMAL: {
      wchar_t dec[KC_DEC_TEXT_SIZE];
      if (KcDecToTextN(dec, KC_DEC_TEXT_SIZE, static_cast<const KcDecimal*>(v)) >= 0) swprintf(text, 96, L"'%ls'", dec);
      break;
    }
    case GV_COL_LONG:
      swprintf(text, 96, L"'%d'", static_cast<int>(*static_cast<const int32_t*>(v)));
      break;
    case GV_COL_ULONG:
      swprintf(text, 96, L"'%u'", static_cast<unsigned>(*static_cast<const uint32_t*>(v)));
      break;
    default:
      break;
  }
  if (rc == KC_TEXTBUF_OK && text[0]) rc = Put(out, text);
  if (rc == KC_TEXTBUF_OK) rc = Put(out, L")");
  return rc;
}

// Wraps the key columns in one more pair of parentheses: a single key column 1 holding 42 gives
// ((1 0 '42')), and a table without key columns gives (). In a query-mode rendering each key
// column is written as null.
int GVClientRowWriter::WriteRowKey(GVTextBuffer* out, int kind, int32_t row) {
  GVInstance* instance = args_.instance;
  int rc = Put(out, L"(");
  const GVKeyColumnList* keys = instance && instance->rowData ? instance->rowData->keyColumns : nullptr;
  const bool queryKeys = (args_.flags & GV_CLIENTROWS_QUERY_RENDERING) && instance && InQueryMode(instance);
  for (int i = 0; keys && rc == KC_TEXTBUF_OK && i < keys->count; ++i) {
    const int column = keys->columns[i];
    if (queryKeys) {
      wchar_t text[32];
      swprintf(text, 32, L"(%d 1 )", column);
      rc = Put(out, text);
    } else {
      // The retrieved value finds the row in the database even after the key was edited.
      rc = WriteContextValue(out, kind, row, column, true);
    }
  }
  return rc == KC_TEXTBUF_OK ? Put(out, L")") : rc;
}

// Writes the opening of a row's script call from a template section, leaving its argument list for
// the caller to continue. The page's own writer and template come first; otherwise the script
// template is expanded, with the caller's expander if there is one and a temporary one if not.
int GVClientRowWriter::OpenRowObject(GVTextBuffer* out, const wchar_t* section, int32_t row) {
  int rc;
  if (args_.writer && args_.templateText && args_.templateArgs) {
    // The arguments are shared between rows, so they must be set to this row before each
    // expansion.
    args_.templateArgs->Init(row, -1);
    rc = args_.writer->ExpandSection(args_.templateText, section, args_.templateArgs, out);
  } else if (!gvScriptTemplateText()) {
    // No template to open rows with (a module without the script library): nothing to
    // expand, and no expander is made for every row to find that out.
    return KC_TEXTBUF_EINVAL;
  } else {
    GVScriptSwitches switches;
    switches.objectName = args_.objectName;
    GVHTMLTemplateArgs templateArgs(&switches);
    templateArgs.Init(row, -1);
    if (args_.expander && args_.sections) {
      rc = args_.sections->Expand(args_.expander, section, out, &templateArgs);
    } else if (args_.expander) {
      rc = args_.expander->ExpandTemplateSection(section, out, &templateArgs);
    } else {
      rc = SH_TEMPLATE_EXPANDER().ExpandTemplateSection(section, out, &templateArgs);
    }
  }
  // The template and the buffer have separate status codes. Running out of memory keeps its
  // meaning, and any other template failure becomes an invalid-argument status.
  return rc == KC_TEMPLATE_OK ? KC_TEXTBUF_OK : rc == KC_TEMPLATE_ENOMEM ? KC_TEXTBUF_ENOMEM : KC_TEXTBUF_EINVAL;
}

int GVClientRowWriter::WriteKeyString(GVTextBuffer* out, int32_t row, bool singleQuote) {
  GVTextBuffer own = {};
  GVTextBuffer* key = args_.keyScratch ? args_.keyScratch : &own;
  // The scratch buffer still holds the previous row's key. Setting the length back drops the text
  // but keeps the memory for reuse.
  key->length = 0;
  int rc = WriteRowKey(key, 0, row);
  if (rc == KC_TEXTBUF_OK) rc = WriteScriptString(out, key->text ? key->text : L"", key->length, singleQuote);
  // Frees the local buffer alone. When the caller's scratch was used this one is still empty, and
  // the scratch stays with the caller.
  KcTextBufFree(&own);
  return rc;
}

int GVClientRowWriter::WriteRowCreation(GVTextBuffer* out, int32_t row) {
  const GVClientRowsXHTML* xhtml = args_.xhtml;
  if (xhtml && row >= 0 && row == xhtml->templateRow && out) {
    // The template row's call, "new HTGV_RowClass(...)", goes into the page object as a
    // script string that the client evaluates for each new row.
    GVTextBuffer call = {};
    // The call is written to a buffer of its own first, because it has to be taken apart and
    // escaped before it reaches the page.
    int rc = WriteRowCall(&call, row);
    const std::wstring text = call.text ? std::wstring(call.text, static_cast<size_t>(call.length)) : L"";
    KcTextBufFree(&call);
    const size_t open = text.find(L"new HTGV_RowClass(");
    // A row that does not exist writes no call and reports success, so nothing is added to the
    // page in that case either.
    if (rc != KC_TEXTBUF_OK || open == std::wstring::npos) return rc;
    // 18 is the length of the searched text, so the arguments start right after the opening
    // parenthesis. The loop below removes the semicolon and line end but leaves the closing
    // parenthesis, which the evaluated string needs.
    std::wstring arguments = text.substr(open + 18);
    while (!arguments.empty() && (arguments.back() == L'\n' || arguments.back() == L'\r' || arguments.back() == L';'))
      arguments.pop_back();
    rc = OpenRowObject(out, L"ClientSideRowCreation", row);
    if (rc == KC_TEXTBUF_OK) {
      // The section leaves the string open after the call's opening.
      while (out->length > 0 && (out->text[out->length - 1] == L'\n' || out->text[out->length - 1] == L'\r' ||
                                 out->text[out->length - 1] == L';' || out->text[out->length - 1] == L'"'))
        out->text[--out->length] = 0;
      if (xhtml->scriptEscape) xhtml->scriptEscape(out, arguments.c_str());
      else gvAppendScriptEscaped(out, arguments.c_str());
      // Closes the string that was reopened above and ends the statement.
      rc = Put(out, L"\";\r\n");
    }
    return rc;
  }
  return WriteRowCall(out, row);
}

// Writes a whole row call: the section's opening, the key as a string, 2 for a new row or 0 for
// any other, then one literal per column. The order is the argument order the client's row class
// receives. A missing row writes nothing and still succeeds, so callers must look at the length to
// learn whether a call was made.
int GVClientRowWriter::WriteRowCall(GVTextBuffer* out, int32_t row) {
  GVInstance* instance = args_.instance;
  const GVDataBuffer* primary = BufferOf(instance, 0);
  if (!primary || !primary->RowAt(row)) return KC_TEXTBUF_OK;
  int rc = OpenRowObject(out, L"RowCreation", row);
  if (rc == KC_TEXTBUF_OK) rc = WriteKeyString(out, row);
  if (rc == KC_TEXTBUF_OK) rc = Put(out, (RowState(primary, row) & GV_ROW_NEW) ? L",2" : L",0");
  const int columns = instance->rowData->ColumnCount();
  const bool query = (args_.flags & GV_CLIENTROWS_QUERY_RENDERING) && InQueryMode(instance);
  for (int c = 1; rc == KC_TEXTBUF_OK && c <= columns; ++c) {
    rc = KcTextBufAppendChar(out, L',');
    if (rc != KC_TEXTBUF_OK) break;
    if (!query) {
      rc = WriteClientValue(out, 0, row, c);
      continue;
    }
    // Query rows keep criteria texts, one row further on.
    ItemValue next(gvColumnKeptFromClient(instance, c) ? nullptr : primary, row + 1, c, false);
    // The text version is used for character columns alone; an empty criterion, a kept column or
    // another type is written as null, which keeps the later arguments in their places.
    rc = next.get() && instance->rowData->columns[c].type == GV_COL_CHAR
             ? WriteScriptString(out, static_cast<const wchar_t*>(next.get()), -1, false)
             : Put(out, L"null");
  }
  return rc == KC_TEXTBUF_OK ? Put(out, L");\r\n") : rc;
}

// Writes the companion call of a row: its key, its row id and, for a selected row, the highlight
// colour and a 1. A selected row with id 7 and no colour set ends in 7,"transparent",1); and an
// unselected one in 7);
int GVClientRowWriter::WriteRowInfoCreation(GVTextBuffer* out, int32_t row, bool keyKnown) {
  GVInstance* instance = args_.instance;
  const GVDataBuffer* primary = BufferOf(instance, 0);
  if (!primary || !primary->RowAt(row)) return KC_TEXTBUF_OK;
  // The section with the key passes the row object's key and the comma after it.
  int rc = OpenRowObject(out, keyKnown ? L"RowInfoCreationWithKey" : L"RowInfoCreation", row);
  if (rc == KC_TEXTBUF_OK && !keyKnown) {
    rc = WriteKeyString(out, row);
    if (rc == KC_TEXTBUF_OK) rc = KcTextBufAppendChar(out, L',');
  }
  const GVRowHeader* header = gvRowHeader(primary->RowAt(row));
  if (rc == KC_TEXTBUF_OK) rc = PutNumber(out, header ? header->rowId : 0);
  // The report counts rows from 1, the buffers from 0.
  if (rc == KC_TEXTBUF_OK && instance->report && gvReportIsRowSelected(instance->report, row + 1) == 1) {
    rc = KcTextBufAppendChar(out, L',');
    if (rc == KC_TEXTBUF_OK)
      rc = WriteScriptString(out, args_.highlightColor ? args_.highlightColor : L"transparent", -1, false);
    if (rc == KC_TEXTBUF_OK) rc = Put(out, L",1");
  }
  return rc == KC_TEXTBUF_OK ? Put(out, L");\r\n") : rc;
}

// Builds the context in three steps: a header with the object's name and first row, the changes,
// and a tag computed over both. For an object named g at row 0 with serial 3 and no changes, the
// text before the tag is (g 0)(3 ).
int GVClientRowWriter::WriteContext(GVTextBuffer* out) {
  wchar_t text[32];
  swprintf(text, 32, L" %d)", static_cast<int>(args_.firstRowOnPage));
  // Kept as an offset and not a pointer, because appending may move the buffer. It also leaves out
  // of the tag whatever the buffer held before.
  const int32_t start = out->length;
  int rc = PutAll(out, L"(", args_.objectName ? args_.objectName : L"", text);
  if (rc == KC_TEXTBUF_OK) rc = WriteContextChanges(out);
  // The tag lets a fresh instance trust the header and server group it reads back.
  if (rc == KC_TEXTBUF_OK) rc = gvAppendContextTag(out, args_.instance, out->text + start, out->length - start);
  return rc;
}

// Opens the changes group of an XHTML page and leaves it open: WriteContextChanges goes on with
// the serial and writes the closing parenthesis. Other presentation styles, and a tree without a
// node list, stop after the two numbers.
int GVClientRowWriter::WriteXHTMLPrefix(GVTextBuffer* out) {
  const GVClientRowsXHTML& x = *args_.xhtml;
  wchar_t text[64];
  swprintf(text, 64, L"(xsl %d %d ", static_cast<int>(x.serialBase), static_cast<int>(x.generationCount));
  int rc = Put(out, text);
  const GVInstance* instance = args_.instance;
  const bool tree = instance && (instance->presentationStyle == GV_PRESENTATION_TREE ||
                                 instance->presentationStyle == GV_PRESENTATION_GRID_TREE);
  if (!tree || !x.treeNodes || x.treeNodeCount < 0) return rc;
  if (rc == KC_TEXTBUF_OK) rc = Put(out, L"(tree");
  for (int32_t i = 0; rc == KC_TEXTBUF_OK && i < x.treeNodeCount; ++i) {
    const int level = x.treeLevels ? static_cast<int>(x.treeLevels[i]) : 0;
    // A node with a level above 0 is written as a pair, any other as its bare number: nodes 4 and
    // 7 with levels 0 and 2 give (tree 4 (7 2)).
    if (level > 0) swprintf(text, 64, L" (%d %d)", static_cast<int>(x.treeNodes[i]), level);
    else swprintf(text, 64, L" %d", static_cast<int>(x.treeNodes[i]));
    rc = Put(out, text);
  }
  if (rc == KC_TEXTBUF_OK) rc = Put(out, L")");
  if (rc == KC_TEXTBUF_OK && x.selectedNode) rc = PutAll(out, L"(SelectNode ", x.selectedNode, L")");
  return rc == KC_TEXTBUF_OK ? Put(out, L" ") : rc;
}

// Lists what differs from the retrieved data, in a fixed order: deleted rows, filtered rows,
// primary rows, then the selection. Data changes and selection have separate flags, so a page can
// leave out one and keep the other. Without a row store the group holds just its opening and the
// serial.
int GVClientRowWriter::WriteContextChanges(GVTextBuffer* out) {
  GVInstance* instance = args_.instance;
  const GVClientRowsXHTML* xhtml = args_.xhtml;
  wchar_t text[64];
  int rc = xhtml ? WriteXHTMLPrefix(out) : Put(out, L"(");
  swprintf(text, 64, L"%d ", static_cast<int>(args_.serial));
  if (rc == KC_TEXTBUF_OK) rc = Put(out, text);
  const GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return rc == KC_TEXTBUF_OK ? Put(out, L")") : rc;
  const int columns = data->ColumnCount();
  // A changed row: "(WORD r key (the changed columns, all of them without originals))".
  auto modifyGroup = [&](const wchar_t* word, int kind, int32_t row) {
    const GVDataBuffer* buffer = BufferOf(instance, kind);
    const GVRowHeader* header = gvRowHeader(buffer->RowAt(row));
    wchar_t head[64];
    swprintf(head, 64, L"(%ls %d ", word, static_cast<int>(row));
    int r = Put(out, head);
    if (r == KC_TEXTBUF_OK) r = WriteRowKey(out, kind, row);
    if (r == KC_TEXTBUF_OK) r = Put(out, L" (");
    for (int c = 1; r == KC_TEXTBUF_OK && c <= columns; ++c) {
      // Columns known to be unchanged are left out. With the third column of row 4 edited, the
      // group reads (ModifyRow 4 ((1 0 '42')) ((3 0 'new'))); the key holds the retrieved value
      // even if the key column is among the changes.
      if (header && header->originals && header->originals[c] == GV_ORIGINAL_UNCHANGED) continue;
      r = WriteContextValue(out, kind, row, c);
    }
    return r == KC_TEXTBUF_OK ? Put(out, L"))") : r;
  };
  if (!(args_.flags & GV_CLIENTROWS_DISABLE_DATA_CONTEXT)) {
    if (const GVDataBuffer* deleted = BufferOf(instance, 1))
      for (int32_t r = 0; rc == KC_TEXTBUF_OK && r < deleted->rowCount; ++r) {
        // The deleted buffer can also hold rows without the excluded mark, and those are not
        // reported.
        if (!(RowState(deleted, r) & GV_ROW_EXCLUDED)) continue;
        rc = Put(out, L"(DeleteRow ");
        if (rc == KC_TEXTBUF_OK) rc = WriteRowKey(out, 1, r);
        if (rc == KC_TEXTBUF_OK) rc = Put(out, L")");
      }
    // An XHTML page leaves out rows marked written and, with client-side paging, keeps
    // new rows to the client.
    const uint16_t leftOut = xhtml ? GV_ROW_WRITTEN : 0;
    const bool reportInserts = !xhtml || !xhtml->clientSidePaging;
    if (const GVDataBuffer* filter = BufferOf(instance, 2))
      for (int32_t r = 0; rc == KC_TEXTBUF_OK && r < filter->rowCount; ++r) {
        const uint16_t state = RowState(filter, r);
        if (state & leftOut) continue;
        if (state & GV_ROW_NEW) {
          if (!reportInserts) continue;
          // Filtered new rows all carry row number 0, whereas new rows of the primary buffer carry
          // their own position.
          rc = Put(out, L"(InsertRow 0 (");
          for (int c = 1; rc == KC_TEXTBUF_OK && c <= columns; ++c) rc = WriteContextValue(out, 2, r, c);
          if (rc == KC_TEXTBUF_OK) rc = Put(out, L"))");
        } else if (!xhtml && (state & (GV_ROW_MODIFIED | GV_ROW_KEY_CHANGED))) {
          rc = modifyGroup(L"ModifyRowF", 2, r);
        }
      }
    if (const GVDataBuffer* primary = BufferOf(instance, 0))
      for (int32_t r = 0; rc == KC_TEXTBUF_OK && r < primary->rowCount; ++r) {
        const uint16_t state = RowState(primary, r);
        // The template row exists as a pattern for the client's new rows and is not data, so an
        // XHTML context passes over it.
        if ((state & leftOut) || (xhtml && r == xhtml->templateRow)) continue;
        if ((state & GV_ROW_NEW) && reportInserts) {
          swprintf(text, 64, L"(InsertRow %d (", static_cast<int>(r));
          rc = Put(out, text);
          bool anyValue = false;
          for (int c = 1; rc == KC_TEXTBUF_OK && c <= columns; ++c) {
            // Fetched apart from the write below just to learn whether the row carries a value.
            // Kept columns do not count, since the context shows them as null.
            ItemValue v(gvColumnKeptFromClient(instance, c) ? nullptr : primary, r, c, false);
            anyValue = anyValue || v.get();
            rc = WriteContextValue(out, 0, r, c);
          }
          if (rc == KC_TEXTBUF_OK) rc = Put(out, L"))");
          // An insert that carries values does not tell whether they were edited. When the row has
          // neither change mark, this extra group records that it counts as unmodified.
          if (rc == KC_TEXTBUF_OK && anyValue && !(state & (GV_ROW_MODIFIED | GV_ROW_KEY_CHANGED))) {
            swprintf(text, 64, L"(UnModifyRow %d )", static_cast<int>(r));
            rc = Put(out, text);
          }
        } else if (state & (GV_ROW_MODIFIED | GV_ROW_KEY_CHANGED)) {
          rc = modifyGroup(L"ModifyRow", 0, r);
        }
      }
  }
  if (!(args_.flags & GV_CLIENTROWS_DISABLE_SELECTED_STATE) && instance->report)
    if (const GVDataBuffer* primary = BufferOf(instance, 0))
      for (int32_t r = 0; rc == KC_TEXTBUF_OK && r < primary->rowCount; ++r) {
        if (gvReportIsRowSelected(instance->report, r + 1) != 1) continue;
        rc = Put(out, L"(SelectRow ");
        // The key goes out along with the row's position and id, so a selected row 4 with id 17
        // gives (SelectRow ((1 0 '42')) 4 17 1).
        if (rc == KC_TEXTBUF_OK) rc = WriteRowKey(out, 0, r);
        const GVRowHeader* header = gvRowHeader(primary->RowAt(r));
        swprintf(text, 64, L" %d %d 1)", static_cast<int>(r), static_cast<int>(header ? header->rowId : 0));
        if (rc == KC_TEXTBUF_OK) rc = Put(out, text);
      }
  return rc == KC_TEXTBUF_OK ? Put(out, L")") : rc;
}

// Writes one row's script in up to two calls, chosen by the flags, and either appends all of it or
// leaves the text as it was.
int gvWriteClientRowScript(GVTextBuffer* out, const GVClientRowsArgs& args, int32_t row, bool rowsCreated,
                           bool rowInfos) {
  if (!out || out->length < 0) return KC_TEXTBUF_EINVAL;
  // Written in place; a failure takes back what this row wrote.
  const int32_t start = out->length;
  GVClientRowWriter writer(args);
  int rc = rowsCreated ? writer.WriteRowCreation(out, row) : KC_TEXTBUF_OK;
  // Growth since the start shows that the row call, and with it the key, was written. If that step
  // was switched off or the row was missing, the info call must carry the key itself.
  if (rc == KC_TEXTBUF_OK && rowInfos) rc = writer.WriteRowInfoCreation(out, row, out->length > start);
  if (rc != KC_TEXTBUF_OK && out->text && out->length >= start) {
    // Both the length and the terminator go back, so code that reads either one sees the earlier
    // text. Memory gained on the way stays with the buffer.
    out->length = start;
    out->text[start] = 0;
  }
  return rc;
}

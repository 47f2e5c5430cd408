// The pipeline from edited text to stored item value: type and length checks, edit-style
// rules, the validation rule, the item-error and item-changed events, and the store.
#include "rowdata/accept_text.h"

#include <errno.h>
#include <float.h>
#include <math.h>
#include <string.h>
#include <wchar.h>

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/messages.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "expr/deps.h"
#include "expr/eval.h"
#include "core/gob_record.h"
#include "expr/item_text.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_numtext.h"
#include "kxcommon/kc_pool.h"
#include "rowdata/code_tables.h"
#include "rowdata/control_requests.h"
#include "rowdata/criteria_parser.h"
#include "rowdata/group_breaks.h"
#include "rowdata/query_mode.h"
#include "rowdata/share_rows.h"
#include "rowstore/item_access.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/row_file.h"
#include "rowstore/table_data.h"

namespace {

constexpr uint32_t kStateNoAccept = 0x1u | 0x10u;
constexpr uint32_t kModeItemChangedRunning = 0x800u;
constexpr uint32_t kModeMessagesSuppressed = 0x80u;
constexpr uint32_t kMaskAItemChanged = 0x200000u;
constexpr uint32_t kMaskAItemError = 0x80000u;
constexpr uint16_t kMsgRequired = 34;        // "Value required for this item."
constexpr uint16_t kMsgValidation = 62;      // "Item '%s' does not pass the validation test."
constexpr uint16_t kMsgBadCriterion = 101;   // "Specified criterion is invalid."
constexpr uint16_t kMsgGridvaleError = 159;  // "Gridvale Error"
constexpr size_t kValidationTextChars = 80;

// The characters of a text: a surrogate pair counts once.
size_t codePoints(std::wstring_view text) {
  size_t count = text.size();
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      --count;
      ++i;
    }
  return count;
}

// Edit-style setting bits by style (the column gob's edit-style word).
constexpr uint32_t bit(int n) { return 1u << n; }

std::unordered_map<const GVInstance*, std::wstring>& lastErrors() {
  thread_local std::unordered_map<const GVInstance*, std::wstring> table;
  return table;
}

template <class T>
uint32_t word(T* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

bool nullWord(const wchar_t* text) { return text && _wcsicmp(text, GV_CODE_NULL_TEXT) == 0; }

const GVColumnGobRecord* columnGobOf(const GVTableData* data, int column) {
  const GVGobRecord* gob = data->columns[column].boundControl;
  return gob && gob->kind == GV_GOB_COLUMN ? reinterpret_cast<const GVColumnGobRecord*>(gob) : nullptr;
}

uint32_t styleOf(const GVColumnGobRecord* gob) { return gob ? gob->editStyle & GV_EDIT_STYLE_MASK : 0; }

// The text under test, where a validation rule's GetText() reads it: the editor window
// while the instance has one, else a hidden edit window of the thread lent to the
// instance for the rule's evaluation.
class TextUnderTest {
 public:
  TextUnderTest(GVInstance* instance, const wchar_t* text) : instance_(instance) {
    if (instance->editWindow) return;
    HWND slot = Slot();
    if (!slot) return;
    SetWindowTextW(slot, text ? text : L"");
    instance->editWindow = slot;
    lent_ = true;
  }
  ~TextUnderTest() {
    if (!lent_) return;
    SetWindowTextW(instance_->editWindow, L"");
    instance_->editWindow = nullptr;
  }
  TextUnderTest(const TextUnderTest&) = delete;
  TextUnderTest& operator=(const TextUnderTest&) = delete;

 private:
  static HWND Slot() {
    thread_local HWND window = nullptr;
    if (window && IsWindow(window)) return window;
    window = CreateWindowExW(0, L"EDIT", L"", ES_AUTOHSCROLL, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    return window;
  }

  GVInstance* instance_;
  bool lent_ = false;
};

std::wstring loadMessage(GVInstance* instance, uint16_t id, const wchar_t* argument = nullptr) {
  wchar_t* text = gvLoadMessage(instance->pool, instance->subPool, id, 0, argument ? argument : L"");
  if (!text) return {};
  std::wstring out = text;
  KcPoolFree(instance->pool, text);
  return out;
}

// The editor's text of the current item (none without an editor window).
std::optional<std::wstring> editorText(GVInstance* instance) {
  HWND editor = instance->editWindow;
  if (!editor || !IsWindow(editor)) return std::nullopt;
  // Where the editor shows something else than the value (a masked edit's shape, a
  // drop-down's display text, a rich-text document), the control gives the value back in
  // the column's form.
  wchar_t* value = nullptr;
  if (gvRequestEditorValue(instance, &value)) {
    std::wstring out = value ? value : GV_CODE_NULL_TEXT;
    if (value) KcPoolFree(instance->pool, value);
    return out;
  }
  const int length = GetWindowTextLengthW(editor);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  const int got = GetWindowTextW(editor, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

// The plain form of a number written as data files write it, whatever the user's
// locale: [blanks][+|-]digits[.digits][e|E[+|-]digits][blanks], no grouping. The plain
// form is the number's own characters less a leading plus sign, so it is the part of the
// text they stand in: false when the text is no such number.
bool pointSpan(std::wstring_view text, std::wstring_view* plain) {
  const size_t n = text.size();
  size_t i = 0;
  auto blank = [&] { return i < n && (text[i] == L' ' || text[i] == L'\t'); };
  auto digit = [&] { return i < n && text[i] >= L'0' && text[i] <= L'9'; };
  while (blank()) ++i;
  size_t from = i;
  if (i < n && (text[i] == L'+' || text[i] == L'-')) {
    if (text[i] == L'+') from = i + 1;
    ++i;
  }
  int digits = 0;
  for (; digit(); ++digits) ++i;
  if (i < n && text[i] == L'.') {
    ++i;
    for (; digit(); ++digits) ++i;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == L'e' || text[i] == L'E')) {
    ++i;
    if (i < n && (text[i] == L'+' || text[i] == L'-')) ++i;
    int exponent = 0;
    for (; digit(); ++exponent) ++i;
    if (exponent == 0) return false;
  }
  const size_t to = i;
  while (blank()) ++i;
  if (i != n) return false;
  *plain = text.substr(from, to - from);
  return true;
}

std::optional<std::wstring> pointNumber(std::wstring_view text) {
  std::wstring_view plain;
  if (!pointSpan(text, &plain)) return std::nullopt;
  return std::wstring(plain);
}

// The plain form of a number text in the locale mode; nullopt when it is no number.
std::optional<std::wstring> plainNumber(const wchar_t* text, int localeMode) {
  if (localeMode == GV_NUMBERS_POINT) return pointNumber(text);
  std::vector<wchar_t> buffer(wcslen(text) + 8, L'\0');
  const int capacity = static_cast<int>(buffer.size());
  const int result = localeMode == 1 ? KcNumberTextToPlain(buffer.data(), text, capacity)
                                     : KcNumberTextToPlainLocale(buffer.data(), text, capacity, 0);
  if (result != KC_NUMTEXT_OK) return std::nullopt;
  return std::wstring(buffer.data());
}

// The value of a plain number text, as wcstod reads it. A short text of digits, point,
// sign and exponent is read without the C run-time's locale and locks; anything else,
// and a value beyond the range of a double, is left to wcstod.
double plainValue(std::wstring_view plain) {
  char narrow[64];
  const size_t n = plain.size();
  bool simple = n > 0 && n < sizeof narrow;
  for (size_t i = 0; simple && i < n; ++i) {
    const wchar_t c = plain[i];
    simple = (c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'+' || c == L'e' || c == L'E';
    narrow[i] = static_cast<char>(c);
  }
  if (simple && narrow[0] != '+') {
    double value = 0;
    const auto read = std::from_chars(narrow, narrow + n, value);
    if (read.ec == std::errc{} && read.ptr == narrow + n) return value;
  }
  return wcstod(std::wstring(plain).c_str(), nullptr);
}

// The value of a plain integer text of a sign and at most nine digits, read without the
// C run-time's locale and locks: false for any other text, which wcstol reads.
bool shortIntegerValue(std::wstring_view plain, int32_t* value) {
  const size_t n = plain.size();
  const size_t first = n > 0 && plain[0] == L'-' ? 1 : 0;
  if (n == first || n - first > 9) return false;
  int32_t magnitude = 0;
  for (size_t i = first; i < n; ++i) {
    const wchar_t c = plain[i];
    if (c < L'0' || c > L'9') return false;
    magnitude = magnitude * 10 + (c - L'0');
  }
  *value = first ? -magnitude : magnitude;
  return true;
}

bool numberCheck(const wchar_t* text, int localeMode) {
  if (localeMode == GV_NUMBERS_PLAIN || localeMode == GV_NUMBERS_POINT)
    return plainNumber(text, localeMode).has_value();
  return KcNumberTextCheck(text, 0) == 0;
}

int dateKind(int type) {
  return type == GV_COL_DATE ? KC_DT_KIND_DATE : type == GV_COL_TIME ? KC_DT_KIND_TIME : KC_DT_KIND_DATETIME;
}

// A date-time text as the editor gives it: the system's own forms first, then the forms
// people type (not for an edit mask, which gives only its own form).
bool parseDateTime(const wchar_t* text, int type, bool editMask, KcDateTime* out) {
  if (KcDateTimeParse(out, text, dateKind(type)) == KC_DT_OK) return true;
  if (editMask) return false;
  return KcDateTimeCheck(out, text, dateKind(type), 1) == KC_DT_OK;
}

// A pool block of the instance holding `value`, cleared first as gvInstanceAlloc clears
// its blocks: the clearing of a block of known size is written inline, where every
// imported value would otherwise take a call into the C runtime for it.
template <class T>
void* newBlock(GVInstance* instance, const T& value) {
  if (!instance || !instance->pool) return nullptr;
  auto* block = static_cast<T*>(KcPoolAlloc(instance->pool, sizeof(T), instance->subPool));
  if (!block) return nullptr;
  memset(static_cast<void*>(block), 0, sizeof(T));
  *block = value;
  return block;
}

// The typed setter of a column for a value block (null stores null); the result code.
// The rows belong to their owner, whose pool takes the value.
int storeValue(GVInstance* instance, int32_t row, int column, const void* value) {
  instance = gvRowsOwner(instance);
  GVTableData* data = instance->rowData;
  int type = data->columns[column].type;
  if (type == GV_COL_TIMESTAMP) type = GV_COL_CHAR;
  if (!value) return gvItemSetNull(data, instance, 0, type, row + 1, column);
  return gvItemSetTyped(data, instance, 0, type, row + 1, column, value);
}

bool sameDateTime(const KcDateTime& a, const KcDateTime& b, int type) {
  const bool date = a.year == b.year && a.month == b.month && a.day == b.day;
  const bool time =
      a.hour == b.hour && a.minute == b.minute && a.second == b.second && a.microseconds == b.microseconds;
  if (type == GV_COL_DATE) return date;
  if (type == GV_COL_TIME) return time;
  return date && time;
}

}  // namespace

int gvEditEmptyIsNull(const GVColumnGobRecord* gob) {
  if (!gob) return 0;
  const uint32_t word = gob->editStyle;
  switch (styleOf(gob)) {
    case GV_EDIT_STYLE_EDIT:
    case GV_EDIT_STYLE_INKEDIT:
      return (word & bit(20)) ? 1 : 0;
    case GV_EDIT_STYLE_DDLB:
    case GV_EDIT_STYLE_DDDW:
      return (word & bit(23)) ? 1 : 0;
    case GV_EDIT_STYLE_RICHEDIT:
      return (word & bit(25)) ? 1 : 0;
    default:
      return 0;
  }
}

int gvEditRequired(const GVColumnGobRecord* gob) {
  if (!gob) return 0;
  const uint32_t word = gob->editStyle;
  switch (styleOf(gob)) {
    case GV_EDIT_STYLE_EDIT:
    case GV_EDIT_STYLE_INKEDIT:
      return (word & bit(19)) ? 1 : 0;
    case GV_EDIT_STYLE_DDLB:
    case GV_EDIT_STYLE_DDDW:
      return (word & bit(22)) ? 1 : 0;
    case GV_EDIT_STYLE_EDITMASK:
      return (word & bit(31)) ? 1 : 0;
    case GV_EDIT_STYLE_RICHEDIT:
      return (word & (bit(19) | bit(24))) ? 1 : 0;
    default:
      return 0;
  }
}

const wchar_t* gvLastItemError(const GVInstance* instance) {
  auto& table = lastErrors();
  const auto found = table.find(instance);
  return found == table.end() || found->second.empty() ? nullptr : found->second.c_str();
}

int gvReportItemError(GVInstance* instance, const wchar_t* text, const GVColumnGobRecord* gob, int32_t row, int column,
                      int required) {
  GVTableData* data = instance->rowData;
  GVRecoveryFrame frame{};
  if (instance->recoveryFrame) frame = *instance->recoveryFrame;
  if (gvNotifyWanted(instance, 0, kMaskAItemError)) {
    const wchar_t* name = gob && gob->head.name ? gob->head.name : data->columns[column].name;
    gvSetEventText(instance, name);
    instance->eventArgs[0] = static_cast<uint32_t>(row + 1);
    instance->eventArgs[1] = word(instance->eventText);
    instance->eventArgs[2] = word(text);
    instance->eventArgs[3] = static_cast<uint32_t>(column);
    const int32_t answer = gvNotify(instance, GV_NOTIFY_ITEM_ERROR);
    if (answer >= 1 && answer <= 3) return answer;
  }
  std::wstring message;
  if (instance->stateFlags & GV_STATE_QUERY_MODE) {
    message = loadMessage(instance, kMsgBadCriterion);
  } else {
    const GVColumnEntry& e = data->columns[column];
    if (e.validationMessage) {
      TextUnderTest slot(instance, text);
      GVEvalContext context;
      gvEvalContextInit(&context, instance, row, GV_EVAL_PRIMARY);
      if (GVTextValue* value = gvEvalString(e.validationMessage, &context)) {
        message = value->text;
        gvTextRelease(instance, value);
      }
    }
    if (message.empty() && required) {
      message = loadMessage(instance, kMsgRequired);
    } else if (message.empty()) {
      std::wstring shown = text ? std::wstring(text).substr(0, kValidationTextChars) : std::wstring(GV_CODE_NULL_TEXT);
      message = loadMessage(instance, kMsgValidation, shown.c_str());
    }
  }
  lastErrors()[instance] = message;
  if (!(instance->modeFlags & kModeMessagesSuppressed)) {
    const std::wstring caption = instance->messageTitle && *instance->messageTitle
                                     ? std::wstring(instance->messageTitle)
                                     : loadMessage(instance, kMsgGridvaleError);
    gvMessageBox(instance, message.c_str(), caption.c_str(), MB_TASKMODAL | MB_ICONWARNING, IDOK);
    gvCheckInstanceOrJump(instance, instance->window, &frame, GV_NOTIFY_ITEM_ERROR);
  }
  return 0;
}

void* gvConvertItemText(GVInstance* instance, const wchar_t* text, int32_t row, int column,
                        const GVColumnGobRecord* gob, int* accepted, int localeMode) {
  int ignored = 0;
  if (!accepted) accepted = &ignored;
  *accepted = 1;
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || column < 1 || column > data->ColumnCount()) {
    *accepted = 0;
    return nullptr;
  }
  const GVColumnEntry& e = data->columns[column];
  const int type = e.type;
  const bool editMask = styleOf(gob) == GV_EDIT_STYLE_EDITMASK;
  // The text itself: every imported value passes here, and a copy of it would cost a
  // block of the heap for most of them.
  const wchar_t* const s = text ? text : L"";

  // The type check, and what it read on the way.
  bool typeRefused = false;
  double number = 0;
  float real = 0;
  int32_t integer = 0;
  uint32_t unsignedInteger = 0;
  KcDateTime moment{};
  // In the plain and point modes the type check of a number is its plain form, which
  // the value is then read from.
  const bool plainMode = localeMode == GV_NUMBERS_PLAIN || localeMode == GV_NUMBERS_POINT;
  std::optional<std::wstring> checked;
  // In the point mode the plain form is a part of the text itself, read with no copy.
  const bool pointMode = localeMode == GV_NUMBERS_POINT;
  std::wstring_view pointPlain;
  bool pointRead = false;
  if (text) {
    switch (type) {
      case GV_COL_CHAR:
      case GV_COL_TIMESTAMP:
        // char(n) holds n characters: a surrogate pair is one.
        typeRefused = e.size > 1 && codePoints(s) > static_cast<size_t>(e.size - 1);
        break;
      case GV_COL_NUMBER:
      case GV_COL_DECIMAL:
        if (pointMode) {
          pointRead = pointSpan(s, &pointPlain);
          typeRefused = !pointRead;
          break;
        }
        if (plainMode) checked = plainNumber(s, localeMode);
        typeRefused = plainMode ? !checked : !numberCheck(s, localeMode);
        break;
      case GV_COL_DATETIME:
      case GV_COL_DATE:
      case GV_COL_TIME:
        typeRefused = !parseDateTime(s, type, editMask, &moment);
        break;
      case GV_COL_REAL: {
        const auto plain = numberCheck(s, localeMode) ? plainNumber(s, localeMode) : std::nullopt;
        typeRefused = !plain;
        if (plain) {
          const double value = wcstod(plain->c_str(), nullptr);
          typeRefused = !(fabs(value) <= static_cast<double>(FLT_MAX));
          if (!typeRefused) real = static_cast<float>(value);
        }
        break;
      }
      case GV_COL_LONG:
      case GV_COL_ULONG: {
        if (pointMode && type == GV_COL_LONG && pointSpan(s, &pointPlain) && shortIntegerValue(pointPlain, &integer))
          break;  // nine digits always fit
        const auto plain = plainMode || numberCheck(s, localeMode) ? plainNumber(s, localeMode) : std::nullopt;
        typeRefused = !plain;
        if (!plain) break;
        errno = 0;
        if (type == GV_COL_LONG && shortIntegerValue(*plain, &integer)) {
          // Nine digits always fit.
        } else if (type == GV_COL_LONG) {
          const long value = wcstol(plain->c_str(), nullptr, 10);
          typeRefused = errno == ERANGE;
          integer = static_cast<int32_t>(value);
        } else {
          // A negative text is no unsigned value (wcstoul would wrap it around).
          typeRefused = !plain->empty() && (*plain)[0] == L'-' && wcstod(plain->c_str(), nullptr) != 0;
          const unsigned long value = wcstoul(plain->c_str(), nullptr, 10);
          typeRefused = typeRefused || errno == ERANGE;
          unsignedInteger = static_cast<uint32_t>(value);
        }
        break;
      }
      default:
        typeRefused = true;  // blobs take no text
        break;
    }
  }

  // Edit-style rules and the validation rule.
  bool refuse = false;
  int required = 0;
  const uint32_t style = styleOf(gob);
  if (!gob || style == GV_EDIT_STYLE_RICHEDIT) {
    refuse = typeRefused;
  } else if (text) {
    refuse = typeRefused;
    if (!refuse && style == GV_EDIT_STYLE_EDIT && (gob->editStyle & bit(22))) {
      auto* table = static_cast<GVCodeTable*>(e.codeTable ? e.codeTable : gvBuildValueList(instance, column));
      refuse = !table || (!gvValueListFind(table, text, 0) && !gvValueListFind(table, text, 1));
    }
  } else if (gvEditRequired(gob)) {
    refuse = true;
    required = 1;
  } else {
    refuse = typeRefused;
  }
  if (!refuse && e.validation) {
    TextUnderTest slot(instance, text);
    GVEvalContext context;
    gvEvalContextInit(&context, instance, row, GV_EVAL_PRIMARY);
    refuse = gvEvalBoolean(e.validation, &context) != 1;
  }
  if (refuse) {
    const int answer = gvReportItemError(instance, text, gob, row, column, required);
    if (answer == 0 || answer == 1) {
      *accepted = 0;
      return nullptr;
    }
    if (answer == 3) return nullptr;
  }
  if (!text) return nullptr;

  // The new value, unless it equals the current one.
  GVFetchedItem current(data->primary, row, column);
  switch (type) {
    case GV_COL_CHAR:
    case GV_COL_TIMESTAMP:
      if (current && wcscmp(current.as<wchar_t>(), text) == 0) return nullptr;
      return gvInstanceStrDup(instance, text);
    case GV_COL_NUMBER: {
      if (pointMode) {
        number = pointRead ? plainValue(pointPlain) : 0;
      } else {
        const auto plain = plainMode ? std::move(checked) : plainNumber(s, localeMode);
        number = plain ? plainValue(*plain) : 0;
      }
      if (current && *current.as<double>() == number) return nullptr;
      return newBlock(instance, number);
    }
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME: {
      if (typeRefused) parseDateTime(s, type, editMask, &moment);
      if (current && sameDateTime(*current.as<KcDateTime>(), moment, type)) return nullptr;
      return newBlock(instance, moment);
    }
    case GV_COL_DECIMAL: {
      // A short point-mode text is read from a copy on the stack, with its terminator.
      constexpr size_t kShortDecimal = 64;
      wchar_t shortText[kShortDecimal];
      std::wstring plain;
      const wchar_t* decimalText = nullptr;
      if (pointMode && pointRead && pointPlain.size() < kShortDecimal) {
        wmemcpy(shortText, pointPlain.data(), pointPlain.size());
        shortText[pointPlain.size()] = L'\0';
        decimalText = shortText;
      } else {
        plain = localeMode == GV_NUMBERS_PLAIN ? std::wstring(std::wstring_view(s).substr(0, 256))
                : pointMode                    ? std::wstring(pointRead ? pointPlain : std::wstring_view())
                : plainMode                    ? std::move(checked).value_or(L"")
                                               : plainNumber(s, localeMode).value_or(L"");
        decimalText = plain.c_str();
      }
      KcDecimal value;
      if (KcDecFromTextScaled(&value, decimalText, e.decimals) != KC_DEC_OK) KcDecReset(&value, 0);
      if (current && KcDecCompare(current.as<KcDecimal>(), &value) == 0) return nullptr;
      return newBlock(instance, value);
    }
    case GV_COL_REAL:
      if (current && *current.as<float>() == real) return nullptr;
      return newBlock(instance, real);
    case GV_COL_LONG:
      if (current && *current.as<int32_t>() == integer) return nullptr;
      return newBlock(instance, integer);
    case GV_COL_ULONG:
      if (current && *current.as<uint32_t>() == unsignedInteger) return nullptr;
      return newBlock(instance, unsignedInteger);
    default:
      return nullptr;
  }
}

namespace {

// The acceptance of one item's text (`text` already resolved: nullopt is null).
int acceptItem(GVInstance* instance, int32_t row, int column, const GVColumnGobRecord* gob,
               std::optional<std::wstring> text) {
  GVTableData* data = instance->rowData;
  const GVColumnEntry& e = data->columns[column];
  lastErrors().erase(instance);
  if (text && nullWord(text->c_str())) text.reset();
  if (text && text->empty() && gvEditEmptyIsNull(gob)) text.reset();

  auto clearChanged = [&] { instance->stateFlags &= ~GV_STATE_EDIT_CHANGED; };
  bool isNullNow = false;
  {
    GVFetchedItem current(data->primary, row, column);
    isNullNow = !current;
  }
  const int required = gvEditRequired(gob);

  bool haveValue = false;  // a value (possibly null) goes on to the event and the store
  void* value = nullptr;
  int accepted = 1;

  if (!(instance->stateFlags & GV_STATE_EDIT_CHANGED)) {
    // Nothing was typed: only a required item that is null is refused.
    if (!(isNullNow && required)) return 1;
    const int answer = gvReportItemError(instance, nullptr, gob, row, column, 1);
    if (answer == 0 || answer == 1) return 0;
    return 1;
  }
  if (text && text->empty() && e.type == GV_COL_DECIMAL && styleOf(gob) == GV_EDIT_STYLE_EDITMASK) {
    if (isNullNow || required) {
      clearChanged();
      return 1;
    }
    haveValue = true;  // null
  }
  const std::wstring eventText = text ? *text : std::wstring();
  if (!haveValue) {
    value = gvConvertItemText(instance, text ? text->c_str() : nullptr, row, column, gob, &accepted, 0);
    if (value) {
      haveValue = true;
    } else if (text) {
      if (accepted) clearChanged();
      return accepted;
    } else {
      if (isNullNow || required) {
        if (accepted) clearChanged();
        return accepted;
      }
      if (!accepted && styleOf(gob) == GV_EDIT_STYLE_DDDW) return accepted;
      haveValue = true;  // null
    }
  }

  // The item-changed event.
  int32_t answer = 0;
  const int32_t changesBefore = static_cast<int32_t>(instance->changeCount);
  if (!(instance->modeFlags & kModeItemChangedRunning) && gvNotifyWanted(instance, 0, kMaskAItemChanged)) {
    const wchar_t* name = e.name ? e.name : L"";
    gvSetEventText(instance, name);
    instance->eventArgs[0] = static_cast<uint32_t>(row + 1);
    instance->eventArgs[1] = word(instance->eventText);
    instance->eventArgs[2] = word(text ? eventText.c_str() : nullptr);
    instance->eventArgs[3] = static_cast<uint32_t>(column);
    instance->modeFlags |= kModeItemChangedRunning;
    answer = gvNotify(instance, GV_NOTIFY_ITEM_CHANGED);
    instance->modeFlags &= ~kModeItemChangedRunning;
  }
  if (answer == 1) {
    wchar_t* shown = gvFormatValue(instance, value, e.type, gob);
    const int error = gvReportItemError(instance, shown, gob, row, column, 0);
    if (shown) KcPoolFree(instance->pool, shown);
    if (value) KcPoolFree(instance->pool, value);
    return error == 3 ? 1 : 0;
  }
  if (answer == 2 || static_cast<int32_t>(instance->changeCount) != changesBefore) {
    clearChanged();
    if (value) KcPoolFree(instance->pool, value);
    return 1;
  }

  // The store, and what depends on the item.
  const GVGobRecord* bound = e.boundControl;
  if (bound) gvInvalidateGob(instance, const_cast<GVGobRecord*>(bound), row, 0);
  const int stored = storeValue(instance, row, column, value);
  if (value) KcPoolFree(instance->pool, value);
  if (stored != GV_ITEM_OK) return 0;
  gvRecalcComputedValues(instance);
  gvInvalidateGobList(instance, gvColumnDependencies(data, column), row);
  clearChanged();
  if (data->sharingList || data->primaryInstance) gvSharingItemChanged(instance, row, column);
  return 1;
}

// The current item: its 0-based row and its column gob; false when there is none.
bool currentItem(GVInstance* instance, int32_t* row, const GVColumnGobRecord** gob) {
  GVTableData* data = instance->rowData;
  if (!data || !data->columnGobIndex || data->columnGobCount <= 0) return false;
  const int16_t index = data->currentColumnGob;
  if (index < 0 || index >= data->columnGobCount) return false;
  const GVGobRecord* record = data->columnGobIndex[index];
  if (!record || record->kind != GV_GOB_COLUMN) return false;
  *gob = reinterpret_cast<const GVColumnGobRecord*>(record);
  *row = data->currentRow + (*gob)->rowInDetail;
  return data->currentRow >= 0 && data->primary && *row >= 0 && *row < data->primary->rowCount;
}

}  // namespace

int gvAcceptText(GVInstance* instance, const wchar_t* text, int32_t dropDownRow) {
  if (!instance || !instance->rowData || (instance->stateFlags & kStateNoAccept)) return 1;
  int32_t row = -1;
  const GVColumnGobRecord* gob = nullptr;
  if (!currentItem(instance, &row, &gob)) return 1;
  const int column = gob->columnNumber;
  GVTableData* data = instance->rowData;
  if (column < 1 || column > data->ColumnCount()) return 1;
  if (instance->stateFlags & GV_STATE_QUERY_MODE) return gvAcceptCriteriaText(instance, text, column, row, dropDownRow);
  const GVRowHeader* header = gvRowHeader(data->primary->RowAt(row));
  if (header && (header->state & GV_ROW_EXCLUDED)) return 1;
  std::optional<std::wstring> value;
  if (text) value = std::wstring(text);
  else value = editorText(instance);
  if (!text && !value) instance->stateFlags &= ~GV_STATE_EDIT_CHANGED;  // no editor holds a text
  return acceptItem(instance, row, column, gob, value);
}

int gvAcceptItemText(GVInstance* instance, int32_t row, int column, const wchar_t* text) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !data->primary) return -1;
  if (column < 1 || column > data->ColumnCount() || row < 0 || row >= data->primary->rowCount) return -1;
  if (instance->stateFlags & kStateNoAccept) return 1;
  // The item becomes current, as a click into the cell makes it.
  const GVColumnGobRecord* gob = columnGobOf(data, column);
  data->currentRow = row - (gob ? gob->rowInDetail : 0);
  data->currentColumnGob = -1;
  for (int16_t i = 0; gob && data->columnGobIndex && i < data->columnGobCount; ++i)
    if (data->columnGobIndex[i] == &gob->head) data->currentColumnGob = i;
  if (instance->stateFlags & GV_STATE_QUERY_MODE) return gvAcceptCriteriaText(instance, text, column, row, 0);
  const GVRowHeader* header = gvRowHeader(data->primary->RowAt(row));
  if (header && (header->state & GV_ROW_EXCLUDED)) return 1;
  instance->stateFlags |= GV_STATE_EDIT_CHANGED;
  std::optional<std::wstring> value;
  if (text) value = std::wstring(text);
  return acceptItem(instance, row, column, gob, value);
}

int gvAcceptCriteriaText(GVInstance* instance, const wchar_t* text, int column, int32_t row, int32_t) {
  if (!instance || (instance->stateFlags & GV_STATE_NO_NOTIFY_WINDOW)) return 1;
  GVTableData* data = instance->rowData;
  if (!data || column < 1 || column > data->ColumnCount() || !data->primary || row < 0 ||
      row >= data->primary->rowCount)
    return 1;
  const GVColumnGobRecord* gob = columnGobOf(data, column);
  std::optional<std::wstring> value;
  if (text) {
    value = std::wstring(text);
  } else {
    if (!(instance->stateFlags & GV_STATE_EDIT_CHANGED)) return 1;
    value = editorText(instance);
    if (!value) return 1;
  }
  if (value && nullWord(value->c_str())) value.reset();
  if (value && value->empty() && gvEditEmptyIsNull(gob)) value.reset();
  // A criterion that is one of the criteria words alone is a text, not an operator.
  if (value && value->size() > 0 && (*value)[0] != L'\'') {
    for (const wchar_t* w : {L"and", L"or", L"in", L"like"})
      if (_wcsicmp(value->c_str(), w) == 0) {
        value = L"'" + *value + L"'";
        break;
      }
  }
  // The text becomes the cell's criteria first: a criterion that does not parse goes
  // no further. Numbers may have been typed with the locale's decimal separator.
  GVQueryMode query(instance);
  if (query.SetCriteria(value ? value->c_str() : nullptr, row, column) != 0) {
    bool taken = false;
    const wchar_t separator = static_cast<wchar_t>(instance->decimalChar);
    if (value && separator && separator != L'.' && gvCriteriaNumericType(data->columns[column].type)) {
      std::wstring dotted = *value;
      for (wchar_t& c : dotted)
        if (c == separator) c = L'.';
      taken = query.SetCriteria(dotted.c_str(), row, column) == 0;
    }
    if (!taken) {
      const int error = gvReportItemError(instance, value ? value->c_str() : nullptr, gob, row, column, 0);
      return error == 3 ? 1 : 0;
    }
  }
  int32_t answer = 0;
  const int32_t changesBefore = static_cast<int32_t>(instance->changeCount);
  if (!(instance->modeFlags & kModeItemChangedRunning) && gvNotifyWanted(instance, 0, kMaskAItemChanged)) {
    const wchar_t* name = data->columns[column].name ? data->columns[column].name : L"";
    gvSetEventText(instance, name);
    instance->eventArgs[0] = static_cast<uint32_t>(row + 1);
    instance->eventArgs[1] = word(instance->eventText);
    instance->eventArgs[2] = word(value ? value->c_str() : nullptr);
    instance->eventArgs[3] = static_cast<uint32_t>(column);
    instance->modeFlags |= kModeItemChangedRunning;
    answer = gvNotify(instance, GV_NOTIFY_ITEM_CHANGED);
    instance->modeFlags &= ~kModeItemChangedRunning;
  }
  if (answer == 1 || answer == 2 || static_cast<int32_t>(instance->changeCount) != changesBefore) {
    // The cell keeps the criteria of the text it shows.
    if (gvIsKnownInstance(instance) && instance->rowData == data && row < data->primary->rowCount) {
      void* shown = data->primary->GetItem(row, column);  // a criteria cell holds its text
      query.SetCriteria(static_cast<const wchar_t*>(shown), row, column);
      data->primary->ReleaseItem(row, column, shown);
    }
  }
  if (answer == 1) {
    const int error = gvReportItemError(instance, value ? value->c_str() : nullptr, gob, row, column, 0);
    return error == 3 ? 1 : 0;
  }
  if (answer == 2) return 0;
  if (static_cast<int32_t>(instance->changeCount) == changesBefore) {
    gvItemSetString(data, instance, 0, row + 1, column, value ? value->c_str() : nullptr);
    if (data->columns[column].boundControl) gvInvalidateGob(instance, data->columns[column].boundControl, row, 0);
  }
  instance->stateFlags &= ~GV_STATE_EDIT_CHANGED;
  return 1;
}

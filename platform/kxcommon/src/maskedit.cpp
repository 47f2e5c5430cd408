// The masked edit: a superclass of the Windows edit control that keeps its text in the
// shape of its mask, and the window-less mask object that formats values the same way.
//
// Two shapes of mask: a number mask (a number or decimal kind whose mask holds only
// '#', '0', ',' and '.') takes a free number with at most the mask's digits before and
// after the point; every other mask is a template of fixed length in which each
// placeholder takes one character, typed over in place, and literals stand still.
#include "kxcommon/kc_maskedit.h"

#include <wchar.h>
#include <wctype.h>

#include <new>
#include <string>

#include "kxcommon/kc_datetime.h"

namespace {

constexpr wchar_t kStateProperty[] = L"KcMaskEditState";

struct MaskState {
  std::wstring mask;
  int kind = KC_MASK_STRING;
  uint32_t options = 0;
  int32_t spinMinimum = 0, spinMaximum = 0, spinIncrement = 1;
  std::wstring valueList;  // the code table's value list of the spin options
  wchar_t decimal = 0;     // a window-less formatter's point; 0: "." and no grouping
  wchar_t thousands = 0;   // its group separator where the mask groups
};

WNDPROC g_editProc = nullptr;

bool IsDateKind(int kind) { return kind == KC_MASK_DATE || kind == KC_MASK_TIME || kind == KC_MASK_DATETIME; }

bool IsNumberMask(const MaskState& state) {
  if (state.kind != KC_MASK_NUMBER && state.kind != KC_MASK_DECIMAL) return false;
  for (wchar_t c : state.mask)
    if (c != L'#' && c != L'0' && c != L',' && c != L'.') return false;
  return !state.mask.empty();
}

bool IsPlaceholder(const MaskState& state, wchar_t c) {
  if (IsDateKind(state.kind))
    return c == L'd' || c == L'm' || c == L'y' || c == L'h' || c == L's' || c == L'f' || c == L'#';
  return c == L'#' || c == L'a' || c == L'x' || c == L'!' || c == L'^';
}

// The character typed into a placeholder, or 0 when it does not take it.
wchar_t Accepts(const MaskState& state, wchar_t placeholder, wchar_t c) {
  if (c < L' ') return 0;
  if (IsDateKind(state.kind)) return iswdigit(c) ? c : 0;
  switch (placeholder) {
    case L'#':
      return iswdigit(c) ? c : 0;
    case L'a':
      return iswalnum(c) ? c : 0;
    case L'!':
      return static_cast<wchar_t>(towupper(c));
    case L'^':
      return static_cast<wchar_t>(towlower(c));
    default:
      return c;
  }
}

// Digits a number mask allows before and after its point (-1 after: no point).
void NumberShape(const MaskState& state, int* before, int* after) {
  *before = 0;
  *after = -1;
  for (wchar_t c : state.mask) {
    if (c == L'.') {
      *after = 0;
    } else if (c == L'#' || c == L'0') {
      if (*after >= 0) ++*after;
      else ++*before;
    }
  }
}

bool NumberFits(const MaskState& state, const std::wstring& text) {
  int before = 0, after = -1;
  NumberShape(state, &before, &after);
  int digitsBefore = 0, digitsAfter = 0;
  bool point = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'-' && i == 0) continue;
    if (c == L'.' && !point && after >= 0) {
      point = true;
    } else if (iswdigit(c)) {
      ++(point ? digitsAfter : digitsBefore);
    } else {
      return false;
    }
  }
  return digitsBefore <= before && digitsAfter <= (after < 0 ? 0 : after);
}

std::wstring EmptyTemplate(const MaskState& state) {
  std::wstring text = state.mask;
  for (wchar_t& c : text)
    if (IsPlaceholder(state, c)) c = L' ';
  return text;
}

// The date or time field a run of placeholders stands for: 'Y' year, 'M' month, 'D' day,
// 'h' hour, 'n' minute, 's' second, 'f' fraction; an 'm' after an hour is the minute.
std::wstring FieldMap(const MaskState& state) {
  std::wstring map(state.mask.size(), L' ');
  bool hourSeen = false;
  for (size_t i = 0; i < state.mask.size(); ++i) {
    switch (state.mask[i]) {
      case L'y':
        map[i] = L'Y';
        break;
      case L'd':
        map[i] = L'D';
        break;
      case L'h':
        map[i] = L'h';
        hourSeen = true;
        break;
      case L's':
        map[i] = L's';
        break;
      case L'f':
        map[i] = L'f';
        break;
      case L'm':
        map[i] = hourSeen || state.kind == KC_MASK_TIME ? L'n' : L'M';
        break;
      default:
        break;
    }
  }
  return map;
}

// Writes `value` into the placeholders of field `field`, right-aligned with zeros.
void PutField(std::wstring& text, const std::wstring& map, wchar_t field, long value) {
  size_t first = map.find(field);
  if (first == std::wstring::npos) return;
  size_t last = first;
  while (last + 1 < map.size() && map[last + 1] == field) ++last;
  for (size_t i = last + 1; i-- > first;) {
    text[i] = static_cast<wchar_t>(L'0' + value % 10);
    value /= 10;
  }
}

// Reads field `field` back; -1 when it is blank, -2 when partly typed.
long GetField(const std::wstring& text, const std::wstring& map, wchar_t field, int* width) {
  long value = 0;
  int digits = 0, blanks = 0;
  *width = 0;
  for (size_t i = 0; i < map.size() && i < text.size(); ++i) {
    if (map[i] != field) continue;
    ++*width;
    if (iswdigit(text[i])) {
      value = value * 10 + (text[i] - L'0');
      ++digits;
    } else {
      ++blanks;
    }
  }
  if (!digits) return -1;
  return blanks ? -2 : value;
}

std::wstring FitTemplate(const MaskState& state, const wchar_t* text) {
  std::wstring result = EmptyTemplate(state);
  if (!text || !*text) return result;
  if (IsDateKind(state.kind)) {
    KcDateTime value;
    const int kind = state.kind == KC_MASK_DATE   ? KC_DT_KIND_DATE
                     : state.kind == KC_MASK_TIME ? KC_DT_KIND_TIME
                                                  : KC_DT_KIND_DATETIME;
    if (KcDateTimeParse(&value, text, kind) != KC_DT_OK) {
      // A text already in the mask's shape is kept as it is.
      if (wcslen(text) != state.mask.size()) return result;
      for (size_t i = 0; i < state.mask.size(); ++i)
        if (!IsPlaceholder(state, state.mask[i]) && text[i] != state.mask[i]) return result;
      return text;
    }
    const std::wstring map = FieldMap(state);
    if (value.year != KC_DT_NO_DATE) {
      PutField(result, map, L'Y', value.year + 1900);
      PutField(result, map, L'M', value.month + 1);
      PutField(result, map, L'D', value.day);
    }
    if (value.hour != KC_DT_NO_TIME) {
      PutField(result, map, L'h', value.hour);
      PutField(result, map, L'n', value.minute);
      PutField(result, map, L's', value.second);
      PutField(result, map, L'f', value.microseconds);
    }
    return result;
  }
  // Characters fill the placeholders in order; one equal to the literal standing at
  // the place is taken as that literal.
  size_t place = 0;
  for (const wchar_t* p = text; *p && place < result.size(); ++p) {
    while (place < result.size() && !IsPlaceholder(state, state.mask[place]) && state.mask[place] != *p) ++place;
    if (place >= result.size()) break;
    if (!IsPlaceholder(state, state.mask[place])) {
      ++place;
      continue;
    }
    if (const wchar_t c = Accepts(state, state.mask[place], *p)) {
      result[place] = c;
      ++place;
    }
  }
  return result;
}

std::wstring FitNumber(const MaskState& state, const wchar_t* text) {
  if (!text || !*text) return L"";
  wchar_t* end = nullptr;
  const double value = wcstod(text, &end);
  while (end && iswspace(*end)) ++end;
  if (!end || *end || end == text) return L"";
  int before = 0, after = -1;
  NumberShape(state, &before, &after);
  wchar_t buffer[64];
  swprintf(buffer, 64, L"%.*f", after > 0 ? after : 0, value);
  if (!NumberFits(state, buffer)) return L"";
  if (!state.decimal) return buffer;
  // The formatter's separators: groups of three where the mask has a ',' before its point.
  const std::wstring plain = buffer;
  const size_t point = plain.find(L'.');
  const size_t maskPoint = state.mask.find(L'.');
  const bool grouped = state.mask.substr(0, maskPoint).find(L',') != std::wstring::npos && state.thousands;
  const size_t sign = !plain.empty() && plain[0] == L'-' ? 1 : 0;
  const std::wstring digits = plain.substr(sign, (point == std::wstring::npos ? plain.size() : point) - sign);
  std::wstring out = plain.substr(0, sign);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (grouped && i > 0 && (digits.size() - i) % 3 == 0) out += state.thousands;
    out += digits[i];
  }
  if (point != std::wstring::npos) out += state.decimal + plain.substr(point + 1);
  return out;
}

std::wstring Fit(const MaskState& state, const wchar_t* text) {
  return IsNumberMask(state) ? FitNumber(state, text) : FitTemplate(state, text);
}

int CopyOut(const std::wstring& text, wchar_t* buffer, int size) {
  if (buffer && size > 0) {
    const size_t count = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
    wmemcpy(buffer, text.data(), count);
    buffer[count] = L'\0';
  }
  return static_cast<int>(text.size());
}

void ApplyInfo(MaskState& state, const KcEditMaskCreateInfo* info) {
  if (!info) return;
  state.mask = info->mask ? info->mask : L"";
  state.kind = info->dataKind >= KC_MASK_STRING && info->dataKind <= KC_MASK_DECIMAL ? info->dataKind : KC_MASK_STRING;
  state.options = info->options;
  state.spinMinimum = info->spinMinimum;
  state.spinMaximum = info->spinMaximum;
  state.spinIncrement = info->spinIncrement ? info->spinIncrement : 1;
}

// Whether the control can take `mask` for `dataKind`: the empty mask (no mask) always; a
// "[...]" keyword must be closed; a date or time mask needs a place to type a date or
// time in (or a keyword); a number mask of digits and separators holds one point at most.
bool MaskReadable(const std::wstring& mask, int dataKind) {
  if (mask.empty()) return true;
  bool open = false, keyword = false;
  for (wchar_t c : mask) {
    if (c == L'[') {
      if (open) return false;
      open = true;
    } else if (c == L']') {
      if (!open) return false;
      open = false;
      keyword = true;
    }
  }
  if (open) return false;
  if (IsDateKind(dataKind) && !keyword) {
    bool place = false;
    for (wchar_t c : mask)
      if (c == L'd' || c == L'm' || c == L'y' || c == L'j' || c == L'h' || c == L's' || c == L'f' || c == L'#')
        place = true;
    if (!place) return false;
  }
  if (dataKind == KC_MASK_NUMBER || dataKind == KC_MASK_DECIMAL) {
    int points = 0;
    bool numberOnly = true;
    for (wchar_t c : mask) {
      if (c == L'.') ++points;
      else if (c != L'#' && c != L'0' && c != L',') numberOnly = false;
    }
    if (numberOnly && points > 1) return false;
  }
  return true;
}

MaskState* StateOf(HWND window) { return window ? static_cast<MaskState*>(GetPropW(window, kStateProperty)) : nullptr; }

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

LRESULT CallEdit(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(g_editProc, window, message, wParam, lParam);
}

// Replaces the character at `place` as typing does (undo, modified flag, EN_CHANGE).
void ReplaceAt(HWND window, size_t place, wchar_t c) {
  const wchar_t text[2] = {c, L'\0'};
  CallEdit(window, EM_SETSEL, place, place + 1);
  CallEdit(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

void SetCaret(HWND window, size_t place) { CallEdit(window, EM_SETSEL, place, place); }

size_t SelectionStart(HWND window) {
  DWORD start = 0, end = 0;
  CallEdit(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return start;
}

void TypeTemplate(HWND window, MaskState& state, wchar_t c) {
  const std::wstring& mask = state.mask;
  size_t place = SelectionStart(window);
  if (c == L'\b') {
    while (place > 0 && !IsPlaceholder(state, mask[place - 1])) --place;
    if (place == 0) return;
    ReplaceAt(window, place - 1, L' ');
    SetCaret(window, place - 1);
    return;
  }
  while (place < mask.size() && !IsPlaceholder(state, mask[place])) ++place;
  const wchar_t typed = place < mask.size() ? Accepts(state, mask[place], c) : 0;
  if (!typed) {
    MessageBeep(MB_OK);
    return;
  }
  ReplaceAt(window, place, typed);
  size_t next = place + 1;
  while (next < mask.size() && !IsPlaceholder(state, mask[next])) ++next;
  SetCaret(window, next);
  // The last place filled moves on to the next column, as Tab would.
  if (next >= mask.size() && (state.options & KC_MASK_AUTOSKIP)) PostMessageW(window, WM_KEYDOWN, VK_TAB, 0);
}

void TypeNumber(HWND window, MaskState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  const wchar_t c = static_cast<wchar_t>(wParam);
  if (c < L' ' && c != L'\b') {
    CallEdit(window, message, wParam, lParam);
    return;
  }
  std::wstring text = WindowText(window);
  DWORD start = 0, end = 0;
  CallEdit(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (start > text.size()) start = static_cast<DWORD>(text.size());
  if (end > text.size() || end < start) end = start;
  if (c == L'\b') {
    if (start == end && start > 0) --start;
    text.erase(start, end - start);
  } else {
    text.replace(start, end - start, 1, c);
  }
  if (NumberFits(state, text)) CallEdit(window, message, wParam, lParam);
  else MessageBeep(MB_OK);
}

void Spin(HWND window, MaskState& state, int direction) {
  const std::wstring text = WindowText(window);
  double value = wcstod(text.c_str(), nullptr) + direction * static_cast<double>(state.spinIncrement);
  if (state.spinMinimum < state.spinMaximum) {
    if (value < state.spinMinimum) value = state.spinMinimum;
    if (value > state.spinMaximum) value = state.spinMaximum;
  }
  wchar_t buffer[64];
  swprintf(buffer, 64, L"%.15g", value);
  const std::wstring fitted = Fit(state, buffer);
  CallEdit(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fitted.c_str()));
  CallEdit(window, EM_SETMODIFY, TRUE, 0);
  SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), EN_CHANGE),
               reinterpret_cast<LPARAM>(window));
}

LRESULT CALLBACK MaskEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MaskState* state = StateOf(window);
  switch (message) {
    case WM_NCCREATE: {
      auto* fresh = new (std::nothrow) MaskState;
      if (!fresh) return FALSE;
      const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      ApplyInfo(*fresh, creation ? static_cast<const KcEditMaskCreateInfo*>(creation->lpCreateParams) : nullptr);
      SetPropW(window, kStateProperty, fresh);
      return CallEdit(window, message, wParam, lParam);
    }
    case WM_NCDESTROY:
      RemovePropW(window, kStateProperty);
      delete state;
      return CallEdit(window, message, wParam, lParam);
    default:
      break;
  }
  if (!state) return CallEdit(window, message, wParam, lParam);
  switch (message) {
    case WM_SETTEXT: {
      const std::wstring fitted = Fit(*state, reinterpret_cast<const wchar_t*>(lParam));
      return CallEdit(window, message, wParam, reinterpret_cast<LPARAM>(fitted.c_str()));
    }
    case WM_CHAR:
      if (state->options & KC_MASK_READONLY) return 0;
      if (IsNumberMask(*state)) {
        TypeNumber(window, *state, message, wParam, lParam);
      } else if (wParam == L'\b' || wParam >= L' ') {
        TypeTemplate(window, *state, static_cast<wchar_t>(wParam));
      } else {
        return CallEdit(window, message, wParam, lParam);
      }
      return 0;
    case WM_KEYDOWN:
      if ((wParam == VK_UP || wParam == VK_DOWN) && (state->options & KC_MASK_SPIN)) {
        if (!(state->options & KC_MASK_READONLY)) Spin(window, *state, wParam == VK_UP ? 1 : -1);
        return 0;
      }
      if (wParam == VK_DELETE && !IsNumberMask(*state)) {
        if (state->options & KC_MASK_READONLY) return 0;
        const size_t place = SelectionStart(window);
        if (place < state->mask.size() && IsPlaceholder(*state, state->mask[place])) {
          ReplaceAt(window, place, L' ');
          SetCaret(window, place);
        }
        return 0;
      }
      break;
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
      // Only typing keeps the text in the mask's shape.
      return 0;
    default:
      break;
  }
  return CallEdit(window, message, wParam, lParam);
}

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&MaskEditProc), &module);
  return module;
}

}  // namespace

int KcEditMaskRegisterClass(void) {
  if (g_editProc) return 1;
  WNDCLASSEXW edit = {};
  edit.cbSize = sizeof(edit);
  if (!GetClassInfoExW(nullptr, L"EDIT", &edit)) return 0;
  WNDCLASSEXW mine = edit;
  mine.lpfnWndProc = MaskEditProc;
  mine.hInstance = ThisModule();
  mine.lpszClassName = KC_MASKEDIT_CLASS;
  mine.style |= CS_GLOBALCLASS;
  g_editProc = edit.lpfnWndProc;
  if (!RegisterClassExW(&mine) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    g_editProc = nullptr;
    return 0;
  }
  return 1;
}

int KcEditMaskGetText(HWND window, wchar_t* buffer, int size) {
  if (buffer && size > 0) buffer[0] = L'\0';
  if (!StateOf(window)) return -1;
  return CopyOut(WindowText(window), buffer, size);
}

int KcEditMaskGetValueText(HWND window, wchar_t* buffer, int size) {
  if (buffer && size > 0) buffer[0] = L'\0';
  const MaskState* state = StateOf(window);
  if (!state) return -1;
  std::wstring text = WindowText(window);
  if (!IsDateKind(state->kind)) {
    if (!IsNumberMask(*state)) {
      // Unfilled places at the end are no part of the value.
      const std::wstring empty = EmptyTemplate(*state);
      if (text == empty) text.clear();
      while (!text.empty() && text.back() == L' ') text.pop_back();
    }
    return CopyOut(text, buffer, size);
  }
  const std::wstring map = FieldMap(*state);
  int width = 0, yearWidth = 0;
  const long year = GetField(text, map, L'Y', &yearWidth), month = GetField(text, map, L'M', &width),
             day = GetField(text, map, L'D', &width);
  const long hour = GetField(text, map, L'h', &width), minute = GetField(text, map, L'n', &width),
             second = GetField(text, map, L's', &width);
  bool blank = true, partial = false;
  for (long field : {year, month, day, hour, minute, second}) {
    if (field != -1) blank = false;
    if (field == -2) partial = true;
  }
  if (blank) return CopyOut(L"", buffer, size);
  if (partial) {
    CopyOut(text, buffer, size);
    return -2;
  }
  const bool hasDate = state->kind != KC_MASK_TIME;
  const bool hasTime = state->kind != KC_MASK_DATE;
  // Two-digit years fall in 1950-2049.
  long y = year < 0 ? 0 : year;
  if (year >= 0 && yearWidth <= 2) y = year < 50 ? 2000 + year : 1900 + year;
  KcDateTime value;
  if (KcDateTimeMake(&value, hasDate ? static_cast<int>(y) : 0, hasDate ? static_cast<int>(month < 0 ? 1 : month) : 0,
                     hasDate ? static_cast<int>(day < 0 ? 1 : day) : 0,
                     hasTime ? static_cast<int>(hour < 0 ? 0 : hour) : KC_DT_NO_TIME,
                     static_cast<int>(minute < 0 ? 0 : minute), static_cast<int>(second < 0 ? 0 : second),
                     0) != KC_DT_OK) {
    CopyOut(text, buffer, size);
    return -2;
  }
  wchar_t out[64] = {};
  if (hasDate && hasTime)
    swprintf(out, 64, L"%04ld-%02ld-%02ld %02ld:%02ld:%02ld", y, month < 0 ? 1 : month, day < 0 ? 1 : day,
             hour < 0 ? 0 : hour, minute < 0 ? 0 : minute, second < 0 ? 0 : second);
  else if (hasDate) swprintf(out, 64, L"%04ld-%02ld-%02ld", y, month < 0 ? 1 : month, day < 0 ? 1 : day);
  else swprintf(out, 64, L"%02ld:%02ld:%02ld", hour < 0 ? 0 : hour, minute < 0 ? 0 : minute, second < 0 ? 0 : second);
  return CopyOut(out, buffer, size);
}

int KcEditMaskSetText(HWND window, const wchar_t* text) {
  if (!StateOf(window)) return 0;
  SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L""));
  return 1;
}

int KcEditMaskSetMask(HWND window, const wchar_t* mask, int dataKind) {
  MaskState* state = StateOf(window);
  if (!state) return 0;
  if (!MaskReadable(mask ? mask : L"", dataKind)) return 0;
  const std::wstring kept = WindowText(window);
  state->mask = mask ? mask : L"";
  state->kind = dataKind >= KC_MASK_STRING && dataKind <= KC_MASK_DECIMAL ? dataKind : KC_MASK_STRING;
  SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kept.c_str()));
  return 1;
}

int KcEditMaskIsBusy(HWND) { return 0; }

void KcEditMaskRefresh(HWND window) {
  if (StateOf(window)) InvalidateRect(window, nullptr, TRUE);
}

void KcEditMaskSelectAll(HWND window) {
  if (StateOf(window)) CallEdit(window, EM_SETSEL, 0, -1);
}

namespace {

// A number bound of a range text: its digits, sign and point, "," ignored.
int32_t NumberBound(const std::wstring& text) {
  std::wstring plain;
  for (wchar_t c : text)
    if (c != L',' && !iswspace(c)) plain += c;
  const double value = wcstod(plain.c_str(), nullptr);
  if (value > 2147483647.0) return 2147483647;
  if (value < -2147483647.0) return -2147483647;
  return static_cast<int32_t>(value);
}

int KindOfDates(int kind) {
  return kind == KC_MASK_DATE ? KC_DT_KIND_DATE : kind == KC_MASK_TIME ? KC_DT_KIND_TIME : KC_DT_KIND_DATETIME;
}

// A bound's value as a comparable number; false when the text is none of the kind's.
bool ValueOf(const MaskState& state, const wchar_t* text, double* value) {
  if (!text) return false;
  if (IsDateKind(state.kind)) {
    KcDateTime parsed;
    if (KcDateTimeParse(&parsed, text, KindOfDates(state.kind)) != KC_DT_OK) return false;
    const double date =
        parsed.year == KC_DT_NO_DATE ? 0.0 : (static_cast<double>(parsed.year) * 12 + parsed.month) * 31 + parsed.day;
    const double time = parsed.hour == KC_DT_NO_TIME
                            ? 0.0
                            : ((parsed.hour * 60.0 + parsed.minute) * 60.0 + parsed.second) * 1e6 + parsed.microseconds;
    *value = date * 1e11 + time;
    return true;
  }
  if (state.kind == KC_MASK_NUMBER || state.kind == KC_MASK_DECIMAL) {
    std::wstring plain;
    for (const wchar_t* p = text; *p; ++p)
      if (*p != L',') plain += *p;
    wchar_t* end = nullptr;
    *value = wcstod(plain.c_str(), &end);
    while (end && iswspace(*end)) ++end;
    return !plain.empty() && end && !*end && end != plain.c_str();
  }
  *value = 0;
  return true;
}

int SetOption(HWND window, uint32_t on, uint32_t off) {
  MaskState* state = StateOf(window);
  if (!state) return 0;
  state->options = (state->options & ~off) | on;
  return 1;
}

}  // namespace

int KcEditMaskSetOptions(HWND window, int increment, const wchar_t* range, const wchar_t* valueList,
                         uint32_t styleFlags) {
  MaskState* state = StateOf(window);
  if (!state) return 0;
  state->spinIncrement = increment ? increment : 1;
  state->spinMinimum = state->spinMaximum = 0;
  const std::wstring text = range ? range : L"";
  const size_t tilde = text.find(L'~');
  if (!text.empty() && (state->kind == KC_MASK_NUMBER || state->kind == KC_MASK_DECIMAL)) {
    state->spinMinimum = NumberBound(text.substr(0, tilde));
    if (tilde != std::wstring::npos) state->spinMaximum = NumberBound(text.substr(tilde + 1));
  }
  state->valueList = valueList ? valueList : L"";
  state->options &= ~static_cast<uint32_t>(KC_MASK_READONLY | KC_MASK_CODETABLE);
  if (styleFlags & 0x10000000u) state->options |= KC_MASK_READONLY;
  if (styleFlags & 0x08000000u) state->options |= KC_MASK_CODETABLE;
  return 1;
}

int KcEditMaskGetOptions(HWND window, int32_t* increment, int32_t* minimum, int32_t* maximum) {
  const MaskState* state = StateOf(window);
  if (!state) return -1;
  if (increment) *increment = state->spinIncrement;
  if (minimum) *minimum = state->spinMinimum;
  if (maximum) *maximum = state->spinMaximum;
  return static_cast<int>(state->options);
}

int KcEditMaskSpinOn(HWND window) { return SetOption(window, KC_MASK_SPIN, KC_MASK_CALENDAR); }
int KcEditMaskSpinOff(HWND window) { return SetOption(window, 0, KC_MASK_SPIN); }
int KcEditMaskCalendarOn(HWND window) { return SetOption(window, KC_MASK_CALENDAR, KC_MASK_SPIN); }
int KcEditMaskCalendarOff(HWND window) { return SetOption(window, 0, KC_MASK_CALENDAR); }

int KcEditMaskParseValue(HWND window, const wchar_t* text) {
  const MaskState* state = StateOf(window);
  double value = 0;
  return state && ValueOf(*state, text, &value) ? 1 : 0;
}

int KcEditMaskCheckRange(HWND window, const wchar_t* minimum, const wchar_t* maximum) {
  const MaskState* state = StateOf(window);
  double low = 0, high = 0;
  if (!state || !ValueOf(*state, minimum, &low) || !ValueOf(*state, maximum, &high)) return 0;
  return high >= low ? 1 : 0;
}

// The calendar of a window with the calendar option is not built: nothing opens.
int KcEditMaskDropDown(HWND) { return 0; }

void* KcEditMaskCreate(const KcEditMaskCreateInfo* info) {
  auto* state = new (std::nothrow) MaskState;
  if (state) ApplyInfo(*state, info);
  return state;
}

void KcEditMaskDestroy(void* mask) { delete static_cast<MaskState*>(mask); }

void KcEditMaskSetSeparators(void* mask, wchar_t decimal, wchar_t thousands) {
  if (!mask) return;
  auto* state = static_cast<MaskState*>(mask);
  state->decimal = decimal;
  state->thousands = thousands;
}

int KcEditMaskFormatValue(void* mask, const wchar_t* text, wchar_t* buffer, int size) {
  if (buffer && size > 0) buffer[0] = L'\0';
  if (!mask) return -1;
  return CopyOut(Fit(*static_cast<MaskState*>(mask), text), buffer, size);
}

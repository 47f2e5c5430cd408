// Property descriptions: TAB-separated key=value pairs parsed into a property bag, the
// "|" lists inside values, bool options and the style a data type stands for.
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <mutex>

#include "kxruntime/rt_model.h"
#include "props/props_internal.h"

namespace kxdv::props {

namespace {
// Reads a description into a property bag pair by pair and gives callers texts and flags back by
// key. NextDescriptionPair() finds the bounds of a pair, ParseDescription() stores it under a
// lowercased key, and BagText() is the lookup beneath ReadBool(). DeriveStyle() works the other
// way, writing presets into a bag from a type name. The remaining functions are helpers for
// strings, window placement and text measuring; the measuring calls share one device context under
// a lock.
void LowerInPlace(std::wstring* text);
}

// The bounds are indexes into the text: the key is [p, at), the value [at + 1, end). For a=1, TAB,
// b=2 the length n is 7: p = 0 yields at 1 and end 3, p = 4 yields at 5 and end 7.
bool NextDescriptionPair(const wchar_t* text, size_t n, size_t p, size_t* at, size_t* end) {
  // After the last pair the caller's p is n + 1, beyond the terminator, so this test has to come
  // before the searches.
  if (p >= n) return false;
  const wchar_t* tab = wcschr(text + p, L'\t');
  *end = tab ? static_cast<size_t>(tab - text) : n;
  const wchar_t* equals = wcschr(text + p, L'=');
  if (!equals) return false;
  *at = static_cast<size_t>(equals - text);
  // The search for the equals sign does not stop at the TAB, so a sign past end belongs to a later
  // pair; a sign at p means an empty key. Both end the parse.
  return *at < *end && *at != p;
}

// A malformed pair or a failed store ends the loop, but the pairs before it still make the result
// S_OK. The caller owns the bag only then; on failure *out is null.
HRESULT ParseDescription(const wchar_t* text, IKcPropBag** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!text || !*text) return E_FAIL;
  IKcPropBag* bag = nullptr;
  if (FAILED(KcPropBagCreate(&bag)) || !bag) return E_OUTOFMEMORY;
  int pairs = 0;
  const size_t n = wcslen(text);
  size_t p = 0;
  // One key and one value buffer serve every pair.
  std::wstring key, value;
  size_t at = 0, end = 0;
  while (NextDescriptionPair(text, n, p, &at, &end)) {
    key.assign(text + p, at - p);
    LowerInPlace(&key);
    value.assign(text + at + 1, end - at - 1);
    if (FAILED(bag->SetValue(key.c_str(), value.c_str()))) break;
    ++pairs;
    p = end + 1;
  }
  if (pairs == 0) {
    bag->Release();
    return E_FAIL;
  }
  *out = bag;
  return S_OK;
}

// The terminator closes a cell just as a bar does: a||b becomes a, empty, b, and an empty text
// becomes one empty cell. The output is cleared first, so text must not point into it.
HRESULT SplitList(const wchar_t* text, std::vector<std::wstring>* out) {
  if (!text || !out) return E_INVALIDARG;
  out->clear();
  try {
    const wchar_t* start = text;
    for (const wchar_t* p = text;; ++p) {
      if (*p == L'|' || !*p) {
        out->emplace_back(start, static_cast<size_t>(p - start));
        if (!*p) break;
        start = p + 1;
      }
    }
  } catch (...) {
    out->clear();
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

bool EqualsNoCase(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return false;
  // Letters of the basic Latin range fold here; from the first other difference on, the
  // runtime's comparison decides.
  for (;; ++a, ++b) {
    wchar_t x = *a, y = *b;
    if (x == y) {
      if (!x) return true;
      continue;
    }
    // Everything before this position already matched, so comparing the two remainders settles the
    // whole strings.
    if (x >= 0x80 || y >= 0x80) return _wcsicmp(a, b) == 0;
    if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x + 32);
    if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y + 32);
    if (x != y) return false;
  }
}

namespace {
void LowerInPlace(std::wstring* text) {
  bool basic = true;
  for (wchar_t& c : *text) {
    if (c >= 0x80) basic = false;
    else if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
  }
  // Other letters take the window system's lowering.
  if (!basic) CharLowerBuffW(text->data(), static_cast<DWORD>(text->size()));
}
}  // namespace

std::wstring Lower(const wchar_t* text) {
  std::wstring out = text ? text : L"";
  LowerInPlace(&out);
  return out;
}

// Accepts just the two words, in either case. Anything else, such as 1, an empty text or null,
// leaves *flag as it was.
HRESULT ParseBool(const wchar_t* value, int* flag) {
  if (EqualsNoCase(value, L"true")) {
    *flag = 1;
    return S_OK;
  }
  if (EqualsNoCase(value, L"false")) {
    *flag = 0;
    return S_OK;
  }
  return E_INVALIDARG;
}

const wchar_t* BagText(IKcPropBag* bag, const wchar_t* key) {
  const wchar_t* value = nullptr;
  if (!bag || FAILED(bag->GetValue(key, &value))) return nullptr;
  return value;
}

// The caller must put the default into *flag beforehand: a missing key returns S_OK without
// writing it, while a value that is neither word fails.
HRESULT ReadBool(IKcPropBag* bag, const wchar_t* key, int* flag) {
  const wchar_t* value = BagText(bag, key);
  return value ? ParseBool(value, flag) : S_OK;
}

// Reaching the terminator is what proves that nothing follows the number: 12 and -5 pass, 12x does
// not. The range is not checked, since wcstoll clamps an overlong number yet still consumes its
// digits.
bool WholeNumberOrEmpty(const std::wstring& text) {
  if (text.empty()) return true;
  wchar_t* end = nullptr;
  wcstoll(text.c_str(), &end, 10);
  return end && !*end && end != text.c_str();
}

// Reads as far as the digits go and reports no error: 12px gives 12, and a text without leading
// digits gives 0.
long ReadDecimal(const wchar_t* text) {
  if (!text) return 0;
  while (*text == L' ' || *text == L'\t') ++text;
  bool negative = false;
  if (*text == L'-' || *text == L'+') negative = *text++ == L'-';
  unsigned long value = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text) value = value * 10 + static_cast<unsigned long>(*text - L'0');
  return negative ? -static_cast<long>(value) : static_cast<long>(value);
}

// Built-in types come from the table; another name must be an enumerated type known to the
// session. For integer the bag receives min -32768 and max 32767 and the style is number. On
// failure *style is not written.
HRESULT DeriveStyle(SyIdeContext* context, const wchar_t* dataType, std::wstring* style, IKcPropBag* bag) {
  struct Derived {
    const wchar_t* type;
    const wchar_t* style;
    const wchar_t* keys[4];  // key, value pairs
  };
  static const Derived kTypes[] = {
      {L"", L"edittext", {}},
      {L"blob", L"file", {L"ui", L"blob"}},
      {L"boolean", L"boolean", {}},
      {L"character", L"edittext", {L"max", L"1"}},
      {L"date", L"datetime", {L"ui", L"date"}},
      {L"datetime", L"datetime", {L"ui", L"datetime"}},
      {L"time", L"datetime", {L"ui", L"time"}},
      {L"integer", L"number", {L"min", L"-32768", L"max", L"32767"}},
      {L"unsignedinteger", L"number", {}},
      {L"unsignedlong", L"number", {L"max", L"4294967295"}},
      {L"long", L"number", {L"min", L"-2147483648", L"max", L"2147483647"}},
      {L"decimal", L"edittext", {}},
      {L"double", L"edittext", {}},
      {L"real", L"edittext", {}},
      {L"string", L"edittext", {}},
      {L"any", L"edittext", {}},
  };
  const wchar_t* type = dataType ? dataType : L"";
  for (const Derived& d : kTypes) {
    if (!EqualsNoCase(type, d.type)) continue;
    // Keys and values alternate, so i steps by two; a null key ends the shorter lists, whose
    // unused slots are zero-initialised.
    for (int i = 0; i < 4 && d.keys[i]; i += 2) bag->SetValue(d.keys[i], d.keys[i + 1]);
    *style = d.style;
    return S_OK;
  }
  // A session is needed only from here on, so the table's types resolve even with a null context.
  RtSession* session = context ? context->session : nullptr;
  if (!session) return E_INVALIDARG;
  RtClassGroup* group = RtSystemGroup(session);
  int status = 0;
  const uint32_t id = RtFindTypeByName(session, group, type, 0, &status);
  if (id == RT_NO_ENTRY || !RtIsEnumeratedType(session, group, id)) return E_INVALIDARG;
  bag->SetValue(L"systemtype", type);
  *style = L"enum";
  return S_OK;
}

std::wstring Text(IKcString* object) {
  const wchar_t* text = nullptr;
  if (!object || FAILED(object->GetText(&text)) || !text) return L"";
  return text;
}

HRESULT NewString(const std::wstring& text, IKcString** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  return FAILED(KcStringCreate(text.c_str(), out)) || !*out ? E_OUTOFMEMORY : S_OK;
}

// The extra character is room for the terminator, which GetWindowTextW counts in its limit. The
// final resize drops it and whatever the copy did not fill.
std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

// x and y are client coordinates of the parent. Nothing is repainted here; that is left to the
// caller.
void PlaceWindow(HWND window, int x, int y, int width, int height, bool dropDown, bool listAsTall) {
  // A combo box lays out its parts again on every move, even to where it is.
  RECT now{};
  if (GetWindowRect(window, &now)) {
    // The window rectangle comes in screen coordinates and must be mapped to the parent before it
    // can be compared with x and y; a RECT is passed as its two corner points.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&now), 2);
    // The height of a combo box is not compared, because its window rectangle covers the closed
    // box while the requested height includes the list.
    if (now.left == x && now.top == y && now.right - now.left == width && (dropDown || now.bottom - now.top == height))
      return;
    // One whose list was given this height already, only moved, keeps its parts as they are.
    if (dropDown && listAsTall && now.right - now.left == width) {
      SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      return;
    }
  }
  MoveWindow(window, x, y, width, height, FALSE);
}

void PlaceAfter(HWND window, HWND after) {
  // HWND_TOP and HWND_BOTTOM are markers, not windows, so each is tested by the absence of a
  // sibling on that side.
  if (after == HWND_TOP      ? !GetWindow(window, GW_HWNDPREV)
      : after == HWND_BOTTOM ? !GetWindow(window, GW_HWNDNEXT)
                             : GetWindow(window, GW_HWNDPREV) == after)
    return;
  SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

namespace {

// Text is measured in one memory device context compatible with the screen, where every
// window's text is drawn: a window's own device context costs a round trip to the window
// system each time it is taken.
std::mutex g_measuring;

// Created on first use and then kept. Null means the creation failed, and TextExtent() then
// borrows the screen's context.
HDC MeasuringDc() {
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

}  // namespace

// The empty text skips the extent call and leaves just the metrics. The lock is taken inside
// TextExtent(), so it must not be held here as well: std::mutex is not recursive.
TEXTMETRICW FontMetrics(HFONT font) {
  TEXTMETRICW metrics{};
  TextExtent(font, L"", &metrics);
  return metrics;
}

SIZE TextExtent(HFONT font, const std::wstring& text, TEXTMETRICW* metrics) {
  const std::lock_guard<std::mutex> lock(g_measuring);
  HDC dc = MeasuringDc();
  HDC screen = dc ? nullptr : GetDC(nullptr);
  HDC use = dc ? dc : screen;
  HGDIOBJ old = SelectObject(use, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  SIZE size{};
  if (!text.empty()) GetTextExtentPoint32W(use, text.c_str(), static_cast<int>(text.size()), &size);
  if (metrics) GetTextMetricsW(use, metrics);
  // The old font goes back before the lock is released; a font left selected in the shared context
  // could not be deleted by its owner.
  SelectObject(use, old);
  if (screen) ReleaseDC(nullptr, screen);
  return size;
}

// tmHeight is ascent plus descent, without the external leading between lines.
int CharHeight(HFONT font) { return FontMetrics(font).tmHeight; }

}  // namespace kxdv::props

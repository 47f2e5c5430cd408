// Typing into the report's control window as a keyboard does: each key is a posted
// key-down and key-up with its scan code, the modifiers held in the thread's key state,
// pumped through TranslateMessage and DispatchMessage so that WM_CHAR arises as it
// does from real keys.
#include "session.h"

namespace gvtool {
namespace {

enum : int { kShift = 1, kCtrl = 2, kAlt = 4 };

struct NamedKey {
  const wchar_t* name;
  UINT key;
};
constexpr NamedKey kNamedKeys[] = {
    {L"TAB", VK_TAB},     {L"ENTER", VK_RETURN}, {L"ESC", VK_ESCAPE}, {L"SPACE", VK_SPACE}, {L"BS", VK_BACK},
    {L"DEL", VK_DELETE},  {L"INS", VK_INSERT},   {L"UP", VK_UP},      {L"DOWN", VK_DOWN},   {L"LEFT", VK_LEFT},
    {L"RIGHT", VK_RIGHT}, {L"HOME", VK_HOME},    {L"END", VK_END},    {L"PGUP", VK_PRIOR},  {L"PGDN", VK_NEXT},
};

// One key of TEXT: a virtual key with its modifiers, or (key 0) a character that no key
// of the layout gives, which goes to the focus window as WM_CHAR.
struct Stroke {
  UINT key = 0;
  int modifiers = 0;
  wchar_t character = 0;
};

bool IsExtendedKey(UINT key) {
  switch (key) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
      return true;
    default:
      return false;
  }
}

// A {NAME} of the text, without its braces: false when it names no key. After a
// prefix a single character stands for its own key.
bool ParseNamedKey(std::wstring name, Stroke* stroke) {
  for (;;) {
    if (name.size() > 2 && name[1] == L'-') {
      const wchar_t prefix = static_cast<wchar_t>(std::towupper(name[0]));
      const int modifier = prefix == L'S' ? kShift : prefix == L'C' ? kCtrl : prefix == L'A' ? kAlt : 0;
      if (!modifier) return false;
      stroke->modifiers |= modifier;
      name.erase(0, 2);
      continue;
    }
    break;
  }
  if (name.size() == 1 && stroke->modifiers) {
    // {A-X}: a character with modifiers of its own, as Alt and a letter for a mnemonic.
    const SHORT scan = VkKeyScanW(name[0]);
    if (scan == -1) return false;
    stroke->key = LOBYTE(scan);
    if (HIBYTE(scan) & 1) stroke->modifiers |= kShift;
    return true;
  }
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
  for (const NamedKey& named : kNamedKeys)
    if (name == named.name) {
      stroke->key = named.key;
      return true;
    }
  if (name.size() >= 2 && name[0] == L'F') {
    long number = 0;
    if (WholeNumber(name.substr(1), &number) && number >= 1 && number <= 12) {
      stroke->key = VK_F1 + static_cast<UINT>(number - 1);
      return true;
    }
  }
  return false;
}

// The strokes of TEXT; false with the offending part in *bad.
bool ParseKeys(const std::wstring& text, std::vector<Stroke>* strokes, std::wstring* bad) {
  for (size_t i = 0; i < text.size(); ++i) {
    Stroke stroke;
    if (text[i] == L'{') {
      const size_t close = text.find(L'}', i + 1);
      if (close == std::wstring::npos || close == i + 1 || !ParseNamedKey(text.substr(i + 1, close - i - 1), &stroke)) {
        *bad = text.substr(i, close == std::wstring::npos ? std::wstring::npos : close - i + 1);
        return false;
      }
      i = close;
    } else {
      const SHORT scan = VkKeyScanW(text[i]);
      if (scan == -1) {
        stroke.character = text[i];
      } else {
        stroke.key = LOBYTE(scan);
        const BYTE shifts = HIBYTE(scan);
        stroke.modifiers = ((shifts & 1) ? kShift : 0) | ((shifts & 2) ? kCtrl : 0) | ((shifts & 4) ? kAlt : 0);
      }
    }
    strokes->push_back(stroke);
  }
  return true;
}

// Dispatches what the thread's queue holds. A timer that keeps firing could hold the
// queue busy for ever: the loop stops after a generous number of messages.
void Pump() {
  MSG message;
  for (int budget = 100000; budget > 0 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); --budget) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void SetModifiers(int modifiers, UINT key, bool keyDown) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  const auto hold = [&state](UINT vk, bool down) { state[vk] = down ? 0x80 : 0; };
  hold(VK_SHIFT, modifiers & kShift);
  hold(VK_LSHIFT, modifiers & kShift);
  hold(VK_CONTROL, modifiers & kCtrl);
  hold(VK_LCONTROL, modifiers & kCtrl);
  hold(VK_MENU, modifiers & kAlt);
  hold(VK_LMENU, modifiers & kAlt);
  if (key) hold(key, keyDown);
  SetKeyboardState(state);
}

// The focus window, or the control when the thread has lost the focus (another
// program on the desktop took the foreground).
HWND FocusOr(HWND control) {
  HWND focus = GetFocus();
  return focus ? focus : control;
}

void Type(const Stroke& stroke, HWND control) {
  HWND target = FocusOr(control);
  if (!stroke.key) {
    PostMessageW(target, WM_CHAR, stroke.character, 1);
    Pump();
    return;
  }
  const bool alt = (stroke.modifiers & kAlt) != 0;
  const UINT scan = MapVirtualKeyW(stroke.key, MAPVK_VK_TO_VSC);
  LPARAM data = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16);
  if (IsExtendedKey(stroke.key)) data |= 1 << 24;
  if (alt) data |= 1 << 29;
  SetModifiers(stroke.modifiers, stroke.key, true);
  PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, stroke.key, data);
  Pump();
  // The key-down may have moved the focus (an editor opened): the key-up follows it.
  target = FocusOr(target);
  SetModifiers(stroke.modifiers, stroke.key, false);
  PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, stroke.key,
               data | (static_cast<LPARAM>(1) << 30) | (static_cast<LPARAM>(1) << 31));
  Pump();
  SetModifiers(0, 0, false);
}

// --keys TEXT: activates the tool's window, gives the control the focus unless one of
// its windows has it, then types TEXT key by key into the focus window. Prints nothing.
void Keys(Session& session, const std::vector<std::wstring>& args) {
  std::vector<Stroke> strokes;
  std::wstring bad;
  if (!ParseKeys(args[0], &strokes, &bad)) {
    Print(L"no such key: " + bad);
    return;
  }
  HWND control = session.EnsureWindow();
  if (!control) {
    Print(L"the control window could not be made");
    return;
  }
  SetForegroundWindow(session.frame());
  SetActiveWindow(session.frame());
  HWND focus = GetFocus();
  if (focus != control && !IsChild(control, focus)) SetFocus(control);
  Pump();
  for (const Stroke& stroke : strokes) Type(stroke, control);
}

// --page-key KEY: in print preview, types a page key into the control window: PGUP and
// PGDN the previous and next page, HOME and END (typed with Ctrl) the first and last.
// Prints the vertical position in report units, the first and the last row of the page
// shown then, tab-separated.
void PageKey(Session& session, const std::vector<std::wstring>& args) {
  std::wstring name = args[0];
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
  Stroke stroke;
  if (name == L"PGUP") stroke.key = VK_PRIOR;
  else if (name == L"PGDN") stroke.key = VK_NEXT;
  else if (name == L"HOME" || name == L"END")
    stroke = Stroke{static_cast<UINT>(name == L"HOME" ? VK_HOME : VK_END), kCtrl, 0};
  if (!stroke.key) {
    Print(L"no such page key: " + args[0] + L" (PGUP, PGDN, HOME or END)");
    return;
  }
  HWND control = session.EnsureWindow();
  if (!control) {
    Print(L"the control window could not be made");
    return;
  }
  if (session.Describe(L"gridvale.print.preview") != L"yes") {
    Print(L"the report is not in print preview");
    return;
  }
  SetForegroundWindow(session.frame());
  SetFocus(control);
  Pump();
  Type(stroke, control);
  Print(session.Describe(L"gridvale.verticalscrollposition") + L"\t" + session.Describe(L"gridvale.firstrowonpage") +
        L"\t" + session.Describe(L"gridvale.lastrowonpage"));
}

const ToolOperation kOperations[] = {
    {L"--keys", 1, 0, Keys,
     "--keys TEXT            types TEXT into the focus window ({TAB} {S-TAB} {C-HOME} {A-F} ...)"},
    {L"--page-key", 1, 0, PageKey,
     "--page-key KEY         in print preview: PGUP, PGDN, HOME (first page) or END (last page); prints the\n"
     "                       vertical position, the first and the last row of the page shown"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool

// The graph dialogs: a dialog template built in memory (a title row, one row per setting,
// a message line, OK and Cancel), filled from the graph and, when confirmed, put back into
// the request and the graph.
#include <windows.h>

#include <stdint.h>

#include <cerrno>
#include <climits>
#include <cwchar>
#include <string>
#include <vector>

#include "gvengine/gve_graph.h"
#include "gvengine/gve_graph_dialogs.h"

namespace {

// One number of the graph that a dialog row shows and sets.
struct Setting {
  int id;
  const wchar_t* label;
  int (*get)(void* graph, int32_t* out);
  int (*set)(void* graph, int32_t value);
  bool check;  // a check box (0 or 1), else an edit of a whole number
};

const Setting kDefaults[] = {
    {GVE_GRAPHDLG_TYPE, L"Graph type", &GveGraphGetType, &GveGraphSetType, false},
    {GVE_GRAPHDLG_LEGEND, L"Legend", &GveGraphGetLegend, &GveGraphSetLegend, false},
    {GVE_GRAPHDLG_SPACING, L"Spacing", &GveGraphGetSpacing, &GveGraphSetSpacing, false},
    {GVE_GRAPHDLG_OVERLAP, L"Overlap", &GveGraphGetOverlapPercent, &GveGraphSetOverlapPercent, false}};

const Setting k3D[] = {
    {GVE_GRAPHDLG_RENDER3D, L"Render in 3D", &GveGraphGetRender3D, &GveGraphSetRender3D, true},
    {GVE_GRAPHDLG_ROTATION, L"Rotation", &GveGraphGetRotation, &GveGraphSetRotation, false},
    {GVE_GRAPHDLG_ELEVATION, L"Elevation", &GveGraphGetElevation, &GveGraphSetElevation, false},
    {GVE_GRAPHDLG_PERSPECTIVE, L"Perspective", &GveGraphGetPerspective, &GveGraphSetPerspective, false},
    {GVE_GRAPHDLG_DEPTH, L"Depth", &GveGraphGetDepth, &GveGraphSetDepth, false}};

// What the dialog procedure works on: the request's text and graph, its settings.
struct Session {
  wchar_t* text;  // the request's 156 characters
  void* graph;
  bool apply;
  const Setting* settings;
  size_t count;
};

// ---- The template ------------------------------------------------------------------------

class Template {
 public:
  Template(const wchar_t* caption, short width, short height) {
    Align();
    const DWORD style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    Dword(style);
    Dword(0);  // extended style
    countAt_ = words_.size();
    Word(0);  // the item count, filled as items come
    Word(0);
    Word(0);
    Word(static_cast<WORD>(width));
    Word(static_cast<WORD>(height));
    Word(0);  // no menu
    Word(0);  // the standard class
    Text(caption);
    Word(8);
    Text(L"MS Shell Dlg");
  }

  // An item of a predefined class (0x0080 button, 0x0081 edit, 0x0082 static).
  void Item(WORD classAtom, int id, DWORD style, short x, short y, short cx, short cy, const wchar_t* text) {
    Align();
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    Word(static_cast<WORD>(x));
    Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Word(static_cast<WORD>(id));
    Word(0xFFFF);
    Word(classAtom);
    Text(text);
    Word(0);  // no creation data
    ++words_[countAt_];
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Word(WORD w) { words_.push_back(w); }
  void Dword(DWORD d) {
    Word(LOWORD(d));
    Word(HIWORD(d));
  }
  void Text(const wchar_t* text) {
    for (const wchar_t* c = text; *c; ++c) Word(static_cast<WORD>(*c));
    Word(0);
  }
  // Items start on a DWORD boundary; the vector's storage is DWORD-aligned.
  void Align() {
    if (words_.size() % 2) Word(0);
  }

  std::vector<WORD> words_;
  size_t countAt_ = 0;
};

constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;
constexpr short kRow = 16, kLabelWidth = 70, kFieldX = 80, kFieldWidth = 140;

// The dialog of a caption and settings: the title row, a row per setting, the message line,
// OK and Cancel.
Template Build(const wchar_t* caption, const Setting* settings, size_t count) {
  const short width = kFieldX + kFieldWidth + 7;
  const short messageY = static_cast<short>(7 + kRow * (count + 1));
  const short buttonsY = static_cast<short>(messageY + 22);
  Template t(caption, width, static_cast<short>(buttonsY + 21));
  t.Item(kStatic, -1, SS_LEFT, 7, 9, kLabelWidth, 8, L"Title");
  t.Item(kEdit, GVE_GRAPHDLG_TITLE, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kFieldX, 7, kFieldWidth, 12, L"");
  for (size_t i = 0; i < count; ++i) {
    const short y = static_cast<short>(7 + kRow * (i + 1));
    const Setting& s = settings[i];
    if (s.check) {
      t.Item(kButton, s.id, BS_AUTOCHECKBOX | WS_TABSTOP, kFieldX, y, kFieldWidth, 12, s.label);
    } else {
      t.Item(kStatic, -1, SS_LEFT, 7, static_cast<short>(y + 2), kLabelWidth, 8, s.label);
      t.Item(kEdit, s.id, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kFieldX, y, kFieldWidth, 12, L"");
    }
  }
  t.Item(kStatic, GVE_GRAPHDLG_MESSAGE, SS_LEFT, 7, messageY, static_cast<short>(width - 14), 16, L"");
  t.Item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, static_cast<short>(width - 108), buttonsY, 50, 14, L"OK");
  t.Item(kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, static_cast<short>(width - 57), buttonsY, 50, 14, L"Cancel");
  return t;
}

// ---- The dialog procedure -------------------------------------------------------------

// A field's whole number: false for anything else (an empty field is `empty`).
bool Number(const std::wstring& text, int32_t* value, bool* empty) {
  size_t start = text.find_first_not_of(L' ');
  *empty = start == std::wstring::npos;
  if (*empty) return true;
  const wchar_t* begin = text.c_str() + start;
  wchar_t* end = nullptr;
  errno = 0;
  const long long n = wcstoll(begin, &end, 10);
  if (end == begin || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return false;
  while (*end == L' ') ++end;
  if (*end) return false;
  *value = static_cast<int32_t>(n);
  return true;
}

std::wstring ItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  const int length = item ? GetWindowTextLengthW(item) : 0;
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  if (item) GetWindowTextW(item, &text[0], length + 1);
  text.resize(wcslen(text.c_str()));
  return text;
}

void Fill(HWND dialog, const Session& s) {
  SendDlgItemMessageW(dialog, GVE_GRAPHDLG_TITLE, EM_LIMITTEXT, 155, 0);
  SetDlgItemTextW(dialog, GVE_GRAPHDLG_TITLE, s.text);
  for (size_t i = 0; i < s.count; ++i) {
    const Setting& setting = s.settings[i];
    int32_t value = 0;
    const bool known = setting.get(s.graph, &value) == 0;
    if (setting.check) CheckDlgButton(dialog, setting.id, known && value ? BST_CHECKED : BST_UNCHECKED);
    else SetDlgItemTextW(dialog, setting.id, known ? std::to_wstring(value).c_str() : L"");
  }
}

void Tell(HWND dialog, int focus, const std::wstring& message) {
  SetDlgItemTextW(dialog, GVE_GRAPHDLG_MESSAGE, message.c_str());
  if (HWND item = GetDlgItem(dialog, focus)) {
    SetFocus(item);
    SendMessageW(item, EM_SETSEL, 0, -1);
  }
}

// OK: every field read first, then (with apply) set; a refused value puts back what the
// graph held. True when the dialog may close.
bool Confirm(HWND dialog, Session& s) {
  const std::wstring title = ItemText(dialog, GVE_GRAPHDLG_TITLE);
  if (title.size() > 155) {
    Tell(dialog, GVE_GRAPHDLG_TITLE, L"The title may have at most 155 characters.");
    return false;
  }
  struct Change {
    const Setting* setting;
    int32_t value;
    int32_t old;
    bool hadOld;
  };
  std::vector<Change> changes;
  for (size_t i = 0; i < s.count; ++i) {
    const Setting& setting = s.settings[i];
    int32_t value = 0;
    if (setting.check) {
      value = IsDlgButtonChecked(dialog, setting.id) == BST_CHECKED ? 1 : 0;
    } else {
      bool empty = false;
      if (!Number(ItemText(dialog, setting.id), &value, &empty)) {
        Tell(dialog, setting.id, std::wstring(setting.label) + L" must be a whole number.");
        return false;
      }
      if (empty) continue;  // left as the graph has it
    }
    changes.push_back({&setting, value, 0, false});
  }
  if (s.apply) {
    const wchar_t* kept = GveGraphGetTitle(s.graph);
    const std::wstring oldTitle = kept ? kept : L"";
    // Only what differs from the graph is set (some settings are refused by graph types
    // they do not apply to, even at the value the graph holds), in the dialog's order, and
    // put back in the reverse order.
    for (size_t i = 0; i < changes.size(); ++i) {
      Change& c = changes[i];
      c.hadOld = c.setting->get(s.graph, &c.old) == 0;
      if (c.hadOld && c.old == c.value) continue;
      if (c.setting->set(s.graph, c.value) >= 0) continue;
      for (size_t j = i; j-- > 0;)
        if (changes[j].hadOld && changes[j].old != changes[j].value) changes[j].setting->set(s.graph, changes[j].old);
      Tell(
          dialog, changes[i].setting->id,
          L"The graph does not take " + std::to_wstring(changes[i].value) + L" as " + changes[i].setting->label + L".");
      return false;
    }
    if (title != oldTitle && GveGraphSetTitle(s.graph, title.c_str()) < 0) {
      for (size_t j = changes.size(); j-- > 0;)
        if (changes[j].hadOld && changes[j].old != changes[j].value) changes[j].setting->set(s.graph, changes[j].old);
      GveGraphSetTitle(s.graph, oldTitle.c_str());
      Tell(dialog, GVE_GRAPHDLG_TITLE, L"The graph does not take this title.");
      return false;
    }
  }
  wmemset(s.text, 0, 156);
  wmemcpy(s.text, title.c_str(), title.size());
  return true;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    try {
      Fill(dialog, *reinterpret_cast<Session*>(lParam));
    } catch (...) {
      EndDialog(dialog, -1);
    }
    return TRUE;
  }
  auto* s = reinterpret_cast<Session*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_COMMAND && s) {
    if (LOWORD(wParam) == IDOK) {
      // Nothing is thrown back into the window manager: a failed allocation keeps the
      // dialog open.
      try {
        if (Confirm(dialog, *s)) EndDialog(dialog, 1);
      } catch (...) {
        SetDlgItemTextW(dialog, GVE_GRAPHDLG_MESSAGE, L"There is not enough memory to take the settings.");
      }
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      EndDialog(dialog, 0);
      return TRUE;
    }
  }
  return FALSE;
}

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&DialogProc), &module);
  return module;
}

int Run(HWND parent, const wchar_t* caption, Session& s) {
  if (!s.graph || GveGraphPin() == 0) return -1;
  // The text is the caller's: it ends within its 156 characters.
  s.text[155] = L'\0';
  INT_PTR result = -1;
  try {
    const Template t = Build(caption, s.settings, s.count);
    result = DialogBoxIndirectParamW(ThisModule(), t.Get(), parent, &DialogProc, reinterpret_cast<LPARAM>(&s));
  } catch (...) {
    return -1;
  }
  if (result == -1) return -1;
  return result == 1 ? 1 : 0;
}

}  // namespace

int GveGraphDefaultsDialog(HWND parent, GveGraphDefaultsRequest* request) {
  if (!request) return -1;
  Session s{request->text, request->graph, request->apply == 1, kDefaults, sizeof kDefaults / sizeof kDefaults[0]};
  return Run(parent, GVE_GRAPH_DEFAULTS_CAPTION, s);
}

int GveGraph3DDialog(HWND parent, GveGraph3DRequest* request) {
  if (!request) return -1;
  Session s{request->text, request->graph, request->apply == 1, k3D, sizeof k3D / sizeof k3D[0]};
  return Run(parent, GVE_GRAPH_3D_CAPTION, s);
}

// Themed drawing of the control's parts over the "Button", "Combobox" and "Edit" themes.
#include "layout/theme_draw.h"

#include <initializer_list>

namespace {

// Parts and properties of the theme classes.
enum : int {
  // Part numbers count within a theme class, so 1 is a push button, a drop-down button or edit
  // text depending on the theme attached. A part constant must be used with the handle of its own
  // class.
  kPushButton = 1,
  kRadioButton = 2,
  kCheckBox = 3,
  kGroupBox = 4,
  kDropDownButton = 1,
  kEditText = 1,
  kTextColorProperty = 3803,
  kTrueSize = 1,
};

}  // namespace

GVCtrlDrawService::GVCtrlDrawService(HWND window) : window_(window) { OpenThemes(); }

GVCtrlDrawService::~GVCtrlDrawService() { CloseThemes(); }

// The base class works on one handle at a time, so each opened theme is detached into its slot
// before the next is opened. A class that fails to open leaves its slot null. The slots must be
// null on entry, because a handle still there would be overwritten and never closed.
void GVCtrlDrawService::OpenThemes() {
  KCTHEME* slots[] = {&button_, &combo_, &edit_};
  const wchar_t* classes[] = {L"Button", L"Combobox", L"Edit"};
  for (int i = 0; i < 3; ++i)
    if (OpenThemeData(window_, classes[i])) *slots[i] = Detach();
}

// CloseThemeData closes the attached handle, so each stored one is attached first. Setting the
// slot to null makes a second call harmless and lets With refuse the theme afterwards.
void GVCtrlDrawService::CloseThemes() {
  for (KCTHEME* slot : {&button_, &combo_, &edit_}) {
    if (!*slot) continue;
    Attach(*slot);
    CloseThemeData();
    *slot = nullptr;
  }
}

// The caller owns the result and deletes it. If just two of the three themes open, the service is
// deleted again and its destructor closes those two.
GVCtrlDrawService* GVCtrlDrawService::CreateFor(HWND window) {
  if (!IsXpThemeSupported()) return nullptr;
  auto* service = new GVCtrlDrawService(window);
  if (service->IsUsable()) return service;
  delete service;
  return nullptr;
}

// Support is asked for on each call, so open handles alone do not make the service usable.
int GVCtrlDrawService::IsUsable() const { return button_ && combo_ && edit_ && IsXpThemeSupported() ? 1 : 0; }

void GVCtrlDrawService::OnThemeChanged(UINT message, WPARAM, LPARAM) {
  if (message != WM_THEMECHANGED) return;
  // The old handles go first, since OpenThemes overwrites the slots. Reopening may fail, and the
  // slots then stay null.
  CloseThemes();
  OpenThemes();
  // The null test matters: InvalidateRect with a null window would repaint every window on the
  // desktop.
  if (window_ && IsWindow(window_)) InvalidateRect(window_, nullptr, TRUE);
}

// The callback uses the base class's calls, which act on the attached theme. Calls must not be
// nested, as the inner Detach would leave the rest of the outer callback without its theme. A
// callback must also return normally, or the handle stays attached.
template <class F>
HRESULT GVCtrlDrawService::With(KCTHEME theme, F&& call) {
  if (!theme) return E_FAIL;
  Attach(theme);
  const HRESULT result = call();
  Detach();
  return result;
}

HRESULT GVCtrlDrawService::DrawPushButton(HDC dc, int state, const RECT* rect) {
  return With(button_, [&] {
    // The parent's background has to be painted before the button, or see-through parts such as
    // rounded corners would show old pixels. Its result is ignored; the caller gets that of the
    // button itself.
    if (IsThemeBackgroundPartiallyTransparent(kPushButton, state)) DrawThemeParentBackground(window_, dc, rect);
    return DrawThemeBackground(dc, kPushButton, state, rect, rect);
  });
}

HRESULT GVCtrlDrawService::PushButtonContentRect(HDC dc, int state, const RECT* rect, RECT* content) {
  const HRESULT result = PushButtonContentRectRaw(dc, state, rect, content);
  // Takes one more pixel off each side, so a theme content of 3..37 becomes 4..36. On failure the
  // rectangle may not have been filled in, so it is left alone.
  if (SUCCEEDED(result)) InflateRect(content, -1, -1);
  return result;
}

HRESULT GVCtrlDrawService::PushButtonContentRectRaw(HDC dc, int state, const RECT* rect, RECT* content) {
  return With(button_, [&] { return GetThemeBackgroundContentRect(dc, kPushButton, state, rect, content); });
}

HRESULT GVCtrlDrawService::RadioButtonSize(HDC dc, int state, SIZE* size) {
  // With the true size asked for, no target rectangle is needed and the part is measured
  // unstretched.
  return With(button_, [&] { return GetThemePartSize(dc, kRadioButton, state, nullptr, kTrueSize, size); });
}

HRESULT GVCtrlDrawService::DrawRadioButton(HDC dc, int state, const RECT* rect) {
  return With(button_, [&] { return DrawThemeBackground(dc, kRadioButton, state, rect, rect); });
}

HRESULT GVCtrlDrawService::CheckBoxSize(HDC dc, int state, SIZE* size) {
  return With(button_, [&] { return GetThemePartSize(dc, kCheckBox, state, nullptr, kTrueSize, size); });
}

HRESULT GVCtrlDrawService::DrawCheckBox(HDC dc, int state, const RECT* rect) {
  return With(button_, [&] { return DrawThemeBackground(dc, kCheckBox, state, rect, rect); });
}

HRESULT GVCtrlDrawService::DrawGroupBox(HDC dc, int state, const RECT* rect) {
  return With(button_, [&] { return DrawThemeBackground(dc, kGroupBox, state, rect, rect); });
}

HRESULT GVCtrlDrawService::GroupBoxContentRect(HDC dc, int state, const RECT* rect, RECT* content) {
  const HRESULT result =
      With(button_, [&] { return GetThemeBackgroundContentRect(dc, kGroupBox, state, rect, content); });
  // Opposite to the push button, the group box's content grows by one pixel on each side: 2..98
  // becomes 1..99.
  if (SUCCEEDED(result)) InflateRect(content, 1, 1);
  return result;
}

HRESULT GVCtrlDrawService::GroupBoxTextColor(int state, COLORREF* color) {
  return With(button_, [&] { return GetThemeColor(kGroupBox, state, kTextColorProperty, color); });
}

HRESULT GVCtrlDrawService::DrawDropDownButton(HDC dc, int state, const RECT* rect) {
  return With(combo_, [&] { return DrawThemeBackground(dc, kDropDownButton, state, rect, rect); });
}

HRESULT GVCtrlDrawService::EditContentRect(HDC dc, int state, const RECT* rect, RECT* content) {
  return With(edit_, [&] { return GetThemeBackgroundContentRect(dc, kEditText, state, rect, content); });
}

HRESULT GVCtrlDrawService::DrawEditBackground(HDC dc, int state, const RECT* rect) {
  return With(edit_, [&] { return DrawThemeBackground(dc, kEditText, state, rect, rect); });
}

HRESULT GVCtrlDrawService::DrawEditText(HDC dc, int state, const wchar_t* text, int length, DWORD textFlags,
                                        const RECT* rect) {
  return With(edit_, [&] { return DrawThemeText(dc, kEditText, state, text, length, textFlags, 0, rect); });
}

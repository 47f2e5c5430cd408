// Themed drawing of the control's parts over the "Button", "Combobox" and "Edit" themes.
#include "control/theme_draw.h"

// Answers each request for themed drawing with a refusal. CreateFor hands out no object, IsUsable
// says 0, and the drawing and measuring methods return E_FAIL without touching the device context.
// Sizes, rectangles and colours passed for output keep what the caller put there, so the result
// has to be tested before they are read.
GVCtrlDrawService::GVCtrlDrawService(HWND window) : window_(window) {}
GVCtrlDrawService::~GVCtrlDrawService() = default;
// The result is null for every window, so it must be tested before a method is called through it.
GVCtrlDrawService* GVCtrlDrawService::CreateFor(HWND) { return nullptr; }
int GVCtrlDrawService::IsUsable() const { return 0; }
// The methods here keep no theme state, so a theme change leaves nothing to reopen.
void GVCtrlDrawService::OnThemeChanged(UINT, WPARAM, LPARAM) {}
HRESULT GVCtrlDrawService::DrawPushButton(HDC, int, const RECT*) { return E_FAIL; }
HRESULT GVCtrlDrawService::PushButtonContentRect(HDC, int, const RECT*, RECT*) { return E_FAIL; }
HRESULT GVCtrlDrawService::PushButtonContentRectRaw(HDC, int, const RECT*, RECT*) { return E_FAIL; }
HRESULT GVCtrlDrawService::RadioButtonSize(HDC, int, SIZE*) { return E_FAIL; }
HRESULT GVCtrlDrawService::DrawRadioButton(HDC, int, const RECT*) { return E_FAIL; }
HRESULT GVCtrlDrawService::CheckBoxSize(HDC, int, SIZE*) { return E_FAIL; }
HRESULT GVCtrlDrawService::DrawCheckBox(HDC, int, const RECT*) { return E_FAIL; }
HRESULT GVCtrlDrawService::DrawGroupBox(HDC, int, const RECT*) { return E_FAIL; }
HRESULT GVCtrlDrawService::GroupBoxContentRect(HDC, int, const RECT*, RECT*) { return E_FAIL; }
HRESULT GVCtrlDrawService::GroupBoxTextColor(int, COLORREF*) { return E_FAIL; }
HRESULT GVCtrlDrawService::DrawDropDownButton(HDC, int, const RECT*) { return E_FAIL; }
HRESULT GVCtrlDrawService::EditContentRect(HDC, int, const RECT*, RECT*) { return E_FAIL; }
HRESULT GVCtrlDrawService::DrawEditBackground(HDC, int, const RECT*) { return E_FAIL; }
HRESULT GVCtrlDrawService::DrawEditText(HDC, int, const wchar_t*, int, DWORD, const RECT*) {
  return E_FAIL;
}

// The DatePicker row: the window system's date and time picker for a date, a time or
// both; a change the owner refuses is taken back in the control.
#include <windows.h>

#include <commctrl.h>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_format.h"
#include "props/row_styles.h"

namespace kxdv::props {

namespace {

const wchar_t* const kFormats[] = {L"yyyy-mm-dd", L"hh:mm:ss.ffffff", L"yyyy-mm-dd hh:mm:ss.ffffff"};

bool SameParts(const SYSTEMTIME& a, const SYSTEMTIME& b, int kind) {
  if (kind != 1 && (a.wYear != b.wYear || a.wMonth != b.wMonth || a.wDay != b.wDay)) return false;
  if (kind != 0 &&
      (a.wHour != b.wHour || a.wMinute != b.wMinute || a.wSecond != b.wSecond || a.wMilliseconds != b.wMilliseconds))
    return false;
  return true;
}

}  // namespace

STDMETHODIMP CKX_DatePickerProperty::ApplyDescription(IKcPropBag* bag) {
  const wchar_t* type = BagText(bag, L"datatype");
  // Catalogue entries name the style without a data type: they pick date and time.
  if (!type) kind_ = 2;
  else if (EqualsNoCase(type, L"date")) kind_ = 0;
  else if (EqualsNoCase(type, L"time")) kind_ = 1;
  else if (EqualsNoCase(type, L"datetime")) kind_ = 2;
  else return E_INVALIDARG;
  return S_OK;
}

STDMETHODIMP CKX_DatePickerProperty::CreateEditor() {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_DATE_CLASSES};
  InitCommonControlsEx(&classes);
  height_ = textHeight_ * 3 / 2;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP;
  DWORD exStyle = 0;
  AdjustEditStyle(&style, &exStyle);
  style |= DTS_RIGHTALIGN | (kind_ == 1 ? DTS_TIMEFORMAT : 0);
  setting_ = 1;
  editor_ = CreateWindowExW(exStyle, DATETIMEPICK_CLASSW, L"", style, x_, EditorY(), width_, height_, parent_, nullptr,
                            Module(), nullptr);
  if (!editor_) {
    setting_ = 0;
    return E_FAIL;
  }
  if (kind_ == 2) {
    wchar_t date[81] = {}, time[81] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, date, 81) &&
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, time, 81)) {
      const std::wstring format = std::wstring(date) + L" " + time;
      SendMessageW(editor_, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format.c_str()));
    }
  }
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  SendMessageW(editor_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&last_));
  setting_ = 0;
  return S_OK;
}

STDMETHODIMP CKX_DatePickerProperty::GetValueAsString(IKcString** value) {
  if (!value) return E_INVALIDARG;
  if (!editor_) return NewString(PendingText(), value);
  SYSTEMTIME time{};
  const LRESULT state = SendMessageW(editor_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
  KcDateTime when{};
  int flags = 0;
  if (state != GDT_VALID || KcDateTimeFromSystemTime(&when, &time) != KC_DT_OK) flags = KC_FORMAT_NULL_ALT;
  when.microseconds = static_cast<int32_t>(time.wMilliseconds) * 1000;
  wchar_t compiled[128] = {}, text[50] = {};
  KcFormatCompileDateTime(compiled, kFormats[kind_], 128);
  KcFormatDateTime(text, 50, compiled, &when, flags);
  text[49] = L'\0';
  return NewString(text, value);
}

STDMETHODIMP CKX_DatePickerProperty::SetValueAsString(IKcString* value) {
  if (!value) return E_INVALIDARG;
  if (!editor_) return SetPendingValue(value);
  const std::wstring text = Text(value);
  KcDateTime when{};
  bool converted = KcDateTimeParse(&when, text.c_str(), KC_DT_KIND_DATETIME) == KC_DT_OK ||
                   KcDateTimeCheck(&when, text.c_str(), KC_DT_KIND_DATETIME, 1) == KC_DT_OK;
  if (converted) {
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(when.year + 1900);
    time.wMonth = static_cast<WORD>(when.month + 1);
    time.wDay = when.day;
    time.wHour = when.hour;
    time.wMinute = when.minute;
    time.wSecond = when.second;
    time.wMilliseconds = static_cast<WORD>(when.microseconds / 1000);
    last_ = time;
    setting_ = 1;
    SendMessageW(editor_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    setting_ = 0;
  }
  changed_ = 0;
  return S_OK;
}

STDMETHODIMP CKX_DatePickerProperty::Commit() {
  if (!changed_) return 1;
  if (callback_ && callback_->OnPropertyChanged(this) != S_OK) return 1;
  changed_ = 0;
  return S_OK;
}

STDMETHODIMP CKX_DatePickerProperty::OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                                    LRESULT* result) {
  if (window != editor_ || !result) return E_INVALIDARG;
  *result = 0;
  if (message == WM_COMMAND) {
    if (HIWORD(wparam) == EN_CHANGE) changed_ = 1;
    if (HIWORD(wparam) == EN_KILLFOCUS && Commit() != 1) return S_OK;
  }
  if (message == WM_NOTIFY) {
    const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(lparam);
    if (change->nmhdr.code == static_cast<UINT>(DTN_DATETIMECHANGE) && change->dwFlags == GDT_VALID && !setting_) {
      if (!SameParts(change->st, last_, kind_)) changed_ = 1;
      if (changed_) {
        const SYSTEMTIME now = change->st;
        if (Commit() != 1) {
          last_ = now;
          return S_OK;
        }
        // Refused: the control shows the value last accepted again.
        setting_ = 1;
        SendMessageW(editor_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&last_));
        setting_ = 0;
        changed_ = 0;
        return S_OK;
      }
    }
  }
  return CKX_Property::OnChildMessage(window, message, wparam, lparam, result);
}

LRESULT CKX_DatePickerProperty::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYUP && wparam == VK_RETURN) Commit();
  return CKX_Property::WindowProc(message, wparam, lparam);
}

}  // namespace kxdv::props

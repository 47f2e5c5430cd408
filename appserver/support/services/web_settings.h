// Web-target settings: what the web-target wizards read and write through
// kxhbx_web_get_settings and kxhbx_web_set_settings, and the faces of the parties that
// answer them (the web wizard library, the Qendra host's web-settings interface).
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <stdint.h>

// One setting: name and value, system strings. An array of items ends with a null name.
// Arrays handed out by an answering side come from CoTaskMemAlloc, their strings from
// SysAllocString; the receiver frees both.
struct WebSettingItem {
  BSTR name;
  BSTR value;
};

// The web wizard library kxwebwizard120.dll: ids end with a 0 entry.
typedef int32_t(WINAPI* KxWizGetSettingsFn)(const int32_t* ids, const WebSettingItem* items, WebSettingItem** out,
                                            BSTR* message);
typedef int32_t(WINAPI* KxWizOnFinishClickedFn)(const int32_t* ids, const WebSettingItem* items, BSTR* message);

#ifdef __cplusplus
// {00E541CB-AF00-11D1-BB3E-000086095DDA} the Qendra host's web settings.
inline constexpr IID IID_IKX_WebSettingsHost = {
    0x00E541CB, 0xAF00, 0x11D1, {0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
#endif

#undef INTERFACE
#define INTERFACE IKX_WebSettingsHost
DECLARE_INTERFACE_(IKX_WebSettingsHost, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: the settings of the request (out items and message as the wizard library's).
  STDMETHOD(GetSettings)
  (THIS_ const int32_t* ids, const WebSettingItem* items, WebSettingItem** out, BSTR* message) PURE;
  // 4: applies the request's settings.
  STDMETHOD(SetSettings)(THIS_ const int32_t* ids, const WebSettingItem* items, BSTR* message) PURE;
};
#undef INTERFACE

// Answers of the local handlers (negative first ids).
#define KXWEB_DONE 0
#define KXWEB_UNAVAILABLE (-10000)  // no workspace, target, interface or store, or a write failed
#define KXWEB_UNKNOWN_ITEM 2
#define KXWEB_READ_ONLY_ITEM 3
#define KXWEB_UNHANDLED_ID 1
// Sent to the IDE's frame when the wizard library finished a page of these ids.
#define KXWEB_NOTICE_TARGET_CHANGED 0x70000057u

// kxdevcore: popups, small borderless top-most windows beside what the user points at: a
// message tip or a frame around a control. The call returns at once; the popup shows
// itself (at once or after its delay), closes itself as its flags say and frees itself
// with its window. The owner hears WM_NOTIFY with a KX_PopupNotify record: code 500 when
// the popup shows, 501 when a control popup's window goes.
//
// User-interface thread only.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxdevcore/kxdevcore.h"

#pragma pack(push, 4)
typedef struct KX_PopupMessageInfo {
  HWND owner;
  uint32_t id;
  int32_t anchorX, anchorY;
  uint32_t unused;
  RECT keepOpen;  // screen; empty: no closing when the mouse leaves
  uint32_t showDelay;
  uint32_t autoClose;
  uint32_t flags;  // KX_POPUP_*
  const wchar_t* text;
  uint32_t textId;  // used when text is null
  HMODULE module;
} KX_PopupMessageInfo;

typedef struct KX_PopupControlInfo {
  HWND owner;
  uint32_t id;
  RECT popup;  // screen
  uint32_t unused;
  RECT keepOpen;
  uint32_t showDelay;
  uint32_t autoClose;
  uint32_t flags;  // KX_POPUP_CLOSE_*
  HFONT font;
  HWND control;  // an existing control, or null to make one from the fields below
  DWORD exStyle;
  DWORD style;
  const wchar_t* className;
  const wchar_t* text;
  HMENU menu;
  HMODULE module;
  void* parameter;
} KX_PopupControlInfo;

typedef struct KX_PopupNotify {
  HWND popup;
  uint32_t id;
  uint32_t code;
  HWND control;
  HMENU menu;
} KX_PopupNotify;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(KX_PopupMessageInfo) == 60, "message description record");
static_assert(sizeof(KX_PopupControlInfo) == 92, "control description record");
#endif

#define KX_POPUP_CLOSE_DEACTIVATE 0x1
#define KX_POPUP_CLOSE_KEY 0x2
#define KX_POPUP_CLOSE_CLICK 0x4
#define KX_POPUP_CLOSE_OUTSIDE_CLICK 0x8
#define KX_POPUP_CLOSE_FOCUS_LOSS 0x10
#define KX_POPUP_TOP_LEFT_TEXT 0x80
#define KX_POPUP_BELOW_RIGHT 0x10000
#define KX_POPUP_BELOW_CENTRE 0x20000
#define KX_POPUP_ABOVE_RIGHT 0x40000
#define KX_POPUP_ABOVE_CENTRE 0x80000
#define KX_POPUP_ABOVE_LEFT 0x100000
#define KX_POPUP_SHOWN 500
#define KX_POPUP_DESTROYED 501

// Ordinals 539 and 538.
KXDVAPI void CreatePopupMessage(void* reserved, const KX_PopupMessageInfo* info);
KXDVAPI void CreatePopupControl(void* reserved, const KX_PopupControlInfo* info);

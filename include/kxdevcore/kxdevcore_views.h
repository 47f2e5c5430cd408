// kxdevcore: the docking view service of a painter. The service arranges the painter's
// views, made by the painter's factory by four-letter id, in tiled, tabbed and floating
// containers inside the painter's frame window, and saves and restores the arrangement
// as a layout string. Every docked view has a frame (IVS_View); every view and container
// a window interface (IVS_ViewWindow).
//
// Strings cross as kxcommon string objects. User-interface thread only. No exception
// leaves an interface.
#pragma once

#include <windows.h>
#include <prsht.h>

#include <stdint.h>

#include "kxcommon/kc_site.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"

#ifdef __cplusplus
inline constexpr IID IID_IVS_View = {0x393A53A1, 0x9BE7, 0x11D1, {0x98, 0x5C, 0x00, 0x80, 0x5F, 0x8A, 0x88, 0x69}};
inline constexpr IID IID_IVS_ViewWindow = {
    0x393A53A2, 0x9BE7, 0x11D1, {0x98, 0x5C, 0x00, 0x80, 0x5F, 0x8A, 0x88, 0x69}};
inline constexpr IID IID_IVS_ViewService = {
    0x393A53A3, 0x9BE7, 0x11D1, {0x98, 0x5C, 0x00, 0x80, 0x5F, 0x8A, 0x88, 0x69}};
#endif

// The style bar's WM_NOTIFY records to its frame. Code 100: a font chosen; `given` says which
// of the painter's current font values change and `apply` which of them the selection takes
// (0x1 face, 0x2 size, 0x4 bold, 0x8 italic, 0x10 strike-out, 0x20 underline toggled).
// Code -1001 from control 700 (text colour) or 702 (background colour): a colour chosen.
typedef struct KX_StyleFontNotify {
  NMHDR header;
  uint32_t given;
  int16_t size;
  wchar_t face[32];
  uint32_t apply;
} KX_StyleFontNotify;
typedef struct KX_StyleColorNotify {
  NMHDR header;
  uint32_t color;
} KX_StyleColorNotify;

// Capability bits of a view window.
#define VS_CAP_GRIP 0x01
#define VS_CAP_SLIDING_TITLE 0x02
#define VS_CAP_LAMP1 0x04
#define VS_CAP_LAMP2 0x08
#define VS_CAP_NO_TITLE 0x10

// Positions of OpenView.
#define VS_DOCK_LEFT 0
#define VS_DOCK_TOP 1
#define VS_DOCK_RIGHT 2
#define VS_DOCK_BOTTOM 3
#define VS_FLOAT 8

// Notifications of the service (IKX_Publisher::PublishEx, no sender, parameter 0).
#define KXN_LAYOUT_CHANGING 0x70000042u
#define KXN_LAYOUT_APPLIED 0x70000043u
#define KXN_LAYOUT_VETOED 0x70000045u

// The view protocol of a painter's views (IKX_Publisher::PublishEx, the view as sender).
#define KXN_ACTIVE_VIEW_CLOSED 0x70000030u  // none: the first shown view takes over
#define KXN_VIEW_ACTIVATED 0x70000031u      // id of the view that became active, or null
#define KXN_UPDATE_COMMANDS 0x70000032u     // none: active and current views report their states
#define KXN_VIEW_COMMAND 0x70000033u        // int32_t*: a painter command offered to the views
#define KXN_COMMAND_STATES 0x70000035u      // KX_CommandStates*: states for the painter to apply
#define KXN_FIND_VIEW 0x70000036u           // a view id: a view of that id answers
#define KXN_MAKE_VIEW_CURRENT 0x70000037u   // a view id: the first view of that id becomes current
#define KXN_SHOW_VIEW 0x70000040u           // a view id: its frame brings it to the front
#define KXN_CLOSE_VIEW 0x70000041u          // a view id: its frame closes it

// Command states of KXN_COMMAND_STATES: 1 enabled, 2 disabled, plus 4 checked or 8 unchecked.
#define KX_COMMAND_ENABLED 1
#define KX_COMMAND_DISABLED 2
#define KX_COMMAND_CHECKED 4
#define KX_COMMAND_UNCHECKED 8
#define KX_COMMAND_STATES_MAX 100
typedef struct KX_CommandStates {
  int32_t count;
  int32_t ids[KX_COMMAND_STATES_MAX];
  int32_t states[KX_COMMAND_STATES_MAX];
} KX_CommandStates;

// The frame's messages: show and hide the floating windows.
#define VS_WM_SHOW_FLOATS (WM_USER + 41)
#define VS_WM_HIDE_FLOATS (WM_USER + 42)

// Commands of the frame's menus.
#define VS_CMD_LAYOUTS 121
#define VS_CMD_NEXT_VIEW 122
#define VS_CMD_PREVIOUS_VIEW 123
#define VS_CMD_NEXT_TAB 124
#define VS_CMD_PREVIOUS_TAB 125
#define VS_CMD_FIRST_LAYOUT 126
#define VS_CMD_LAST_LAYOUT 165
#define VS_CMD_MANAGE_LAYOUTS 166

typedef struct IVS_ViewWindow IVS_ViewWindow;

#undef INTERFACE
#define INTERFACE IVS_View
DECLARE_INTERFACE_(IVS_View, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(Close)(THIS) PURE;                                    // 3
  STDMETHOD(IsVisible)(THIS_ int32_t * visible) PURE;             // 4
  STDMETHOD(GetTitle)(THIS_ IKcString * *title) PURE;             // 5
  STDMETHOD(SetTitle)(THIS_ IKcString * title) PURE;              // 6
  STDMETHOD(SetPinned)(THIS_ int32_t pinned) PURE;                // 7
  STDMETHOD(IsPinned)(THIS_ int32_t * pinned) PURE;               // 8
  STDMETHOD(InvalidateGrip)(THIS) PURE;                           // 9
  STDMETHOD(Maximize)(THIS_ int32_t maximize) PURE;               // 10
  STDMETHOD(Remove)(THIS) PURE;                                   // 11
  STDMETHOD(GetViewWindow)(THIS_ IVS_ViewWindow * *window) PURE;  // 12
  STDMETHOD(Activate)(THIS) PURE;                                 // 13
  STDMETHOD(SetTabLabel)(THIS_ IKcString * label) PURE;           // 14
  STDMETHOD(GetTabLabel)(THIS_ IKcString * *label) PURE;          // 15
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IVS_ViewWindow
DECLARE_INTERFACE_(IVS_ViewWindow, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetCapabilities)(THIS_ uint32_t * flags) PURE;  // 3
  STDMETHOD(QueryClose)(THIS) PURE;                         // 4: negative refuses
  STDMETHOD(Destroy)(THIS) PURE;                            // 5
  STDMETHOD(OnShow)(THIS) PURE;                             // 6
  STDMETHOD(Move)(THIS_ const RECT* rect) PURE;             // 7: parent's client coordinates
  STDMETHOD(GetRect)(THIS_ RECT * rect) PURE;               // 8
  STDMETHOD(SetParent)(THIS_ HWND parent) PURE;             // 9
  STDMETHOD(SetFocus)(THIS) PURE;                           // 10
  STDMETHOD(BringToTop)(THIS) PURE;                         // 11
  STDMETHOD(GetViewId)(THIS_ IKcString * *id) PURE;         // 12
  STDMETHOD(GetState)(THIS_ IKcString * *state) PURE;       // 13
  STDMETHOD(SetState)(THIS_ IKcString * state) PURE;        // 14
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IVS_ViewFactory
DECLARE_INTERFACE_(IVS_ViewFactory, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: a negative status for an id the factory does not make.
  STDMETHOD(CreateView)(THIS_ IVS_View * frame, HWND parent, IKcString * id, IVS_ViewWindow * *view) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IVS_ViewService
DECLARE_INTERFACE_(IVS_ViewService, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(SetViewFactory)(THIS_ IVS_ViewFactory * factory) PURE;                                    // 3
  STDMETHOD(GetMaximizedView)(THIS_ IVS_View * *view) PURE;                                           // 4: no reference
  STDMETHOD(OpenView)(THIS_ IKcString * id, int32_t position, IVS_View * *view) PURE;                 // 5
  STDMETHOD(LoadLayout)(THIS_ IKcString * layout) PURE;                                               // 6
  STDMETHOD(SaveLayout)(THIS_ IKcString * *layout) PURE;                                              // 7
  STDMETHOD(HandleMessage)(THIS_ UINT message, WPARAM wparam, LPARAM lparam, LRESULT * result) PURE;  // 8
  STDMETHOD(CreateLayoutPage)
  (THIS_ IKcString * defaultLayout, IKcString * key, PROPSHEETPAGEW * page,
   IUnknown * *layoutPage) PURE;                                                       // 9
  STDMETHOD(SetHost)(THIS_ IUnknown * host) PURE;                                      // 10
  STDMETHOD(ContainsView)(THIS_ IVS_ViewWindow * view, int32_t * contained) PURE;      // 11
  STDMETHOD(SetLayoutStorage)(THIS_ IKcString * key, IKcString * defaultLayout) PURE;  // 12
  STDMETHOD(SetLayoutsChanged)(THIS) PURE;                                             // 13
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IVS_View, 0x393A53A1, 0x9BE7, 0x11D1, 0x98, 0x5C, 0x00, 0x80, 0x5F, 0x8A, 0x88, 0x69)
__CRT_UUID_DECL(IVS_ViewWindow, 0x393A53A2, 0x9BE7, 0x11D1, 0x98, 0x5C, 0x00, 0x80, 0x5F, 0x8A, 0x88, 0x69)
__CRT_UUID_DECL(IVS_ViewService, 0x393A53A3, 0x9BE7, 0x11D1, 0x98, 0x5C, 0x00, 0x80, 0x5F, 0x8A, 0x88, 0x69)
#endif

// The service for a frame window and its site (which should offer the publisher):
// 0, or E_OUTOFMEMORY with *out null. Exported by name.
KXDVAPI HRESULT KX_CreateViewService(IKcServiceSite* site, HWND frame, IVS_ViewService** out);
// A frame for a view shown without a docking service. Exported by name.
KXDVAPI HRESULT KX_CreateNullView(IVS_View** out);

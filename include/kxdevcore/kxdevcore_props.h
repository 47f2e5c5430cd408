// kxdevcore: the property list. Owners make a list with KX_CreatePropertyList, add rows
// by name and description string (TAB-separated key=value pairs), read and set their
// values as text through IKX_Property and hear of the user's changes through the
// IKX_PropertyCallBack they give the list. Strings cross these interfaces as string
// objects of kxcommon; an object handed out carries one reference for the receiver.
//
// User-interface thread only. No exception leaves an interface.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_propbag.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_views.h"
#include "kxsystem.h"

#ifdef __cplusplus
// {6FBC5248-9372-11D1-9B68-080009AC9138} and its neighbours.
#define KX_PROPS_GUID(first)                                                  \
  {                                                                           \
    first, 0x9372, 0x11D1, { 0x9B, 0x68, 0x08, 0x00, 0x09, 0xAC, 0x91, 0x38 } \
  }
inline constexpr IID IID_IKX_PropertyList = KX_PROPS_GUID(0x6FBC5248);
inline constexpr IID IID_IKX_Property = KX_PROPS_GUID(0x6FBC5249);
inline constexpr IID IID_IKX_PropertyCallBack = KX_PROPS_GUID(0x6FBC524A);
inline constexpr IID IID_IKX_PropertyStyle = KX_PROPS_GUID(0x6FBC524B);
inline constexpr IID IID_IKX_PropertyControl = KX_PROPS_GUID(0x6FBC524C);
// {639C7D90-9387-11D1-9B68-080009AC9138}
inline constexpr IID IID_IKX_PropertyListWindow = {
    0x639C7D90, 0x9387, 0x11D1, {0x9B, 0x68, 0x08, 0x00, 0x09, 0xAC, 0x91, 0x38}};
// {3643F6A0-F77A-11D1-9BE9-080009AC9138}
inline constexpr IID IID_IKX_ListProperty = {
    0x3643F6A0, 0xF77A, 0x11D1, {0x9B, 0xE9, 0x08, 0x00, 0x09, 0xAC, 0x91, 0x38}};
#endif

// What a row hands its owner with command 1: the 1-based grid row and column when the
// row edits a grid cell (else 0), and where the owner stores a new value (one reference
// for the row; starts null).
typedef struct KX_PropertyCommand {
  int32_t row;
  int32_t column;
  IKcString** result;
} KX_PropertyCommand;

// Style flags of a list (GetStyle, SetStyle).
#define KX_PROPLIST_LABELS_LEFT 0x0001

struct IKX_PropertyControl;
struct IKX_PropertyListWindow;

#undef INTERFACE
#define INTERFACE IKX_Property
DECLARE_INTERFACE_(IKX_Property, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(SetVisible)(THIS_ int show) PURE;
  STDMETHOD(GetVisible)(THIS_ int* shown) PURE;
  STDMETHOD(SetEnabled)(THIS_ int enable) PURE;
  STDMETHOD(GetEnabled)(THIS_ int* enabled) PURE;
  STDMETHOD(SetFocus)(THIS) PURE;
  STDMETHOD(SetValueAsString)(THIS_ IKcString * value) PURE;
  STDMETHOD(GetValueAsString)(THIS_ IKcString * *value) PURE;
  STDMETHOD(SetValueAsLong)(THIS_ long value) PURE;
  // E_FAIL when characters follow the number (the number is still stored).
  STDMETHOD(GetValueAsLong)(THIS_ long* value) PURE;
  STDMETHOD(SetValueAsBool)(THIS_ int value) PURE;
  STDMETHOD(GetValueAsBool)(THIS_ int* value) PURE;
  // 1 when there was nothing to commit.
  STDMETHOD(Commit)(THIS) PURE;
  STDMETHOD(GetName)(THIS_ IKcString * *name) PURE;
  STDMETHOD(CreateLabel)(THIS) PURE;
  STDMETHOD(ApplyDescription)(THIS_ IKcPropBag * bag) PURE;
  STDMETHOD(CreateEditor)(THIS) PURE;
  STDMETHOD(AttachEditor)(THIS) PURE;
  STDMETHOD(PlaceInTabOrder)(THIS) PURE;
  STDMETHOD(RegisterWindows)(THIS) PURE;
  STDMETHOD(SetPendingValue)(THIS_ IKcString * value) PURE;
  STDMETHOD(ApplyPendingState)(THIS) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_PropertyControl
DECLARE_INTERFACE_(IKX_PropertyControl, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // Width and height in, the width and total height the row took out.
  STDMETHOD(Create)
  (THIS_ HWND parent, HWND after, int x, int y, int* width, int* height, IKcString* name, int labelsOnTop,
   IKcPropBag* bag, IKX_PropertyListWindow* list, IKX_Property** out) PURE;
  STDMETHOD(Initialize)
  (THIS_ IKcString * name, int labelsOnTop, IKcPropBag* bag, IKX_PropertyListWindow* list, IKX_Property** out) PURE;
  STDMETHOD(CreateWindows)
  (THIS_ HWND parent, HWND after, int x, int y, int* width, int* height, IKX_PropertyListWindow* list) PURE;
  STDMETHOD(Move)(THIS_ int x, int y, int width, int height, int labelsOnTop) PURE;
  // 1: not handled (the page does its default processing).
  STDMETHOD(OnChildMessage)(THIS_ HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT * result) PURE;
  STDMETHOD(GetSize)(THIS_ int* width, int* height, int withLabel) PURE;
  STDMETHOD(GetLastWindow)(THIS_ HWND * window) PURE;
  STDMETHOD(GetLabel)(THIS_ IKX_Property * *label) PURE;
  STDMETHOD(DeferCreation)(THIS) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_PropertyStyle
DECLARE_INTERFACE_(IKX_PropertyStyle, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(CreateProperty)(THIS_ IKX_PropertyControl * *out) PURE;
  STDMETHOD(CreatePropertyEx)(THIS_ IKX_PropertyControl * *out, int flag) PURE;
};
#undef INTERFACE

// What the owner of a list implements; the list answers it for its rows too.
#undef INTERFACE
#define INTERFACE IKX_PropertyCallBack
DECLARE_INTERFACE_(IKX_PropertyCallBack, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // The user changed the row's value (the row holds it already).
  STDMETHOD(OnPropertyChanged)(THIS_ IKX_Property * row) PURE;
  // The row asks the owner to act; with code 1 `command` (may be null) takes the cell
  // and the new value.
  STDMETHOD(OnPropertyCommand)(THIS_ IKX_Property * row, int code, KX_PropertyCommand* command) PURE;
  STDMETHOD(OnPropertyFocus)(THIS_ IKX_Property * row) PURE;
  // A negative result cancels.
  STDMETHOD(EditExpression)(THIS_ IKX_Property * row) PURE;
  STDMETHOD(GetExpression)(THIS_ IKX_Property * row, IUnknown * *expression) PURE;
};
#undef INTERFACE

// The item list of a list row (single and multiple choice, the edit menu); one count
// with the row.
#undef INTERFACE
#define INTERFACE IKX_ListProperty
DECLARE_INTERFACE_(IKX_ListProperty, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(AddItem)(THIS_ IKcString * text, int select) PURE;
  STDMETHOD(RemoveItem)(THIS_ IKcString * text) PURE;
  STDMETHOD(ClearItems)(THIS) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_PropertyListWindow
DECLARE_INTERFACE_(IKX_PropertyListWindow, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetHost)(THIS_ ISyServiceProvider * *host) PURE;
  STDMETHOD(GetFont)(THIS_ HFONT * font) PURE;
  STDMETHOD(CreateLabel)
  (THIS_ IKcString * text, HWND parent, HWND after, int x, int y, int* height, IKX_PropertyControl** out) PURE;
  STDMETHOD(MoveLabel)(THIS_ IKX_PropertyControl * label, int x, int y) PURE;
  STDMETHOD(OnPropertyResized)(THIS_ IKX_PropertyControl * row) PURE;
  STDMETHOD(OnPropertyVisibilityChanged)(THIS_ IKX_PropertyControl * row, int shown) PURE;
  STDMETHOD(OnPropertyEnabled)(THIS_ IKX_PropertyControl * row, int enabled) PURE;
  STDMETHOD(RegisterWindow)(THIS_ IKX_PropertyControl * row, HWND window) PURE;
  STDMETHOD(CreateDeferredProperty)(THIS_ IKX_PropertyControl * row) PURE;
};
#undef INTERFACE

// Steps over the rows of a list: Next answers S_FALSE past the end.
#undef INTERFACE
#define INTERFACE IKX_PropertyEnum
DECLARE_INTERFACE_(IKX_PropertyEnum, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(Next)(THIS_ ULONG count, IKX_Property * *row, ULONG * fetched) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_PropertyList
DECLARE_INTERFACE_(IKX_PropertyList, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // The owner's callback, not counted (null: none).
  STDMETHOD(SetCallBack)(THIS_ IKX_PropertyCallBack * callback) PURE;
  STDMETHOD(RegisterStyle)(THIS_ IKcString * name, IKX_PropertyStyle * style) PURE;
  // Tabs in a fixed order: names separated by "|".
  STDMETHOD(SetGroups)(THIS_ IKcString * groups) PURE;
  STDMETHOD(ShowGroup)(THIS_ IKcString * name, int show) PURE;
  STDMETHOD(AddProperty)(THIS_ IKcString * name, IKcString * description, IKX_Property * *row) PURE;
  STDMETHOD(AddPropertyDeferred)(THIS_ IKcString * name, IKcString * description, IKX_Property * *row) PURE;
  STDMETHOD(CreatePendingWindows)(THIS) PURE;
  // `gap`: the rows below also close the 2-pixel gap of the removed one.
  STDMETHOD(RemoveProperty)(THIS_ IKX_Property * row, int gap) PURE;
  STDMETHOD(FindProperty)(THIS_ IKcString * name, IKX_Property * *row) PURE;
  STDMETHOD(EnumProperties)(THIS_ IKX_PropertyEnum * *rows) PURE;
  STDMETHOD(Move)(THIS_ int x, int y, int width, int height) PURE;
  STDMETHOD(SetRedraw)(THIS_ int redraw) PURE;
  STDMETHOD(Clear)(THIS) PURE;
  // 1 when there is no group.
  STDMETHOD(GetCurrentGroup)(THIS_ IKcString * *name) PURE;
  // 1 when no shown group has the name.
  STDMETHOD(SelectGroup)(THIS_ IKcString * name) PURE;
  STDMETHOD(GetStyle)(THIS_ uint16_t * flags) PURE;
  STDMETHOD(SetStyle)(THIS_ uint16_t flags) PURE;
  STDMETHOD(HideEmptyGroups)(THIS) PURE;
  STDMETHOD(DeferWindowCreation)(THIS) PURE;
};
#undef INTERFACE

// A group whose rows its owner makes when the list first needs them: before the list looks
// a name up, lists or adds rows, builds the group's page or hides the empty groups.
// {BE54FC17-4C04-4BB1-B095-EF85879AC09C}
inline constexpr IID IID_IKX_PropertyGroupSource = {
    0xBE54FC17, 0x4C04, 0x4BB1, {0xB0, 0x95, 0xEF, 0x85, 0x87, 0x9A, 0xC0, 0x9C}};
// {426BD128-793C-40AF-BD19-D4899917388D}
inline constexpr IID IID_IKX_PropertyListPending = {
    0x426BD128, 0x793C, 0x40AF, {0xBD, 0x19, 0xD4, 0x89, 0x99, 0x17, 0x38, 0x8D}};

#define INTERFACE IKX_PropertyGroupSource
DECLARE_INTERFACE_(IKX_PropertyGroupSource, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: adds the rows of `group` to `list`.
  STDMETHOD(MakeGroupRows)(THIS_ IKX_PropertyList * list, IKcString * group) PURE;
};
#undef INTERFACE

// Asked of a list by QueryInterface.
#define INTERFACE IKX_PropertyListPending
DECLARE_INTERFACE_(IKX_PropertyListPending, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: the group's tab is made now and `source` (referenced until it is asked, or the list
  // is cleared) makes its rows when they are first needed. S_FALSE, nothing kept: the list
  // builds its pages as rows come, and the caller adds the rows now.
  STDMETHOD(AddPendingGroup)(THIS_ IKcString * group, IKX_PropertyGroupSource * source) PURE;
  // 4: asks every source still pending for its rows, in the order they were given.
  STDMETHOD(MakePendingGroups)(THIS) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKX_PropertyList, 0x6FBC5248, 0x9372, 0x11D1, 0x9B, 0x68, 0x08, 0x00, 0x09, 0xAC, 0x91, 0x38)
__CRT_UUID_DECL(IKX_Property, 0x6FBC5249, 0x9372, 0x11D1, 0x9B, 0x68, 0x08, 0x00, 0x09, 0xAC, 0x91, 0x38)
__CRT_UUID_DECL(IKX_PropertyCallBack, 0x6FBC524A, 0x9372, 0x11D1, 0x9B, 0x68, 0x08, 0x00, 0x09, 0xAC, 0x91, 0x38)
__CRT_UUID_DECL(IKX_PropertyStyle, 0x6FBC524B, 0x9372, 0x11D1, 0x9B, 0x68, 0x08, 0x00, 0x09, 0xAC, 0x91, 0x38)
__CRT_UUID_DECL(IKX_PropertyControl, 0x6FBC524C, 0x9372, 0x11D1, 0x9B, 0x68, 0x08, 0x00, 0x09, 0xAC, 0x91, 0x38)
__CRT_UUID_DECL(IKX_ListProperty, 0x3643F6A0, 0xF77A, 0x11D1, 0x9B, 0xE9, 0x08, 0x00, 0x09, 0xAC, 0x91, 0x38)
__CRT_UUID_DECL(IKX_PropertyListWindow, 0x639C7D90, 0x9387, 0x11D1, 0x9B, 0x68, 0x08, 0x00, 0x09, 0xAC, 0x91, 0x38)
__CRT_UUID_DECL(IKX_PropertyGroupSource, 0xBE54FC17, 0x4C04, 0x4BB1, 0xB0, 0x95, 0xEF, 0x85, 0x87, 0x9A, 0xC0, 0x9C)
__CRT_UUID_DECL(IKX_PropertyListPending, 0x426BD128, 0x793C, 0x40AF, 0xBD, 0x19, 0xD4, 0x89, 0x99, 0x17, 0x38, 0x8D)
#endif

// A property list window at the geometry under `parent` (host null: the workspace's
// provider); the list with one reference. Exported by name (ordinal 421).
KXDVAPI HRESULT KX_CreatePropertyList(ISyServiceProvider* host, HWND parent, int x, int y, int width, int height,
                                      IKX_PropertyList** out);

// Notices of the property views (IKX_Publisher::PublishEx; pointers as their text).
#define KXN_SHOW_OBJECT 0x70000020u        // IUnknown*: show this object's properties
#define KXN_PROPERTY_SELECTED 0x70000021u  // IUnknown*: the object behind the selected row
#define KXN_SHOW_OBJECTS 0x70000024u       // IUnknown**, null-terminated: their shared properties
#define KXN_PROPERTIES_FILLED 0x70000025u  // KX_PropertiesFilled*: after every fill
#define KXN_PAINTER_CLOSING 0x70000044u    // none: the selected row finishes its edit

typedef struct KX_PropertiesFilled {
  IUnknown** objects;  // null-terminated
  IKX_PropertyList* list;
  IKX_PropertyCallBack* extraCallBack;  // set by a subscriber that adds rows of its own
} KX_PropertiesFilled;

// The "Properties" view (id "KXPL") of a painter, under `parent` in `frame`: the status
// of asking it for its view window. Exported at ordinal 426.
KXDVAPI HRESULT KX_CreatePropertyListView(IUnknown* host, IVS_View* frame, HWND parent, IVS_ViewWindow** out);

// The "Property Set" view (id "KXPS"): the named values of the shown object's property set
// with their edit formats, under `parent` in `frame`; the status of asking it for its view
// window. Exported at ordinal 427.
KXDVAPI HRESULT KX_CreatePropertySetView(IUnknown* host, IVS_View* frame, HWND parent, IVS_ViewWindow** out);

// The developer's test window of the property list ("TestPropertyList", owned by
// `parent`): the tool's reference count, or an error. Exported at ordinal 413.
KXDVAPI HRESULT TestPropertyList(HWND parent);

// The id range of the module's description catalogue (string table).
#define KX_PROPS_CATALOGUE_FIRST 60000
#define KX_PROPS_CATALOGUE_LAST 60540

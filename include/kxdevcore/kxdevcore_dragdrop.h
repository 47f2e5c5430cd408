// kxdevcore: drag and drop between the IDE's windows. A painter makes one service
// (KX_CreateDragDrop) and registers it on its site; views register their windows with
// a drop target. DoDragLoop runs a modal drag of the service's own over the registered
// windows; RegisterOleTarget puts a target behind the system's OLE drops, with the same
// calls. KX_OleDragDrop starts an OLE drag of a text.
//
// User-interface thread only.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <stdint.h>

#include "kxdevcore/kxdevcore.h"

#ifdef __cplusplus
inline constexpr IID IID_IKX_DragDrop = {0x4E8BE2D2, 0xA27B, 0x11D1, {0xBB, 0x1D, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
// {4E8BE2D3-A27B-11D1-BB1D-000086095DDA}
inline constexpr IID IID_IKX_DropTarget = {
    0x4E8BE2D3, 0xA27B, 0x11D1, {0xBB, 0x1D, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
#endif

// The kind of a drag of the report-object clipboard format.
#define KX_DRAG_GRIDVALE_OBJECT 0x10000000u
// The start-button bits of a key state.
#define KX_DRAG_STARTED_LEFT 0x40u
#define KX_DRAG_STARTED_MIDDLE 0x80u
#define KX_DRAG_STARTED_RIGHT 0x100u
// The clipboard format of the painters' own drags.
#define KX_GRIDVALE_OBJECT_FORMAT L"Korvexstudio Gridvale Object"

#undef INTERFACE
#define INTERFACE IKX_DropTarget
DECLARE_INTERFACE_(IKX_DropTarget, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3-6: the effect is set to 0 before each call.
  STDMETHOD(DragEnter)
  (THIS_ uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t allowed, uint32_t* effect) PURE;
  STDMETHOD(DragOver)
  (THIS_ uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t allowed, uint32_t* effect) PURE;
  STDMETHOD(DragLeave)
  (THIS_ uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t allowed, uint32_t* effect) PURE;
  STDMETHOD(Drop)
  (THIS_ uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t allowed, uint32_t* effect) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_DragDrop
DECLARE_INTERFACE_(IKX_DragDrop, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(RegisterTarget)(THIS_ HWND window, IKX_DropTarget * target) PURE;  // 3
  STDMETHOD(RevokeTarget)(THIS_ HWND window) PURE;                             // 4
  // 5: the effect of the drop (0 when cancelled or dropped outside a target).
  STDMETHOD_(uint32_t, DoDragLoop)
  (THIS_ uint32_t kind, void* data, IDropSource* source, uint32_t allowed, uint32_t reserved) PURE;
  STDMETHOD(RegisterOleTarget)(THIS_ HWND window, IKX_DropTarget * target) PURE;  // 6
  STDMETHOD(RevokeOleTarget)(THIS_ HWND window) PURE;                             // 7
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKX_DragDrop, 0x4E8BE2D2, 0xA27B, 0x11D1, 0xBB, 0x1D, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA)
__CRT_UUID_DECL(IKX_DropTarget, 0x4E8BE2D3, 0xA27B, 0x11D1, 0xBB, 0x1D, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA)
#endif

// Ordinal 417.
KXDVAPI HRESULT KX_CreateDragDrop(IKX_DragDrop** out);
// Ordinal 439: an OLE drag of a copy of the text; DoDragDrop's result, its effect in *effect.
KXDVAPI HRESULT KX_OleDragDrop(const wchar_t* text, uint32_t allowed, uint32_t* effect);

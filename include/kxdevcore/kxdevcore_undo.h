// kxdevcore: the undo manager of a painter and the composite undo unit. A painter hands
// every change to the manager as an undo unit; units added less than 2000 ms after the
// previous one may be absorbed by it (IKX_UndoCombine), and the units of one compound
// operation are grouped between BeginComposite and EndComposite. The time is kxcommon's
// KcTickCount.
//
// User-interface thread only. No exception leaves an interface.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"

#ifdef __cplusplus
// {53E2F180-5115-11D1-9B56-006097558DDF} and its neighbours.
inline constexpr IID IID_IKX_Undo = {0x53E2F180, 0x5115, 0x11D1, {0x9B, 0x56, 0x00, 0x60, 0x97, 0x55, 0x8D, 0xDF}};
inline constexpr IID IID_IKX_CompositeUndo = {
    0x53E2F181, 0x5115, 0x11D1, {0x9B, 0x56, 0x00, 0x60, 0x97, 0x55, 0x8D, 0xDF}};
inline constexpr IID IID_IKX_UndoManager = {
    0x53E2F182, 0x5115, 0x11D1, {0x9B, 0x56, 0x00, 0x60, 0x97, 0x55, 0x8D, 0xDF}};
inline constexpr IID IID_IKX_UndoCombine = KXS_IDE_GUID(BC);
// The combine type of a composite unit.
inline constexpr GUID KX_COMPOSITE_UNDO_TYPE = KXS_IDE_GUID(BE);
#endif

#undef INTERFACE
#define INTERFACE IKX_Undo
DECLARE_INTERFACE_(IKX_Undo, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(Undo)(THIS) PURE;
  STDMETHOD(Redo)(THIS) PURE;
  STDMETHOD(GetDescription)(THIS_ IKcString * *description) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_CompositeUndo
DECLARE_INTERFACE_(IKX_CompositeUndo, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(Add)(THIS_ IKX_Undo * child) PURE;
  STDMETHOD(GetCount)(THIS_ int32_t * count) PURE;
  STDMETHOD(GetLast)(THIS_ IKX_Undo * *child) PURE;
  STDMETHOD(SetDescription)(THIS_ IKcString * description) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_UndoCombine
DECLARE_INTERFACE_(IKX_UndoCombine, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(CanCombine)(THIS_ IKX_UndoCombine * next, int32_t * can) PURE;
  STDMETHOD(Combine)(THIS_ IKX_UndoCombine * next) PURE;
  STDMETHOD(GetCombineType)(THIS_ GUID * type) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_UndoManager
DECLARE_INTERFACE_(IKX_UndoManager, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // E_FAIL while locked.
  STDMETHOD(Add)(THIS_ IKX_Undo * unit) PURE;
  STDMETHOD(CanUndo)(THIS_ int32_t * can) PURE;
  STDMETHOD(CanRedo)(THIS_ int32_t * can) PURE;
  STDMETHOD(Clear)(THIS) PURE;
  STDMETHOD(Undo)(THIS) PURE;
  STDMETHOD(Redo)(THIS) PURE;
  STDMETHOD(GetLastUnit)(THIS_ IKX_Undo * *unit) PURE;
  STDMETHOD(SetLocked)(THIS_ int32_t locked) PURE;
  STDMETHOD(IsLocked)(THIS_ int32_t * locked) PURE;
  STDMETHOD(BeginComposite)(THIS_ IKcString * description) PURE;
  STDMETHOD(EndComposite)(THIS) PURE;
  STDMETHOD(InComposite)(THIS_ int32_t * composing) PURE;
  // The open composite without a reference.
  STDMETHOD(GetComposite)(THIS_ IKX_Undo * *composite) PURE;
  STDMETHOD(GetUndoDescription)(THIS_ IKcString * *description) PURE;
  STDMETHOD(GetRedoDescription)(THIS_ IKcString * *description) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKX_Undo, 0x53E2F180, 0x5115, 0x11D1, 0x9B, 0x56, 0x00, 0x60, 0x97, 0x55, 0x8D, 0xDF)
__CRT_UUID_DECL(IKX_CompositeUndo, 0x53E2F181, 0x5115, 0x11D1, 0x9B, 0x56, 0x00, 0x60, 0x97, 0x55, 0x8D, 0xDF)
__CRT_UUID_DECL(IKX_UndoManager, 0x53E2F182, 0x5115, 0x11D1, 0x9B, 0x56, 0x00, 0x60, 0x97, 0x55, 0x8D, 0xDF)
__CRT_UUID_DECL(IKX_UndoCombine, 0x00E541BC, 0xAF00, 0x11D1, 0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA)
#endif

// Ordinals 423 and 424.
KXDVAPI HRESULT KX_CreateUndoManager(IKX_UndoManager** out);
KXDVAPI HRESULT KX_CreateCompositeUndo(IKX_Undo** out);

// The IDE host's solution services, as the property rows that name library objects use
// them while the IDE context is in its solution mode (`kSySolutionMode` in the context's
// mode bits): the solution service tells the open solution and its current target, and
// the object picker lets the user choose an object of one type in a target. The host
// registers both in its service provider; the slots are laid out in this order.
#pragma once

#include <windows.h>

#include <oleauto.h>
#include <stdint.h>

// The context mode bit of the solution mode.
inline constexpr uint32_t kSySolutionMode = 0x20000;

// {82934038-6D88-4B97-BA0D-07E44792F45F} the solution service.
inline constexpr IID IID_ISySolutionService = {
    0x82934038, 0x6D88, 0x4B97, {0xBA, 0x0D, 0x07, 0xE4, 0x47, 0x92, 0xF4, 0x5F}};
// {0B47F602-C6FF-47A4-8664-8DE1C7E0FE2A} the object picker.
inline constexpr IID IID_ISyObjectPicker = {
    0x0B47F602, 0xC6FF, 0x47A4, {0x86, 0x64, 0x8D, 0xE1, 0xC7, 0xE0, 0xFE, 0x2A}};

#undef INTERFACE
#define INTERFACE ISySolutionService
DECLARE_INTERFACE_(ISySolutionService, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // The current target of the open solution, with a reference; null when there is none.
  STDMETHOD(GetCurrentTarget)(THIS_ IUnknown * *target) PURE;  // 3
  // The open solution's name (the caller frees it); null when no solution is open.
  STDMETHOD(GetOpenSolution)(THIS_ BSTR * solution) PURE;  // 4
};

#undef INTERFACE
#define INTERFACE ISyObjectPicker
DECLARE_INTERFACE_(ISyObjectPicker, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // Lets the user pick an object of the type (an object type name such as "gridvale") in
  // the target; the two reserved words are 0. Answers the chosen object's library and
  // its name (the caller frees both); the name is null when nothing was picked.
  STDMETHOD(PickObject)
  (THIS_ BSTR type, IUnknown * target, long reserved1, long reserved2, BSTR* library,
   BSTR* name) PURE;  // 3
};
#undef INTERFACE

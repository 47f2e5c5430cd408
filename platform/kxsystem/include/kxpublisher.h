// The IDE's publisher of notifications: subscribers hear what any party publishes. The IDE
// context hands it out under SID_IKX_Publisher (and under its interface id). The slots are
// laid out in this order (IUnknown's three first).
#pragma once

#include <objbase.h>
#include <stdint.h>

#ifdef __cplusplus
// {85C46A10-A288-11D1-BB1D-000086095DDA}, {85C46A11-...}: the interfaces.
inline constexpr IID IID_IKX_Publisher = {0x85C46A10, 0xA288, 0x11D1, {0xBB, 0x1D, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
inline constexpr IID IID_IKX_Subscriber = {
    0x85C46A11, 0xA288, 0x11D1, {0xBB, 0x1D, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
// {DF6EF84A-C7E5-11D3-812B-00C04F7947B4}: the IDE's publisher as a service of its context.
inline constexpr IID SID_IKX_Publisher = {0xDF6EF84A, 0xC7E5, 0x11D3, {0x81, 0x2B, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xB4}};
#endif

// The application-server profiles may have changed.
#define KX_NOTICE_OCL_PROFILES_CHANGED 0x70000063u

#undef INTERFACE
#define INTERFACE IKX_Subscriber
DECLARE_INTERFACE_(IKX_Subscriber, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: a notice with its data (the IDE's notices: a text or null); a nonzero *answer
  // (answer may be null) ends the publishing.
  STDMETHOD(OnNotify)(THIS_ uint32_t code, void* data, int32_t* answer) PURE;
  // 4: a value published by Publish.
  STDMETHOD(OnPublish)(THIS_ uint32_t value) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_Publisher
DECLARE_INTERFACE_(IKX_Publisher, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: adds a subscriber and keeps a reference to it.
  STDMETHOD(Subscribe)(THIS_ IKX_Subscriber * subscriber) PURE;
  // 4: drops a subscriber and its reference.
  STDMETHOD(Unsubscribe)(THIS_ IKX_Subscriber * subscriber) PURE;
  // 5: OnPublish of every subscriber.
  STDMETHOD(Publish)(THIS_ uint32_t value) PURE;
  // 6: every subscriber but the sender (may be null) hears the code, in the order they
  // subscribed; the first that sets the answer (cleared first; may be null) stops it.
  STDMETHOD(PublishEx)(THIS_ IKX_Subscriber * sender, uint32_t code, void* data, int32_t* answer) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKX_Publisher, 0x85C46A10, 0xA288, 0x11D1, 0xBB, 0x1D, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA)
__CRT_UUID_DECL(IKX_Subscriber, 0x85C46A11, 0xA288, 0x11D1, 0xBB, 0x1D, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA)
#endif

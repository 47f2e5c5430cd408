// The IDE's publisher of notifications, a service of the IDE context under
// IID_IKX_Publisher: subscribers hear what any party publishes. The slots are laid out in
// this order (IUnknown's three first).
#pragma once

#include <objbase.h>
#include <stdint.h>

#ifdef __cplusplus
// {DF6EF84A-C7E5-11D3-812B-00C04F7947B4} the publisher.
inline constexpr IID IID_IKX_Publisher = {0xDF6EF84A, 0xC7E5, 0x11D3, {0x81, 0x2B, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xB4}};
// {DF6EF84B-C7E5-11D3-812B-00C04F7947B4} a subscriber.
inline constexpr IID IID_IKX_Subscriber = {
    0xDF6EF84B, 0xC7E5, 0x11D3, {0x81, 0x2B, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xB4}};
#endif

// The application-server profiles may have changed.
#define KX_NOTICE_OCL_PROFILES_CHANGED 0x70000063u

#undef INTERFACE
#define INTERFACE IKX_Subscriber
DECLARE_INTERFACE_(IKX_Subscriber, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: a notice (text may be null); a nonzero *result (result may be null) ends the
  // publishing.
  STDMETHOD(OnNotify)(THIS_ uint32_t code, const wchar_t* text, int32_t* result) PURE;
  // 4: one argument, answered 0; the publisher does not call it.
  STDMETHOD(Reserved4)(THIS_ void* argument) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_Publisher
DECLARE_INTERFACE_(IKX_Publisher, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: adds a subscriber and keeps a reference to it (S_FALSE when it is subscribed
  // already); E_INVALIDARG for null.
  STDMETHOD(Subscribe)(THIS_ IKX_Subscriber * subscriber) PURE;
  // 4: drops a subscriber and its reference; S_FALSE when it was not subscribed.
  STDMETHOD(Unsubscribe)(THIS_ IKX_Subscriber * subscriber) PURE;
  // 5: the number of subscribers.
  STDMETHOD(GetSubscriberCount)(THIS_ int32_t * count) PURE;
  // 6: calls OnNotify of every subscriber but the sender (may be null), in the order they
  // subscribed, and stops as soon as the result becomes nonzero. result may be null; it
  // starts at 0. A subscriber may subscribe or drop others while it hears a notice.
  STDMETHOD(PublishEx)(THIS_ IUnknown * sender, uint32_t code, const wchar_t* text, int32_t* result) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKX_Publisher, 0xDF6EF84A, 0xC7E5, 0x11D3, 0x81, 0x2B, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xB4)
__CRT_UUID_DECL(IKX_Subscriber, 0xDF6EF84B, 0xC7E5, 0x11D3, 0x81, 0x2B, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xB4)
#endif

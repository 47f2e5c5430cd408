// The reference counting every service object of the development core shares: one
// interface answered besides IUnknown, an interlocked count that starts at 1, and the
// global allocation (KcNew), so that whichever module drops the last reference frees
// the object. The same objects as kxcommon's shared objects, under the core's names.
#pragma once

#include "kxcommon/kc_shared_object.h"

namespace kxdv {

// The interlocked count and the global allocation alone, for objects that answer
// several interfaces in their own QueryInterface.
template <class Interface>
using RefCountedObject = KcCountedObject<Interface>;

template <class Interface, const IID& Iid>
using ServiceObject = KcSharedObject<Interface, Iid>;

// A new service object in the global allocation, or null.
template <class Object, class... Args>
Object* MakeService(Args&&... args) {
  return KcMakeShared<Object>(static_cast<Args&&>(args)...);
}

}  // namespace kxdv

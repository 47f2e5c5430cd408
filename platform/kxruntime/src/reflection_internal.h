// What the class model takes from the reflection objects.
#pragma once

#include <string>

#include "kxruntime/rt_reflection.h"

namespace kxrt {

// The class model's class definition of a name (as asked) in a library, with one
// reference: its class is compiled from its source entry when first reflected. Null
// when memory runs out.
KXIClassDef* NewClassDefinition(RtSession* session, const std::wstring& name, const std::wstring& library);

}  // namespace kxrt

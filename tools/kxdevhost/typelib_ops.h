// kxdevhost --typelib FILE: a type library file as lines, in the library's order.
//
//   lib NAME {ID} MAJOR.MINOR LCID
//   type KIND NAME {ID} 0xFLAGS           per type (kinds lower case: interface, dispatch,
//                                         coclass, enum, record, module, alias, union)
//   impl NAME 0xFLAGS                     per implemented or base interface of the type
//   func MEMID INVKIND OVFT NAME(FLAGS TYPE,...) RESULT
//                                         per function (invoke kinds func, propget, propput,
//                                         propputref; FLAGS the parameter's in|out|retval|
//                                         lcid|opt, "none" without; types as PTR(SAFEARRAY(UI1)))
// A dual interface is shown as its interface part (its functions without IDispatch's). A
// file that does not load prints "error 0x%08x" and ends with 1.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

void TypeLibOperation(const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost

// The fixed names of the component a web report container project deploys: its class, the
// application it belongs to and the interface it implements.
#pragma once

namespace kxwg {

extern const wchar_t* const kComponentClass;
extern const wchar_t* const kApplicationName;
extern const wchar_t* const kInterfaceName;

}  // namespace kxwg

// The fixed names of the component a web report container project deploys.
#include "definition/wg_names.h"

namespace kxwg {

const wchar_t* const kComponentClass = L"nv_remote_gridvale";
const wchar_t* const kApplicationName = L"remote_gridvale_appl";
const wchar_t* const kInterfaceName = L"Gridvale::HTMLGenerator120";

}  // namespace kxwg

// kxdevhost --com OP ...: an automation object driven through IDispatch by name, as a COM
// client (a script host) drives it.
//
//   --com create PROGID|{CLSID}   makes the object (in-process or local server); prints 0x%08x
//   --com call NAME ARG...        calls the method (or reads the parametrized property, as a
//                                 script host does): "0x%08x VALUE", then "ref N VALUE" for each
//                                 by-reference argument N (from 1) after the call
//   --com get NAME                reads the property: "0x%08x VALUE"
//   --com put NAME ARG            sets the property: "0x%08x"
// Values: i2:N i4:N i8:N ui1:N r8:X bool:true|false bstr:TEXT date:YYYY-MM-DDTHH:MM:SS
// bytes:HEX (a SAFEARRAY of bytes) and empty; "ref:" before one passes it by reference.
// Answers print in the same forms (ui2:, ui4:, r4:, dispatch, array for the other kinds);
// texts with \\, \t, \r and \n escaped. A failing call's VALUE is "-", and an exception's
// description follows as "exception TEXT".
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

void ComOperation(const std::vector<std::wstring>& args, size_t& next);
// Releases the object made by create.
void ComShutdown();

}  // namespace kxdevhost

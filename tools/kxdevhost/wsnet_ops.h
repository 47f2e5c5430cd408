// kxdevhost --wsnet: the WSDL proxy library kxwsdlproxy.dll (loaded beside kxdevhost once, kept
// for the run), one export a call.
//   --wsnet NAME ARG...   calls wsnet_NAME with its arguments (numbers; texts, "-" for null,
//                         a Linux path as Wine's) and prints its result R. A text getter is
//                         called first without a buffer for R, then with R + 1 zeroed units
//                         and a sentinel behind them: it prints "R TEXT" (TAB, CR and LF as
//                         \t, \r, \n), and " !overrun" after it when the unit after the text
//                         or the sentinel changed.
// The thirty exports and their arguments (G: the getter's buffer):
//   init FOLDER, init1 LOCATION FOLDER, uninit, NewAppDomain FOLDER, setWSDLLocation LOCATION,
//   getWSDLLocation G, setKXLName FOLDER, setPrefix PREFIX, getPrefix G, getManagedPrefix G,
//   setDllName PATH, getDllName G, getDllManagedName G, getLastError G,
//   GenerateCSCode NAME OVERWRITE, getSuggestedDllName G, GetProxyCount, GetProxyName INDEX G,
//   IsProxyOrStruct TYPE, GetProxyDefinition CLASS G, GetMethodCount CLASS,
//   GetMethodName INDEX G, GetParameterCount CLASS METHOD, GetParameterName INDEX G,
//   GetMethodDefinitionCount CLASS METHOD, GetMethodDefinition INDEX G,
//   GetMethodStructureDefinitionCount CLASS METHOD, GetMethodStructureDefinition INDEX G,
//   GetFieldCount CLASS, GetFieldName INDEX G.
// Settings: --hkcu KEY   the current user's registry is the key KEY below it from now on (made
//                        when missing), so that a check's proxy settings stay its own;
//           --crypt TEXT prints the text as kxcrypto stores it (encrypted, then hex).
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

void WsnetOperation(const std::vector<std::wstring>& args, size_t& next);
void WsnetOverrideUserKey(const std::wstring& key);
void WsnetPrintStoredForm(const std::wstring& text);

}  // namespace kxdevhost

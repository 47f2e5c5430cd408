// kxdevhost --cert: the certificate utility kxcertwrap.dll, one object per operation as the
// Sign and Security pages make one per action. Texts print as --gen's ("\\", "\t", "\r",
// "\n"; "null" for none).
//   --cert file PATH PW|- STORE   SelectFromFile (STORE 1: also into the personal store):
//                                 "R|ERROR", then on 0 "thumbprint=", "issuer=", "subject=",
//                                 "effectiveDate=", "expirationDate=", "purposes=" lines
//   --cert check THUMB            CheckCertificateInStore: "R|ERROR"
//   --cert install PATH PW|- NAME InstallKeyFileToContainer: "R|ERROR"
//   --cert container NAME         the machine key container's signature key: its modulus as
//                                 upper-case hex (most significant first) and a line
//                                 "exportable 0|1", or "none"
//   --cert list SET               GetPermissionSetList: "N|ERROR", then a line per name
//   --cert detail SET NAME        GetPermissionDetail: "R|TEXT"
//   --cert validate NAME TEXT     ValidatePermissionDetail: "R|TEXT|ERROR"
// Setting --clr DIR: the folder (Linux paths as Wine's) goes on the DLL path before the
// system's, so that a runtime library there (the tests' stand-in mscoree.dll, with
// KX_DLLOVERRIDES=mscoree=n) is the one loaded.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

void CertOperation(const std::vector<std::wstring>& args, size_t& next);
void CertRuntimeFolder(const std::wstring& folder);

}  // namespace kxdevhost

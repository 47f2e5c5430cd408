// kxdevhost --ocl: the application server's client over the scripted ORB (KX_OCLORB_SCRIPT
// holds the replies, KX_OCLORB_LOG receives the requests).
//
//   --ocl stub mgmt|repo|manager|session OP ARG...
//       one call of a stub narrowed from the reference of "iiop://localhost:2000" (the
//       session stub is made around that reference). The arguments follow the operation's
//       IDL order, one per in parameter, in the ORB's type names: string:TEXT (\s a blank),
//       long:N, ulong:N, boolean:0|1, object:NAME|nil, list:A|B (list: is empty),
//       props:N=V|N=V, octets:N:HEX; a struct argument is its fields in order. Prints
//       "result TYPE:VALUE" (no line for a void operation), then "out TYPE:VALUE" per out
//       argument, or "exception NAME CODE [MEMBER...]" when the call raises. Results:
//       string, long, boolean, object:1|nil, list:A|B, view:[A|B][C], props:N=V|N=V,
//       models:N=V|N=V, info:B|TEXT|TEXT|TEXT, octets:N:HEX.
//   --ocl client ...    the connection, management and repository clients (ocl_client_ops.h)
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Runs the operation at args[next]; `next` moves past its arguments.
void OclOperation(const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost

// kxdevhost's editable-session group: the property objects the last painter's session
// caches, reached through gvdesign.dll's PGV_ControlPropertyType, PGV_ReportPropertyType,
// PGV_SessionRelease and PGV_SessionReleaseAll exports. OBJECT is a control name, "#N"
// (the Nth top-level object from 1), "band:N" (the Nth band from the top, from 1) or
// "gridvale" (the report).
//
//   --edit-session get OBJECT      "obj K SYSTEMID": K numbers the distinct objects in the
//                                  order they were first seen (the host holds each one it
//                                  has seen, so that no object made afterwards takes the
//                                  address of one seen before)
//   --edit-session release OBJECT  "0" when the session dropped a cached object, "1" when it
//                                  held none
//   --edit-session release-all     an empty line
// Unknown objects print "! no object OBJECT"; without an open painter "no painter".
#include "session_ops.h"

#include <windows.h>

#include <map>
#include <string>

#include "gvdesign/gvdesign.h"
#include "host_ops.h"
#include "kxmetamodel.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

template <class Fn>
Fn Export(const char* name) {
  HMODULE painter = LoadBeside(L"gvdesign.dll");
  auto entry = painter ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(painter, name))) : nullptr;
  if (!entry) Fail(L"gvdesign.dll lacks an export");
  return entry;
}

// The objects seen, by address, with their numbers (each held).
std::map<IUnknown*, int> g_seen;

void OpGet(const std::wstring& object) {
  HWND canvas = PainterCanvas();
  if (!canvas) {
    HostLine(L"no painter");
    return;
  }
  IMT_TypeQuery* type = nullptr;
  const HRESULT result =
      _wcsicmp(object.c_str(), L"gridvale") == 0
          ? Export<PGV_ReportPropertyTypeFn>("PGV_ReportPropertyType")(canvas, &type)
          : Export<PGV_ControlPropertyTypeFn>("PGV_ControlPropertyType")(canvas, object.c_str(), &type);
  if (FAILED(result) || !type) {
    HostLine(result == E_INVALIDARG ? L"! no object " + object : L"! " + HexCode(static_cast<uint32_t>(result)));
    return;
  }
  IUnknown* identity = nullptr;
  type->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  int number = 0;
  auto seen = g_seen.find(identity);
  if (seen == g_seen.end()) {
    number = static_cast<int>(g_seen.size()) + 1;
    g_seen[identity] = number;  // the reference of the query is kept
  } else {
    number = seen->second;
    identity->Release();
  }
  int32_t system = 0;
  type->GetSystemTypeID(&system);
  type->Release();
  HostLine(L"obj " + std::to_wstring(number) + L" " + std::to_wstring(system));
}

void OpRelease(const std::wstring& object) {
  HWND canvas = PainterCanvas();
  if (!canvas) {
    HostLine(L"no painter");
    return;
  }
  const int32_t answer = Export<PGV_SessionReleaseFn>("PGV_SessionRelease")(canvas, object.c_str());
  if (answer == -1) HostLine(L"! no object " + object);
  else if (answer < 0) HostLine(L"no painter");
  else HostLine(std::to_wstring(answer));
}

void OpReleaseAll() {
  HWND canvas = PainterCanvas();
  if (!canvas) {
    HostLine(L"no painter");
    return;
  }
  if (Export<PGV_SessionReleaseAllFn>("PGV_SessionReleaseAll")(canvas) < 0) HostLine(L"no painter");
  else HostLine(L"");
}

}  // namespace

bool IsEditSessionOperation(const std::wstring& name) { return name == L"--edit-session"; }

void EditSessionOperation(const std::wstring&, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring operation = TakeArgument(args, next, L"get|release|release-all");
  if (operation == L"get") OpGet(TakeArgument(args, next, L"OBJECT"));
  else if (operation == L"release") OpRelease(TakeArgument(args, next, L"OBJECT"));
  else if (operation == L"release-all") OpReleaseAll();
  else Fail(L"--edit-session takes get OBJECT, release OBJECT or release-all");
}

}  // namespace kxdevhost

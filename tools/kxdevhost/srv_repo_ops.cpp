// kxdevhost's --srv repo group: the support library's repository-service exports, one
// export an operation, its answer on one line:
//   create HOST PORT USER PASS | kind HOST PORT USER PASS   the export's number
//   destroy                                                  0
//   packages | modules | components PKG | interfaces MODULE | ifaces PKG COMP |
//   property PKG COMP NAME                                   the text, or null
// An argument "-" stands for a missing text.
#include <windows.h>

#include <kxcommon/kc_pool.h>
#include <kxsrvsupport/kxsrvsupport.h>

#include "srv_ops.h"

namespace kxdevhost {

namespace {

// An argument, null for "-".
struct Text {
  std::wstring text;
  const wchar_t* get() const { return text == L"-" ? nullptr : text.c_str(); }
};

void SrvRepo(SrvCommand& cmd) {
  const std::wstring op = cmd.Take(L"create|destroy|packages|components|modules|interfaces|ifaces|property|kind");
  auto text = [&](const wchar_t* what) { return Text{cmd.Take(what)}; };
  if (op == L"create" || op == L"kind") {
    const Text host = text(L"HOST");
    const int32_t port = static_cast<int32_t>(cmd.TakeNumber(L"PORT"));
    const Text user = text(L"USER"), password = text(L"PASS");
    const int answer = op == L"create" ? kxhbx_CreateRepositoryService(host.get(), port, user.get(), password.get())
                                       : kxhbx_CheckServerType(host.get(), port, user.get(), password.get());
    SrvLine(std::to_wstring(answer));
  } else if (op == L"destroy") {
    SrvLine(std::to_wstring(kxhbx_DestroyRepositoryService()));
  } else if (op == L"packages") {
    SrvLine(SrvText(kxhbx_GetRepositoryPackages()));
  } else if (op == L"modules") {
    SrvLine(SrvText(kxhbx_GetRepositoryModules()));
  } else if (op == L"components") {
    const Text package = text(L"PACKAGE");
    SrvLine(SrvText(kxhbx_GetPackageComponents(package.get())));
  } else if (op == L"interfaces") {
    const Text module = text(L"MODULE");
    SrvLine(SrvText(kxhbx_GetModuleInterfaces(module.get())));
  } else if (op == L"ifaces") {
    const Text package = text(L"PACKAGE"), component = text(L"COMPONENT");
    SrvLine(SrvText(kxhbx_GetInterfacesForComponent(package.get(), component.get())));
  } else if (op == L"property") {
    const Text package = text(L"PACKAGE"), component = text(L"COMPONENT"), name = text(L"NAME");
    wchar_t* value = kxhbx_GetComponentProperty(package.get(), component.get(), name.get());
    SrvLine(SrvText(value));
    KcDelete(value);
  } else {
    SrvFail(L"srv repo: unknown operation " + op);
  }
}

const bool kRegistered = RegisterSrvGroup(L"repo", SrvRepo);

}  // namespace

}  // namespace kxdevhost

// kxdevhost's --ocl client operations.
#include "ocl_client_ops.h"

#include <windows.h>

#include <kxcommon/kc_pool.h>
#include <kxoclclient/ocelin_clients.h>
#include <kxruntime/rt_generator.h>

#include <memory>

#include "host_ops.h"

namespace kxdevhost {

namespace {

std::unique_ptr<OcelinManagementClient> g_management;
std::unique_ptr<OcelinRepositoryClient> g_repository;

// A text as the output shows it: U+000C as \f, CR, LF, tab and backslash escaped, null for none.
std::wstring Shown(const wchar_t* text) { return ShownText(text, true); }

// "ANSWER TEXT" of an operation that hands out a string object (released here).
std::wstring AnswerAndString(int answer, KXIString* text) {
  const wchar_t* value = nullptr;
  if (text) text->GetText(&value);
  std::wstring line = std::to_wstring(answer) + L" " + Shown(text ? (value ? value : L"") : nullptr);
  if (text) text->Release();
  return line;
}

// An argument, null for "-".
struct Arg {
  std::wstring text;
  bool given;
  const wchar_t* get() const { return given ? text.c_str() : nullptr; }
};

Arg TakeText(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what) {
  std::wstring text = TakeArgument(args, next, what);
  return {text, text != L"-"};
}

// A list A|B|... ("-": an empty list).
void FillList(KXGStringList& list, const std::wstring& text) {
  if (text == L"-") return;
  for (const std::wstring& item : SplitText(text, L'|')) list.Add(item.c_str());
}

OcelinManagementClient& Management() {
  if (!g_management) Fail(L"ocl client: the operation needs a mgmt client");
  return *g_management;
}

OcelinRepositoryClient& Repository() {
  if (!g_repository) Fail(L"ocl client: the operation needs a repo client");
  return *g_repository;
}

}  // namespace

void OclClientOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring op = TakeArgument(args, next, L"OPERATION");
  auto text = [&](const wchar_t* what) { return TakeText(args, next, what); };
  if (op == L"mgmt" || op == L"repo") {
    const Arg host = text(L"HOST");
    const uint32_t port = static_cast<uint32_t>(TakeNumber(args, next, L"PORT"));
    const Arg user = text(L"USER");
    const Arg password = text(L"PASS");
    g_management.reset();
    g_repository.reset();
    if (op == L"mgmt") {
      g_management = std::make_unique<OcelinManagementClient>(host.get(), port, user.get(), password.get());
    } else {
      g_repository = std::make_unique<OcelinRepositoryClient>(host.get(), port, user.get(), password.get());
    }
    HostLine(L"1");
    return;
  }
  if (op == L"connect") {
    HostLine(std::to_wstring(g_management ? g_management->Connect() : Repository().Connect()));
  } else if (op == L"error") {
    HostLine(Shown(g_management ? g_management->GetErrorText() : Repository().GetErrorText()));
  } else if (op == L"initialized") {
    HostLine(std::to_wstring(g_management ? g_management->IsInitialized() : Repository().IsInitialized()));
  } else if (op == L"kind") {
    HostLine(std::to_wstring(Management().GetServerKind()));
  } else if (op == L"server" || op == L"version") {
    KXIString* value = nullptr;
    const int answer = op == L"server" ? Management().GetServer(&value) : Management().GetServerVersion(&value);
    HostLine(AnswerAndString(answer, value));
  } else if (op == L"pending") {
    HostLine(std::to_wstring(Management().HasPendingDeploy()));
  } else if (op == L"refresh") {
    const Arg kind = text(L"KIND"), name = text(L"NAME");
    HostLine(std::to_wstring(Management().Refresh(kind.get(), name.get())));
  } else if (op == L"packages") {
    HostLine(Shown(Repository().GetPackagesText()));
  } else if (op == L"modules") {
    HostLine(Shown(Repository().GetModulesText()));
  } else if (op == L"components") {
    const Arg package = text(L"PACKAGE");
    HostLine(Shown(Repository().GetComponentsText(package.get())));
  } else if (op == L"interfaces") {
    const Arg module = text(L"MODULE");
    HostLine(Shown(Repository().GetInterfacesText(module.get())));
  } else if (op == L"cinterfaces") {
    const Arg package = text(L"PACKAGE"), component = text(L"COMPONENT");
    HostLine(Shown(Repository().GetComponentInterfacesText(package.get(), component.get())));
  } else if (op == L"load") {
    const Arg kind = text(L"KIND"), name = text(L"NAME");
    HostLine(std::to_wstring(Repository().LoadProperties(kind.get(), name.get())));
  } else if (op == L"prop") {
    const int index = static_cast<int>(TakeNumber(args, next, L"INDEX"));
    HostLine(Shown(Repository().GetPropertyText(index)));
  } else if (op == L"cprop") {
    const Arg package = text(L"PACKAGE"), component = text(L"COMPONENT"), property = text(L"PROPERTY");
    wchar_t* value = nullptr;
    const int answer = Repository().GetComponentProperty(package.get(), component.get(), property.get(), &value);
    HostLine(std::to_wstring(answer) + L" " + Shown(value));
    KcDelete(value);
  } else if (op == L"define") {
    const Arg kind = text(L"KIND"), name = text(L"NAME");
    KXGStringList properties;
    FillList(properties, TakeArgument(args, next, L"PROPERTIES"));
    HostLine(std::to_wstring(Repository().Define(kind.get(), name.get(), &properties)));
  } else if (op == L"remove") {
    const Arg kind = text(L"KIND"), name = text(L"NAME");
    HostLine(std::to_wstring(Repository().Remove(kind.get(), name.get())));
  } else if (op == L"idl") {
    const Arg name = text(L"NAME"), idl = text(L"IDL");
    HostLine(std::to_wstring(Repository().DefineIDL(name.get(), idl.get())));
  } else if (op == L"module") {
    const Arg name = text(L"MODULE"), prefix = text(L"PREFIX");
    HostLine(std::to_wstring(Repository().DefineModule(name.get(), prefix.get())));
  } else if (op == L"hasidl") {
    const Arg name = text(L"NAME");
    HostLine(std::to_wstring(Repository().HasIDL(name.get())));
  } else if (op == L"getidl") {
    const Arg name = text(L"NAME");
    KXIString* idl = nullptr;
    const int answer = Repository().GetIDL(name.get(), &idl);
    HostLine(AnswerAndString(answer, idl));
  } else if (op == L"putfile") {
    const Arg name = text(L"NAME");
    const std::wstring path = WinePathOf(TakeArgument(args, next, L"PATH"));
    HostLine(std::to_wstring(Repository().PutFile(name.get(), path.c_str())));
  } else if (op == L"puttext") {
    const Arg name = text(L"NAME"), value = text(L"TEXT");
    KXIString* object = nullptr;
    CreateKXIString(value.get(), &object);
    HostLine(std::to_wstring(Repository().PutText(name.get(), value.given ? object : nullptr)));
    if (object) object->Release();
  } else if (op == L"getdata") {
    const Arg name = text(L"NAME");
    KXIString* data = nullptr;
    const int answer = Repository().GetData(&data, name.get());
    HostLine(AnswerAndString(answer, data));
  } else if (op == L"fetch") {
    const std::wstring kind = TakeArgument(args, next, L"Component|Package|Module|Interface");
    const Arg name = text(L"NAME");
    KXGStringList options, output;
    FillList(options, TakeArgument(args, next, L"OPTIONS"));
    int answer = 0;
    if (kind == L"Component") {
      answer = Repository().FetchComponentFiles(name.get(), options, &output);
    } else if (kind == L"Package") {
      answer = Repository().FetchPackageFiles(name.get(), options, &output);
    } else if (kind == L"Module") {
      answer = Repository().FetchModuleFiles(name.get(), options, &output);
    } else if (kind == L"Interface") {
      answer = Repository().FetchInterfaceFiles(name.get(), options, &output);
    } else {
      Fail(L"ocl client fetch: unknown kind " + kind);
    }
    std::wstring line = std::to_wstring(answer);
    for (int i = 0; i < output.itemCount; ++i) line += (i ? L"|" : L" ") + Shown(output.GetAt(i));
    HostLine(line);
  } else {
    Fail(L"ocl client: unknown operation " + op);
  }
}

void OclClientClose() {
  g_management.reset();
  g_repository.reset();
}

}  // namespace kxdevhost

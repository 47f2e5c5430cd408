// --srv oc: the server profile store of kxsrvsupport, one store and one current profile for
// the run; --srv context: a service context made and filled by the library.
//
//   names                 every stored name, a line each, then the code
//   create|open NAME      a new (not loaded) or the stored profile becomes the current one; the code
//   delete NAME           the store's DeleteProfile; the code
//   get [KIND] NAME       the current profile's property: "CODE[ TEXT]"
//   set NAME VALUE|-      SetProperty ("-": a null value); unset NAME: RemoveProperty; the code
//   props                 the current profile's properties, "NAME=VALUE" in list order
//   save R | load         Save(R) | Load(); the code
//   mru | setmru NAME     "CODE[ TEXT]" | the code
//   dialog                the profiles dialog (its boxes and the IDE's publish lines show); the code
//   add | edit NAME       the edit dialog adding | editing: the code, then the saved profile's
//                         name when there is one (it becomes the current profile)
//   test NAME             the stored profile's connection test: "CODE MESSAGE"
//   context               kxhbx_CreateContext, kxhbx_InitContext: the code, then "has oc" and
//                         "has db" for the stores the context holds
#include <windows.h>

#include <kxcommon/kc_objlist.h>
#include <kxcommon/kc_string.h>
#include <kxsrvsupport/kxsrvsupport.h>

#include <string>

#include "kxdbprofiles.h"
#include "srv_ops.h"

namespace kxdevhost {
namespace {

IOclProfileManager* g_manager = nullptr;
SrvProfile g_profile(L"oc");

IOclProfileManager* Manager() {
  if (!g_manager) {
    const HRESULT made = CreateOcelinProfileManager(IID_IOclProfileManager, reinterpret_cast<void**>(&g_manager));
    if (FAILED(made) || !g_manager) SrvFail(L"the server profile store cannot be made: " + SrvCode(made));
  }
  return g_manager;
}

void Names() {
  IKcEnumUnknown* names = nullptr;
  const HRESULT code = Manager()->GetProfileNames(&names);
  if (names) {
    IUnknown* item = nullptr;
    while (names->Next(1, &item, nullptr) == S_OK && item) {
      SrvLine(SrvText(SrvTextOf(static_cast<IKcString*>(item))));
      SrvDrop(item);
    }
    names->Release();
  }
  SrvLine(SrvCode(code));
}

// The edit dialog adding (no name) or editing a profile.
void EditDialog(const wchar_t* name) {
  IKX_Profile* profile = nullptr;
  const HRESULT code = KxsOclProfileDialog(Manager(), nullptr, name, &profile);
  SrvLine(SrvCode(code));
  if (profile) {
    IKcString* saved = nullptr;
    profile->GetName(&saved);
    SrvLine(SrvText(SrvTextOf(saved)));
    SrvDrop(saved);
    g_profile.Use(profile);
  }
}

void SrvOc(SrvCommand& cmd) {
  const std::wstring operation = cmd.Take(L"OPERATION");
  if (g_profile.Operation(operation, cmd, Manager)) return;
  if (operation == L"names") {
    Names();
  } else if (operation == L"save") {
    SrvLine(SrvCode(g_profile.Current()->Save(static_cast<int>(cmd.TakeNumber(L"R")))));
  } else if (operation == L"setmru") {
    SrvLine(SrvCode(Manager()->SetMRUProfile(cmd.Take(L"NAME").c_str())));
  } else if (operation == L"dialog") {
    IOclProfileDialog* dialog = nullptr;
    HRESULT code = Manager()->QueryInterface(IID_IOclProfileDialog, reinterpret_cast<void**>(&dialog));
    if (SUCCEEDED(code) && dialog) {
      code = dialog->ShowDialog(nullptr);
      dialog->Release();
    }
    SrvLine(SrvCode(code));
  } else if (operation == L"add") {
    EditDialog(nullptr);
  } else if (operation == L"edit") {
    const std::wstring name = cmd.Take(L"NAME");
    EditDialog(name.c_str());
  } else if (operation == L"test") {
    const std::wstring name = cmd.Take(L"NAME");
    IKX_Profile* profile = nullptr;
    HRESULT code = Manager()->OpenProfile(name.c_str(), &profile);
    wchar_t message[256] = {};
    if (SUCCEEDED(code)) code = KxsOclTestConnection(profile, message);
    SrvDrop(profile);
    SrvCodeLine(code, message);
  } else {
    SrvFail(L"unknown --srv oc operation " + operation);
  }
}

void SrvContext(SrvCommand&) {
  IKcServiceContext* context = nullptr;
  HRESULT code = kxhbx_CreateContext(&context);
  if (SUCCEEDED(code) && context) code = kxhbx_InitContext(context);
  SrvLine(SrvCode(code));
  if (!context) return;
  IUnknown* store = nullptr;
  if (SUCCEEDED(context->QueryService(IID_IOclProfileManager, reinterpret_cast<void**>(&store))) && store)
    SrvLine(L"has oc");
  SrvDrop(store);
  if (SUCCEEDED(context->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&store))) && store)
    SrvLine(L"has db");
  SrvDrop(store);
  context->Release();
}

const bool kOcRegistered = RegisterSrvGroup(L"oc", SrvOc);
const bool kContextRegistered = RegisterSrvGroup(L"context", SrvContext);

}  // namespace
}  // namespace kxdevhost

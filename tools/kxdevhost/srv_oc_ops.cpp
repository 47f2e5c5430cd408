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
IKX_Profile* g_profile = nullptr;

const wchar_t* TextOf(IKcString* text) {
  const wchar_t* value = nullptr;
  return text && SUCCEEDED(text->GetText(&value)) ? value : nullptr;
}

template <class T>
void Drop(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

IOclProfileManager* Manager() {
  if (!g_manager) {
    const HRESULT made = CreateOcelinProfileManager(IID_IOclProfileManager, reinterpret_cast<void**>(&g_manager));
    if (FAILED(made) || !g_manager) SrvFail(L"the server profile store cannot be made: " + SrvCode(made));
  }
  return g_manager;
}

IKX_Profile* Current() {
  if (!g_profile) SrvFail(L"--srv oc: no current profile (create or open one first)");
  return g_profile;
}

void Use(IKX_Profile* profile) {
  Drop(g_profile);
  g_profile = profile;
}

// "CODE[ TEXT]" of a string result.
void TextResult(HRESULT code, IKcString* text) {
  SrvCodeLine(code, text ? TextOf(text) : nullptr);
  Drop(text);
}

void Names() {
  IKcEnumUnknown* names = nullptr;
  const HRESULT code = Manager()->GetProfileNames(&names);
  if (names) {
    IUnknown* item = nullptr;
    while (names->Next(1, &item, nullptr) == S_OK && item) {
      SrvLine(SrvText(TextOf(static_cast<IKcString*>(item))));
      Drop(item);
    }
    names->Release();
  }
  SrvLine(SrvCode(code));
}

void Props() {
  IKcObjectList* pairs = nullptr;
  const HRESULT code = KxsProfileProperties(Current(), &pairs);
  if (FAILED(code) || !pairs) SrvFail(L"--srv oc props: " + SrvCode(code));
  IKcEnumUnknown* items = nullptr;
  pairs->GetEnumerator(&items);
  if (items) {
    IUnknown* name = nullptr;
    IUnknown* value = nullptr;
    while (items->Next(1, &name, nullptr) == S_OK && items->Next(1, &value, nullptr) == S_OK) {
      SrvLine(SrvText(TextOf(static_cast<IKcString*>(name))) + L"=" + SrvText(TextOf(static_cast<IKcString*>(value))));
      Drop(name);
      Drop(value);
    }
    Drop(name);
    items->Release();
  }
  pairs->Release();
}

// The edit dialog adding (no name) or editing a profile.
void EditDialog(const wchar_t* name) {
  IKX_Profile* profile = nullptr;
  const HRESULT code = KxsOclProfileDialog(Manager(), nullptr, name, &profile);
  SrvLine(SrvCode(code));
  if (profile) {
    IKcString* saved = nullptr;
    profile->GetName(&saved);
    SrvLine(SrvText(TextOf(saved)));
    Drop(saved);
    Use(profile);
  }
}

void SrvOc(SrvCommand& cmd) {
  const std::wstring operation = cmd.Take(L"OPERATION");
  if (operation == L"names") {
    Names();
  } else if (operation == L"create" || operation == L"open") {
    const std::wstring name = cmd.Take(L"NAME");
    IKX_Profile* profile = nullptr;
    const HRESULT code = operation == L"create" ? Manager()->CreateProfile(name.c_str(), &profile)
                                                : Manager()->OpenProfile(name.c_str(), &profile);
    if (profile) Use(profile);
    SrvLine(SrvCode(code));
  } else if (operation == L"delete") {
    SrvLine(SrvCode(Manager()->DeleteProfile(cmd.Take(L"NAME").c_str())));
  } else if (operation == L"get") {
    std::wstring name = cmd.Take(L"NAME");
    int kind = 0;
    if (cmd.More()) {
      kind = static_cast<int>(wcstol(name.c_str(), nullptr, 0));
      name = cmd.Take(L"NAME");
    }
    IKcString* value = nullptr;
    const HRESULT code = Current()->GetProperty(kind, name.c_str(), &value);
    TextResult(code, value);
  } else if (operation == L"set") {
    const std::wstring name = cmd.Take(L"NAME");
    const std::wstring value = cmd.Take(L"VALUE");
    SrvLine(SrvCode(Current()->SetProperty(name.c_str(), value == L"-" ? nullptr : value.c_str())));
  } else if (operation == L"unset") {
    SrvLine(SrvCode(Current()->RemoveProperty(cmd.Take(L"NAME").c_str())));
  } else if (operation == L"props") {
    Props();
  } else if (operation == L"save") {
    SrvLine(SrvCode(Current()->Save(static_cast<int>(cmd.TakeNumber(L"R")))));
  } else if (operation == L"load") {
    SrvLine(SrvCode(Current()->Load()));
  } else if (operation == L"mru") {
    IKcString* name = nullptr;
    const HRESULT code = Manager()->GetMRUProfile(&name);
    TextResult(code, name);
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
    Drop(profile);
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
  Drop(store);
  if (SUCCEEDED(context->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&store))) && store)
    SrvLine(L"has db");
  Drop(store);
  context->Release();
}

const bool kOcRegistered = RegisterSrvGroup(L"oc", SrvOc);
const bool kContextRegistered = RegisterSrvGroup(L"context", SrvContext);

}  // namespace
}  // namespace kxdevhost

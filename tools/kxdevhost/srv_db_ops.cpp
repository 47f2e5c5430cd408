// --srv db: the database profile store the IDE context holds (kxsrvsupport's, registered by
// kxhbx_InitContext), one current profile for the run, and the database tools' profile
// dialogs over it.
//
//   names                 every name (stored, then shared), a line each, then the code
//   filenames FILE        the names a profile file lists, as names
//   vendors               the DBMS interfaces, as names
//   create|open NAME      a new (not loaded) or the stored profile becomes the current one; the code
//   delete NAME           the store's DeleteProfile; the code
//   get [KIND] NAME       the current profile's property (kind 2: the alias look-up): "CODE[ TEXT]"
//   set NAME VALUE|-      SetProperty ("-": a null value); unset NAME: RemoveProperty; the code
//   props                 the current profile's properties, "NAME=VALUE", newest first
//   save R | load         Save(R) | Load(); the code
//   mru | setmru NAME     "CODE[ TEXT]" | the code
//   setting NAME [VALUE]  GetSetting: "CODE[ TEXT]" | SetSetting: the code
//   export|import NAME FILE R P   ExportProfile | ImportProfile (replace R, prefix P); the code
//   plain 0|1             SetPlainTransfer; the code
//   dialog [NAME]         the set-up dialog (PDX_ProfileSetup, connecting): 1 when it connected, else 0
//   add [DBMS]            the profile editor on a new profile of the DBMS (ODBC): its answer
//   edit NAME             the profile editor on the stored profile: its answer
//   test NAME             a sign-on with the profile: the sign-on's code (0 connected), the
//                         connection ended again
#include <windows.h>

#include <kxcommon/kc_db.h>
#include <kxcommon/kc_objlist.h>
#include <kxcommon/kc_string.h>
#include <kxsrvsupport/kxsrvsupport.h>

#include <string>

#include "host_ops.h"
#include "kxdbprofiles.h"
#include "kxdbtools/kxdbtools.h"
#include "kxsystem.h"
#include "srv_ops.h"

namespace kxdevhost {
namespace {

IDBProfileManager* g_store = nullptr;
SrvProfile g_profile(L"db");

SyIdeContext* Ide() {
  SyIdeContext* ide = SyGetIdeContext();
  if (!ide) SrvFail(L"--srv db: no IDE context");
  return ide;
}

IDBProfileManager* Store() {
  if (!g_store) {
    SyIdeContext* ide = Ide();
    const HRESULT found = ide->services
                              ? ide->services->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&g_store))
                              : E_NOINTERFACE;
    if (FAILED(found) || !g_store) SrvFail(L"the IDE context holds no database profile store: " + SrvCode(found));
  }
  return g_store;
}

// The items of a name list, a line each, then the code.
void List(HRESULT code, IKcEnumUnknown* items) {
  if (items) {
    IUnknown* item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK && item) {
      IKcString* text = nullptr;
      item->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&text));
      SrvLine(SrvText(SrvTextOf(text)));
      SrvDrop(text);
      SrvDrop(item);
    }
    items->Release();
  }
  SrvLine(SrvCode(code));
}

// A function of kxdbtools.dll beside this program.
template <class Fn>
Fn Dbtools(const char* name) {
  HMODULE tools = LoadBeside(L"kxdbtools.dll");
  FARPROC function = tools ? GetProcAddress(tools, name) : nullptr;
  if (!function) SrvFail(L"kxdbtools.dll has no " + std::wstring(name, name + strlen(name)));
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(function));
}

void SrvDb(SrvCommand& cmd) {
  const std::wstring operation = cmd.Take(L"OPERATION");
  if (g_profile.Operation(operation, cmd, Store)) return;
  if (operation == L"names") {
    IKcEnumUnknown* names = nullptr;
    const HRESULT code = Store()->GetProfileNames(&names);
    List(code, names);
  } else if (operation == L"filenames") {
    const std::wstring file = cmd.TakePath(L"FILE");
    IKcEnumUnknown* names = nullptr;
    const HRESULT code = Store()->GetProfileNamesFromFile(file.c_str(), &names);
    List(code, names);
  } else if (operation == L"vendors") {
    IKcEnumUnknown* vendors = nullptr;
    const HRESULT code = Store()->GetVendors(&vendors);
    List(code, vendors);
  } else if (operation == L"save") {
    SrvLine(SrvCode(Store()->SaveProfile(g_profile.Current(), static_cast<int32_t>(cmd.TakeNumber(L"R")))));
  } else if (operation == L"setmru") {
    IKcString* name = nullptr;
    KcStringCreate(cmd.Take(L"NAME").c_str(), &name);
    SrvLine(SrvCode(Store()->SetMRUProfile(name)));
    SrvDrop(name);
  } else if (operation == L"setting") {
    const std::wstring name = cmd.Take(L"NAME");
    if (cmd.More()) {
      SrvLine(SrvCode(Store()->SetSetting(name.c_str(), cmd.Take(L"VALUE").c_str())));
    } else {
      IKcString* value = nullptr;
      const HRESULT code = Store()->GetSetting(name.c_str(), &value);
      SrvTextResult(code, value);
    }
  } else if (operation == L"export" || operation == L"import") {
    const std::wstring name = cmd.Take(L"NAME");
    const std::wstring file = cmd.TakePath(L"FILE");
    const auto replace = static_cast<int32_t>(cmd.TakeNumber(L"R"));
    const auto prefix = static_cast<int32_t>(cmd.TakeNumber(L"P"));
    SrvLine(SrvCode(operation == L"export" ? Store()->ExportProfile(name.c_str(), file.c_str(), replace, prefix)
                                           : Store()->ImportProfile(name.c_str(), file.c_str(), replace, prefix)));
  } else if (operation == L"plain") {
    SrvLine(SrvCode(Store()->SetPlainTransfer(static_cast<int32_t>(cmd.TakeNumber(L"FLAG")))));
  } else if (operation == L"dialog") {
    const std::wstring name = cmd.More() ? cmd.Take(L"NAME") : std::wstring();
    auto setup = Dbtools<decltype(&PDX_ProfileSetup)>("PDX_ProfileSetup");
    KcDbTransaction* t = setup(Ide(), L"Database Profiles", nullptr, name.empty() ? nullptr : name.c_str(), 1);
    SrvLine(t ? L"1" : L"0");
  } else if (operation == L"add" || operation == L"edit") {
    const bool add = operation == L"add";
    const std::wstring argument = add ? (cmd.More() ? cmd.Take(L"DBMS") : std::wstring(L"ODBC")) : cmd.Take(L"NAME");
    auto edit = Dbtools<decltype(&PDX_EditProfile)>("PDX_EditProfile");
    const int32_t answer = add ? edit(Ide(), L"", argument.c_str(), nullptr, nullptr, 1, 1)
                               : edit(Ide(), argument.c_str(), nullptr, nullptr, nullptr, 0, 1);
    SrvLine(std::to_wstring(answer));
  } else if (operation == L"test") {
    const std::wstring name = cmd.Take(L"NAME");
    auto signon = Dbtools<decltype(&PDX_ProfileSignon)>("PDX_ProfileSignon");
    int32_t code = -1;
    KcDbTransaction* t = signon(Ide(), nullptr, L"Database", nullptr, name.c_str(), &code, 0, 0, 0);
    SrvLine(std::to_wstring(code));
    if (t) {
      KcDbDisconnect(t, 0);
      KcDbTransFree(t);
    }
  } else {
    SrvFail(L"unknown --srv db operation " + operation);
  }
}

const bool kRegistered = RegisterSrvGroup(L"db", SrvDb);

}  // namespace
}  // namespace kxdevhost

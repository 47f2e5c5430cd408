// The run-time's automation object "Korvexstudio.Application" (kxrtauto.dll): the object
// itself, the two files it writes and the call log and script that tests steer it by.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace rtauto {

// {5B0C8E31-6A8D-4C41-9E27-3D7F1A2B4C60}
inline constexpr CLSID CLSID_Application = {
    0x5B0C8E31, 0x6A8D, 0x4C41, {0x9E, 0x27, 0x3D, 0x7F, 0x1A, 0x2B, 0x4C, 0x60}};
inline constexpr const wchar_t* kProgId = L"Korvexstudio.Application";

// The IUnknown part of an object with one interface: it answers IUnknown and Interface
// (whose IID is iid), starts with one reference and deletes itself as Self at the last.
template <class Interface, const IID& iid, class Self>
class SingleInterface : public Interface {
 public:
  HRESULT __stdcall QueryInterface(REFIID wanted, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(wanted, IID_IUnknown) || IsEqualIID(wanted, iid)) {
      *object = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG __stdcall AddRef() override { return InterlockedIncrement(&references_); }
  ULONG __stdcall Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete static_cast<Self*>(this);
    return left;
  }

 private:
  LONG references_ = 1;
};

HMODULE Module();
void ObjectCreated();
void ObjectDeleted();
LONG ObjectCount();
// The full path of kxrtauto.dll, the in-process server of the servers it describes.
std::wstring ModulePath();

// A new automation object with one reference.
IDispatch* CreateApplication();

// What the server's registry script says of it.
struct ServerInfo {
  std::wstring clsid;  // registry form, braces included
  std::wstring className;
  std::wstring progId;
  unsigned major = 1;
  unsigned minor = 0;
  std::wstring description;
  std::wstring libraryList;
  bool machineCode = false;
};

// The answers of the two methods.
enum Code {
  kOk = 0,
  kNoMemory = -1,
  kNoFileName = -2,
  kCannotOpen = -3,       // the registry script; for the type library: cannot create it
  kWriteError = -4,       // the registry script; for the type library: its name
  kBadProgId = -5,        // the registry script: a program ID that is no key name
  kBadClsid = -6,         // the registry script: a GUID that does not parse
  kLcid = -5,             // the type library's locale
  kTypeLibGuidText = -6,  // the type library's GUID does not parse
  kTypeLibGuid = -7,
  kDescription = -8,
  kVersion = -9,
  kHelpContext = -10,
  kHelpFile = -11,
  kClassNotFound = -14,
  kClassGuidText = -18,
  kStdole = -30,
  kUnknownInfo = -31,
  kDispatchInfo = -32,
  kRegistryAppend = -36
};

// Writes the REGEDIT4 script of the server into `file` (replacing it).
int WriteRegistryScript(const ServerInfo& server, const std::wstring& file);

struct TypeLibInfo {
  ServerInfo server;
  LCID lcid = 0;
  unsigned long helpContext = 0;
  std::wstring helpFile;
  std::wstring typeLibGuid;
  std::wstring typeLibFile;
  std::wstring registryFile;  // the script the type library's keys are appended to, or empty
};

// Writes the type library of the server's coclass and appends its keys to the registry
// script. The class must be the run-time's own object or an entry of one of the libraries
// of the list (";" between them).
int WriteTypeLibrary(const TypeLibInfo& info);
// Appends the type library's keys to the registry script (nothing without a script name):
// kOk or kRegistryAppend.
int AppendTypeLibKeys(const TypeLibInfo& info, const std::wstring& clsid, const std::wstring& typeLibGuid,
                      const std::wstring& typeLibPath);

// Nonzero when one of the libraries of the list holds the class.
bool LibraryListHoldsClass(const std::wstring& libraryList, const std::wstring& className);

// One line to the file KX_RTAUTO_LOG names, when it names one.
void LogLine(const std::wstring& line);
// The code `rc.METHOD=N` of the file KX_RTAUTO_SCRIPT names gives for the method.
bool ScriptedCode(const std::wstring& method, int* code);
// A value as the log writes it: "bstr:TEXT" (\\, \r, \n, \t escaped), "ui2:1", "bool:1", ...
std::wstring DescribeVariant(const VARIANT& value);

}  // namespace rtauto

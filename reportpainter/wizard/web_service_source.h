// The web-service and assembly data source: the binding of the WSDL proxy library, the
// parsing of a proxy method's definition into its input-parameter list, and the type
// checks of parameter lists that the wizard and the "Web Services Update" sheet share.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "kxcommon/kc_pool.h"

// The WSDL proxy library bound by name: "kxwsdlproxy.dll", or "gvwsdlproxy126.dll" for the
// host variant of mode bit 0x08. The library is loaded by its full path from gvdesign's
// folder (KX_WSDLPROXY_DIR names another folder). A library that is missing or lacks a
// function makes every call of that function fail (-1) with the reason as the last error.
class PgvWsdlProxyBinding {
 public:
  PgvWsdlProxyBinding(KCPOOL pool, KCSUBPOOL sub, bool olderLibrary);
  ~PgvWsdlProxyBinding();
  PgvWsdlProxyBinding(const PgvWsdlProxyBinding&) = delete;
  PgvWsdlProxyBinding& operator=(const PgvWsdlProxyBinding&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  // The last error text (empty when none).
  const std::wstring& LastError() const { return lastError_; }

  // 0 on success, nonzero on failure (the last error refreshed).
  int Init(const wchar_t* directory);
  int Uninit();
  int SetWsdlLocation(const wchar_t* wsdl);
  int GenerateCode(const wchar_t* assembly, int flag);
  // A count or -1.
  int SetDllName(const wchar_t* assembly);
  int ProxyCount();
  int IsProxyOrStruct(const wchar_t* className);
  int MethodCount(const wchar_t* className);
  int MethodDefinitionCount(const wchar_t* className, const wchar_t* method);
  int ParameterCount(const wchar_t* className, const wchar_t* method);
  // The texts: true with the text, false when the library gave none (a negative length).
  bool DllManagedName(std::wstring& text);
  bool ProxyName(int index, std::wstring& text);
  bool MethodName(int index, std::wstring& text);
  bool MethodDefinition(int index, std::wstring& text);
  bool ParameterName(int index, std::wstring& text);
  bool WsdlLocation(std::wstring& text);

 private:
  using TextFn = int(__cdecl*)(wchar_t*);
  using IndexTextFn = int(__cdecl*)(int, wchar_t*);
  void* Function(int slot);
  int Failed(int result);
  void RefreshError();
  bool Text(TextFn fn, std::wstring& text);
  bool IndexText(int slot, int index, std::wstring& text);

  KCPOOL pool_;
  KCSUBPOOL sub_;
  HMODULE module_ = nullptr;
  std::wstring libraryName_;
  std::wstring lastError_;
  void* functions_[19] = {};
};

// The names the binding looks up, in its slot order.
extern const char* const kPgvWsdlProxyFunctions[19];

// 1 when every item of the list ("TYPE:NAME" items separated by ",") but the one at
// `skip` (from 0) names a type of the managed type table that can be a retrieval argument;
// 0 for an unknown type, a type that cannot be an argument, a list without any ":", or a
// "," not followed by another item with ":". Types are compared on at most 127 characters.
int pgvCheckInputParameterTypes(const wchar_t* list, int skip);
// 1 when every item of the list ("TYPE NAME" items separated by ",") names a type of the
// table (the text before its first blank, at most 127 characters); 0 for an unknown type
// or an item without a blank.
int pgvCheckParameterTypesKnown(const wchar_t* list);
// The first definition of the method (index from 0) whose text after its first 14
// characters (the length of "<method name='") begins with the method name: a pool copy, or
// null for no definition or none that matches.
wchar_t* pgvFindMethodDefinition(PgvWsdlProxyBinding* binding, KCPOOL pool, KCSUBPOOL sub, const wchar_t* service,
                                 const wchar_t* method);
// The input-parameter list of a method definition: "TYPE:NAME" for each parameter whose
// direction is in or in and out (or unstated), separated by ","; a pool copy (the empty
// text for a null definition).
wchar_t* pgvInputParameterList(KCPOOL pool, KCSUBPOOL sub, const wchar_t* definition);
// The same as a standard string (at most 4999 characters).
std::wstring pgvInputParameterListText(const wchar_t* definition);

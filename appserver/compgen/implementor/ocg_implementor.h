// The interface implementor behind kxcompgen's export CreateHarbexInterfaceImplementation:
// for an interface that exists in a server's repository it defines a temporary component
// naming the interface (in a temporary package when the package does not exist), has the
// server generate the component's skeleton sources, removes the temporary entity again,
// imports the returned sources into an existing library as source entries and compiles
// them there. One implementor lives for one call of the export.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "kxframework/kxg_string_list.h"

struct KXIString;
struct RtCallContext;
struct RtSession;
class OcelinManagementClient;
class OcelinRepositoryClient;

// Result of CompileEntry (and so of ImportAndCompile) when an object did not compile.
inline constexpr HRESULT kOcgObjectNotCompiled = static_cast<HRESULT>(0x80000001L);

// The kind of temporary entity CreateTemporaryComponent made.
enum KXGOCGTemporaryKind : int32_t {
  kOcgTemporaryNone = 0,
  kOcgTemporaryPackage = 1,    // a package of its own (removed whole)
  kOcgTemporaryComponent = 2,  // a component in an existing package
};

class KXGOCGInterfaceImplementor {
 public:
  // Every field empty.
  KXGOCGInterfaceImplementor();
  // Clear and the capture file closed. Not virtual: the export makes and
  // destroys the one class.
  ~KXGOCGInterfaceImplementor();
  KXGOCGInterfaceImplementor(const KXGOCGInterfaceImplementor&) = delete;
  KXGOCGInterfaceImplementor& operator=(const KXGOCGInterfaceImplementor&) = delete;

  // The table of operations, in slot order 0-19.
  virtual void Init(RtCallContext* context, HMODULE module, const wchar_t* moduleName, const wchar_t* interfaceName,
                    const wchar_t* packageName, const wchar_t* fourth, const wchar_t* library, const wchar_t* host,
                    const wchar_t* loginId, const wchar_t* password, int32_t port);
  virtual void Clear();
  // 0; kOcgObjectNotCompiled when an object did not compile or was written short;
  // KX_GEN_FAIL without files, library or session.
  virtual HRESULT ImportAndCompile();
  virtual HRESULT ImportFile(const wchar_t* library, int index, RtSession* session, int32_t* needsCompile);
  virtual HRESULT RegenerateEntry(const wchar_t* library, int index, RtSession* session);
  virtual HRESULT CompileEntry(const wchar_t* library, int index, RtSession* session, int flag);
  virtual HRESULT OpenSession(RtSession** session);
  virtual HRESULT CloseSession(RtSession** session);
  // The source name of a returned file (KcNew; free with KcDelete): 0 with the name;
  // KX_GEN_FAIL and no name for a text without the header or extension, or whose name is
  // not a plain object name (the last error tells).
  virtual HRESULT GetReturnedFileName(const wchar_t* text, wchar_t** name);
  virtual HRESULT GetFileName(int index, wchar_t** name);
  virtual HRESULT GenerateSkeletons();
  virtual HRESULT CheckInterface();
  virtual HRESULT CreateTemporaryComponent(wchar_t** entityName, int32_t* kind);
  virtual HRESULT SetComponentProperties(const wchar_t* entityName, KXGStringList* list);
  virtual void SetProperty(KXGStringList* list, const wchar_t* value, UINT keyId);
  virtual void GetProperty(KXGStringList* list, wchar_t** value, UINT keyId);
  virtual HRESULT ConnectRepository(OcelinRepositoryClient* client);
  virtual HRESULT ConnectManagement(OcelinManagementClient* client);
  // The last error with a reference for the caller, or null.
  virtual KXIString* GetLastError();
  virtual void OpenCaptureFile();

  // ---- Fields.
  RtCallContext* context = nullptr;    // not owned: its pool serves the session
  HMODULE module = nullptr;            // the module of the texts
  std::optional<KXGStringList> files;  // every returned file, made on the first request
  KXGStringList userObjects;           // source names whose kind letter is "u"
  KXGStringList processed;             // names of the current pass
  wchar_t* moduleName = nullptr;
  wchar_t* interfaceName = nullptr;
  wchar_t* packageName = nullptr;
  wchar_t* fourth = nullptr;  // kept, never read
  wchar_t* library = nullptr;
  wchar_t* host = nullptr;
  wchar_t* loginId = nullptr;
  wchar_t* password = nullptr;
  int32_t port = 0;
  KXIString* lastError = nullptr;  // held
  int32_t capturing = 0;
  FILE* capture = nullptr;

 protected:
  // Replaces the last error by the text.
  void SetLastError(const wchar_t* text);
  // The module's string `id` (empty when missing).
  std::wstring Text(UINT id) const;
  // The string `keyId` as a property key (at most 127 characters).
  std::wstring PropertyKey(UINT keyId) const;
  // Replaces the last error by the client's error text when it has one.
  void SetClientError(const wchar_t* error);
  // Refreshes the server's view of its repository over a management connection.
  void RefreshServer();
  // The source name of returned file `index` into *source (true), GetFileName's result in
  // *result; false when the file gives no name.
  bool SourceNameAt(int index, std::wstring* source, HRESULT* result);
  // A skeleton of this run was refused, written short or did not compile.
  bool anyFailed_ = false;
  // The session current before OpenSession, made current again by CloseSession.
  RtSession* previousSession_ = nullptr;
};

// The export (ordinal 300): 0 success; 1 an imported skeleton did not compile or was
// written short; -4 no memory; -5 the check, the temporary component, a connection or the
// code generation failed; -6 the import or compile failed otherwise. With a result other
// than 0 the last error's text goes to *message (KcNew; the caller frees it with KcDelete).
extern "C" int CreateHarbexInterfaceImplementation(RtCallContext* call, HMODULE module, const wchar_t* moduleName,
                                                   const wchar_t* interfaceName, const wchar_t* packageName,
                                                   const wchar_t* fourth, const wchar_t* library, const wchar_t* host,
                                                   const wchar_t* loginId, const wchar_t* password, int port,
                                                   wchar_t** message);

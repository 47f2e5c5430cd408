// The application server's management and repository clients: what the deliverables that
// carry the client call. Texts given to them are UTF-16; answers are 32-bit numbers, texts
// owned by the client, string lists or run-time string objects. No ORB exception leaves a
// client: every failure answers the operation's failure value and leaves an error text.
//
// Each operation opens its own session on the server and lets it go when it ends; the ORB
// object alone is made once, on the first connection of any client, and reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "kxframework/kxg_string_list.h"

struct KXIString;
class OcelinManagementClientImpl;
class OcelinRepositoryClientImpl;

class OcelinManagementClient {
 public:
  OcelinManagementClient();
  // The port is kept as its low 16 bits.
  OcelinManagementClient(const wchar_t* host, uint32_t port, const wchar_t* userName, const wchar_t* password);
  ~OcelinManagementClient();
  OcelinManagementClient(const OcelinManagementClient&) = delete;
  OcelinManagementClient& operator=(const OcelinManagementClient&) = delete;

  // 1, or 0 without implementation.
  int SetServer(const wchar_t* host, uint32_t port, const wchar_t* userName, const wchar_t* password);
  // One test connection: 1 when a session was made and the management object narrowed.
  int Connect();
  // The last failure's text (valid until the next failure), or null.
  const wchar_t* GetErrorText();
  // 1 when the ORB library was ready at construction.
  int IsInitialized();
  // The server's refresh of a kind ("Server", "Component") and a name: 1, 0.
  int Refresh(const wchar_t* kind, const wchar_t* name);
  // A new string object holding the server's name (version): 1; 0 on failure or for a
  // null answer.
  int GetServer(KXIString** name);
  int GetServerVersion(KXIString** version);
  // 1 ordinary server, 2 server plug-in, 3 proxy server, -1 on failure.
  int GetServerKind();
  // The server's pending-deployment flag; 0 on failure.
  int HasPendingDeploy();

 private:
  OcelinManagementClientImpl* impl_;
};

class OcelinRepositoryClient {
 public:
  OcelinRepositoryClient();
  OcelinRepositoryClient(const wchar_t* host, uint32_t port, const wchar_t* userName, const wchar_t* password);
  ~OcelinRepositoryClient();
  OcelinRepositoryClient(const OcelinRepositoryClient&) = delete;
  OcelinRepositoryClient& operator=(const OcelinRepositoryClient&) = delete;

  int SetServer(const wchar_t* host, uint32_t port, const wchar_t* userName, const wchar_t* password);
  int Connect();
  int IsInitialized();
  const wchar_t* GetErrorText();

  // Listings into the client's own name lists (1, 0); a failed listing leaves its list
  // empty. Names handed out stay the client's until the list is filled again.
  int ListPackages();
  int GetPackageCount();
  const char* GetPackageName(int index);
  int ListComponents(const wchar_t* package);
  int GetComponentCount();
  const char* GetComponentName(int index);
  // The module's entries of kind "Interface".
  int ListInterfaces(const wchar_t* module);
  int GetInterfaceCount();
  const char* GetInterfaceName(int index);
  // A component's interfaces by its path ("PACKAGE/COMPONENT").
  int ListComponentInterfaces(const wchar_t* path);
  int GetComponentInterfaceCount();
  const char* GetComponentInterfaceName(int index);
  // Appends every package (module) name to `list`, which is not cleared: 1, 0.
  int GetPackages(KXGStringList* list);
  int GetModules(KXGStringList* list);

  // The contents of the server's files for an entity, put into `output` (cleared first;
  // empty files are counted but not added): the number of files, -1 on failure, 0
  // without implementation or for a missing name.
  int FetchComponentFiles(const wchar_t* name, KXGStringList options, KXGStringList* output);
  int FetchPackageFiles(const wchar_t* name, KXGStringList options, KXGStringList* output);
  int FetchModuleFiles(const wchar_t* name, KXGStringList options, KXGStringList* output);
  int FetchInterfaceFiles(const wchar_t* name, KXGStringList options, KXGStringList* output);

  // `properties` holds names at even positions and values at odd ones (a last unpaired
  // item is left out): 1, 0.
  int Define(const wchar_t* kind, const wchar_t* name, const KXGStringList* properties);
  int DefinePackage(const wchar_t* name, const KXGStringList* properties);
  int DefineComponent(const wchar_t* name, const KXGStringList* properties);
  int Remove(const wchar_t* kind, const wchar_t* name);
  int DefineIDL(const wchar_t* name, const wchar_t* idl);
  // Each pair whose name and text are both given; the first failure ends the walk with 0.
  int DefineIDLs(const wchar_t* const* names, const wchar_t* const* idls, int count);
  // Stores PREFIX "module NAME {};" as the module's IDL (a null prefix is empty): 1, 0.
  int DefineModule(const wchar_t* module, const wchar_t* prefix);
  int HasProperties(const wchar_t* kind, const wchar_t* name);
  // The entity's properties as alternating names and values (the list is replaced, its
  // item text step set to 144); 0 and the list untouched for an entity without any.
  int GetProperties(const wchar_t* kind, const wchar_t* name, KXGStringList* list);
  int HasIDL(const wchar_t* name);
  int GetIDL(const wchar_t* name, KXIString** idl);
  int PutData(const wchar_t* fileName, const uint8_t* bytes, uint32_t count);
  // Sends a local file in chunks of 4096 bytes: 1, 0 (also when the file cannot be read
  // to its end).
  int PutFile(const wchar_t* fileName, const wchar_t* localPath);
  int PutText(const wchar_t* fileName, KXIString* text);
  int GetData(KXIString** text, const wchar_t* fileName);

  // The browsing texts: names each followed by U+000C, valid until the next text; null
  // on failure.
  const wchar_t* GetPackagesText();
  const wchar_t* GetModulesText();
  // Each component followed by U+000C, its mark ("Y": a debuggable component of the
  // product, else "N") and U+000C.
  const wchar_t* GetComponentsText(const wchar_t* package);
  const wchar_t* GetInterfacesText(const wchar_t* module);
  const wchar_t* GetComponentInterfacesText(const wchar_t* package, const wchar_t* component);
  // Reads the entity's properties into the client's property list: the number of pairs.
  int LoadProperties(const wchar_t* kind, const wchar_t* name);
  // "NAME" U+000C "VALUE" of a loaded pair, or null.
  const wchar_t* GetPropertyText(int index);
  void FreeProperties();
  // 0 and a new copy of the value (free with KcDelete); 1 without implementation, 2 when
  // the package's properties cannot be read, 3 the component's, 4 no such property.
  int GetComponentProperty(const wchar_t* package, const wchar_t* component, const wchar_t* property, wchar_t** value);

 private:
  int FetchFiles(const char* kind, const wchar_t* name, KXGStringList& options, KXGStringList* output);
  // Frees the result text, keeps `text` (owned, from the shared heap) in its place.
  const wchar_t* KeepResult(wchar_t* text);

  OcelinRepositoryClientImpl* impl_;
  wchar_t* resultText_;
  std::optional<KXGStringList> properties_;
};

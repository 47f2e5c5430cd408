// The server records behind the management and repository clients: multibyte server data,
// the connection machinery they share, and their error texts.
#pragma once

#include <kxoclclient/kxg_client_lists.h>
#include <kxoclclient/ocelin_stubs.h>

#include <cstdint>

struct KXIString;

// The ORB object of the deliverable that carries the client: made on the first connection
// of any client, never destroyed.
struct OclClientOrbState {
  int made;
  CORBA_ORB* orb;
};
OclClientOrbState& OclClientOrb();

// Server data and error text shared by both records.
class OcelinClientRecord {
 public:
  OcelinClientRecord();
  ~OcelinClientRecord();
  OcelinClientRecord(const OcelinClientRecord&) = delete;
  OcelinClientRecord& operator=(const OcelinClientRecord&) = delete;

  // Frees the previous texts and keeps multibyte copies; the port as its low 16 bits.
  void SetServer(const wchar_t* host, uint32_t port, const wchar_t* userName, const wchar_t* password);
  // Replaces the error text by PREFIX TEXT; nothing remains for an empty or null text.
  void SetError(const char* prefix, const char* text);
  // PREFIX TEXT ", exception code: " CODE; nothing remains for an empty or null text.
  void SetErrorWithCode(const char* prefix, const char* text, int code);
  const wchar_t* GetErrorText() const { return errorText_; }

  // Opens a session and narrows the named service object into `holder`: 1, or 0 with
  // the error text set (the coded form when `withCode`).
  template <class Stub>
  int Connect(const char* objectName, OclObject_var<Stub>& holder, bool withCode);

  char* host;
  char* userName;
  char* password;
  uint32_t port;
  int32_t orbReady;

 private:
  // Steps 2 to 7 of a connection: the service object's wrapper from the session.
  CORBA_Object* OpenServiceObject(const char* objectName);
  void ConnectionFailed(const CORBA_Exception& e, bool withCode);

  wchar_t* errorText_;
};

template <class Stub>
int OcelinClientRecord::Connect(const char* objectName, OclObject_var<Stub>& holder, bool withCode) {
  try {
    CORBA_Object_var object(OpenServiceObject(objectName));
    holder = Stub::_narrow(object.in());
    return 1;
  } catch (const CORBA_Exception& e) {
    ConnectionFailed(e, withCode);
    return 0;
  }
}

class OcelinManagementClientImpl : public OcelinClientRecord {
 public:
  int Connect(Ocelin_Management_var& holder);
  int CheckConnection();
  int Refresh(const char* kind, const char* name);
  // The server's multibyte answer in *text (the caller frees it with KcDelete), or null.
  int GetServer(char** text);
  int GetServerVersion(char** text);
  int GetServerKind();
  int HasPendingDeploy();

 private:
  template <class Call>
  int Run(int failure, Call call);
};

class OcelinRepositoryClientImpl : public OcelinClientRecord {
 public:
  OcelinRepositoryClientImpl();
  ~OcelinRepositoryClientImpl();

  int Connect(Ocelin_Repository_var& holder);
  int CheckConnection();
  int ListPackages();
  int ListComponents(const char* package);
  int ListInterfaces(const char* module);
  int ListComponentInterfaces(const char* path);
  int AppendPackages(KXGStringList* list);
  int AppendModules(KXGStringList* list);
  int FetchFiles(const char* kind, const char* name, const KXGStringList& options, KXGStringList* output);
  int Define(const char* kind, const char* name, const KXGStringList* properties);
  int Remove(const char* kind, const char* name);
  int DefineIDL(const char* name, const char* idl);
  int DefineIDLs(wchar_t* const* names, wchar_t* const* idls, int count);
  int HasProperties(const char* kind, const char* name);
  int GetProperties(const char* kind, const char* name, KXGStringList* list);
  int HasIDL(const char* name);
  int GetIDL(const char* name, KXIString** idl);
  int PutData(const char* name, const uint8_t* bytes, uint32_t count);
  int PutFile(const char* name, const wchar_t* localPath);
  int PutText(const char* name, KXIString* text);
  int GetData(KXIString** text, const char* name);

  KXGMultiByteStringList* packages;
  KXGMultiByteStringList* components;
  KXGMultiByteStringList* interfaces;
  KXGMultiByteStringList* componentInterfaces;

 private:
  // Connects and runs `call` on the repository; a user exception `E` or a system exception
  // leaves its prefixed text and the failure value.
  template <class E, class Call>
  int Run(int failure, const char* userPrefix, const char* systemPrefix, Call call);
  int ListItems(KXGMultiByteStringList*& list, const char* kind, const char* name, const char* only);
  int AppendItems(KXGStringList* list, const char* kind);
};

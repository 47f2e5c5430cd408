// The client stubs of the application server's interfaces (ocelin.idl beside this header):
// Ocelin::Management, Ocelin::Repository, SessionManager::Manager and
// SessionManager::Session. One virtual operation per IDL operation, in the IDL's order; each
// writes its arguments to a request, invokes it, reads the result and the out arguments,
// and raises a typed user exception or a CORBA_SystemException for every failure. Calls of
// the management and repository stubs are made again, up to 10 requests in all, while the
// ORB answers TRANSIENT; the session-manager stubs make one request.
//
// Ownership: in arguments are borrowed. Results and out values are the caller's: strings
// are freed with OclMemory__free(text, 1), wrappers and stubs with _release(), sequences
// through their holders (or T::_destroy), a component model information record with
// Ocelin_ComponentModelInfo_free. An out list is stored in the caller's variable as soon as
// it is made, without freeing what the variable held, and stays the caller's also when the
// call ends in an exception.
#pragma once

#include <kxoclclient/ocelin_types.h>

#include <cstdint>

KXOCL_RECORD(kRecordManagement, "Ocelin_Management*");
KXOCL_RECORD(kRecordRepository, "Ocelin_Repository*");
KXOCL_RECORD(kRecordManager, "Manager*");
KXOCL_RECORD(kRecordSession, "Session*");

class Ocelin_Management : public virtual CORBA_Object {
 public:
  static constexpr const char* kRepositoryId = "IDL:Ocelin/Management:1.0";
  explicit Ocelin_Management(OclObjectRef* reference = nullptr) : CORBA_Object(reference) {}
  // A new stub ("Ocelin_Management*") around a reference it owns from then on.
  static Ocelin_Management* _create(OclObjectRef* reference);
  // A new stub around the reference narrowed to the interface; the wrapper is left as it
  // was.
  static Ocelin_Management* _narrow(CORBA_Object* object);

  virtual char* getenv(const char* name);
  virtual void memory(const char* a, const char* b);
  virtual void logPerfManagerStats();
  virtual int32_t control(const char* a, const char* b);
  virtual void refresh(const char* a, const char* b);
  virtual uint8_t hasPendingDeploy();
  virtual int32_t getDeployFailureCount();
  virtual void restart();
  virtual void shutdown();
  virtual char* getServer();
  virtual char* getStatus();
  virtual uint8_t isEjbProxyServer();
  virtual uint8_t isKxServerPlugin();
  virtual uint8_t isServerDebug();
  virtual void setReady();
  virtual void setAdmin(const char* a);
  virtual uint8_t setOcladminPassword(const char* a, const char* b, const char* c, char*& out);
  virtual uint8_t verifyOcladminPassword(const char* login, const char* password);
  virtual void start(const char* a, CORBA_Object* object);
  virtual char* getServerVersion();
  virtual void flushStaticPageCache(const char* a);
  virtual char* getServerBuildNumber();
  virtual char* getServerEnvironmentVariables();
  virtual Ocelin_Properties* getServerJavaVMSystemProperties();
  virtual int32_t getServiceCount();
  virtual CORBA_Object* getService(int32_t index);
  virtual char* getServiceName(int32_t index);
  virtual Ocelin_ComponentModelSet* getActiveComponentModels();
  virtual Ocelin_ComponentModelInfo* getComponentModelRuntimeInfo(const Ocelin_ComponentModel& model);
};

class Ocelin_Repository : public virtual CORBA_Object {
 public:
  static constexpr const char* kRepositoryId = "IDL:Ocelin/Repository:1.0";
  explicit Ocelin_Repository(OclObjectRef* reference = nullptr) : CORBA_Object(reference) {}
  static Ocelin_Repository* _create(OclObjectRef* reference);
  static Ocelin_Repository* _narrow(CORBA_Object* object);

  virtual void define(const char* a, const char* b, const Ocelin_Properties& properties);
  virtual void defineIDL(const char* a, const char* b);
  virtual uint8_t exists(const char* a, const char* b);
  virtual Ocelin_List* exceptions(const char* a);
  virtual Ocelin_List* files(const char* a, const char* b, const Ocelin_List& in, Ocelin_List*& out);
  virtual Ocelin_Data* get(const char* a, uint32_t offset, uint32_t count);
  virtual uint8_t install(const char* a, const char* b, const char* c, const char* d);
  virtual void erase(const char* a);
  virtual Ocelin_View* items(const char* a, const char* b);
  virtual Ocelin_List* interfaces(const char* a);
  virtual Ocelin_Properties* lookup(const char* a, const char* b);
  virtual char* lookupIDL(const char* a);
  virtual Ocelin_List* operations(const char* a);
  virtual void put(const char* a, uint32_t offset, const Ocelin_Data& data, uint8_t last);
  virtual void copyFile(const char* a, const char* b);
  virtual void copyFiles(const Ocelin_List& from, const Ocelin_List& to);
  virtual Ocelin_View* parameters(const char* a);
  virtual void saveIDL(uint8_t flag);
  virtual void remove(const char* a, const char* b);
  virtual void removeIDL(const char* a);
  virtual uint8_t clean(const char* a, const char* b, uint8_t flag, const Ocelin_List& in, Ocelin_List*& out);
  virtual void copy(const char* a, const char* b, const char* c);
  virtual void move(const char* a, const char* b, const char* c);
  virtual char* type(const char* a);
  virtual void sync(const char* a, const char* b, const Ocelin_List& in, Ocelin_List*& out);
  virtual void rebindCluster(const char* a, const Ocelin_List& in, Ocelin_List*& out);
  virtual Ocelin_List* roles(const char* a, const char* b, const Ocelin_List& in, Ocelin_List*& out);
  virtual uint8_t uninstall(const char* a, const char* b, const char* c, const char* d, uint8_t flag);
  virtual char* saveMajorVersion(const char* a, const char* b, const char* c);
  virtual char* saveMinorVersion(const char* a, const char* b, const char* c);
  virtual uint8_t restoreVersion(const char* a, const char* b, int32_t major, int32_t minor);
  virtual Ocelin_View* listVersions(const char* a, const char* b);
  virtual char* getCurrentVersion(const char* a, const char* b);
  virtual uint8_t restoreLatestVersion(const char* a, const char* b);
  virtual uint8_t deleteVersion(const char* a, const char* b, int32_t major, int32_t minor);
  virtual uint8_t deleteAllVersions(const char* a, const char* b);
  virtual Ocelin_List* listVersionedEntities(const char* a, const char* b);
  virtual void addDeployedFiles(const Ocelin_List& files, const char* a, const char* b);
  virtual void removeDeployedFiles(const char* a, uint8_t flag, Ocelin_List*& out);
  virtual char* getID();
  virtual uint8_t isEntityNameAdmissible(const char* a);
  virtual uint8_t isInternalEntity(const char* a, const char* b);
};

namespace SessionManager {

class Session : public virtual CORBA_Object {
 public:
  explicit Session(OclObjectRef* reference = nullptr) : CORBA_Object(reference) {}
  static Session* _create(OclObjectRef* reference);

  // A new reference wrapper of the named object ("Ocelin/Management", ...).
  virtual CORBA_Object* create(const char* name);
  virtual CORBA_Object* lookup(const char* name);
};

class Manager : public virtual CORBA_Object {
 public:
  static constexpr const char* kRepositoryId = "IDL:SessionManager/Manager:1.0";
  explicit Manager(OclObjectRef* reference = nullptr) : CORBA_Object(reference) {}
  static Manager* _create(OclObjectRef* reference);
  static Manager* _narrow(CORBA_Object* object);

  // A new session stub; the password is sent as a secret string (never logged).
  virtual Session* createSession(const char* user, const char* password);
  virtual void ping();
};

using Manager_var = OclObject_var<Manager>;
using Session_var = OclObject_var<Session>;

}  // namespace SessionManager

using Ocelin_Management_var = OclObject_var<Ocelin_Management>;
using Ocelin_Repository_var = OclObject_var<Ocelin_Repository>;

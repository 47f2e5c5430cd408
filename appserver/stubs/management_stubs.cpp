// The stub of Ocelin::Management: 29 operations, none of which declares a user exception.
#include "stubs/stub_call.h"

using kxocl::Arguments;
using kxocl::CallBoolean;
using kxocl::CallLong;
using kxocl::CallSequence;
using kxocl::CallString;
using kxocl::CallVoid;
using kxocl::NoArguments;
using kxocl::Operation;
using kxocl::StubCall;

namespace {

constexpr const char* kScope = "Ocelin::Management";

}  // namespace

#define KXOCL_OP(name) \
  Operation { this, kScope, name, kxocl::kNone }

Ocelin_Management* Ocelin_Management::_create(OclObjectRef* reference) {
  return kxocl::MakeStub<Ocelin_Management>(kRecordManagement, reference);
}

Ocelin_Management* Ocelin_Management::_narrow(CORBA_Object* object) {
  return kxocl::NarrowStub<Ocelin_Management>(object);
}

char* Ocelin_Management::getenv(const char* name) { return CallString(KXOCL_OP("getenv"), Arguments(name)); }

void Ocelin_Management::memory(const char* a, const char* b) { CallVoid(KXOCL_OP("memory"), Arguments(a, b)); }

void Ocelin_Management::logPerfManagerStats() { CallVoid(KXOCL_OP("logPerfManagerStats"), NoArguments); }

int32_t Ocelin_Management::control(const char* a, const char* b) {
  return CallLong(KXOCL_OP("control"), Arguments(a, b));
}

void Ocelin_Management::refresh(const char* a, const char* b) { CallVoid(KXOCL_OP("refresh"), Arguments(a, b)); }

uint8_t Ocelin_Management::hasPendingDeploy() { return CallBoolean(KXOCL_OP("hasPendingDeploy"), NoArguments); }
int32_t Ocelin_Management::getDeployFailureCount() { return CallLong(KXOCL_OP("getDeployFailureCount"), NoArguments); }
void Ocelin_Management::restart() { CallVoid(KXOCL_OP("restart"), NoArguments); }
void Ocelin_Management::shutdown() { CallVoid(KXOCL_OP("shutdown"), NoArguments); }
char* Ocelin_Management::getServer() { return CallString(KXOCL_OP("getServer"), NoArguments); }
char* Ocelin_Management::getStatus() { return CallString(KXOCL_OP("getStatus"), NoArguments); }
uint8_t Ocelin_Management::isEjbProxyServer() { return CallBoolean(KXOCL_OP("isEjbProxyServer"), NoArguments); }
uint8_t Ocelin_Management::isKxServerPlugin() { return CallBoolean(KXOCL_OP("isKxServerPlugin"), NoArguments); }
uint8_t Ocelin_Management::isServerDebug() { return CallBoolean(KXOCL_OP("isServerDebug"), NoArguments); }
void Ocelin_Management::setReady() { CallVoid(KXOCL_OP("setReady"), NoArguments); }

void Ocelin_Management::setAdmin(const char* a) { CallVoid(KXOCL_OP("setAdmin"), Arguments(a)); }

uint8_t Ocelin_Management::setOcladminPassword(const char* a, const char* b, const char* c, char*& out) {
  StubCall call(this, kScope, "setOcladminPassword", 10);
  uint8_t result = 0;
  do {
    call.Open();
    call.PutString(a);
    call.PutString(b);
    call.PutString(c);
    call.Invoke();
    result = call.GetBoolean();
    // Read straight into the caller's variable; what it held stays the caller's.
    call.GetString(out);
  } while (call.Retry() && (OclMemory__free(out, 1), out = nullptr, true));
  return result;
}

// The password is sent as a secret, which the ORB's log never shows.
uint8_t Ocelin_Management::verifyOcladminPassword(const char* login, const char* password) {
  return CallBoolean(KXOCL_OP("verifyOcladminPassword"), [&](StubCall& c) {
    c.PutString(login);
    c.PutSecret(password);
  });
}

void Ocelin_Management::start(const char* a, CORBA_Object* object) {
  CallVoid(KXOCL_OP("start"), [&](StubCall& c) {
    c.PutString(a);
    c.PutObject(object);
  });
}

char* Ocelin_Management::getServerVersion() { return CallString(KXOCL_OP("getServerVersion"), NoArguments); }

void Ocelin_Management::flushStaticPageCache(const char* a) {
  CallVoid(KXOCL_OP("flushStaticPageCache"), Arguments(a));
}

char* Ocelin_Management::getServerBuildNumber() { return CallString(KXOCL_OP("getServerBuildNumber"), NoArguments); }

char* Ocelin_Management::getServerEnvironmentVariables() {
  return CallString(KXOCL_OP("getServerEnvironmentVariables"), NoArguments);
}

Ocelin_Properties* Ocelin_Management::getServerJavaVMSystemProperties() {
  return CallSequence<Ocelin_Properties>(KXOCL_OP("getServerJavaVMSystemProperties"), NoArguments,
                                         [](StubCall& c, Ocelin_Properties& p) { c.GetProperties(p); });
}

int32_t Ocelin_Management::getServiceCount() { return CallLong(KXOCL_OP("getServiceCount"), NoArguments); }

CORBA_Object* Ocelin_Management::getService(int32_t index) {
  StubCall call(this, kScope, "getService", 10);
  CORBA_Object_var result;
  do {
    result = nullptr;
    call.Open();
    call.PutLong(index);
    call.Invoke();
    result = CORBA_Object::_create(nullptr);
    call.GetObject(result.in());
  } while (call.Retry());
  return result._retn();
}

char* Ocelin_Management::getServiceName(int32_t index) {
  return CallString(KXOCL_OP("getServiceName"), Arguments(index));
}

Ocelin_ComponentModelSet* Ocelin_Management::getActiveComponentModels() {
  return CallSequence<Ocelin_ComponentModelSet>(KXOCL_OP("getActiveComponentModels"), NoArguments,
                                                [](StubCall& c, Ocelin_ComponentModelSet& s) { c.GetModels(s); });
}

Ocelin_ComponentModelInfo* Ocelin_Management::getComponentModelRuntimeInfo(const Ocelin_ComponentModel& model) {
  static constexpr OclAllocRecord kRecordInfo = {"Ocelin_ComponentModelInfo*", __FILE__, __LINE__};
  StubCall call(this, kScope, "getComponentModelRuntimeInfo", 10);
  Ocelin_ComponentModelInfo_var result;
  do {
    result = nullptr;
    call.Open();
    call.PutString(model.name);
    call.PutString(model.version);
    call.Invoke();
    auto* info =
        static_cast<Ocelin_ComponentModelInfo*>(OclMemory__alloc(sizeof(Ocelin_ComponentModelInfo), &kRecordInfo));
    if (!info) throw CORBA_NO_MEMORY();
    info->name = info->version = info->description = nullptr;
    result = info;
    call.GetInfo(*info);
  } while (call.Retry());
  return result._retn();
}

// The session manager's stubs, SessionManager::Manager and SessionManager::Session: one
// request per call, every user exception logged and raised as CORBA::UNKNOWN.
#include "stubs/stub_call.h"

using kxocl::MakeStub;
using kxocl::StubCall;

namespace {

constexpr const char* kManagerScope = "SessionManager::Manager";
constexpr const char* kSessionScope = "SessionManager::Session";

// create and lookup: the name, then a new wrapper read from the reply.
CORBA_Object* NamedObject(CORBA_Object* session, const char* operation, const char* name) {
  StubCall call(session, kSessionScope, operation, 1);
  call.Open();
  call.PutString(name);
  call.Invoke();
  CORBA_Object_var object(CORBA_Object::_create(nullptr));
  call.GetObject(object.in());
  call.Retry();
  return object._retn();
}

}  // namespace

namespace SessionManager {

Session* Session::_create(OclObjectRef* reference) { return MakeStub<Session>(kRecordSession, reference); }

CORBA_Object* Session::create(const char* name) { return NamedObject(this, "create", name); }
CORBA_Object* Session::lookup(const char* name) { return NamedObject(this, "lookup", name); }

Manager* Manager::_create(OclObjectRef* reference) { return MakeStub<Manager>(kRecordManager, reference); }

Manager* Manager::_narrow(CORBA_Object* object) { return kxocl::NarrowStub<Manager>(object); }

Session* Manager::createSession(const char* user, const char* password) {
  StubCall call(this, kManagerScope, "createSession", 1);
  call.Open();
  call.PutString(user);
  call.PutSecret(password);
  call.Invoke();
  Session_var session(Session::_create(nullptr));
  call.GetObject(session.in());
  call.Retry();
  return session._retn();
}

void Manager::ping() {
  StubCall call(this, kManagerScope, "ping", 1);
  call.Open();
  call.Invoke();
  call.Retry();
}

}  // namespace SessionManager

// The stub of Ocelin::Repository: 42 operations and the user exceptions each recognises.
#include "stubs/stub_call.h"

using kxocl::Arguments;
using kxocl::CallBoolean;
using kxocl::CallSequence;
using kxocl::CallString;
using kxocl::CallVoid;
using kxocl::Declared;
using kxocl::NoArguments;
using kxocl::Operation;
using kxocl::StubCall;

namespace {

constexpr const char* kScope = "Ocelin::Repository";

// An operation with an out list: the list is made after the result is read, stored in the
// caller's variable at once and read; a retry frees what the attempt read.
template <class Write, class Reset, class Read>
void CallWithOutList(const Operation& op, Ocelin_List*& out, Write write, Reset reset, Read read) {
  StubCall call(op.target, op.scope, op.name, op.attempts, op.declared);
  bool stored = false;
  do {
    if (stored) {
      Ocelin_List::_destroy(out);
      out = nullptr;
      stored = false;
    }
    reset();
    call.Open();
    write(call);
    call.Invoke();
    read(call);
    out = Ocelin_List::_create();
    stored = true;
    call.GetList(*out);
  } while (call.Retry());
}

void ReadList(StubCall& c, Ocelin_List& l) { c.GetList(l); }
void ReadView(StubCall& c, Ocelin_View& v) { c.GetView(v); }

}  // namespace

#define KXOCL_OP(name, declared) \
  Operation { this, kScope, name, kxocl::declared }

Ocelin_Repository* Ocelin_Repository::_create(OclObjectRef* reference) {
  return kxocl::MakeStub<Ocelin_Repository>(kRecordRepository, reference);
}

Ocelin_Repository* Ocelin_Repository::_narrow(CORBA_Object* object) {
  return kxocl::NarrowStub<Ocelin_Repository>(object);
}

void Ocelin_Repository::define(const char* a, const char* b, const Ocelin_Properties& properties) {
  CallVoid(KXOCL_OP("define", kUpdate), Arguments(a, b, properties));
}

void Ocelin_Repository::defineIDL(const char* a, const char* b) {
  CallVoid(KXOCL_OP("defineIDL", kUpdate), Arguments(a, b));
}

uint8_t Ocelin_Repository::exists(const char* a, const char* b) {
  return CallBoolean(KXOCL_OP("exists", kNone), Arguments(a, b));
}

Ocelin_List* Ocelin_Repository::exceptions(const char* a) {
  return CallSequence<Ocelin_List>(KXOCL_OP("exceptions", kLookup), Arguments(a), ReadList);
}

Ocelin_List* Ocelin_Repository::files(const char* a, const char* b, const Ocelin_List& in, Ocelin_List*& out) {
  Ocelin_List_var result;
  CallWithOutList(
      KXOCL_OP("files", kLookup), out, Arguments(a, b, in), [&] { result = nullptr; },
      [&](StubCall& c) {
        result = Ocelin_List::_create();
        c.GetList(*result);
      });
  return result._retn();
}

Ocelin_Data* Ocelin_Repository::get(const char* a, uint32_t offset, uint32_t count) {
  return CallSequence<Ocelin_Data>(KXOCL_OP("get", kLookup), Arguments(a, offset, count),
                                   [](StubCall& c, Ocelin_Data& d) { c.GetData(d); });
}

uint8_t Ocelin_Repository::install(const char* a, const char* b, const char* c, const char* d) {
  return CallBoolean(KXOCL_OP("install", kUpdate), Arguments(a, b, c, d));
}

void Ocelin_Repository::erase(const char* a) { CallVoid(KXOCL_OP("erase", kUpdate), Arguments(a)); }

Ocelin_View* Ocelin_Repository::items(const char* a, const char* b) {
  return CallSequence<Ocelin_View>(KXOCL_OP("items", kLookup), Arguments(a, b), ReadView);
}

Ocelin_List* Ocelin_Repository::interfaces(const char* a) {
  return CallSequence<Ocelin_List>(KXOCL_OP("interfaces", kLookup), Arguments(a), ReadList);
}

Ocelin_Properties* Ocelin_Repository::lookup(const char* a, const char* b) {
  return CallSequence<Ocelin_Properties>(KXOCL_OP("lookup", kLookup), Arguments(a, b),
                                         [](StubCall& c, Ocelin_Properties& p) { c.GetProperties(p); });
}

char* Ocelin_Repository::lookupIDL(const char* a) { return CallString(KXOCL_OP("lookupIDL", kLookup), Arguments(a)); }

Ocelin_List* Ocelin_Repository::operations(const char* a) {
  return CallSequence<Ocelin_List>(KXOCL_OP("operations", kLookup), Arguments(a), ReadList);
}

void Ocelin_Repository::put(const char* a, uint32_t offset, const Ocelin_Data& data, uint8_t last) {
  CallVoid(KXOCL_OP("put", kUpdate), Arguments(a, offset, data, last));
}

void Ocelin_Repository::copyFile(const char* a, const char* b) {
  CallVoid(KXOCL_OP("copyFile", kLookupOrUpdate), Arguments(a, b));
}

void Ocelin_Repository::copyFiles(const Ocelin_List& from, const Ocelin_List& to) {
  CallVoid(KXOCL_OP("copyFiles", kLookupOrUpdate), Arguments(from, to));
}

Ocelin_View* Ocelin_Repository::parameters(const char* a) {
  return CallSequence<Ocelin_View>(KXOCL_OP("parameters", kLookup), Arguments(a), ReadView);
}

void Ocelin_Repository::saveIDL(uint8_t flag) { CallVoid(KXOCL_OP("saveIDL", kUpdate), Arguments(flag)); }

void Ocelin_Repository::remove(const char* a, const char* b) { CallVoid(KXOCL_OP("remove", kUpdate), Arguments(a, b)); }

void Ocelin_Repository::removeIDL(const char* a) { CallVoid(KXOCL_OP("removeIDL", kUpdate), Arguments(a)); }

uint8_t Ocelin_Repository::clean(const char* a, const char* b, uint8_t flag, const Ocelin_List& in, Ocelin_List*& out) {
  uint8_t result = 0;
  CallWithOutList(
      KXOCL_OP("clean", kUpdate), out, Arguments(a, b, flag, in), [&] { result = 0; },
      [&](StubCall& c) { result = c.GetBoolean(); });
  return result;
}

void Ocelin_Repository::copy(const char* a, const char* b, const char* c) {
  CallVoid(KXOCL_OP("copy", kUpdate), Arguments(a, b, c));
}

void Ocelin_Repository::move(const char* a, const char* b, const char* c) {
  CallVoid(KXOCL_OP("move", kUpdate), Arguments(a, b, c));
}

char* Ocelin_Repository::type(const char* a) { return CallString(KXOCL_OP("type", kNone), Arguments(a)); }

void Ocelin_Repository::sync(const char* a, const char* b, const Ocelin_List& in, Ocelin_List*& out) {
  CallWithOutList(
      KXOCL_OP("sync", kNone), out, Arguments(a, b, in), [] {}, [](StubCall&) {});
}

void Ocelin_Repository::rebindCluster(const char* a, const Ocelin_List& in, Ocelin_List*& out) {
  CallWithOutList(
      KXOCL_OP("rebindCluster", kNone), out, Arguments(a, in), [] {}, [](StubCall&) {});
}

Ocelin_List* Ocelin_Repository::roles(const char* a, const char* b, const Ocelin_List& in, Ocelin_List*& out) {
  Ocelin_List_var result;
  CallWithOutList(
      KXOCL_OP("roles", kLookup), out, Arguments(a, b, in), [&] { result = nullptr; },
      [&](StubCall& c) {
        result = Ocelin_List::_create();
        c.GetList(*result);
      });
  return result._retn();
}

uint8_t Ocelin_Repository::uninstall(const char* a, const char* b, const char* c, const char* d, uint8_t flag) {
  return CallBoolean(KXOCL_OP("uninstall", kUpdate), Arguments(a, b, c, d, flag));
}

char* Ocelin_Repository::saveMajorVersion(const char* a, const char* b, const char* c) {
  return CallString(KXOCL_OP("saveMajorVersion", kOcelin), Arguments(a, b, c));
}

char* Ocelin_Repository::saveMinorVersion(const char* a, const char* b, const char* c) {
  return CallString(KXOCL_OP("saveMinorVersion", kOcelin), Arguments(a, b, c));
}

uint8_t Ocelin_Repository::restoreVersion(const char* a, const char* b, int32_t major, int32_t minor) {
  return CallBoolean(KXOCL_OP("restoreVersion", kOcelin), Arguments(a, b, major, minor));
}

Ocelin_View* Ocelin_Repository::listVersions(const char* a, const char* b) {
  return CallSequence<Ocelin_View>(KXOCL_OP("listVersions", kOcelin), Arguments(a, b), ReadView);
}

char* Ocelin_Repository::getCurrentVersion(const char* a, const char* b) {
  return CallString(KXOCL_OP("getCurrentVersion", kOcelin), Arguments(a, b));
}

uint8_t Ocelin_Repository::restoreLatestVersion(const char* a, const char* b) {
  return CallBoolean(KXOCL_OP("restoreLatestVersion", kOcelin), Arguments(a, b));
}

uint8_t Ocelin_Repository::deleteVersion(const char* a, const char* b, int32_t major, int32_t minor) {
  return CallBoolean(KXOCL_OP("deleteVersion", kOcelin), Arguments(a, b, major, minor));
}

uint8_t Ocelin_Repository::deleteAllVersions(const char* a, const char* b) {
  return CallBoolean(KXOCL_OP("deleteAllVersions", kOcelin), Arguments(a, b));
}

Ocelin_List* Ocelin_Repository::listVersionedEntities(const char* a, const char* b) {
  return CallSequence<Ocelin_List>(KXOCL_OP("listVersionedEntities", kOcelin), Arguments(a, b), ReadList);
}

void Ocelin_Repository::addDeployedFiles(const Ocelin_List& files, const char* a, const char* b) {
  CallVoid(KXOCL_OP("addDeployedFiles", kUpdate), Arguments(files, a, b));
}

void Ocelin_Repository::removeDeployedFiles(const char* a, uint8_t flag, Ocelin_List*& out) {
  CallWithOutList(
      KXOCL_OP("removeDeployedFiles", kLookup), out, Arguments(a, flag), [] {}, [](StubCall&) {});
}

char* Ocelin_Repository::getID() { return CallString(KXOCL_OP("getID", kNone), NoArguments); }

uint8_t Ocelin_Repository::isEntityNameAdmissible(const char* a) {
  return CallBoolean(KXOCL_OP("isEntityNameAdmissible", kNone), Arguments(a));
}

uint8_t Ocelin_Repository::isInternalEntity(const char* a, const char* b) {
  return CallBoolean(KXOCL_OP("isInternalEntity", kLookup), Arguments(a, b));
}

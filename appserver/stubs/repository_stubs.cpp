// The stub of Ocelin::Repository: 42 operations and the user exceptions each recognises.
#include "stubs/stub_call.h"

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
  void* block = OclMemory__alloc(sizeof(Ocelin_Repository), &kRecordRepository);
  if (!block) {
    delete_OclObjectRef(reference);
    throw CORBA_NO_MEMORY();
  }
  return new (block) Ocelin_Repository(reference);
}

Ocelin_Repository* Ocelin_Repository::_narrow(CORBA_Object* object) {
  OclEnvironment env{};
  OclObjectRef* narrowed = OclObjectRef_narrow(&env, object ? object->_reference() : nullptr, kRepositoryId);
  if (env.status) {
    delete_OclObjectRef(narrowed);
    OclRaise(env.status);
  }
  return _create(narrowed);
}

void Ocelin_Repository::define(const char* a, const char* b, const Ocelin_Properties& properties) {
  CallVoid(KXOCL_OP("define", kUpdate), [&](StubCall& c) {
    c.PutString(a);
    c.PutString(b);
    c.PutProperties(properties);
  });
}

void Ocelin_Repository::defineIDL(const char* a, const char* b) {
  CallVoid(KXOCL_OP("defineIDL", kUpdate), [&](StubCall& c) {
    c.PutString(a);
    c.PutString(b);
  });
}

uint8_t Ocelin_Repository::exists(const char* a, const char* b) {
  return CallBoolean(KXOCL_OP("exists", kNone), [&](StubCall& c) {
    c.PutString(a);
    c.PutString(b);
  });
}

Ocelin_List* Ocelin_Repository::exceptions(const char* a) {
  return CallSequence<Ocelin_List>(
      KXOCL_OP("exceptions", kLookup), [&](StubCall& c) { c.PutString(a); }, ReadList);
}

Ocelin_List* Ocelin_Repository::files(const char* a, const char* b, const Ocelin_List& in, Ocelin_List*& out) {
  Ocelin_List_var result;
  CallWithOutList(
      KXOCL_OP("files", kLookup), out,
      [&](StubCall& c) {
        c.PutString(a);
        c.PutString(b);
        c.PutList(in);
      },
      [&] { result = nullptr; },
      [&](StubCall& c) {
        result = Ocelin_List::_create();
        c.GetList(*result);
      });
  return result._retn();
}

Ocelin_Data* Ocelin_Repository::get(const char* a, uint32_t offset, uint32_t count) {
  return CallSequence<Ocelin_Data>(
      KXOCL_OP("get", kLookup),
      [&](StubCall& c) {
        c.PutString(a);
        c.PutULong(offset);
        c.PutULong(count);
      },
      [](StubCall& c, Ocelin_Data& d) { c.GetData(d); });
}

uint8_t Ocelin_Repository::install(const char* a, const char* b, const char* c, const char* d) {
  return CallBoolean(KXOCL_OP("install", kUpdate), [&](StubCall& s) {
    s.PutString(a);
    s.PutString(b);
    s.PutString(c);
    s.PutString(d);
  });
}

void Ocelin_Repository::erase(const char* a) {
  CallVoid(KXOCL_OP("erase", kUpdate), [&](StubCall& c) { c.PutString(a); });
}

Ocelin_View* Ocelin_Repository::items(const char* a, const char* b) {
  return CallSequence<Ocelin_View>(
      KXOCL_OP("items", kLookup),
      [&](StubCall& c) {
        c.PutString(a);
        c.PutString(b);
      },
      ReadView);
}

Ocelin_List* Ocelin_Repository::interfaces(const char* a) {
  return CallSequence<Ocelin_List>(
      KXOCL_OP("interfaces", kLookup), [&](StubCall& c) { c.PutString(a); }, ReadList);
}

Ocelin_Properties* Ocelin_Repository::lookup(const char* a, const char* b) {
  return CallSequence<Ocelin_Properties>(
      KXOCL_OP("lookup", kLookup),
      [&](StubCall& c) {
        c.PutString(a);
        c.PutString(b);
      },
      [](StubCall& c, Ocelin_Properties& p) { c.GetProperties(p); });
}

char* Ocelin_Repository::lookupIDL(const char* a) {
  return CallString(KXOCL_OP("lookupIDL", kLookup), [&](StubCall& c) { c.PutString(a); });
}

Ocelin_List* Ocelin_Repository::operations(const char* a) {
  return CallSequence<Ocelin_List>(
      KXOCL_OP("operations", kLookup), [&](StubCall& c) { c.PutString(a); }, ReadList);
}

void Ocelin_Repository::put(const char* a, uint32_t offset, const Ocelin_Data& data, uint8_t last) {
  CallVoid(KXOCL_OP("put", kUpdate), [&](StubCall& c) {
    c.PutString(a);
    c.PutULong(offset);
    c.PutData(data);
    c.PutBoolean(last);
  });
}

void Ocelin_Repository::copyFile(const char* a, const char* b) {
  CallVoid(KXOCL_OP("copyFile", kLookupOrUpdate), [&](StubCall& c) {
    c.PutString(a);
    c.PutString(b);
  });
}

void Ocelin_Repository::copyFiles(const Ocelin_List& from, const Ocelin_List& to) {
  CallVoid(KXOCL_OP("copyFiles", kLookupOrUpdate), [&](StubCall& c) {
    c.PutList(from);
    c.PutList(to);
  });
}

Ocelin_View* Ocelin_Repository::parameters(const char* a) {
  return CallSequence<Ocelin_View>(
      KXOCL_OP("parameters", kLookup), [&](StubCall& c) { c.PutString(a); }, ReadView);
}

void Ocelin_Repository::saveIDL(uint8_t flag) {
  CallVoid(KXOCL_OP("saveIDL", kUpdate), [&](StubCall& c) { c.PutBoolean(flag); });
}

void Ocelin_Repository::remove(const char* a, const char* b) {
  CallVoid(KXOCL_OP("remove", kUpdate), [&](StubCall& c) {
    c.PutString(a);
    c.PutString(b);
  });
}

void Ocelin_Repository::removeIDL(const char* a) {
  CallVoid(KXOCL_OP("removeIDL", kUpdate), [&](StubCall& c) { c.PutString(a); });
}

uint8_t Ocelin_Repository::clean(const char* a, const char* b, uint8_t flag, const Ocelin_List& in, Ocelin_List*& out) {
  uint8_t result = 0;
  CallWithOutList(
      KXOCL_OP("clean", kUpdate), out,
      [&](StubCall& c) {
        c.PutString(a);
        c.PutString(b);
        c.PutBoolean(flag);
        c.PutList(in);
      },
      [&] { result = 0; }, [&](StubCall& c) { result = c.GetBoolean(); });
  return result;
}

void Ocelin_Repository::copy(const char* a, const char* b, const char* c) {
  CallVoid(KXOCL_OP("copy", kUpdate), [&](StubCall& s) {
    s.PutString(a);
    s.PutString(b);
    s.PutString(c);
  });
}

void Ocelin_Repository::move(const char* a, const char* b, const char* c) {
  CallVoid(KXOCL_OP("move", kUpdate), [&](StubCall& s) {
    s.PutString(a);
    s.PutString(b);
    s.PutString(c);
  });
}

char* Ocelin_Repository::type(const char* a) {
  return CallString(KXOCL_OP("type", kNone), [&](StubCall& c) { c.PutString(a); });
}

void Ocelin_Repository::sync(const char* a, const char* b, const Ocelin_List& in, Ocelin_List*& out) {
  CallWithOutList(
      KXOCL_OP("sync", kNone), out,
      [&](StubCall& c) {
        c.PutString(a);
        c.PutString(b);
        c.PutList(in);
      },
      [] {}, [](StubCall&) {});
}

void Ocelin_Repository::rebindCluster(const char* a, const Ocelin_List& in, Ocelin_List*& out) {
  CallWithOutList(
      KXOCL_OP("rebindCluster", kNone), out,
      [&](StubCall& c) {
        c.PutString(a);
        c.PutList(in);
      },
      [] {}, [](StubCall&) {});
}

Ocelin_List* Ocelin_Repository::roles(const char* a, const char* b, const Ocelin_List& in, Ocelin_List*& out) {
  Ocelin_List_var result;
  CallWithOutList(
      KXOCL_OP("roles", kLookup), out,
      [&](StubCall& c) {
        c.PutString(a);
        c.PutString(b);
        c.PutList(in);
      },
      [&] { result = nullptr; },
      [&](StubCall& c) {
        result = Ocelin_List::_create();
        c.GetList(*result);
      });
  return result._retn();
}

uint8_t Ocelin_Repository::uninstall(const char* a, const char* b, const char* c, const char* d, uint8_t flag) {
  return CallBoolean(KXOCL_OP("uninstall", kUpdate), [&](StubCall& s) {
    s.PutString(a);
    s.PutString(b);
    s.PutString(c);
    s.PutString(d);
    s.PutBoolean(flag);
  });
}

char* Ocelin_Repository::saveMajorVersion(const char* a, const char* b, const char* c) {
  return CallString(KXOCL_OP("saveMajorVersion", kOcelin), [&](StubCall& s) {
    s.PutString(a);
    s.PutString(b);
    s.PutString(c);
  });
}

char* Ocelin_Repository::saveMinorVersion(const char* a, const char* b, const char* c) {
  return CallString(KXOCL_OP("saveMinorVersion", kOcelin), [&](StubCall& s) {
    s.PutString(a);
    s.PutString(b);
    s.PutString(c);
  });
}

uint8_t Ocelin_Repository::restoreVersion(const char* a, const char* b, int32_t major, int32_t minor) {
  return CallBoolean(KXOCL_OP("restoreVersion", kOcelin), [&](StubCall& c) {
    c.PutString(a);
    c.PutString(b);
    c.PutLong(major);
    c.PutLong(minor);
  });
}

Ocelin_View* Ocelin_Repository::listVersions(const char* a, const char* b) {
  return CallSequence<Ocelin_View>(
      KXOCL_OP("listVersions", kOcelin),
      [&](StubCall& c) {
        c.PutString(a);
        c.PutString(b);
      },
      ReadView);
}

char* Ocelin_Repository::getCurrentVersion(const char* a, const char* b) {
  return CallString(KXOCL_OP("getCurrentVersion", kOcelin), [&](StubCall& c) {
    c.PutString(a);
    c.PutString(b);
  });
}

uint8_t Ocelin_Repository::restoreLatestVersion(const char* a, const char* b) {
  return CallBoolean(KXOCL_OP("restoreLatestVersion", kOcelin), [&](StubCall& c) {
    c.PutString(a);
    c.PutString(b);
  });
}

uint8_t Ocelin_Repository::deleteVersion(const char* a, const char* b, int32_t major, int32_t minor) {
  return CallBoolean(KXOCL_OP("deleteVersion", kOcelin), [&](StubCall& c) {
    c.PutString(a);
    c.PutString(b);
    c.PutLong(major);
    c.PutLong(minor);
  });
}

uint8_t Ocelin_Repository::deleteAllVersions(const char* a, const char* b) {
  return CallBoolean(KXOCL_OP("deleteAllVersions", kOcelin), [&](StubCall& c) {
    c.PutString(a);
    c.PutString(b);
  });
}

Ocelin_List* Ocelin_Repository::listVersionedEntities(const char* a, const char* b) {
  return CallSequence<Ocelin_List>(
      KXOCL_OP("listVersionedEntities", kOcelin),
      [&](StubCall& c) {
        c.PutString(a);
        c.PutString(b);
      },
      ReadList);
}

void Ocelin_Repository::addDeployedFiles(const Ocelin_List& files, const char* a, const char* b) {
  CallVoid(KXOCL_OP("addDeployedFiles", kUpdate), [&](StubCall& c) {
    c.PutList(files);
    c.PutString(a);
    c.PutString(b);
  });
}

void Ocelin_Repository::removeDeployedFiles(const char* a, uint8_t flag, Ocelin_List*& out) {
  CallWithOutList(
      KXOCL_OP("removeDeployedFiles", kLookup), out,
      [&](StubCall& c) {
        c.PutString(a);
        c.PutBoolean(flag);
      },
      [] {}, [](StubCall&) {});
}

char* Ocelin_Repository::getID() { return CallString(KXOCL_OP("getID", kNone), NoArguments); }

uint8_t Ocelin_Repository::isEntityNameAdmissible(const char* a) {
  return CallBoolean(KXOCL_OP("isEntityNameAdmissible", kNone), [&](StubCall& c) { c.PutString(a); });
}

uint8_t Ocelin_Repository::isInternalEntity(const char* a, const char* b) {
  return CallBoolean(KXOCL_OP("isInternalEntity", kLookup), [&](StubCall& c) {
    c.PutString(a);
    c.PutString(b);
  });
}

// The ORB's classes: reference wrappers, the ORB holder and the system exceptions of the
// statuses.
#include <kxoclclient/ocl_corba.h>

namespace {

KXOCL_RECORD(kRecordCorbaOrb, "CORBA_ORB*");

// The exception names of the statuses 2-29.
const char* const kNames[] = {"CORBA::BAD_CONTEXT",
                              "CORBA::BAD_INV_ORDER",
                              "CORBA::BAD_PARAM",
                              "CORBA::BAD_OPERATION",
                              "CORBA::BAD_TYPECODE",
                              "CORBA::COMM_FAILURE",
                              "CORBA::DATA_CONVERSION",
                              "CORBA::FREE_MEM",
                              "CORBA::IMP_LIMIT",
                              "CORBA::INTERNAL",
                              "CORBA::INTF_REPOS",
                              "CORBA::INV_FLAG",
                              "CORBA::INV_IDENT",
                              "CORBA::INV_OBJREF",
                              "CORBA::INVALID_TRANSACTION",
                              "CORBA::INITIALIZE",
                              "CORBA::MARSHAL",
                              "CORBA::NO_IMPLEMENT",
                              "CORBA::NO_MEMORY",
                              "CORBA::NO_RESOURCES",
                              "CORBA::NO_RESPONSE",
                              "CORBA::NO_PERMISSION",
                              "CORBA::OBJ_ADAPTER",
                              "CORBA::OBJECT_NOT_EXIST",
                              "CORBA::PERSIST_STORE",
                              "CORBA::TRANSACTION_REQUIRED",
                              "CORBA::TRANSACTION_ROLLEDBACK",
                              "CORBA::TRANSIENT"};

template <class E>
[[noreturn]] void Throw() {
  throw E();
}

}  // namespace

CORBA_Object* CORBA_Object::_create(OclObjectRef* reference) {
  void* block = OclMemory__alloc(sizeof(CORBA_Object), &kRecordCorbaObject);
  if (!block) {
    delete_OclObjectRef(reference);
    throw CORBA_NO_MEMORY();
  }
  return new (block) CORBA_Object(reference);
}

void CORBA_Object::_release() {
  // The block starts at the whole object, which a stub's virtual base does not.
  void* block = dynamic_cast<void*>(this);
  delete_OclObjectRef(reference_);
  reference_ = nullptr;
  this->~CORBA_Object();
  OclMemory__free(block, 1);
}

CORBA_ORB* CORBA_ORB::_init(int* argc, char** argv) {
  OclORBHolder holder{};
  if (const int answer = OclORB_init(&holder)) OclRaise(answer < 0 || answer == 1 ? 30 : answer);
  OclEnvironment env{};
  OclORB* orb = new_OclORB(&env, argc, argv);
  if (env.status || !orb) {
    delete_OclORB(orb);
    OclRaise(env.status ? env.status : OCL_STATUS_UNKNOWN);
  }
  void* block = OclMemory__alloc(sizeof(CORBA_ORB), &kRecordCorbaOrb);
  if (!block) {
    delete_OclORB(orb);
    throw CORBA_NO_MEMORY();
  }
  return new (block) CORBA_ORB(orb);
}

CORBA_Object* CORBA_ORB::string_to_object(const char* address) {
  OclEnvironment env{};
  OclObjectRef* reference = OclORB_string_to_object(orb_, &env, address);
  if (env.status) {
    delete_OclObjectRef(reference);
    OclRaise(env.status);
  }
  return CORBA_Object::_create(reference);
}

void CORBA_ORB::_release() {
  delete_OclORB(orb_);
  orb_ = nullptr;
  OclMemory__free(this, 1);
}

const char* OclSystemExceptionName(int status) {
  if (status == 0) return nullptr;
  return status >= 2 && status <= 29 ? kNames[status - 2] : "CORBA::UNKNOWN";
}

void OclRaise(int status) {
  switch (status) {
    case 0:
      return;
    case 2:
      Throw<CORBA_BAD_CONTEXT>();
    case 3:
      Throw<CORBA_BAD_INV_ORDER>();
    case 4:
      Throw<CORBA_BAD_PARAM>();
    case 5:
      Throw<CORBA_BAD_OPERATION>();
    case 6:
      Throw<CORBA_BAD_TYPECODE>();
    case 7:
      Throw<CORBA_COMM_FAILURE>();
    case 8:
      Throw<CORBA_DATA_CONVERSION>();
    case 9:
      Throw<CORBA_FREE_MEM>();
    case 10:
      Throw<CORBA_IMP_LIMIT>();
    case 11:
      Throw<CORBA_INTERNAL>();
    case 12:
      Throw<CORBA_INTF_REPOS>();
    case 13:
      Throw<CORBA_INV_FLAG>();
    case 14:
      Throw<CORBA_INV_IDENT>();
    case 15:
      Throw<CORBA_INV_OBJREF>();
    case 16:
      Throw<CORBA_INVALID_TRANSACTION>();
    case 17:
      Throw<CORBA_INITIALIZE>();
    case 18:
      Throw<CORBA_MARSHAL>();
    case 19:
      Throw<CORBA_NO_IMPLEMENT>();
    case 20:
      Throw<CORBA_NO_MEMORY>();
    case 21:
      Throw<CORBA_NO_RESOURCES>();
    case 22:
      Throw<CORBA_NO_RESPONSE>();
    case 23:
      Throw<CORBA_NO_PERMISSION>();
    case 24:
      Throw<CORBA_OBJ_ADAPTER>();
    case 25:
      Throw<CORBA_OBJECT_NOT_EXIST>();
    case 26:
      Throw<CORBA_PERSIST_STORE>();
    case 27:
      Throw<CORBA_TRANSACTION_REQUIRED>();
    case 28:
      Throw<CORBA_TRANSACTION_ROLLEDBACK>();
    case 29:
      Throw<CORBA_TRANSIENT>();
    default:
      Throw<CORBA_UNKNOWN>();
  }
}

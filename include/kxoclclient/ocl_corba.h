// The ORB's classes as the application server's client stubs use them: object reference
// wrappers in ORB memory, the ORB holder, the system and user exceptions, and the holders
// of a string and of a reference. Every block lives in ORB memory (OclMemory__alloc).
#pragma once

#include <oclorb/oclorb.h>

#include <cstddef>
#include <cstdint>
#include <new>

// Allocation records of the blocks the stubs take: the type each block holds.
#define KXOCL_RECORD(name, typeText) inline constexpr OclAllocRecord name = {typeText, __FILE__, __LINE__}

KXOCL_RECORD(kRecordCorbaObject, "CORBA_Object*");

// A reference wrapper: one ORB object reference, owned. Stub classes derive virtually from
// it; every wrapper and stub is a block of ORB memory released through _release().
class CORBA_Object {
 public:
  explicit CORBA_Object(OclObjectRef* reference = nullptr) : reference_(reference) {}
  CORBA_Object(const CORBA_Object&) = delete;
  CORBA_Object& operator=(const CORBA_Object&) = delete;

  // A new wrapper ("CORBA_Object*") that owns the reference; CORBA::NO_MEMORY when the ORB
  // has no block for it (the reference is deleted then).
  static CORBA_Object* _create(OclObjectRef* reference);
  // Deletes the reference (nothing for null) and frees the whole object's block.
  void _release();
  OclObjectRef* _reference() const { return reference_; }
  // The reference field, which reads and writes of references take.
  OclObjectRef** _referenceField() { return &reference_; }
  bool _is_nil() const { return reference_ == nullptr; }

 protected:
  virtual ~CORBA_Object() = default;

 private:
  OclObjectRef* reference_;
};

// Makes a T in a fresh block of ORB memory under its record; CORBA::NO_MEMORY when none.
template <class T, class... Args>
T* OclNew(const OclAllocRecord& record, Args&&... args);

// The ORB handle, made once by a deliverable's client.
class CORBA_ORB {
 public:
  // OclORB_init, then new_OclORB; a failure raises its system exception.
  static CORBA_ORB* _init(int* argc, char** argv);
  // A new wrapper for an "iiop://HOST:PORT" address (OclORB_string_to_object).
  CORBA_Object* string_to_object(const char* address);
  OclORB* _handle() const { return orb_; }
  // Deletes the ORB and frees the block.
  void _release();

 private:
  explicit CORBA_ORB(OclORB* orb) : orb_(orb) {}
  template <class T, class... Args>
  friend T* OclNew(const OclAllocRecord&, Args&&...);
  OclORB* orb_;
};

class CORBA_Exception {
 public:
  CORBA_Exception(const char* name, int code) : name_(name), code_(code) {}
  virtual ~CORBA_Exception() = default;
  // The exception's name text ("CORBA::TRANSIENT", "Ocelin::LookupError").
  const char* _name() const { return name_; }
  // The status it stands for: 2-29 a system exception, 30 UNKNOWN, 1 a user exception.
  int _code() const { return code_; }

 private:
  const char* name_;
  int code_;
};

class CORBA_SystemException : public CORBA_Exception {
 public:
  CORBA_SystemException(const char* name, int code, uint32_t minor = 0, int completed = 1)
      : CORBA_Exception(name, code), minor_(minor), completed_(completed) {}
  uint32_t minor() const { return minor_; }
  int completed() const { return completed_; }

 private:
  uint32_t minor_;
  int completed_;
};

// One class per standard system exception, named by its status.
#define KXOCL_SYSTEM_EXCEPTION(name, code)                           \
  class CORBA_##name : public CORBA_SystemException {                \
   public:                                                           \
    static constexpr int kCode = code;                               \
    CORBA_##name() : CORBA_SystemException("CORBA::" #name, code) {} \
  };
KXOCL_SYSTEM_EXCEPTION(BAD_CONTEXT, 2)
KXOCL_SYSTEM_EXCEPTION(BAD_INV_ORDER, 3)
KXOCL_SYSTEM_EXCEPTION(BAD_PARAM, 4)
KXOCL_SYSTEM_EXCEPTION(BAD_OPERATION, 5)
KXOCL_SYSTEM_EXCEPTION(BAD_TYPECODE, 6)
KXOCL_SYSTEM_EXCEPTION(COMM_FAILURE, 7)
KXOCL_SYSTEM_EXCEPTION(DATA_CONVERSION, 8)
KXOCL_SYSTEM_EXCEPTION(FREE_MEM, 9)
KXOCL_SYSTEM_EXCEPTION(IMP_LIMIT, 10)
KXOCL_SYSTEM_EXCEPTION(INTERNAL, 11)
KXOCL_SYSTEM_EXCEPTION(INTF_REPOS, 12)
KXOCL_SYSTEM_EXCEPTION(INV_FLAG, 13)
KXOCL_SYSTEM_EXCEPTION(INV_IDENT, 14)
KXOCL_SYSTEM_EXCEPTION(INV_OBJREF, 15)
KXOCL_SYSTEM_EXCEPTION(INVALID_TRANSACTION, 16)
KXOCL_SYSTEM_EXCEPTION(INITIALIZE, 17)
KXOCL_SYSTEM_EXCEPTION(MARSHAL, 18)
KXOCL_SYSTEM_EXCEPTION(NO_IMPLEMENT, 19)
KXOCL_SYSTEM_EXCEPTION(NO_MEMORY, 20)
KXOCL_SYSTEM_EXCEPTION(NO_RESOURCES, 21)
KXOCL_SYSTEM_EXCEPTION(NO_RESPONSE, 22)
KXOCL_SYSTEM_EXCEPTION(NO_PERMISSION, 23)
KXOCL_SYSTEM_EXCEPTION(OBJ_ADAPTER, 24)
KXOCL_SYSTEM_EXCEPTION(OBJECT_NOT_EXIST, 25)
KXOCL_SYSTEM_EXCEPTION(PERSIST_STORE, 26)
KXOCL_SYSTEM_EXCEPTION(TRANSACTION_REQUIRED, 27)
KXOCL_SYSTEM_EXCEPTION(TRANSACTION_ROLLEDBACK, 28)
KXOCL_SYSTEM_EXCEPTION(TRANSIENT, 29)
KXOCL_SYSTEM_EXCEPTION(UNKNOWN, 30)
#undef KXOCL_SYSTEM_EXCEPTION

// A user exception of an interface: code 1 and its name text.
class CORBA_UserException : public CORBA_Exception {
 public:
  explicit CORBA_UserException(const char* name) : CORBA_Exception(name, 1) {}
};

// The name of the system exception of a status ("CORBA::UNKNOWN" for 1, 30 and every value
// outside 2-29), null for 0.
const char* OclSystemExceptionName(int status);
// Throws the system exception of a non-zero status (1, 30 and every other value:
// CORBA::UNKNOWN, code 30); returns for 0.
void OclRaise(int status);

template <class T, class... Args>
T* OclNew(const OclAllocRecord& record, Args&&... args) {
  void* block = OclMemory__alloc(sizeof(T), &record);
  if (!block) throw CORBA_NO_MEMORY();
  return new (block) T(static_cast<Args&&>(args)...);
}

// Holds a text in ORB memory and frees it (OclMemory__free) unless given up.
class OclString_var {
 public:
  OclString_var() = default;
  explicit OclString_var(char* text) : text_(text) {}
  ~OclString_var() { OclMemory__free(text_, 1); }
  OclString_var(const OclString_var&) = delete;
  OclString_var& operator=(const OclString_var&) = delete;
  OclString_var& operator=(char* text) {
    if (text != text_) OclMemory__free(text_, 1);
    text_ = text;
    return *this;
  }
  const char* in() const { return text_; }
  char*& out() { return text_; }
  char* _retn() {
    char* text = text_;
    text_ = nullptr;
    return text;
  }

 private:
  char* text_ = nullptr;
};

// Holds a reference wrapper or stub (any class with _release()) and releases it.
template <class T>
class OclObject_var {
 public:
  OclObject_var() = default;
  explicit OclObject_var(T* object) : object_(object) {}
  ~OclObject_var() {
    if (object_) object_->_release();
  }
  OclObject_var(const OclObject_var&) = delete;
  OclObject_var& operator=(const OclObject_var&) = delete;
  OclObject_var& operator=(T* object) {
    if (object_ && object_ != object) object_->_release();
    object_ = object;
    return *this;
  }
  T* operator->() const { return object_; }
  T* in() const { return object_; }
  T* _retn() {
    T* object = object_;
    object_ = nullptr;
    return object;
  }

 private:
  T* object_ = nullptr;
};

using CORBA_Object_var = OclObject_var<CORBA_Object>;
using CORBA_ORB_var = OclObject_var<CORBA_ORB>;

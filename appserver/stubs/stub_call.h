// One call of a stub operation: the request stream of each attempt, the writers of the
// argument types, the readers of the result types and the ending of an attempt (user
// exceptions, retries while the ORB answers TRANSIENT, system exceptions).
#pragma once

#include <kxoclclient/ocelin_stubs.h>

#include <cstdint>

namespace kxocl {

// A user exception an operation declares: its repository id and the routine that reads
// its members and throws it (after the stream is released).
struct DeclaredException {
  const char* repositoryId;
  void (*raise)(class StubCall& call);
};

// The declared exceptions of an operation, in the order the id is compared.
struct Declared {
  const DeclaredException* items = nullptr;
  int count = 0;
};

class StubCall {
 public:
  // `scope` is the interface's scoped name ("Ocelin::Management"); `attempts` 10 for the
  // management and repository stubs, 1 for the session manager's.
  StubCall(CORBA_Object* target, const char* scope, const char* operation, int attempts, Declared declared = {})
      : reference_(target->_reference()),
        scope_(scope),
        operation_(operation),
        attempts_(attempts),
        declared_(declared) {}
  ~StubCall() { Close(); }
  StubCall(const StubCall&) = delete;
  StubCall& operator=(const StubCall&) = delete;

  // Opens the request of this attempt; a failure raises its system exception at once.
  void Open();
  void Invoke() { OclStream_invoke(stream_); }
  // Ends the attempt: true when the ORB answered TRANSIENT and another attempt is due
  // (the stream is released; the caller frees what the attempt read and calls Open again).
  // Otherwise releases the stream and raises the system exception of a failure, or the
  // declared user exception the reply carries.
  bool Retry();
  OclStream* Stream() const { return stream_; }
  bool Sound() const { return OclStream_status(stream_) == 0; }
  // Refuses the reply (a length it cannot hold): the status becomes MARSHAL.
  void Refuse() { OclStream_setStatus(stream_, OCL_STATUS_MARSHAL); }
  // Saves the status, releases the stream and raises a non-zero status (the user
  // exception's members failed to read); returns when they were read.
  void EndUserException();

  // Writers.
  void PutString(const char* text) { OclStream_putString(stream_, text ? text : ""); }
  void PutSecret(const char* text) { OclStream_putSecretString(stream_, text ? text : ""); }
  void PutLong(int32_t value) { OclStream_putLong(stream_, value); }
  void PutULong(uint32_t value) { OclStream_putULong(stream_, value); }
  void PutBoolean(uint8_t value) { OclStream_putBoolean(stream_, value ? 1 : 0); }
  void PutObject(CORBA_Object* object);
  void PutList(const Ocelin_List& list);
  void PutProperties(const Ocelin_Properties& properties);
  void PutData(const Ocelin_Data& data) { OclStream_putOctets(stream_, data.get_buffer(), data.length()); }

  // Readers: each reads into what it is given; a sequence record made here is held by the
  // caller's holder before it is read.
  void GetString(char*& text);
  int32_t GetLong() { return OclStream_getLong(stream_); }
  uint8_t GetBoolean() { return OclStream_getBoolean(stream_) ? 1 : 0; }
  // A new wrapper, its null reference deleted, read into its reference field.
  CORBA_Object* NewObject();
  void GetObject(CORBA_Object* object);
  void GetList(Ocelin_List& list);
  void GetView(Ocelin_View& view);
  void GetProperties(Ocelin_Properties& properties);
  void GetModels(Ocelin_ComponentModelSet& models);
  void GetData(Ocelin_Data& data);
  void GetInfo(Ocelin_ComponentModelInfo& info);

 private:
  // The length of a sequence whose elements take at least `elementBytes` each in a reply;
  // a length the reply cannot hold is refused before anything is allocated for it.
  bool Length(uint32_t elementBytes, uint32_t& n);
  void Close() {
    if (stream_) delete_OclStream(stream_);
    stream_ = nullptr;
  }
  [[noreturn]] void RaiseSaved();

  OclObjectRef* reference_;
  const char* scope_;
  const char* operation_;
  int attempts_;
  int attempt_ = 0;
  Declared declared_;
  OclStream* stream_ = nullptr;
};

// Reads the members of a declared exception, releases the stream and throws a copy.
template <class E>
void RaiseUser(StubCall& call) {
  E local;
  local._read(call.Stream());
  call.EndUserException();
  throw E(local);
}

template <class E>
constexpr DeclaredException Declare() {
  return {E::kRepositoryId, &RaiseUser<E>};
}

// A new stub `T` around a reference it owns from then on; when the block cannot be had the
// reference is released and NO_MEMORY raised.
template <class T>
T* MakeStub(const OclAllocRecord& record, OclObjectRef* reference) {
  void* block = OclMemory__alloc(sizeof(T), &record);
  if (!block) {
    delete_OclObjectRef(reference);
    throw CORBA_NO_MEMORY();
  }
  return new (block) T(reference);
}

// A new stub `T` around the reference of `object` narrowed to `T`'s interface; the wrapper
// is left as it was.
template <class T>
T* NarrowStub(CORBA_Object* object) {
  OclEnvironment env{};
  OclObjectRef* narrowed = OclObjectRef_narrow(&env, object ? object->_reference() : nullptr, T::kRepositoryId);
  if (env.status) {
    delete_OclObjectRef(narrowed);
    OclRaise(env.status);
  }
  return T::_create(narrowed);
}

// The writer of one argument, chosen by its type (a secret string and an object reference
// are written with PutSecret and PutObject).
inline void Put(StubCall& call, const char* text) { call.PutString(text); }
inline void Put(StubCall& call, int32_t value) { call.PutLong(value); }
inline void Put(StubCall& call, uint32_t value) { call.PutULong(value); }
inline void Put(StubCall& call, uint8_t value) { call.PutBoolean(value); }
inline void Put(StubCall& call, const Ocelin_List& list) { call.PutList(list); }
inline void Put(StubCall& call, const Ocelin_Properties& properties) { call.PutProperties(properties); }
inline void Put(StubCall& call, const Ocelin_Data& data) { call.PutData(data); }

// A writer that puts the given arguments in order; it refers to them, so it is used while
// they live (within the operation's call).
template <class... A>
auto Arguments(const A&... arguments) {
  return [&arguments...](StubCall& call) { (Put(call, arguments), ...); };
}

// The shapes of most operations: the writer puts the arguments of an attempt, the result
// is read after the invoke and freed before another attempt.
struct Operation {
  CORBA_Object* target;
  const char* scope;
  const char* name;
  Declared declared;
  int attempts = 10;
};

template <class Write>
void CallVoid(const Operation& op, Write write) {
  StubCall call(op.target, op.scope, op.name, op.attempts, op.declared);
  do {
    call.Open();
    write(call);
    call.Invoke();
  } while (call.Retry());
}

template <class Write>
char* CallString(const Operation& op, Write write) {
  StubCall call(op.target, op.scope, op.name, op.attempts, op.declared);
  OclString_var result;
  do {
    result = nullptr;
    call.Open();
    write(call);
    call.Invoke();
    call.GetString(result.out());
  } while (call.Retry());
  return result._retn();
}

// A scalar result, read by `read` after the invoke.
template <class T, class Write, class Read>
T CallScalar(const Operation& op, Write write, Read read) {
  StubCall call(op.target, op.scope, op.name, op.attempts, op.declared);
  T result = 0;
  do {
    call.Open();
    write(call);
    call.Invoke();
    result = read(call);
  } while (call.Retry());
  return result;
}

template <class Write>
uint8_t CallBoolean(const Operation& op, Write write) {
  return CallScalar<uint8_t>(op, write, [](StubCall& call) { return call.GetBoolean(); });
}

template <class Write>
int32_t CallLong(const Operation& op, Write write) {
  return CallScalar<int32_t>(op, write, [](StubCall& call) { return call.GetLong(); });
}

// A sequence result: made empty with a one-element buffer, held, then read by `read`.
template <class S, class Write, class Read>
S* CallSequence(const Operation& op, Write write, Read read) {
  StubCall call(op.target, op.scope, op.name, op.attempts, op.declared);
  Var<S> result;
  do {
    result = nullptr;
    call.Open();
    write(call);
    call.Invoke();
    result = S::_create();
    read(call, *result);
  } while (call.Retry());
  return result._retn();
}

inline void NoArguments(StubCall&) {}

// The usual lists of declared exceptions.
inline constexpr DeclaredException kLookupOnly[] = {Declare<Ocelin_LookupError>()};
inline constexpr DeclaredException kUpdateOnly[] = {Declare<Ocelin_UpdateError>()};
inline constexpr DeclaredException kOcelinOnly[] = {Declare<Ocelin_OcelinException>()};
inline constexpr DeclaredException kLookupUpdate[] = {Declare<Ocelin_LookupError>(), Declare<Ocelin_UpdateError>()};
inline constexpr Declared kLookup = {kLookupOnly, 1};
inline constexpr Declared kUpdate = {kUpdateOnly, 1};
inline constexpr Declared kOcelin = {kOcelinOnly, 1};
inline constexpr Declared kLookupOrUpdate = {kLookupUpdate, 2};
inline constexpr Declared kNone = {};

}  // namespace kxocl

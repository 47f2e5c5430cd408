// The call sequence every stub operation follows.
#include "stubs/stub_call.h"

#include <cstring>

namespace kxocl {

namespace {

// The least number of bytes one element takes in a reply: a string is its length word and
// its terminating zero, a list its length word.
constexpr uint32_t kStringBytes = 5;
constexpr uint32_t kListBytes = 4;

}  // namespace

void StubCall::Open() {
  ++attempt_;
  OclEnvironment env{};
  stream_ = new_OclStream(&env, reference_, 0, operation_);
  if (env.status || !stream_) {
    Close();
    OclRaise(env.status ? env.status : OCL_STATUS_UNKNOWN);
  }
}

bool StubCall::Retry() {
  int status = OclStream_status(stream_);
  if (status == OCL_STATUS_USER_EXCEPTION) {
    OclStream_setStatus(stream_, 0);
    char* id = OclStream_getString(stream_);
    OclMemory_setParent(id, stream_);
    for (int i = 0; id && i < declared_.count; ++i) {
      if (strcmp(id, declared_.items[i].repositoryId) == 0) declared_.items[i].raise(*this);
    }
    OclORB_log("%s::%s -- unknown user exception '%.100s'", scope_, operation_, id ? id : "");
    status = OCL_STATUS_UNKNOWN;
    OclStream_setStatus(stream_, status);
  }
  if (status == 29 && attempt_ < attempts_) {
    Close();
    return true;
  }
  Close();
  OclRaise(status);
  return false;
}

void StubCall::EndUserException() {
  const int status = OclStream_status(stream_);
  Close();
  OclRaise(status);
}

void StubCall::PutObject(CORBA_Object* object) {
  OclStream_putObjectRef(stream_, object ? object->_reference() : nullptr);
}

void StubCall::PutList(const Ocelin_List& list) {
  PutULong(list.length());
  for (uint32_t i = 0; i < list.length() && Sound(); ++i) PutString(list[i]);
}

void StubCall::PutProperties(const Ocelin_Properties& properties) {
  PutULong(properties.length());
  for (uint32_t i = 0; i < properties.length() && Sound(); ++i) {
    PutString(properties[i].name);
    PutString(properties[i].value);
  }
}

void StubCall::GetString(char*& text) { text = OclStream_getString(stream_); }

CORBA_Object* StubCall::NewObject() {
  CORBA_Object* object = CORBA_Object::_create(nullptr);
  GetObject(object);
  return object;
}

void StubCall::GetObject(CORBA_Object* object) {
  OclObjectRef** field = object->_referenceField();
  delete_OclObjectRef(*field);
  *field = nullptr;
  *field = OclStream_getObjectRef(stream_);
}

bool StubCall::Length(uint32_t elementBytes, uint32_t& n) {
  n = OclStream_getULong(stream_);
  if (!Sound()) return false;
  if (n > OclStream_available(stream_) / elementBytes) {
    Refuse();
    return false;
  }
  return true;
}

void StubCall::GetList(Ocelin_List& list) {
  uint32_t n = 0;
  if (!Length(kStringBytes, n)) return;
  list.length(n);
  for (uint32_t i = 0; i < n && Sound(); ++i) {
    OclMemory__free(list[i], 1);
    list[i] = nullptr;
    GetString(list[i]);
  }
}

void StubCall::GetView(Ocelin_View& view) {
  uint32_t n = 0;
  if (!Length(kListBytes, n)) return;
  view.length(n);
  for (uint32_t i = 0; i < n && Sound(); ++i) GetList(view[i]);
}

void StubCall::GetProperties(Ocelin_Properties& properties) {
  uint32_t n = 0;
  if (!Length(2 * kStringBytes, n)) return;
  properties.length(n);
  for (uint32_t i = 0; i < n && Sound(); ++i) {
    OclMemory__free(properties[i].name, 1);
    properties[i].name = nullptr;
    GetString(properties[i].name);
    OclMemory__free(properties[i].value, 1);
    properties[i].value = nullptr;
    GetString(properties[i].value);
  }
}

void StubCall::GetModels(Ocelin_ComponentModelSet& models) {
  uint32_t n = 0;
  if (!Length(2 * kStringBytes, n)) return;
  models.length(n);
  for (uint32_t i = 0; i < n && Sound(); ++i) {
    OclMemory__free(models[i].name, 1);
    models[i].name = nullptr;
    GetString(models[i].name);
    OclMemory__free(models[i].version, 1);
    models[i].version = nullptr;
    GetString(models[i].version);
  }
}

void StubCall::GetData(Ocelin_Data& data) {
  uint8_t* buffer = nullptr;
  uint32_t length = 0;
  OclStream_getOctets(stream_, &buffer, &length);
  if (Sound() && buffer) {
    data._adopt(buffer, length);
  } else {
    OclMemory__free(buffer, 1);
  }
}

void StubCall::GetInfo(Ocelin_ComponentModelInfo& info) {
  info.available = GetBoolean();
  char** fields[] = {&info.name, &info.version, &info.description};
  for (char** field : fields) {
    OclMemory__free(*field, 1);
    *field = nullptr;
    GetString(*field);
  }
}

}  // namespace kxocl

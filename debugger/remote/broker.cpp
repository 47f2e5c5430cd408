// The broker's stub: one request stream per call, in arguments in order, the result and
// the out arguments read back in order.
#include "broker.h"

#include <algorithm>

namespace kxremote {

namespace {

const char* const kSystemExceptions[] = {"BAD_CONTEXT",
                                         "BAD_INV_ORDER",
                                         "BAD_OPERATION",
                                         "BAD_PARAM",
                                         "BAD_TYPECODE",
                                         "COMM_FAILURE",
                                         "DATA_CONVERSION",
                                         "FREE_MEM",
                                         "IMP_LIMIT",
                                         "INITIALIZE",
                                         "INTERNAL",
                                         "INTF_REPOS",
                                         "INVALID_TRANSACTION",
                                         "INV_FLAG",
                                         "INV_IDENT",
                                         "INV_OBJREF",
                                         "MARSHAL",
                                         "NO_IMPLEMENT",
                                         "NO_MEMORY",
                                         "NO_PERMISSION",
                                         "NO_RESOURCES",
                                         "NO_RESPONSE",
                                         "OBJECT_NOT_EXIST",
                                         "OBJ_ADAPTER",
                                         "PERSIST_STORE",
                                         "TRANSACTION_REQUIRED",
                                         "TRANSACTION_ROLLEDBACK",
                                         "TRANSIENT"};

// The least number of bytes one element takes in a reply.
constexpr uint32_t kULongBytes = 4;
constexpr uint32_t kShortBytes = 2;
constexpr uint32_t kStringBytes = 5;
constexpr uint32_t kLocationBytes = 2 * kStringBytes + 3 * 4 + 2;
constexpr uint32_t kRemoteVarBytes = 2 + 2 * kStringBytes + 4 + 4 + 2 + 2 + kStringBytes + 1 + 1 + 8 + 8 + 4 + 2 + 2 +
                                     kStringBytes + 3 * 2 + 4 + 2 + 2 * 4;

// One request of a stub.
class Request {
 public:
  Request(OclObjectRef* target, const char* interfaceName, const char* operation)
      : interface_(interfaceName), operation_(operation) {
    OclEnvironment env{};
    stream_ = target ? new_OclStream(&env, target, 0, operation) : nullptr;
    openStatus_ = stream_ ? 0 : (env.status ? env.status : 17);
  }
  ~Request() { delete_OclStream(stream_); }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  // False when the request could not be opened: logged when `logFailure`, raised
  // otherwise.
  bool Opened(bool logFailure) {
    if (!openStatus_) return true;
    if (!logFailure) Raise(openStatus_);
    OclORB_log("%s::%s -- new_OclStream failed - error %d", interface_, operation_, openStatus_);
    return false;
  }

  void Long(int32_t v) { OclStream_putLong(stream_, v); }
  void ULong(uint32_t v) { OclStream_putULong(stream_, v); }
  void Short(int16_t v) { OclStream_putShort(stream_, v); }
  void UShort(uint16_t v) { OclStream_putUShort(stream_, v); }
  void Boolean(bool v) { OclStream_putBoolean(stream_, v ? 1 : 0); }
  void Octet(uint8_t v) { OclStream_putOctet(stream_, v); }
  void String(const char* v) { OclStream_putString(stream_, v ? v : ""); }
  void Secret(const char* v) { OclStream_putSecretString(stream_, v ? v : ""); }
  void Strings(const std::vector<std::string>& values) {
    ULong(static_cast<uint32_t>(values.size()));
    for (const std::string& value : values) {
      if (OclStream_status(stream_)) break;
      String(value.c_str());
    }
  }
  void ULongs(const std::vector<uint32_t>& values) {
    ULong(static_cast<uint32_t>(values.size()));
    for (uint32_t value : values) {
      if (OclStream_status(stream_)) break;
      ULong(value);
    }
  }
  void Location(const SourceLocation& l) {
    String(l.scriptName.c_str());
    String(l.objectName.c_str());
    ULong(l.flags);
    ULong(l.address);
    ULong(l.spare);
    UShort(l.line);
  }

  // Sends the request and reads the result; a user exception is logged and becomes
  // UNKNOWN, any other failure is raised.
  int32_t Invoke() {
    Send();
    return OclStream_getLong(stream_);
  }
  void Send() {
    OclStream_invoke(stream_);
    int status = OclStream_status(stream_);
    if (status == OCL_STATUS_USER_EXCEPTION) {
      OclStream_setStatus(stream_, 0);
      char* id = OclStream_getString(stream_);
      OclORB_log("%s::%s -- unknown user exception '%.100s'", interface_, operation_, id);
      OclMemory__free(id, 1);
      Raise(OCL_STATUS_UNKNOWN);
    }
    if (status) Raise(status);
  }

  uint32_t GetULong() { return OclStream_getULong(stream_); }
  int16_t GetShort() { return OclStream_getShort(stream_); }
  uint16_t GetUShort() { return OclStream_getUShort(stream_); }
  uint8_t GetOctet() { return OclStream_getOctet(stream_); }
  bool GetBoolean() { return OclStream_getBoolean(stream_) != 0; }
  std::string GetString() {
    char* text = OclStream_getString(stream_);
    std::string copy(text ? text : "");
    OclMemory__free(text, 1);
    return copy;
  }
  OclObjectRef* GetObject() { return OclStream_getObjectRef(stream_); }

  // The length of a sequence whose elements take at least `elementBytes` each: a length
  // the reply cannot hold is refused before anything is allocated for it.
  uint32_t SequenceLength(uint32_t elementBytes) {
    const uint32_t n = GetULong();
    if (Sound() && n > OclStream_available(stream_) / elementBytes) refused_ = OCL_STATUS_MARSHAL;
    return Sound() ? n : 0;
  }
  std::vector<uint32_t> GetULongs() {
    std::vector<uint32_t> values(SequenceLength(kULongBytes));
    for (size_t i = 0; i < values.size() && Sound(); ++i) values[i] = GetULong();
    return values;
  }
  std::vector<int16_t> GetShorts() {
    std::vector<int16_t> values(SequenceLength(kShortBytes));
    for (size_t i = 0; i < values.size() && Sound(); ++i) values[i] = GetShort();
    return values;
  }
  SourceLocation GetLocation() {
    SourceLocation l;
    l.scriptName = GetString();
    l.objectName = GetString();
    l.flags = GetULong();
    l.address = GetULong();
    l.spare = GetULong();
    l.line = GetUShort();
    return l;
  }
  std::vector<SourceLocation> GetLocations() {
    std::vector<SourceLocation> values(SequenceLength(kLocationBytes));
    for (size_t i = 0; i < values.size() && Sound(); ++i) values[i] = GetLocation();
    return values;
  }
  RemoteVar GetVar() {
    RemoteVar v;
    v.tag = GetUShort();
    v.name = GetString();
    v.typeName = GetString();
    v.ulongValue = GetULong();
    v.longValue = OclStream_getLong(stream_);
    v.uintValue = GetUShort();
    v.intValue = GetShort();
    v.textValue = GetString();
    v.boolValue = GetBoolean();
    v.charValue = OclStream_getChar(stream_);
    v.doubleValue = OclStream_getDouble(stream_);
    v.longlongValue = OclStream_getLongLong(stream_);
    v.realValue = OclStream_getFloat(stream_);
    v.attributes = GetUShort();
    v.valueType = GetUShort();
    v.extraText = GetString();
    v.aux1 = GetUShort();
    v.aux2 = GetUShort();
    v.aux3 = GetUShort();
    v.reference = GetULong();
    v.dimensionCount = GetUShort();
    v.upperBounds = GetShorts();
    v.lowerBounds = GetShorts();
    const size_t bounds = std::min(v.upperBounds.size(), v.lowerBounds.size());
    if (v.dimensionCount > bounds) v.dimensionCount = static_cast<uint16_t>(bounds);
    return v;
  }
  std::vector<RemoteVar> GetVars() {
    std::vector<RemoteVar> values(SequenceLength(kRemoteVarBytes));
    for (size_t i = 0; i < values.size() && Sound(); ++i) values[i] = GetVar();
    return values;
  }

  // Raises the status the reply ended with; returns the result otherwise.
  int32_t Finish(int32_t result) {
    const int status = refused_ ? refused_ : OclStream_status(stream_);
    if (status) Raise(status);
    return result;
  }

 private:
  bool Sound() const { return !refused_ && !OclStream_status(stream_); }

  const char* interface_;
  const char* operation_;
  OclStream* stream_ = nullptr;
  int openStatus_ = 0;
  int refused_ = 0;
};

constexpr const char* kBroker = "KXDebugger::KXDebugBroker";

}  // namespace

const char* SystemException::Name() const { return code >= 2 && code <= 29 ? kSystemExceptions[code - 2] : "UNKNOWN"; }

void Raise(int status) { throw SystemException{status >= 2 && status <= 29 ? status : OCL_STATUS_UNKNOWN}; }

Broker* Broker::Narrow(OclObjectRef* reference) {
  OclEnvironment env{};
  const int supports = reference ? OclObjectRef_isa(&env, reference, kRepositoryId) : 0;
  if (env.status) Raise(env.status);
  return new Broker(supports ? OclObjectRef_dup(reference) : nullptr);
}

Broker::~Broker() { delete_OclObjectRef(reference_); }

int32_t Broker::isDebuggingEnabled(bool* enabled) {
  Request r(reference_, kBroker, "isDebuggingEnabled");
  if (!r.Opened(true)) return -1;
  const int32_t result = r.Invoke();
  *enabled = r.GetBoolean();
  return r.Finish(result);
}

int32_t Broker::isComponentBeingDebugged(const char* packageName, const char* componentName, uint32_t* state) {
  Request r(reference_, kBroker, "isComponentBeingDebugged");
  if (!r.Opened(true)) return -1;
  r.String(packageName);
  r.String(componentName);
  const int32_t result = r.Invoke();
  *state = r.GetULong();
  return r.Finish(result);
}

int32_t Broker::CreateDebugger(uint32_t hostAddress, uint32_t port, uint32_t* debuggerId) {
  Request r(reference_, kBroker, "CreateDebugger");
  if (!r.Opened(true)) return -1;
  r.ULong(hostAddress);
  r.ULong(port);
  const int32_t result = r.Invoke();
  *debuggerId = r.GetULong();
  return r.Finish(result);
}

int32_t Broker::ReleaseDebugger(uint32_t debuggerId) {
  Request r(reference_, kBroker, "ReleaseDebugger");
  if (!r.Opened(true)) return -1;
  r.ULong(debuggerId);
  return r.Finish(r.Invoke());
}

int32_t Broker::SetComponents(uint32_t debuggerId, uint32_t count, const std::vector<std::string>& packageNames,
                              const std::vector<std::string>& componentNames, std::vector<uint32_t>* states) {
  Request r(reference_, kBroker, "SetComponents");
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(count);
  r.Strings(packageNames);
  r.Strings(componentNames);
  const int32_t result = r.Invoke();
  *states = r.GetULongs();
  return r.Finish(result);
}

namespace {

int32_t IdOnly(OclObjectRef* reference, const char* operation, uint32_t debuggerId) {
  Request r(reference, kBroker, operation);
  r.Opened(false);
  r.ULong(debuggerId);
  return r.Finish(r.Invoke());
}

int32_t IdInstance(OclObjectRef* reference, const char* operation, uint32_t debuggerId, uint32_t instanceId) {
  Request r(reference, kBroker, operation);
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(instanceId);
  return r.Finish(r.Invoke());
}

int32_t IdInstanceLine(OclObjectRef* reference, const char* operation, uint32_t debuggerId, uint32_t instanceId,
                       uint32_t line) {
  Request r(reference, kBroker, operation);
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(instanceId);
  r.ULong(line);
  return r.Finish(r.Invoke());
}

}  // namespace

int32_t Broker::StartDebugging(uint32_t debuggerId) { return IdOnly(reference_, "StartDebugging", debuggerId); }
int32_t Broker::StopDebugging(uint32_t debuggerId) { return IdOnly(reference_, "StopDebugging", debuggerId); }

int32_t Broker::SetBreakpoints(uint32_t debuggerId, uint32_t count, const std::vector<SourceLocation>& locations,
                               bool flag) {
  Request r(reference_, kBroker, "SetBreakpoints");
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(count);
  r.ULong(static_cast<uint32_t>(locations.size()));
  for (const SourceLocation& location : locations) r.Location(location);
  r.Boolean(flag);
  return r.Finish(r.Invoke());
}

int32_t Broker::UnSetBreakpoints(uint32_t debuggerId, uint32_t count, const std::vector<uint32_t>& breakpointIds,
                                 bool flag) {
  Request r(reference_, kBroker, "UnSetBreakpoints");
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(count);
  r.ULongs(breakpointIds);
  r.Boolean(flag);
  return r.Finish(r.Invoke());
}

int32_t Broker::SetWatchpoint(uint32_t debuggerId, uint32_t instanceId, int32_t watchId, const char* variableName,
                              uint8_t mode) {
  Request r(reference_, kBroker, "SetWatchpoint");
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(instanceId);
  r.Long(watchId);
  r.String(variableName);
  r.Octet(mode);
  return r.Finish(r.Invoke());
}

int32_t Broker::UnSetWatchpoint(uint32_t debuggerId, uint32_t instanceId, int32_t watchId) {
  Request r(reference_, kBroker, "UnSetWatchpoint");
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(instanceId);
  r.Long(watchId);
  return r.Finish(r.Invoke());
}

int32_t Broker::Step(uint32_t debuggerId, uint32_t instanceId, uint16_t stepKind) {
  Request r(reference_, kBroker, "Step");
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(instanceId);
  r.UShort(stepKind);
  return r.Finish(r.Invoke());
}

int32_t Broker::Continue(uint32_t debuggerId, uint32_t instanceId) {
  return IdInstance(reference_, "Continue", debuggerId, instanceId);
}

int32_t Broker::GetCallStack(uint32_t debuggerId, uint32_t instanceId, uint32_t* count,
                             std::vector<SourceLocation>* frames) {
  Request r(reference_, kBroker, "GetCallStack");
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(instanceId);
  const int32_t result = r.Invoke();
  *count = r.GetULong();
  *frames = r.GetLocations();
  return r.Finish(result);
}

int32_t Broker::GetCurrentStackLocation(uint32_t debuggerId, uint32_t instanceId, SourceLocation* location) {
  Request r(reference_, kBroker, "GetCurrentStackLocation");
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(instanceId);
  const int32_t result = r.Invoke();
  *location = r.GetLocation();
  return r.Finish(result);
}

int32_t Broker::AdjustCallStack(uint32_t debuggerId, uint32_t instanceId, int16_t adjustment, int16_t* frameIndex) {
  Request r(reference_, kBroker, "AdjustCallStack");
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(instanceId);
  r.Short(adjustment);
  r.Short(*frameIndex);
  const int32_t result = r.Invoke();
  *frameIndex = r.GetShort();
  return r.Finish(result);
}

int32_t Broker::GetCurrentLocation(uint32_t debuggerId, uint32_t instanceId, SourceLocation* location) {
  Request r(reference_, kBroker, "GetCurrentLocation");
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(instanceId);
  const int32_t result = r.Invoke();
  *location = r.GetLocation();
  return r.Finish(result);
}

int32_t Broker::GetPackageComponentNames(uint32_t debuggerId, uint32_t instanceId, std::string* packageName,
                                         std::string* componentName) {
  Request r(reference_, kBroker, "GetPackageComponentNames");
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(instanceId);
  const int32_t result = r.Invoke();
  *packageName = r.GetString();
  *componentName = r.GetString();
  return r.Finish(result);
}

int32_t Broker::GetRemoteVars(uint32_t debuggerId, uint32_t instanceId, uint16_t scope, std::vector<RemoteVar>* vars) {
  Request r(reference_, kBroker, "GetRemoteVars");
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(instanceId);
  r.UShort(scope);
  const int32_t result = r.Invoke();
  *vars = r.GetVars();
  return r.Finish(result);
}

int32_t Broker::LookupRemoteVariable(uint32_t debuggerId, uint32_t instanceId, const char* variableName, uint8_t scope,
                                     uint8_t* outcome, std::vector<RemoteVar>* vars) {
  Request r(reference_, kBroker, "LookupRemoteVariable");
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(instanceId);
  r.String(variableName);
  r.Octet(scope);
  const int32_t result = r.Invoke();
  *outcome = r.GetOctet();
  *vars = r.GetVars();
  return r.Finish(result);
}

// The variables the broker gives for one variable reference of an instance: an object's
// members or an array's elements.
int32_t Broker::VarsOfReference(const char* operation, uint32_t debuggerId, uint32_t instanceId, uint32_t reference,
                                std::vector<RemoteVar>* vars) {
  Request r(reference_, kBroker, operation);
  r.Opened(false);
  r.ULong(debuggerId);
  r.ULong(instanceId);
  r.ULong(reference);
  const int32_t result = r.Invoke();
  *vars = r.GetVars();
  return r.Finish(result);
}

int32_t Broker::GetRemoteObjVar(uint32_t debuggerId, uint32_t instanceId, uint32_t reference,
                                std::vector<RemoteVar>* members) {
  return VarsOfReference("GetRemoteObjVar", debuggerId, instanceId, reference, members);
}

int32_t Broker::GetRemoteArrayInfo(uint32_t debuggerId, uint32_t instanceId, uint32_t reference,
                                   std::vector<RemoteVar>* elements) {
  return VarsOfReference("GetRemoteArrayInfo", debuggerId, instanceId, reference, elements);
}

int32_t Broker::SetNextExecutableLine(uint32_t debuggerId, uint32_t instanceId, uint32_t line) {
  return IdInstanceLine(reference_, "SetNextExecutableLine", debuggerId, instanceId, line);
}

int32_t Broker::SetStepLine(uint32_t debuggerId, uint32_t instanceId, uint32_t line) {
  return IdInstanceLine(reference_, "SetStepLine", debuggerId, instanceId, line);
}

int32_t Broker::EnableInstanceTracking(uint32_t debuggerId) {
  return IdOnly(reference_, "EnableInstanceTracking", debuggerId);
}

int32_t Broker::DisableInstanceTracking(uint32_t debuggerId) {
  return IdOnly(reference_, "DisableInstanceTracking", debuggerId);
}

Orb* Orb::Init(int argc) {
  OclEnvironment env{};
  static char program[] = "kxremotedebug";
  char* argv[] = {program, nullptr};
  OclORB* orb = new_OclORB(&env, &argc, argv);
  if (env.status) {
    delete_OclORB(orb);
    Raise(env.status);
  }
  return new Orb(orb);
}

Orb::~Orb() { delete_OclORB(orb_); }

}  // namespace kxremote

// The client stub of the server's debug broker over oclorb and the broker's two record
// types. The session manager's stubs are the application-server client's
// (kxoclclient/ocelin_stubs.h).
#pragma once

#include <oclorb/oclorb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kxremote {

// A CORBA system exception raised by a stub: code 2-29 a standard one, 30 (any other)
// UNKNOWN.
struct SystemException {
  int code;
  const char* Name() const;
};

// Raises the system exception of a non-zero status.
[[noreturn]] void Raise(int status);

struct SourceLocation {
  std::string scriptName;
  std::string objectName;
  uint32_t flags = 0;
  uint32_t address = 0;
  uint32_t spare = 0;
  uint16_t line = 0;
};

struct RemoteVar {
  uint16_t tag = 0;
  std::string name;
  std::string typeName;
  uint32_t ulongValue = 0;
  int32_t longValue = 0;
  uint16_t uintValue = 0;
  int16_t intValue = 0;
  std::string textValue;
  bool boolValue = false;
  char charValue = 0;
  double doubleValue = 0;
  int64_t longlongValue = 0;
  float realValue = 0;
  uint16_t attributes = 0;
  uint16_t valueType = 0;
  std::string extraText;
  uint16_t aux1 = 0;
  uint16_t aux2 = 0;
  uint16_t aux3 = 0;
  uint32_t reference = 0;
  // Never more than either bound sequence holds.
  uint16_t dimensionCount = 0;
  std::vector<int16_t> upperBounds;
  std::vector<int16_t> lowerBounds;
};

// The proxy of "IDL:KXDebugger/KXDebugBroker126:1.0"; the nil proxy holds no reference.
// Every operation returns the broker's long result (negative: failure) and raises
// SystemException for a failed request.
class Broker {
 public:
  static constexpr const char* kRepositoryId = "IDL:KXDebugger/KXDebugBroker126:1.0";
  // A proxy over a duplicate of the reference when it supports the broker's interface,
  // else the nil proxy.
  static Broker* Narrow(OclObjectRef* reference);
  explicit Broker(OclObjectRef* reference) : reference_(reference) {}
  virtual ~Broker();
  Broker(const Broker&) = delete;
  Broker& operator=(const Broker&) = delete;
  bool IsNil() const { return reference_ == nullptr; }

  virtual int32_t isDebuggingEnabled(bool* enabled);
  virtual int32_t isComponentBeingDebugged(const char* packageName, const char* componentName, uint32_t* state);
  virtual int32_t CreateDebugger(uint32_t hostAddress, uint32_t port, uint32_t* debuggerId);
  virtual int32_t ReleaseDebugger(uint32_t debuggerId);
  virtual int32_t SetComponents(uint32_t debuggerId, uint32_t count, const std::vector<std::string>& packageNames,
                                const std::vector<std::string>& componentNames, std::vector<uint32_t>* states);
  virtual int32_t StartDebugging(uint32_t debuggerId);
  virtual int32_t StopDebugging(uint32_t debuggerId);
  virtual int32_t SetBreakpoints(uint32_t debuggerId, uint32_t count, const std::vector<SourceLocation>& locations,
                                 bool flag);
  virtual int32_t UnSetBreakpoints(uint32_t debuggerId, uint32_t count, const std::vector<uint32_t>& breakpointIds,
                                   bool flag);
  virtual int32_t SetWatchpoint(uint32_t debuggerId, uint32_t instanceId, int32_t watchId, const char* variableName,
                                uint8_t mode);
  virtual int32_t UnSetWatchpoint(uint32_t debuggerId, uint32_t instanceId, int32_t watchId);
  virtual int32_t Step(uint32_t debuggerId, uint32_t instanceId, uint16_t stepKind);
  virtual int32_t Continue(uint32_t debuggerId, uint32_t instanceId);
  virtual int32_t GetCallStack(uint32_t debuggerId, uint32_t instanceId, uint32_t* count,
                               std::vector<SourceLocation>* frames);
  virtual int32_t GetCurrentStackLocation(uint32_t debuggerId, uint32_t instanceId, SourceLocation* location);
  virtual int32_t AdjustCallStack(uint32_t debuggerId, uint32_t instanceId, int16_t adjustment, int16_t* frameIndex);
  virtual int32_t GetCurrentLocation(uint32_t debuggerId, uint32_t instanceId, SourceLocation* location);
  virtual int32_t GetPackageComponentNames(uint32_t debuggerId, uint32_t instanceId, std::string* packageName,
                                           std::string* componentName);
  virtual int32_t GetRemoteVars(uint32_t debuggerId, uint32_t instanceId, uint16_t scope, std::vector<RemoteVar>* vars);
  virtual int32_t LookupRemoteVariable(uint32_t debuggerId, uint32_t instanceId, const char* variableName,
                                       uint8_t scope, uint8_t* outcome, std::vector<RemoteVar>* vars);
  virtual int32_t GetRemoteObjVar(uint32_t debuggerId, uint32_t instanceId, uint32_t reference,
                                  std::vector<RemoteVar>* members);
  virtual int32_t GetRemoteArrayInfo(uint32_t debuggerId, uint32_t instanceId, uint32_t reference,
                                     std::vector<RemoteVar>* elements);
  virtual int32_t SetNextExecutableLine(uint32_t debuggerId, uint32_t instanceId, uint32_t line);
  virtual int32_t SetStepLine(uint32_t debuggerId, uint32_t instanceId, uint32_t line);
  virtual int32_t EnableInstanceTracking(uint32_t debuggerId);
  virtual int32_t DisableInstanceTracking(uint32_t debuggerId);

 private:
  int32_t VarsOfReference(const char* operation, uint32_t debuggerId, uint32_t instanceId, uint32_t reference,
                          std::vector<RemoteVar>* vars);
  OclObjectRef* reference_;
};

// The client ORB; raises SystemException when it cannot be made.
class Orb {
 public:
  static Orb* Init(int argc);
  ~Orb();
  OclORB* Handle() const { return orb_; }

 private:
  explicit Orb(OclORB* orb) : orb_(orb) {}
  OclORB* orb_;
};

}  // namespace kxremote

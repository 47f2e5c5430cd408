// The part of the Java Native Interface the component generator uses to reach the exposure
// tool inside the product's Java VM library (kxjvm.dll, export KX_CreateJavaVM), laid out by
// slot: the VM's invocation table (GetEnv at slot 6) and the nine environment functions at
// their fixed slots of the environment's function table. Unused slots are plain pointers.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace kxjni {

using jint = int32_t;
using jchar = uint16_t;
using jsize = jint;
using jboolean = uint8_t;
using jobject = struct ObjectTag*;
using jclass = jobject;
using jstring = jobject;
using jmethodID = struct MethodTag*;

inline constexpr jint kVersion12 = 0x00010002;  // the interface version GetEnv is asked for

struct Env;
struct VM;

// The environment's function table: the slots the generator calls, the others reserved.
struct EnvFunctions {
  void* reserved0[6];                                         // 0-5
  jclass(__stdcall* FindClass)(Env* env, const char* name);   // 6
  void* reserved7[10];                                        // 7-16
  void(__stdcall* ExceptionClear)(Env* env);                  // 17
  void* reserved18[5];                                        // 18-22
  void(__stdcall* DeleteLocalRef)(Env* env, jobject object);  // 23
  void* reserved24[89];                                       // 24-112
  jmethodID(__stdcall* GetStaticMethodID)(Env* env, jclass type, const char* name,
                                          const char* signature);  // 113
  void* reserved114;                                               // 114
  jobject(__stdcall* CallStaticObjectMethodV)(Env* env, jclass type, jmethodID method,
                                              va_list arguments);                     // 115
  void* reserved116[47];                                                              // 116-162
  jstring(__stdcall* NewString)(Env* env, const jchar* text, jsize length);           // 163
  jsize(__stdcall* GetStringLength)(Env* env, jstring text);                          // 164
  const jchar*(__stdcall* GetStringChars)(Env* env, jstring text, jboolean* copied);  // 165
  void(__stdcall* ReleaseStringChars)(Env* env, jstring text, const jchar* chars);    // 166
  void* reserved167[61];                                                              // 167-227
  jboolean(__stdcall* ExceptionCheck)(Env* env);                                      // 228
};

struct Env {
  const EnvFunctions* functions;
};

// The VM's invocation table: GetEnv(VM, out environment, version) -> 0 when given.
struct VMFunctions {
  void* reserved0[3];                                                 // 0-2
  jint(__stdcall* DestroyJavaVM)(VM* vm);                             // 3
  void* reserved4[2];                                                 // 4-5
  jint(__stdcall* GetEnv)(VM* vm, void** environment, jint version);  // 6
};

struct VM {
  const VMFunctions* functions;
};

// KX_CreateJavaVM(out VM, 0) -> status, negative on failure.
using CreateJavaVMFn = jint(__stdcall*)(VM** vm, void* reserved);

}  // namespace kxjni

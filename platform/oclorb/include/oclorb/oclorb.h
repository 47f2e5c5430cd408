// oclorb: the application server's ORB client as the remote-debugging libraries use it,
// played from a script instead of a network.
//
// Every request (a stream opened on an object reference, its in arguments written and
// invoked) appends one line to the file that KX_OCLORB_LOG names:
//   OPERATION TYPE:VALUE ...
// with the in arguments in order. Type names: long, ulong, short, ushort, longlong,
// float, double, boolean, char, octet, string, object, octets. In a string a blank is
// written as \s, a backslash as \\, a line end as \n, a tab as \t. A sequence is its
// length as ulong followed by its elements; a block of bytes is octets:N:HEX (N bytes, two
// hexadecimal digits each). The ORB's own log lines go there too, as "log TEXT". With
// KX_OCLORB_TRACE=1 (read when the library loads and at every OclORB_init) the ORB's own
// calls are logged as well, one line each:
//   orb FUNCTION ARGUMENT
// (the request name, the URL, the repository id, the block's type, the text, the status).
//
// The reply of a request is the next line of the file that KX_OCLORB_SCRIPT names for
// that operation (the last one repeats):
//   OPERATION=RESULT TYPE:VALUE ...
// RESULT is the operation's long result, read first; the values follow in reading
// order. `status=N` as RESULT makes the reply carry status N (1: a user exception whose
// repository id is the following string value; 2-29 the standard system exceptions),
// `stream=N` makes opening the request fail with status N. Without a line the reply
// reads as zeros and empty strings, and object references read as new references.
// Reading a value of another type, or past the end of a scripted reply, or a block whose
// digits do not give its N bytes, sets status 18 (MARSHAL). While a stream's status is
// non-zero every read answers zero, an empty string, no bytes or nil and takes nothing;
// after status 1 OclStream_setStatus(stream, 0) makes the exception's id readable.
// The ORB's own calls are scripted the same way by their names:
//   OclORB_init=N        the answer of OclORB_init
//   new_OclORB=status=N  the environment status of new_OclORB
//   OclORB_string_to_object=status=N, OclObjectRef_narrow=status=N|0 (0: does not
//   narrow), OclObjectRef_isa=status=N|0|1
// OclORB_init reads the script again, and counts its lines from the start, when the
// file's name or text changed since it was last read.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define OCL_EXTERN_C extern "C"
#else
#define OCL_EXTERN_C
#endif
#ifdef OCLORB_BUILD
#define OCLAPI OCL_EXTERN_C __declspec(dllexport)
#else
#define OCLAPI OCL_EXTERN_C __declspec(dllimport)
#endif

typedef struct OclORB OclORB;
typedef struct OclObjectRef OclObjectRef;
typedef struct OclStream OclStream;

// The outcome of an ORB call: 0, or the status of the failure (the codes above).
typedef struct OclEnvironment {
  int status;
} OclEnvironment;

// The library's ORB holder: filled by OclORB_init.
typedef struct OclORBHolder {
  int started;
} OclORBHolder;

// The allocation record of an ORB block: the type it holds, the header and line that
// declare it. The trace names the type.
typedef struct OclAllocRecord {
  const char* type;
  const char* header;
  int line;
} OclAllocRecord;

// The status codes of the replies.
#define OCL_STATUS_USER_EXCEPTION 1
#define OCL_STATUS_MARSHAL 18
#define OCL_STATUS_NO_MEMORY 20
#define OCL_STATUS_UNKNOWN 30

// Starts the ORB library for a holder; 0 on success.
OCLAPI int OclORB_init(OclORBHolder* holder);
// A client ORB (null with env->status set on failure).
OCLAPI OclORB* new_OclORB(OclEnvironment* env, int* argc, char** argv);
OCLAPI void delete_OclORB(OclORB* orb);
// An object reference for a URL ("iiop://host:port").
OCLAPI OclObjectRef* OclORB_string_to_object(OclORB* orb, OclEnvironment* env, const char* url);
// A new reference narrowed to the repository id, or null when it does not narrow.
OCLAPI OclObjectRef* OclObjectRef_narrow(OclEnvironment* env, OclObjectRef* ref, const char* repositoryId);
// 1 when the reference supports the repository id, else 0.
OCLAPI int OclObjectRef_isa(OclEnvironment* env, OclObjectRef* ref, const char* repositoryId);
OCLAPI OclObjectRef* OclObjectRef_dup(OclObjectRef* ref);
OCLAPI void delete_OclObjectRef(OclObjectRef* ref);

// Opens a request of an operation on a reference; env->status reports a failure (the
// stream is null then). `flags` is 0.
OCLAPI OclStream* new_OclStream(OclEnvironment* env, OclObjectRef* target, int flags, const char* operation);
OCLAPI void delete_OclStream(OclStream* stream);
// 0 while the stream is sound; the status of the reply or of a failed read otherwise.
OCLAPI int OclStream_status(const OclStream* stream);
// Sets the stream's status (0 after status 1 makes the reply's exception readable).
OCLAPI void OclStream_setStatus(OclStream* stream, int status);
// The bytes the reply still holds (marshalled sizes: 1, 2, 4 or 8; a string 4 + length
// + 1; an object reference 4 + length of its name).
OCLAPI uint32_t OclStream_available(const OclStream* stream);

OCLAPI void OclStream_putLong(OclStream* stream, int32_t value);
OCLAPI void OclStream_putULong(OclStream* stream, uint32_t value);
OCLAPI void OclStream_putShort(OclStream* stream, int16_t value);
OCLAPI void OclStream_putUShort(OclStream* stream, uint16_t value);
OCLAPI void OclStream_putLongLong(OclStream* stream, int64_t value);
OCLAPI void OclStream_putFloat(OclStream* stream, float value);
OCLAPI void OclStream_putDouble(OclStream* stream, double value);
OCLAPI void OclStream_putBoolean(OclStream* stream, int value);
OCLAPI void OclStream_putChar(OclStream* stream, char value);
OCLAPI void OclStream_putOctet(OclStream* stream, uint8_t value);
OCLAPI void OclStream_putString(OclStream* stream, const char* value);
// A string that is sent like any other but logged as "string:***" (a password).
OCLAPI void OclStream_putSecretString(OclStream* stream, const char* value);
// An object reference (logged as object:NAME, object:nil for null).
OCLAPI void OclStream_putObjectRef(OclStream* stream, const OclObjectRef* ref);
// A block of `length` bytes (logged as octets:N:HEX).
OCLAPI void OclStream_putOctets(OclStream* stream, const uint8_t* buffer, uint32_t length);

// Sends the request (writes its log line) and takes its reply.
OCLAPI void OclStream_invoke(OclStream* stream);

OCLAPI int32_t OclStream_getLong(OclStream* stream);
OCLAPI uint32_t OclStream_getULong(OclStream* stream);
OCLAPI int16_t OclStream_getShort(OclStream* stream);
OCLAPI uint16_t OclStream_getUShort(OclStream* stream);
OCLAPI int64_t OclStream_getLongLong(OclStream* stream);
OCLAPI float OclStream_getFloat(OclStream* stream);
OCLAPI double OclStream_getDouble(OclStream* stream);
OCLAPI int OclStream_getBoolean(OclStream* stream);
OCLAPI char OclStream_getChar(OclStream* stream);
OCLAPI uint8_t OclStream_getOctet(OclStream* stream);
// A string in ORB memory (free with OclMemory__free); null only when the ORB has no
// memory for it (the status is NO_MEMORY then).
OCLAPI char* OclStream_getString(OclStream* stream);
// A new object reference, or null for a nil one.
OCLAPI OclObjectRef* OclStream_getObjectRef(OclStream* stream);
// A block of bytes in ORB memory into *buffer and its length into *length; both are left
// as they were when nothing is read.
OCLAPI void OclStream_getOctets(OclStream* stream, uint8_t** buffer, uint32_t* length);

// Appends "log TEXT" to the log (printf format).
OCLAPI void OclORB_log(const char* format, ...);

// ORB memory: zeroed blocks that know their size. `record` describes the block (may be
// null); OclMemory__free with flag 1 frees the block, null does nothing.
OCLAPI void* OclMemory__alloc(size_t size, const OclAllocRecord* record);
OCLAPI void OclMemory__free(void* block, int flag);
OCLAPI size_t OclMemory_size(const void* block);
// The block is freed with the stream (delete_OclStream).
OCLAPI void OclMemory_setParent(void* block, OclStream* stream);
// A copy of a text in ORB memory (null for null).
OCLAPI char* OclString_dup(const char* text);

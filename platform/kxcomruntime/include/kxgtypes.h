// kxcomruntime: the basic types of the COM run-time and of the component servers built over it.
// Texts are wide (KXCHAR is wchar_t, literals KXTEXT("...")); numbers have the widths of their
// Korlang types. KXWINAPI(result, name) declares a function of kxcomruntime.dll.
#ifndef KXGTYPES_H
#define KXGTYPES_H

#include <windows.h>

typedef wchar_t KXCHAR;
#define KXTEXT(x) L##x

typedef int KXBOOL;
typedef unsigned char KXBYTE;
typedef short KXSHORT;
typedef unsigned short KXUSHORT;
typedef long KXLONG;
typedef unsigned long KXULONG;
typedef long long KXLONGLONG;
typedef float KXFLOAT;
typedef double KXDOUBLE;
typedef long KXINDEX;
typedef HRESULT KXRESULT;
typedef void KXVOID;

// The kinds of value a run-time value holds (KXIValue, CreateKXIValue). Long (9), Instance
// (10), Boolean (15) and String (19) have the numbers the run-time's values use.
typedef enum KXValueType {
  KXValueTypeNone = 0,
  KXValueTypeByte = 1,
  KXValueTypeChar = 2,
  KXValueTypeShort = 3,
  KXValueTypeUShort = 4,
  KXValueTypeFloat = 5,
  KXValueTypeDouble = 6,
  KXValueTypeDecimal = 7,
  KXValueTypeULong = 8,
  KXValueTypeLong = 9,
  KXValueTypeInstance = 10,
  KXValueTypeDate = 11,
  KXValueTypeTime = 12,
  KXValueTypeDateTime = 13,
  KXValueTypeBlob = 14,
  KXValueTypeBoolean = 15,
  KXValueTypeLonglong = 16,
  KXValueTypeArray = 17,
  KXValueTypeAny = 18,
  KXValueTypeString = 19
} KXValueType;

// How a server's library is compiled (CreateKXISessionEx).
typedef enum KXLibraryType { KXLibraryTypePCode = 1, KXLibraryTypeMachineCode = 2 } KXLibraryType;

// How an argument is passed to a method (CreateKXIArgument).
typedef enum KXArgCallConvention {
  KXArgCallConventionByValue = 1,
  KXArgCallConventionByReference = 2,
  KXArgCallConventionReadOnly = 3
} KXArgCallConvention;

#ifdef KXCOMRUNTIME_BUILD
#define KXCOMRT_API __declspec(dllexport)
#else
#define KXCOMRT_API __declspec(dllimport)
#endif
#define KXWINAPI(result, name) KXCOMRT_API result __stdcall name

#endif  // KXGTYPES_H

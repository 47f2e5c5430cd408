// The retrieval arguments a table declares. The list is one pool block: a 16-bit
// count, two bytes of padding, then the entries (12 bytes each on the 32-bit
// target), the same shape the object image stores.
#pragma once

#include <stdint.h>

// Argument type codes.
enum : uint16_t {
  GV_ARG_STRING = 1,
  GV_ARG_NUMBER = 2,
  GV_ARG_DATETIME = 3,
  GV_ARG_DATE = 4,
  GV_ARG_TIME = 5,
  GV_ARG_DECIMAL = 10
};

struct GVRetrieveArg {
  wchar_t* name;
  wchar_t* secondText;  // the optional third item of the argument's syntax, or null
  uint16_t type;        // argument type code
  uint16_t listFlag;    // 1 for the list (array) forms
};

struct GVRetrieveArgList {
  uint16_t count;
  GVRetrieveArg entries[1];  // `count` entries
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(GVRetrieveArg) == 12, "retrieval argument entries are 12 bytes");
static_assert(__builtin_offsetof(GVRetrieveArgList, entries) == 4, "entries follow the count");
#endif

// A Windows critical section as an object: initialised by the constructor, deleted by
// the destructor. Static instances guard work that runs once per process.
#pragma once

#include <windows.h>

class CKX_CritSec {
 public:
  CKX_CritSec() { InitializeCriticalSection(&section_); }
  virtual ~CKX_CritSec() { DeleteCriticalSection(&section_); }
  CKX_CritSec(const CKX_CritSec&) = delete;
  CKX_CritSec& operator=(const CKX_CritSec&) = delete;

  void Enter() { EnterCriticalSection(&section_); }
  void Leave() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

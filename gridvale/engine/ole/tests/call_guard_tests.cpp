// The fault guard: processor faults and foreign exceptions inside a guarded call end it
// with E_UNEXPECTED, the thread and its exception chain going on as before.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <thread>

#include "ole/call_guard.h"

namespace {

volatile int zero = 0;
int* volatile nowhere = nullptr;

void* chainHead() {
  void* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

TEST(CallGuard, FaultsEndTheCallWithUnexpected) {
  struct Case {
    const char* name;
    HRESULT (*call)(void*);
  };
  const Case cases[] = {
      {"null write",
       [](void*) -> HRESULT {
         *nowhere = 1;
         return S_OK;
       }},
      {"null read", [](void*) -> HRESULT { return *nowhere; }},
      {"division by zero", [](void*) -> HRESULT { return 10 / zero; }},
      {"foreign C++ exception",
       [](void*) -> HRESULT {
         RaiseException(0xE06D7363, EXCEPTION_NONCONTINUABLE, 0, nullptr);
         return S_OK;
       }},
      {"our own C++ exception", [](void*) -> HRESULT { throw std::runtime_error("object"); }},
  };
  const LONG before = kxGuardedFaults();
  void* head = chainHead();
  for (const Case& c : cases) {
    EXPECT_EQ(kxGuardedCall(c.call, nullptr), E_UNEXPECTED) << c.name;
    EXPECT_EQ(chainHead(), head) << c.name;
  }
  EXPECT_EQ(kxGuardedFaults() - before, 4);
}

TEST(CallGuard, AnsweredCallsKeepTheirResult) {
  int calls = 0;
  EXPECT_EQ(kxGuarded([&] { return ++calls == 1 ? S_FALSE : E_FAIL; }), S_FALSE);
  EXPECT_EQ(kxGuarded([&] { ++calls; }), S_OK);
  EXPECT_EQ(kxGuarded([&] { return static_cast<HRESULT>(0x80040068); }), static_cast<HRESULT>(0x80040068));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(kxGuardedCall(nullptr, nullptr), E_POINTER);
}

TEST(CallGuard, AFaultEndsTheInnermostCallOnly) {
  int after = 0;
  const HRESULT outer = kxGuarded([&] {
    const HRESULT inner = kxGuarded([] { *nowhere = 2; });
    ++after;
    return inner == E_UNEXPECTED ? S_FALSE : E_FAIL;
  });
  EXPECT_EQ(outer, S_FALSE);
  EXPECT_EQ(after, 1);
  // A guard in use again after a fault, and on another thread.
  EXPECT_EQ(kxGuarded([] { *nowhere = 3; }), E_UNEXPECTED);
  HRESULT there = S_OK;
  std::thread other([&] { there = kxGuarded([] { return 7 / zero; }); });
  other.join();
  EXPECT_EQ(there, E_UNEXPECTED);
}

// The object's own structured handlers come first: a fault it handles itself is no fault
// of the call.
TEST(CallGuard, TheObjectsOwnHandlersComeFirst) {
  // IsBadReadPtr catches the access violation inside the system.
  EXPECT_EQ(kxGuarded([] { return IsBadReadPtr(nullptr, 4) ? S_FALSE : S_OK; }), S_FALSE);
  const LONG before = kxGuardedFaults();
  EXPECT_EQ(kxGuarded([] { return IsBadWritePtr(reinterpret_cast<void*>(16), 4) ? S_FALSE : S_OK; }), S_FALSE);
  EXPECT_EQ(kxGuardedFaults(), before);
}

}  // namespace

// An element of an intrusive doubly linked list whose head is the owner's pointer
// variable; the entry remembers that variable so it can unlink itself when destroyed.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "ole/layer/pool_object.h"

class QFCPPLISTENTRY : public QFCPPMEM {
 public:
  struct Vtbl {
    QFCPPMEMVtbl base;
  };

  // Links the entry at the tail (or the front) of the list; reference count 1.
  QFCPPLISTENTRY(QFCPPLISTENTRY** head, bool atTail) noexcept;
  QFCPPLISTENTRY(const QFCPPLISTENTRY&) = delete;
  QFCPPLISTENTRY& operator=(const QFCPPLISTENTRY&) = delete;

  void LinkAtTail(QFCPPLISTENTRY** head);
  void LinkAtFront(QFCPPLISTENTRY** head);

  static const Vtbl kVtbl;

  QFCPPLISTENTRY* next;
  QFCPPLISTENTRY* previous;
  int32_t refCount;
  QFCPPLISTENTRY** listHead;

 protected:
  // Unlinks the entry, then the QFCPPMEM end of the chain; every derived destructor ends here.
  static void* Destroy(QFCPPMEM* self, uint32_t flags);

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
  void Unlink();
};

// The layouts are fixed; g++ lays out these single-inheritance records as C does.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(QFCPPLISTENTRY, next) == sizeof(QFCPPMEM) &&
                  offsetof(QFCPPLISTENTRY, previous) == sizeof(QFCPPMEM) + 4 &&
                  offsetof(QFCPPLISTENTRY, refCount) == sizeof(QFCPPMEM) + 8 &&
                  offsetof(QFCPPLISTENTRY, listHead) == sizeof(QFCPPMEM) + 12,
              "QFCPPLISTENTRY: next, previous, reference count, list head");
static_assert(sizeof(QFCPPLISTENTRY) == sizeof(QFCPPMEM) + 16, "QFCPPLISTENTRY holds four words");
#pragma GCC diagnostic pop

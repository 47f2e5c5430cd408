// The intrusive list entry.
#include "graph/list_entry.h"

namespace {

void GV_THISCALL emptyHook(QFCPPMEM*) {}

}  // namespace

const QFCPPLISTENTRY::Vtbl QFCPPLISTENTRY::kVtbl = {{emptyHook, QFCPPLISTENTRY::DeletingDestructor}};

QFCPPLISTENTRY::QFCPPLISTENTRY(QFCPPLISTENTRY** head, bool atTail) noexcept
    : next(nullptr), previous(nullptr), refCount(1), listHead(nullptr) {
  vtbl = &kVtbl.base;
  if (atTail) LinkAtTail(head);
  else LinkAtFront(head);
}

void QFCPPLISTENTRY::LinkAtTail(QFCPPLISTENTRY** head) {
  if (!head) return;
  listHead = head;
  next = nullptr;
  QFCPPLISTENTRY* last = *head;
  if (!last) {
    previous = nullptr;
    *head = this;
    return;
  }
  while (last->next) last = last->next;
  last->next = this;
  previous = last;
}

void QFCPPLISTENTRY::LinkAtFront(QFCPPLISTENTRY** head) {
  if (!head) return;
  listHead = head;
  previous = nullptr;
  next = *head;
  if (next) next->previous = this;
  *head = this;
}

// The head variable is moved on only while it still names this entry, so an entry
// that was never linked (or already unlinked) leaves the owner's list alone.
void QFCPPLISTENTRY::Unlink() {
  if (next) next->previous = previous;
  if (previous) previous->next = next;
  else if (listHead && *listHead == this) *listHead = next;
  next = previous = nullptr;
  listHead = nullptr;
}

void* GV_THISCALL QFCPPLISTENTRY::DeletingDestructor(QFCPPMEM* self, uint32_t flags) { return Destroy(self, flags); }

void* QFCPPLISTENTRY::Destroy(QFCPPMEM* self, uint32_t flags) {
  if (self) static_cast<QFCPPLISTENTRY*>(self)->Unlink();
  return QFCPPMEM::Destroy(self, flags);
}

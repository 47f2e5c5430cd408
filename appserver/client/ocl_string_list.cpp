// The string list whose storage is ORB memory.
#include <kxoclclient/kxg_client_lists.h>
#include <kxoclclient/ocl_corba.h>

KXOCL_RECORD(kRecordUntyped, "void*");

KXGOclStringList::KXGOclStringList() : orbReady(0) {
  // The base made its arrays on the shared heap: give them back there and start empty.
  KXGStringList::FreeBlock(items);
  KXGStringList::FreeBlock(sizes);
  items = nullptr;
  sizes = nullptr;
  capacity = 0;
  itemCount = 0;
  itemTextStep = 1024;
  orbReady = OclORB_init(nullptr) == 0 ? 1 : 0;
}

KXGOclStringList::~KXGOclStringList() {
  // While this object's hooks are still the ones called.
  ReleaseStorage();
}

void* KXGOclStringList::AllocateBlock(size_t bytes) {
  void* block = OclMemory__alloc(bytes, &kRecordUntyped);
  if (!block) throw CORBA_NO_MEMORY();
  return block;
}

void KXGOclStringList::FreeBlock(void* block) { OclMemory__free(block, 1); }

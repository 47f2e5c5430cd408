// Freeing the event entries of the database interface's event list (request 360) and of
// the entries the event node makes itself.
#include <windows.h>

#include <initializer_list>

#include "kxdbtools/kxdbtools.h"

KXDBAPI void __stdcall FreeEventEntry(KCPOOL pool, KcDbEvent* entry, int freeEntry) {
  if (entry == nullptr) return;
  for (wchar_t** text :
       {&entry->owner, &entry->event, &entry->handler, &entry->enabled, &entry->comment, &entry->definition}) {
    KcPoolFree(pool, *text);
    *text = nullptr;
  }
  if (entry->texts != nullptr) {
    for (void* item = KcListFirst(entry->texts); item != nullptr; item = KcListNext(entry->texts))
      KcPoolFree(pool, item);
    KcListDestroy(entry->texts);
    entry->texts = nullptr;
  }
  if (freeEntry) KcPoolFree(pool, entry);
}

KXDBAPI void __stdcall FreeEventList(KCPOOL pool, KCLIST list) {
  if (list == nullptr) return;
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list))
    FreeEventEntry(pool, static_cast<KcDbEvent*>(item), 1);
  KcListDestroy(list);
}

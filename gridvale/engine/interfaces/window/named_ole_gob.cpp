/*
 * Lower-cases a local copy of the name, cut at 390 characters, and looks that up, building the
 * name tables first when the instance has none.
 */
#include "interfaces/window/named_ole_gob.h"

#include <string.h>
#include <wchar.h>

#include "model/gridvale.h"

GVOleGobRecord* gvNamedOleGob(GVInstance* instance, const wchar_t* name) {
  GVGridvale* report = instance->report;
  if (!report || !name || !*name) return nullptr;
  wchar_t lower[391];
  wcsncpy(lower, name, 390);
  lower[390] = L'\0';
  _wcslwr(lower);
  if (!instance->nameTable) report->RebuildNameTables();
  GVGobRecord* gob = report->FindObjectByName(lower);
  return gob && gob->kind == GV_GOB_OLE ? reinterpret_cast<GVOleGobRecord*>(gob) : nullptr;
}

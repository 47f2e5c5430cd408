// The report-file writers: the definition saves, the complete save, child reports in
// "gvstg" with "gvlookup", OLE objects in "olestg", and the data saves (the data
// streams themselves are data_streams.h's).
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <functional>

#include "control/edit_table.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "files/reportfile/data_streams.h"
#include "files/reportfile/qfr_internal.h"
#include "gobs/gob_nested.h"
#include "gobs/gob_ole_data.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "model/object_image.h"
#include "model/report_syntax.h"
#include "rowstore/table_data.h"
#include "styles/nested.h"

namespace {

// The report's source, as the syntax writer gives it, in a string of our own.
bool sourceOf(GVInstance* instance, std::wstring* source) {
  wchar_t* text = instance ? gvWriteReportSyntax(instance, nullptr) : nullptr;
  if (!text) return false;
  bool ok = true;
  try {
    source->assign(text);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  KcPoolFree(instance->pool, text);
  return ok;
}

struct InstanceDestroyer {
  void operator()(GVInstance* instance) const { gvDestroyInstance(instance); }
};
using OwnedInstance = std::unique_ptr<GVInstance, InstanceDestroyer>;

// "source" and "object" (with `suffix` the child's number) of a definition: 1, or 0
// when either could not be written.
int32_t writeDefinitionStreams(GVStorage* storage, const wchar_t* source, GVInstance* instance, int32_t child) {
  if (!source || !instance) return 0;
  const std::wstring sourceName = gvQFRChildElement(L"source", child);
  if (!gvQFRWriteStream(storage, sourceName.c_str(), source, wcslen(source) * sizeof(wchar_t))) return 0;
  uint32_t length = 0;
  void* image = gvObjectImageSave(instance, &length);
  if (!image) return 0;
  const std::wstring objectName = gvQFRChildElement(L"object", child);
  const bool written = gvQFRWriteStream(storage, objectName.c_str(), image, length);
  KcPoolFree(instance->pool, image);
  return written ? GV_QFR_WRITTEN : 0;
}

// The definition into a storage: "olestg" made, "source", "object", and with `rsm` the
// empty "RSM".
int32_t saveDefinition(GVStorage* storage, const wchar_t* source, GVInstance* instance, bool rsm) {
  GVStorage* ole = nullptr;
  if (FAILED(storage->CreateStorage(L"olestg", GV_QFR_CREATE, 0, 0, &ole)) || !ole) return GV_QFR_STREAM;
  GVStorageHold oleHold(ole);
  const int32_t result = writeDefinitionStreams(storage, source, instance, -1);
  if (result != GV_QFR_WRITTEN) return result;
  if (rsm && !gvQFRWriteStream(storage, L"RSM", nullptr, 0)) return 0;
  return GV_QFR_WRITTEN;
}

// One stream per gob with data, named by its OLE number ("ole_N", or "ole_N_C" for child
// C): the data block as the gob keeps it (a u32 length, then the compound file), its
// object saved into it first. 0 or -8.
int32_t writeOleStreams(GVStorage* ole, GVInstance* instance, int32_t child) {
  gvNumberOleGobs(instance);
  for (GVOleGobRecord* gob : gvOleGobsOf(instance)) {
    if (gob->binaryIndex <= 0) continue;
    // An object that cannot save keeps the data it was given.
    if (gvOleGobSaveBlock(gob) != 0) gvQFRWarn(L"An OLE object could not be saved: its stored data is written.");
    const GVOleDataBlock* block = gob->objectData;
    if (!block) continue;
    wchar_t name[40];
    if (child < 0) swprintf(name, 40, L"ole_%d", static_cast<int>(gob->binaryIndex));
    else swprintf(name, 40, L"ole_%d_%d", static_cast<int>(gob->binaryIndex), static_cast<int>(child));
    if (!gvQFRWriteStream(ole, name, block, sizeof(uint32_t) + size_t{block->length})) return GV_QFR_STREAM;
  }
  return 0;
}

// --- children ---------------------------------------------------------------------------------

struct ChildSave {
  GVStorage* childStorage;  // "gvstg", made when the first child is met
  GVStorage* root;
  GVQFRChildTable table;
  bool failed;
  int depth;
  GVInstance* origin;  // the report saved: the file it was loaded from holds the children not made
};

void saveChildrenOf(GVInstance* parent, ChildSave* save);
int saveChild(GVInstance* child, const wchar_t* name, ChildSave* save);

// One nested report object of `parent`: its child saved under its data object's name.
// A child no row has made yet is loaded as the object would load it: from the file the
// report came from, else from the library list, so that a definition save made before
// any child was shown keeps the children's definitions too. A parent that is itself
// loaded only for the save (no nested child) finds them where the report saved does.
int saveNestedObject(GVGridvale* report, GVGob* gob, void* argument) {
  auto* save = static_cast<ChildSave*>(argument);
  GVInstance* parent = report ? report->Instance() : nullptr;
  GVGobRecord* object = gob ? gob->Record() : nullptr;
  if (!parent || !object || save->failed) return save->failed ? 1 : 0;
  const wchar_t* name = reinterpret_cast<GVReportGobRecord*>(object)->dataObject;
  GVInstance* child = gvNestedChildOf(parent, object);
  OwnedInstance loaded;
  if (!child && name && name[0] && !save->table.Find(name)) {
    GVInstance* loader = parent == save->origin || gvNestedContextOf(parent) ? parent : save->origin;
    loaded.reset(gvNestedLoadDefinition(loader, name));
    child = loaded.get();
  }
  return saveChild(child, name, save);
}

// One column object with a drop-down report: the child its editor entry keeps, saved
// under the drop-down's data object name.
int saveDropDownColumn(GVGridvale* report, GVGob* gob, void* argument) {
  auto* save = static_cast<ChildSave*>(argument);
  GVInstance* parent = report ? report->Instance() : nullptr;
  GVGobRecord* object = gob ? gob->Record() : nullptr;
  if (!parent || !object || save->failed) return save->failed ? 1 : 0;
  const auto* column = reinterpret_cast<GVColumnGobRecord*>(object);
  if ((column->editStyle & GV_EDIT_STYLE_MASK) != GV_EDIT_STYLE_DDDW) return 0;
  const auto* settings = static_cast<const GVDddwSettings*>(column->editSettings);
  const GVEditEntry* entry = gvEditEntryAt(parent, column->editIndex);
  if (!settings) return 0;
  // An editor never opened has made no child: the file the report came from has it.
  return saveChild(entry ? entry->dropDownInstance : nullptr, settings->name, save);
}

// A child saved once under its name, then the child's own children. A child no view
// has made yet is taken from the file its report was loaded from, so that a save keeps
// the definitions of children that were never shown.
int saveChild(GVInstance* child, const wchar_t* name, ChildSave* save) {
  if (!name || !name[0]) return 0;
  if (save->table.Find(name)) {
    if (child) saveChildrenOf(child, save);
    return save->failed ? 1 : 0;
  }
  OwnedInstance fromFile;
  if (!child && save->origin) {
    fromFile.reset(gvQFRLoadChild(save->origin, name));
    child = fromFile.get();
  }
  if (!child) return 0;
  if (!save->childStorage &&
      (FAILED(save->root->CreateStorage(L"gvstg", GV_QFR_CREATE, 0, 0, &save->childStorage)) || !save->childStorage)) {
    save->childStorage = nullptr;
    save->failed = true;
    return 1;
  }
  const uint16_t number = save->table.Add(name);
  // The child's definition names its OLE objects' data by their numbers.
  gvNumberOleGobs(child);
  std::wstring source;
  if (!number || !sourceOf(child, &source)) {
    save->failed = true;
    return 1;
  }
  // The definition alone, as a fresh compile gives it: no rows, no state of the run.
  OwnedInstance fresh(gvQFRCompile(source.c_str(), child->runtimeContext));
  if (!fresh || writeDefinitionStreams(save->childStorage, source.c_str(), fresh.get(), number) != GV_QFR_WRITTEN) {
    save->failed = true;
    return 1;
  }
  // Its OLE objects go into the file's "olestg", when the file has one.
  if (!gvOleGobsOf(child).empty()) {
    GVStorage* raw = nullptr;
    if (SUCCEEDED(save->root->OpenStorage(L"olestg", nullptr, GV_QFR_OPEN_WRITE, nullptr, 0, &raw)) && raw) {
      GVStorageHold ole(raw);
      if (writeOleStreams(ole.get(), child, number) != 0) {
        save->failed = true;
        return 1;
      }
    }
  }
  saveChildrenOf(child, save);
  return save->failed ? 1 : 0;
}

void saveChildrenOf(GVInstance* parent, ChildSave* save) {
  // Nesting that deep is a loop of names, not a report.
  if (!parent || !parent->report || ++save->depth > 64) {
    --save->depth;
    return;
  }
  parent->report->FindGobIf(save, saveDropDownColumn, GV_GOB_COLUMN);
  if (!save->failed) parent->report->FindGobIf(save, saveNestedObject, GV_GOB_REPORT);
  --save->depth;
}

bool hasOleObjects(GVInstance* instance) {
  if (!instance || !instance->report) return false;
  return instance->report->FindGobIf(
             nullptr, [](GVGridvale*, GVGob*, void*) { return 1; }, GV_GOB_OLE) != nullptr;
}

}  // namespace

// --- the definition saves --------------------------------------------------------------------

int32_t gvSaveFile(const wchar_t* path, const wchar_t* source, GVInstance* instance) {
  if (!path || !path[0]) return GV_QFR_MISSING;
  if (!instance) return 0;
  GVStorage* raw = nullptr;
  if (FAILED(gvCreateStorageFile(path, GV_QFR_CREATE, 0, &raw)) || !raw) return -1;
  GVStorageHold file(raw);
  std::wstring own;
  if (!source) {
    if (!sourceOf(instance, &own)) return 0;
    source = own.c_str();
  }
  const int32_t result = saveDefinition(file.get(), source, instance, false);
  if (result != GV_QFR_WRITTEN) return result;
  // The definitions of the report's nested and drop-down children, which a report
  // loaded from the file shows.
  GVUnicodeQFRFile writer;
  if (writer.SaveChildren(file.get(), instance) != 0) return GV_QFR_STREAM;
  if (FAILED(file->Commit(STGC_DEFAULT))) return 0;
  return result;
}

int32_t gvSaveStorageStg(GVStorage* storage, const wchar_t* source, GVInstance* instance) {
  if (!storage) return GV_QFR_MISSING;
  if (!instance) return 0;
  std::wstring own;
  if (!source) {
    if (!sourceOf(instance, &own)) return 0;
    source = own.c_str();
  }
  return saveDefinition(storage, source, instance, true);
}

int32_t gvSaveStorageStgEx(GVStorage* storage, const wchar_t* source, GVInstance* instance) {
  return gvSaveStorageStg(storage, source, instance);
}

// --- the complete save -----------------------------------------------------------------------

int32_t GVQFRFile::SaveToStorage(GVStorage* storage, GVInstance* instance, int rowHeaders) {
  if (!storage || !instance) return GV_QFR_MISSING;
  // The definition names each OLE object's data by its number.
  gvNumberOleGobs(instance);
  std::wstring source;
  if (!sourceOf(instance, &source)) return -1;
  OwnedInstance fresh(gvQFRCompile(source.c_str(), instance->runtimeContext));
  if (!fresh) return -1;
  GVFSInfo info{};
  info.size = sizeof(GVFSInfo);
  info.version = GV_QFR_FSINFO_VERSION;
  if (instance->entryName) wcsncpy(info.name, instance->entryName, std::size(info.name) - 1);
  if (!gvQFRWriteStream(storage, L"FSInfo", &info, sizeof info)) return -1;
  if (gvSaveStorageStgEx(storage, source.c_str(), fresh.get()) != GV_QFR_WRITTEN) return -1;
  if (hasOleObjects(instance) && SaveOleObjects(storage, instance) != 0) return -1;
  // The children's definitions follow the rows' children, so those come in first.
  gvQFRBringInNestedRows(instance);
  if (SaveChildren(storage, instance) != 0) return -1;
  const int32_t rows = instance->rowData ? instance->rowData->RowCount(0) : 0;
  if (SaveData(storage, instance, rowHeaders) != 0) return rows > 0 ? -1 : 0;
  return rows;
}

int32_t gvSaveReportImageFile(const wchar_t* path, GVInstance* instance, int rowHeaders) {
  if (!path || !path[0] || !instance) return GV_QFR_MISSING;
  GVReportFile* made = nullptr;
  auto* record = static_cast<GVReportFileRecord*>(instance->reportFile);
  GVQFRFile* writer = record && record->reader ? static_cast<GVQFRFile*>(record->reader) : nullptr;
  if (!writer && gvNewUnicodeQFRFile(&made) == 0) writer = static_cast<GVQFRFile*>(made);
  GVReaderHold owned(made ? writer : nullptr);
  IStorage* node = nullptr;
  if (!writer || FAILED(gvCreateImageStorageFile(path, GV_QFR_CREATE, 0, &node)) || !node) return -1;
  GVStorage* raw = nullptr;
  if (FAILED(gvWrapStorage(node, true, &raw)) || !raw) {
    node->Release();
    DeleteFileW(path);
    return -1;
  }
  int32_t result;
  {
    GVStorageHold file(raw);
    result = writer->SaveToStorage(file.get(), instance, rowHeaders);
    if (result >= 0 && FAILED(file->Commit(STGC_DEFAULT))) result = -1;
  }
  if (result < 0) DeleteFileW(path);
  return result;
}

int32_t GVQFRFile::SaveOleObjects(GVStorage* storage, GVInstance* instance) {
  if (!instance) return GV_QFR_MISSING;
  GVStorage* raw = nullptr;
  if (!storage || FAILED(storage->OpenStorage(L"olestg", nullptr, GV_QFR_OPEN_WRITE, nullptr, 0, &raw)) || !raw)
    return GV_QFR_STREAM;
  GVStorageHold ole(raw);
  return writeOleStreams(ole.get(), instance, -1);
}

int32_t GVQFRFile::SaveChildren(GVStorage* storage, GVInstance* instance) {
  if (!storage || !instance) return GV_QFR_MISSING;
  ChildSave save{nullptr, storage, {}, false, 0, instance};
  saveChildrenOf(instance, &save);
  GVStorageHold childStorage(save.childStorage);
  if (save.failed) return GV_QFR_STREAM;
  // "gvstg" and "gvlookup" only for a report with children.
  if (!childStorage) return 0;
  const auto& entries = save.table.Entries();
  std::vector<uint8_t> lookup(4 + entries.size() * kGVQFRChildEntry, 0);
  const auto count = static_cast<uint32_t>(entries.size());
  memcpy(lookup.data(), &count, 4);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* at = lookup.data() + 4 + i * kGVQFRChildEntry;
    memcpy(at, entries[i].name.c_str(), entries[i].name.size() * sizeof(wchar_t));
    memcpy(at + kGVQFRChildName * sizeof(wchar_t), &entries[i].number, 2);
  }
  return gvQFRWriteStream(childStorage.get(), L"gvlookup", lookup.data(), lookup.size()) ? 0 : GV_QFR_STREAM;
}

// --- data ------------------------------------------------------------------------------------

int32_t GVQFRFile::SaveData(GVStorage* storage, GVInstance* instance, int rowHeaders) {
  if (!storage || !instance) return GV_QFR_STREAM;
  return gvQFRSaveData(storage, instance, rowHeaders);
}

int32_t GVQFRFile::SaveDataToFile(const wchar_t* path, HWND window) { return gvQFRSaveDataToFile(path, window); }

int32_t GVQFRFile::SaveWindowData(IStorage* node, HWND window, int rowHeaders) {
  GVStorage* raw = nullptr;
  if (!node || FAILED(gvWrapStorage(node, false, &raw)) || !raw) return GV_QFR_MISSING;
  GVStorageHold storage(raw);
  if (!window) return gvQFREmptyData(storage.get(), 1);
  GVInstance* instance = gvInstanceFromWindow(window);
  if (!instance) return GV_QFR_MISSING;
  return SaveData(storage.get(), instance, rowHeaders);
}

int32_t GVQFRFile::SaveWindowDataToStorage(GVStorage* storage, HWND window) {
  return gvQFRSaveWindowDataToStorage(storage, window);
}

int32_t GVQFRFile::CopyData(GVStorage* target, GVStorage* source) { return gvQFRCopyData(target, source); }

// --- the report object's storage operations --------------------------------------------------

namespace {
// The report object calls these from its own slots: nothing may leave them.
int32_t withWrapped(IStorage* node, int32_t missing, const std::function<int32_t(GVStorage*)>& work) {
  GVStorage* raw = nullptr;
  if (!node || FAILED(gvWrapStorage(node, false, &raw)) || !raw) return missing;
  GVStorageHold storage(raw);
  try {
    return work(storage.get());
  } catch (...) {
    return -1;
  }
}
}  // namespace

int32_t GVQFRFile::Save(GVInstance* instance, IStorage* storage, const GVFSInfo&, const wchar_t*, int flags) {
  return withWrapped(storage, GV_QFR_MISSING, [&](GVStorage* s) { return SaveToStorage(s, instance, flags); });
}

int32_t GVQFRFile::SaveData(GVInstance* instance, IStorage* storage, int flags) {
  return withWrapped(storage, GV_QFR_MISSING, [&](GVStorage* s) { return SaveData(s, instance, flags); });
}

int32_t GVQFRFile::SaveRows(GVInstance* instance, IStorage* storage, const wchar_t* stream) {
  return withWrapped(storage, GV_QFR_MISSING, [&](GVStorage* s) -> int32_t {
    GVStream* raw = nullptr;
    if (!stream || FAILED(s->CreateStream(stream, GV_QFR_CREATE, 0, 0, &raw)) || !raw) return GV_QFR_STREAM;
    GVStreamHold out(raw);
    return gvQFRWriteData(out.get(), nullptr, instance, GV_QFR_BUFFER_PRIMARY, nullptr);
  });
}

// --- control windows -------------------------------------------------------------------------

namespace {
// A file opened for writing and the report of a window: the work's result, -5, -8.
int32_t withWindowFile(const wchar_t* path, HWND window, bool commit,
                       const std::function<int32_t(GVStorage*, GVInstance*)>& work) {
  GVInstance* instance = window ? gvInstanceFromWindow(window) : nullptr;
  if (!path || !path[0] || !instance) return GV_QFR_MISSING;
  GVStorage* raw = nullptr;
  if (FAILED(gvOpenStorage(path, nullptr, GV_QFR_OPEN_WRITE, nullptr, 0, &raw)) || !raw) return GV_QFR_STREAM;
  GVStorageHold file(raw);
  const int32_t result = work(file.get(), instance);
  if (commit && result == 0 && FAILED(file->Commit(STGC_DEFAULT))) return GV_QFR_STREAM;
  return result;
}
}  // namespace

int32_t gvSaveObjects(const wchar_t* path, HWND window) {
  return withWindowFile(path, window, true, [](GVStorage* file, GVInstance* instance) {
    GVUnicodeQFRFile writer;
    return writer.SaveChildren(file, instance);
  });
}

int32_t gvSaveOleObjectsToFile(const wchar_t* path, HWND window) {
  return withWindowFile(path, window, true, [](GVStorage* file, GVInstance* instance) {
    GVUnicodeQFRFile writer;
    return writer.SaveOleObjects(file, instance);
  });
}

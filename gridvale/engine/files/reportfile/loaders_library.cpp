// Loading report instances from library entries and memory images, saving them into
// library entries, and listing what an entry refers to.
//
// The entries themselves are read and written in files/reportfile/library_entries.h.
#include <string.h>
#include <wchar.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/recovery.h"
#include "files/reportfile/library_entries.h"
#include "files/reportfile/loaders.h"
#include "core/readable_memory.h"
#include "core/gob_record.h"
#include "gobs/gob_nested.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "model/band_records.h"
#include "model/describe.h"
#include "model/object_image.h"
#include "expr/syntax_context.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "expr/tree_helpers.h"

namespace {

// The second flag word's bit that sends a library save through the report's syntax.
constexpr uint32_t kSaveThroughSyntax = 1u << 25;
constexpr int16_t kCompositeStyle = 5;

// The loaded instance's own fields: its pool's label, the run-time context, the entry
// it came from and its library list.
GVInstance* adopt(GVInstance* instance, const wchar_t* label, void* context, const wchar_t* entry,
                  const wchar_t* const* libraries, int32_t count) {
  // Takes over the instance: on a failure below it is destroyed here, so callers return the result
  // without cleaning up. A failed load passes through as null.
  if (!instance) return nullptr;
  KcPoolSetName(instance->pool, label);
  instance->runtimeContext = context;
  if (entry) {
    instance->entryName = gvInstanceStrDup(instance, entry);
    if (!instance->entryName || gvApplyLibraryList(instance, libraries, count) != 0) {
      gvDestroyInstance(instance);
      return nullptr;
    }
  }
  return instance;
}

// The image is read and checked first, then built into an instance, then given its own fields. The
// context doubles as the session of the library read, so a caller that passes one may name just
// one library.
GVInstance* loadLibrary(const wchar_t* const* libraries, int32_t count, const wchar_t* entry, void* context) {
  GVLibraryImage read;
  read.session = context;
  if (!gvLoadObjectFromLibrary(&read, libraries, count, entry)) return nullptr;
  GVInstance* instance = gvObjectImageLoad(read.image.data(), read.image.size(), nullptr, nullptr, 0);
  return adopt(instance, L"gvLoadLibrary", context, entry, libraries, count);
}

// Rebuilds the contiguous stream image from a record whose header words and chunk block lie apart.
// Memory is probed before it is read, since the sizes come from the data itself. Null for an
// unreadable record, an older version, no chunks or a length that does not fit.
GVInstance* loadMemory(const GV_MemoryImage* record) {
  GVReadableMemory memory;
  if (!record || !memory.Has(record, sizeof *record)) return nullptr;
  uint8_t header[kGVObjectImageHeader];
  memcpy(header, &record->header1, 4);
  memcpy(header + 4, &record->header2, 4);
  memcpy(header + 8, &record->count, 4);
  // The tag letters are the writer's business; the version decides.
  memcpy(header, "PGV", 3);
  bool swap = false;
  // A header without version digits gives -1 and is refused like the older versions. The call also
  // sets `swap`, which must be known before the count and the lengths are read.
  if (gvObjectImageVersion(header, &swap) < static_cast<int>(kGVImageVersion)) return nullptr;
  const uint32_t count = gvObjectImageWord(header + 8, swap);
  const auto* chunks = static_cast<const uint8_t*>(record->chunks);
  // Each record takes at least its 4-byte length, so a count above a quarter of the largest image
  // (67,108,864) cannot be met and is refused before the walk starts.
  if (count == 0 || !chunks || count > kGVMaxObjectImage / 4) return nullptr;
  uint64_t total = 0;
  for (uint32_t n = 0; n < count; ++n) {
    // The length word is probed before it is read, and the record before it is counted. With
    // records of 10 and 6 bytes `total` runs 4, 14, 18, 24, and the image built below has 12 + 24
    // = 36 bytes.
    if (!memory.Has(chunks + total, 4)) return nullptr;
    const uint32_t length = gvObjectImageWord(chunks + total, swap);
    total += 4;
    if (length > kGVMaxObjectImage - total || !memory.Has(chunks + total, length)) return nullptr;
    total += length;
  }
  std::vector<uint8_t> image(kGVObjectImageHeader + static_cast<size_t>(total));
  memcpy(image.data(), header, kGVObjectImageHeader);
  memcpy(image.data() + kGVObjectImageHeader, chunks, static_cast<size_t>(total));
  GVInstance* instance = gvObjectImageLoad(image.data(), image.size(), nullptr, nullptr, 0);
  return adopt(instance, L"gvLoadMemory", nullptr, nullptr, nullptr, 0);
}

// --- saving ----------------------------------------------------------------------------

// A temporary instance compiled from the live one's syntax, holding the live stored
// rows on loan while its image is written.
class SyntaxCopy {
 public:
  // Compiles the live report's syntax into a second instance. Get() stays null when there is no
  // syntax text or it does not compile, and saveLibrary then returns 0 before the library is
  // touched.
  explicit SyntaxCopy(GVInstance* live) {
    wchar_t* syntax = Get_Describe(live, L"gridvale.syntax");
    if (!syntax) return;
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    copy_ = gvCompile(syntax, error, nullptr, nullptr);
    KcPoolFree(live->pool, syntax);
    if (!copy_) return;
    copy_->runtimeContext = live->runtimeContext;
    GVTableData* from = live->rowData;
    GVTableData* to = copy_->rowData;
    // The stored rows are lent, not copied: both instances point at one array while the image is
    // written. The copy's own pointer and count are put aside for the destructor.
    if (from && to && from->savedRows && from->savedRowCount > 0) {
      ownRows_ = to->savedRows;
      ownCount_ = to->savedRowCount;
      to->savedRows = from->savedRows;
      to->savedRowCount = from->savedRowCount;
      lent_ = true;
    }
  }
  ~SyntaxCopy() {
    if (!copy_) return;
    // The loan ends before the copy is destroyed, so the copy goes with its own rows and the array
    // stays with the live report.
    if (lent_) {
      copy_->rowData->savedRows = ownRows_;
      copy_->rowData->savedRowCount = ownCount_;
    }
    gvDestroyInstance(copy_);
  }
  SyntaxCopy(const SyntaxCopy&) = delete;
  SyntaxCopy& operator=(const SyntaxCopy&) = delete;
  GVInstance* Get() const { return copy_; }

 private:
  GVInstance* copy_ = nullptr;
  void*** ownRows_ = nullptr;
  int32_t ownCount_ = 0;
  bool lent_ = false;
};

// Hands the saved entry to the source-control module beside the engine, when there is
// one; its answer does not matter.
void tellSourceControl(const wchar_t* library, const wchar_t* entry) {
  const std::wstring folder = gvEngineFolder();
  if (folder.empty()) return;
  const std::wstring path = folder + L"kxsrcctl.dll";
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return;
  using ExportObjectFile = int32_t(WINAPI*)(const wchar_t*, const wchar_t*, BOOL);
  // The export is tried under its 32-bit stdcall name, then without the leading underscore; @12 is
  // the size of its three 4-byte arguments.
  FARPROC found = GetProcAddress(module, "_ExportObjectFile@12");
  if (!found) found = GetProcAddress(module, "ExportObjectFile@12");
  if (found) reinterpret_cast<ExportObjectFile>(reinterpret_cast<void*>(found))(library, entry, TRUE);
  FreeLibrary(module);
}

int32_t saveLibrary(GVInstance* instance, const wchar_t* library, const wchar_t* entry) {
  std::unique_ptr<SyntaxCopy> copy;
  GVInstance* source = instance;
  if (instance->presentationStyle == kCompositeStyle || (instance->stateFlags & kSaveThroughSyntax)) {
    copy = std::make_unique<SyntaxCopy>(instance);
    source = copy->Get();
    if (!source) return 0;
  }
  uint32_t length = 0;
  void* image = gvObjectImageSave(source, &length, 0);
  if (!image) return 0;
  // Declared after `copy`, so it is destroyed first: the image block goes back to the source's
  // pool while a temporary source still exists.
  struct FreeImage {
    GVInstance* owner;
    void* block;
    ~FreeImage() { KcPoolFree(owner->pool, block); }
  } freeImage{source, image};
  if (!gvSaveObjectToLibrary(image, length, library, gvLibraryEntryNames(entry).entry.c_str())) return 0;
  tellSourceControl(library, entry);
  return 1;
}

// --- references ------------------------------------------------------------------------

struct ReferenceList {
  KCPOOL pool;
  KCSUBPOOL sub;
  KCLIST list;
  // The text is duplicated in the caller's pool, so it outlives the report it was read from. When
  // memory runs out the name is left out; a copy the list does not take is freed at once.
  void Add(const std::wstring& name) {
    if (wchar_t* copy = KcPoolStrDup(pool, name.c_str(), sub)) {
      if (!KcListAppend(list, copy)) KcPoolFree(pool, copy);
    }
  }
};

// The names a typed value's expression refers to.
void listExpression(ReferenceList& out, const GVExprNode* value) {
  // The code is tested before gvAttrValue, so a node with a higher code is not read as an
  // attribute value. A value without a tree has no names to give.
  const GVExprNode* tree = value && value->code <= GV_EXPR_LAST_CODE ? gvAttrValue(value)->tree : nullptr;
  if (!tree) return;
  GVExprCollector collector = {nullptr, out.pool, out.sub, out.list};
  gvExprCollectReferenceNames(&collector, tree);
}

// A picture file name: the text up to a tab.
void listPicture(ReferenceList& out, const wchar_t* file) {
  if (!file || !file[0]) return;
  const wchar_t* tab = wcschr(file, L'\t');
  out.Add(tab ? std::wstring(file, static_cast<size_t>(tab - file)) : std::wstring(file));
}

// The band's own expressions (its pointer and its background's colours and gradient),
// then its objects.
void listBand(ReferenceList& out, const GVBandRecord* band) {
  if (!band) return;
  listExpression(out, static_cast<const GVExprNode*>(band->pointer));
  const auto* background = reinterpret_cast<const GVBackgroundBlock*>(band->background);
  for (const GVExprNode* slot : background->slot) listExpression(out, slot);
  for (const GVGobRecord* gob = band->firstGob; gob; gob = gob->next) {
    if (gob->kind == GV_GOB_COMPUTE) listExpression(out, reinterpret_cast<const GVComputeGobRecord*>(gob)->expression);
    if (gob->kind == GV_GOB_BITMAP) {
      listPicture(out, gvAttrKeptText(reinterpret_cast<const GVBitmapGobRecord*>(gob)->fileName));
    } else if (gob->kind == GV_GOB_COLUMN) {
      const auto* column = reinterpret_cast<const GVColumnGobRecord*>(gob);
      const auto* dddw = static_cast<const GVDddwSettings*>(column->editSettings);
      // The settings count as those of a drop-down only when the masked edit style says so. A name
      // such as d_dept is listed as d_dept.gvo.
      if ((column->editStyle & GV_EDIT_STYLE_MASK) == GV_EDIT_STYLE_DDDW && dddw && dddw->name && dddw->name[0])
        out.Add(std::wstring(dddw->name) + L".gvo");
    } else if (gob->kind == GV_GOB_REPORT) {
      const auto* nested = reinterpret_cast<const GVReportGobRecord*>(gob);
      if (nested->dataObject && nested->dataObject[0]) out.Add(std::wstring(nested->dataObject) + L".gvo");
    }
  }
}

// Loads the entry as a temporary report and walks it. With a missing name or a failed load the
// list comes back empty; a null return here means the list itself could not be made.
void* listReferences(KCPOOL pool, KCSUBPOOL sub, const wchar_t* library, const wchar_t* entry) {
  KCLIST list = KcListCreate(pool, sub);
  if (!list || !library || !entry) return list;
  const wchar_t* libraries[] = {library};
  GVInstance* instance = loadLibrary(libraries, 1, entry, nullptr);
  if (!instance) return list;
  ReferenceList out{pool, sub, list};
  try {
    for (const GVBandRecord* band = instance->headerBands; band; band = band->next) listBand(out, band);
    for (const GVGroupRecord* group = instance->groups; group; group = group->next) {
      for (uint16_t i = 0; i < group->byCount; ++i) listExpression(out, group->by[i]);
      listBand(out, &group->header);
      listBand(out, &group->trailer);
    }
    for (const GVBandRecord* band : {instance->detailBand, instance->footerBand, instance->summaryBand,
                                     instance->backgroundBand, instance->foregroundBand})
      listBand(out, band);
    // The table's columns (computed values, validation rules and their messages) and its
    // filter.
    if (const GVTableData* data = instance->rowData) {
      for (int c = 1; c <= data->ColumnCount(); ++c) {
        const GVColumnEntry& column = data->columns[c];
        if (column.type != GV_COL_PENDING) listExpression(out, static_cast<const GVExprNode*>(column.compute));
        listExpression(out, column.validation);
        listExpression(out, column.validationMessage);
      }
      if (data->filter) listExpression(out, data->filter->filterExpression);
    }
    // The report's own pointer and background picture.
    listExpression(out, static_cast<const GVExprNode*>(instance->mousePointer));
    listPicture(out, instance->background.pictureFile);
  } catch (...) {
  }
  // Reached after an exception in the walk too: the names gathered so far are kept and the
  // temporary report is still destroyed.
  gvDestroyInstance(instance);
  return list;
}

}  // namespace

int gvApplyLibraryList(GVInstance* instance, const wchar_t* const* paths, int count) {
  if (!instance || !instance->pool) return GV_ERR_NOT_REPORT;
  // The old list is freed before the new arguments are looked at, so a refused call also leaves
  // the instance without one. `paths` must therefore not point into the instance's own list.
  if (wchar_t** list = instance->libraryList) {
    for (wchar_t** name = list; *name; ++name) KcPoolFree(instance->pool, *name);
    KcPoolFree(instance->pool, list);
  }
  instance->libraryList = nullptr;
  instance->libraryCount = 0;
  if (count < 0 || count > 0xFFFF || (count > 0 && !paths)) return GV_ERR_NOT_REPORT;
  // One slot more than there are paths, for the null that the freeing loop above stops at. The
  // slots after the last copy are not written here, so the list relies on gvInstanceAlloc handing
  // out zeroed memory.
  auto* list = static_cast<wchar_t**>(gvInstanceAlloc(instance, (static_cast<size_t>(count) + 1) * sizeof(wchar_t*)));
  if (!list) return GV_ERR_NOT_REPORT;
  bool container = false;
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    wchar_t* copy = gvInstanceStrDup(instance, paths[i] ? paths[i] : L"");
    if (!copy) break;  // the list ends where memory did
    // Lower-casing comes first because wcsstr is case-sensitive: Main.KXL becomes main.kxl and
    // matches. The text may stand anywhere in a path, and one match keeps the whole list.
    CharLowerW(copy);
    container =
        container || wcsstr(copy, L".exe") || wcsstr(copy, L".dll") || wcsstr(copy, L".kxd") || wcsstr(copy, L".kxl");
    list[kept++] = copy;
  }
  if (!container) {
    for (int n = 0; n < kept; ++n) KcPoolFree(instance->pool, list[n]);
    KcPoolFree(instance->pool, list);
    return 0;
  }
  instance->libraryList = list;
  instance->libraryCount = static_cast<uint16_t>(kept);
  return 0;
}

GVInstance* GV_STDCALL gvLoadLibrary(const wchar_t* const* libraries, int32_t count, const wchar_t* entry,
                                     void* context) {
  try {
    return loadLibrary(libraries, count, entry, context);
  } catch (...) {
    return nullptr;
  }
}

GVInstance* GV_STDCALL gvLoadMemory(const GV_MemoryImage* image) {
  try {
    return loadMemory(image);
  } catch (...) {
    return nullptr;
  }
}

int32_t GV_STDCALL gvSaveLibrary(GVInstance* instance, const wchar_t* library, const wchar_t* entry) {
  // Bad arguments give GV_ERR_NOT_REPORT. Past this test saveLibrary answers 1 or 0, and 0 is also
  // the fallback handed to gvRecover.
  if (!gvIsKnownInstance(instance) || !library || !library[0] || !entry || !entry[0]) return GV_ERR_NOT_REPORT;
  return gvRecover(instance, int32_t{0}, [&] { return saveLibrary(instance, library, entry); });
}

void* GV_STDCALL gvListReportReferences(void* pool, void* subPool, const wchar_t* library, const wchar_t* entry) {
  if (!pool) return nullptr;
  try {
    return listReferences(static_cast<KCPOOL>(pool), static_cast<KCSUBPOOL>(subPool), library, entry);
  } catch (...) {
    return nullptr;
  }
}

// Ties the definitions to the exported pointer types: a signature changed on one side alone stops
// the build.
static_assert(std::is_same_v<decltype(&gvLoadLibrary), GV_PFN_gvLoadLibrary>);
static_assert(std::is_same_v<decltype(&gvLoadMemory), GV_PFN_gvLoadMemory>);
static_assert(std::is_same_v<decltype(&gvSaveLibrary), GV_PFN_gvSaveLibrary>);
static_assert(std::is_same_v<decltype(&gvListReportReferences), GV_PFN_gvListReportReferences>);

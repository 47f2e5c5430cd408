/*
 * Builds a tree of report objects over the record lists of a GVInstance and keeps the two in step
 * while the report lives. The constructor wraps band and group records in objects; Bind then
 * builds the name tables, links table columns to gobs and fills the sparse list. Moves and
 * removals change the record list and the matching object list together, and both must keep the
 * same order. Lookups start from a record or a name and end at the object. Painting, printing and
 * output services come from one process-wide maker, and the free functions at the end find, create
 * and refresh reports.
 */
#include "gobs/gob_base.h"
#include "model/gridvale.h"
#include "model/band_records.h"
#include "model/describe.h"
#include "model/geometry.h"
#include "model/modify.h"
#include "model/report_syntax.h"

#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include <initializer_list>
#include <new>
#include <utility>

#include "core/instance_api.h"
#include "expr/expr_context.h"
#include "expr/expr_node.h"
#include "gobs/blob_cells.h"
#include "gobs/gob_embedded.h"
#include "gobs/gob_objects.h"
#include "gobs/gob_ole_control.h"
#include "gobs/ink_cell_site.h"
#include "model/grid_columns.h"
#include "model/layout_requests.h"
#include "model/report_services.h"
#include "rowdata/table_object.h"
#include "rowstore/table_data.h"
#include "model/settings/settings.h"
#include "model/style_requests.h"

// --- construction and destruction ------------------------------------------------

GVGridvale::GVGridvale(GVInstance* instance) : instance_(instance) {
  // A report without an instance stays an empty shell with no bands, groups, table, tree or output
  // service. Bind, RebuildNameTables and the structural edits then return without doing anything.
  if (!instance_) return;
  for (GVBandRecord* record = instance_->headerBands; record; record = record->next)
    AppendHeaderBand(new (std::nothrow) GVHeaderBand(record));
  // A band object exists only if its record does and the allocation succeeded. The lookups
  // therefore treat a null band member as a band with nothing to walk.
  if (instance_->detailBand) detail_ = new (std::nothrow) GVDetailBand(instance_->detailBand);
  if (instance_->summaryBand) summary_ = new (std::nothrow) GVSummaryBand(instance_->summaryBand);
  if (instance_->footerBand) footer_ = new (std::nothrow) GVFooterBand(instance_->footerBand);
  if (instance_->backgroundBand) background_ = new (std::nothrow) GVBackgroundBand(instance_->backgroundBand);
  if (instance_->foregroundBand) foreground_ = new (std::nothrow) GVForegroundBand(instance_->foregroundBand);
  for (GVGroupRecord* record = instance_->groups; record; record = record->next)
    if (auto* group = new (std::nothrow) GVGroup(record)) AppendGroup(group);
  // The flags are read from the records, not from the group objects, so a group whose object could
  // not be allocated still counts.
  UpdateGroupFlags();
  table_ = new (std::nothrow) GVTable(instance_, instance_->rowData);
  // The settings objects and the viewport are made by their own subsystems over
  // their records; here the members stay null. Every report has its tree.
  keepTree_ = false;
  tree_ = gvRequestTree(instance_);
  // A separately allocated cell that holds this pointer. CreateGeneratorObjects makes it again if
  // the allocation failed here, and the destructor frees it.
  backReference_ = new (std::nothrow) GVGridvale*(this);
  // Only the output service is made this early, and only here: a report constructed before a maker
  // is registered keeps a null renderer_. The paint, print, scroll and edit services wait for
  // CreateGeneratorObjects.
  GVReportServiceMaker* maker = gvReportServiceMaker();
  renderer_ = maker ? maker->MakeOutput(this) : nullptr;
}

// The order matters. Graph instances, OLE controls, blob cells, ink controls and the output
// service go first, while the bands and gobs they belong to still exist. Bands, groups, table,
// settings, tree and viewport follow, and the other services end after those.
GVGridvale::~GVGridvale() {
  FreeGraphInstances();
  gvReleaseOleGobControls(instance_);
  gvReleaseBlobCells(instance_);
  gvReleaseInkCellControls(instance_);
  EndServices(true);
  while (firstHeader_) {
    GVHeaderBand* next = firstHeader_->next;
    delete firstHeader_;
    firstHeader_ = next;
  }
  lastHeader_ = nullptr;
  dateNames_.clear();
  delete detail_;
  delete summary_;
  delete footer_;
  delete foreground_;
  delete background_;
  detail_ = nullptr;
  summary_ = nullptr;
  footer_ = nullptr;
  foreground_ = nullptr;
  background_ = nullptr;
  while (firstGroup_) {
    GVGroup* next = firstGroup_->next;
    delete firstGroup_;
    firstGroup_ = next;
  }
  lastGroup_ = nullptr;
  delete table_;
  table_ = nullptr;
  // Every settings object that CreateGeneratorObjects can make must be in this list, otherwise it
  // outlives the report. Members never filled are null, and deleting null does nothing.
  for (GVObject** settings : {&htmlTable_, &htmlGen_, &cssGen_, &jsGen_, &xhtmlGen_, &xmlGen_, &xsltGen_, &xmlExport_,
                              &xmlImport_, &xhtmlExport_, &pdfExport_}) {
    delete *settings;
    *settings = nullptr;
  }
  // The report owns its tree unless keepTree_ is set; then the tree lives on and only the pointer
  // is dropped.
  if (!keepTree_) delete tree_;
  tree_ = nullptr;
  delete viewport_;
  // The second stage runs with bands, table and tree already gone, so ending a paint, print,
  // scroll, edit, rich-text or grid painter service must not reach back into them.
  EndServices(false);
  // The column table points at this object's gobs: it goes with them.
  if (instance_ && instance_->gridColumns && instance_->gridColumns->report == this) {
    instance_->gridColumns->ClearLists();
    gvGridColumnTableFreeAt(&instance_->gridColumns);
  }
  delete backReference_;
  if (!keepNameTables_) FreeNameTables();
  if (windowDC_) ReleaseDC(instance_ ? instance_->window : nullptr, windowDC_);
  // Clears the link only while it still points here, so deleting a replaced report does not detach
  // its successor from the instance.
  if (instance_ && instance_->report == this) instance_->report = nullptr;
}

// Hands service pointers to the maker in two stages: the renderer alone when output is true, the
// rest when it is false. Each member is nulled by std::exchange before the maker runs, so a
// callback during teardown finds no half-ended service, and a repeated call passes only nulls.
void GVGridvale::EndServices(bool output) {
  GVReportServices services;
  if (output) {
    services.output = std::exchange(renderer_, nullptr);
  } else {
    services.paint = std::exchange(paintService_, nullptr);
    // The paint interface arrives together with the paint service in CreateGeneratorObjects, so it
    // is dropped with it and not handed over separately.
    paintApi_ = nullptr;
    services.print = std::exchange(printService_, nullptr);
    services.scroll = std::exchange(scrollManager_, nullptr);
    services.edit = std::exchange(editService_, nullptr);
    services.richText = std::exchange(richTextHost_, nullptr);
    services.gridPainter = std::exchange(gridPainter_, nullptr);
  }
  if (GVReportServiceMaker* maker = gvReportServiceMaker()) maker->EndServices(&services);
}

namespace {
// Shared by all reports and not owned here. It is null until gvSetReportServiceMaker is called, so
// each user tests it.
GVReportServiceMaker* serviceMaker = nullptr;
}  // namespace

void gvSetReportServiceMaker(GVReportServiceMaker* maker) { serviceMaker = maker; }
GVReportServiceMaker* gvReportServiceMaker() { return serviceMaker; }

// Accepts null so the constructor can pass the result of a nothrow allocation straight in. Header
// bands are linked forwards only, which is why removing one needs a scan for its predecessor.
void GVGridvale::AppendHeaderBand(GVHeaderBand* band) {
  if (!band) return;
  band->next = nullptr;
  if (lastHeader_) lastHeader_->next = band;
  else firstHeader_ = band;
  lastHeader_ = band;
}

// Groups are linked both ways; next, previous, firstGroup_ and lastGroup_ must always be updated
// together. Ownership passes to the list, and the destructor deletes what is in it.
GVGroup* GVGridvale::AppendGroup(GVGroup* group) {
  if (!group) return nullptr;
  group->next = nullptr;
  group->previous = lastGroup_;
  if (lastGroup_) lastGroup_->next = group;
  else firstGroup_ = group;
  lastGroup_ = group;
  return group;
}

// Starts from zero on each call, so a flag disappears once the last group that needed it is
// removed. One group with the property is enough to set the flag for the whole report.
void GVGridvale::UpdateGroupFlags() {
  groupFlags_ = 0;
  if (!instance_) return;
  for (GVGroupRecord* record = instance_->groups; record; record = record->next) {
    if (record->header.autoSize) groupFlags_ |= GV_GROUPS_HEADER_AUTOSIZE;
    if (record->headerSuppress) groupFlags_ |= GV_GROUPS_HEADER_SUPPRESS;
  }
}

// --- slots of the base report object ---------------------------------------------

// Describe, modify and the syntax writer of the report are their own units.
int GVGridvale::Describe(GVDescribeContext* context, const wchar_t* attribute) {
  return gvDescribeGridvale(this, context, attribute);
}
int GVGridvale::Modify(GVModifyContext* context, const wchar_t* attribute) {
  return gvModifyGridvale(this, context, attribute);
}
int GVGridvale::WriteSyntax(GVWriteContext* context) {
  gvWriteGridvaleSyntax(context, this);
  return 0;
}

// This class has no crosstab or label behaviour, so these slots do nothing and the queries answer
// 0 or null. RenameCrosstabSource is the exception and answers 1.
void GVGridvale::CrosstabReloaded(GVTableData*) {}
int GVGridvale::CrosstabColumnInGroup(int, int) { return 0; }
int GVGridvale::CrosstabColumnInGroup3(int, int, int, const wchar_t*) { return 0; }
GVTableData* GVGridvale::CrosstabSourceTable() { return nullptr; }
void GVGridvale::ModifyCrosstabGob(GVModifyContext*, GVGob*) {}
int GVGridvale::RenameCrosstabSource(GVInstance*, const wchar_t*) { return 1; }
void GVGridvale::CrosstabReloadState(int) {}
void GVGridvale::LabelSetup() {}
void GVGridvale::PaintLabelShapes(HDC, int32_t, int32_t) {}
void GVGridvale::LabelSettingChanged() {}

// --- lookups -----------------------------------------------------------------------

template <class F>
void GVGridvale::ForEachBand(F&& visit) const {
  // RebuildNameTables registers gob names in this order, which differs from the search order of
  // FindGobIf. A group may lack a header or trailer object, so both are tested.
  if (background_) visit(static_cast<GVBand*>(background_));
  for (GVHeaderBand* band = firstHeader_; band; band = band->next) visit(band);
  if (detail_) visit(detail_);
  if (summary_) visit(summary_);
  if (footer_) visit(footer_);
  if (foreground_) visit(foreground_);
  for (GVGroup* group = firstGroup_; group; group = group->next) {
    if (group->Header()) visit(group->Header());
    if (group->Trailer()) visit(group->Trailer());
  }
}

// Expects the name in lower case, the form in which RegisterGobName stores it. Finds nothing until
// RebuildNameTables has made the table.
GVGobRecord* GVGridvale::FindObjectByName(const wchar_t* lowerName) const {
  if (!instance_ || !instance_->nameTable || !lowerName) return nullptr;
  return static_cast<GVGobRecord*>(KcHashFind(instance_->nameTable, lowerName));
}

GVGroup* GVGridvale::FindGroup(const GVGroupRecord* record) const {
  for (GVGroup* group = firstGroup_; group; group = group->next)
    if (group->Record() == record) return group;
  return nullptr;
}

// Compares record addresses, not names or indexes. A null record gives null, which lets FindGob
// and MoveObjectToBand pass on a failed lookup without a test of their own.
GVBand* GVGridvale::FindBand(const GVBandRecord* record) const {
  if (!record) return nullptr;
  for (GVHeaderBand* band = firstHeader_; band; band = band->next)
    if (band->Record() == record) return band;
  for (GVBand* band : {static_cast<GVBand*>(detail_), static_cast<GVBand*>(footer_), static_cast<GVBand*>(summary_),
                       static_cast<GVBand*>(foreground_), static_cast<GVBand*>(background_)})
    if (band && band->Record() == record) return band;
  for (GVGroup* group = firstGroup_; group; group = group->next) {
    if (group->Header() && group->Header()->Record() == record) return group->Header();
    if (group->Trailer() && group->Trailer()->Record() == record) return group->Trailer();
  }
  return nullptr;
}

namespace {

// The column a gob record is bound to (column objects only), 0 for none.
int columnLink(const GVGobRecord* record) {
  if (!record || record->kind != GV_GOB_COLUMN) return 0;
  return reinterpret_cast<const GVColumnGobRecord*>(record)->columnNumber;
}

}  // namespace

// Tries the name hash first and falls back to walking the record's band. The fallback serves gobs
// without a name, names missing from the table, and name hits that belong to a different column.
GVGob* GVGridvale::FindGob(const GVGobRecord* record) const {
  if (!record) return nullptr;
  if (record->name && gobTable_) {
    auto* found = static_cast<GVGob*>(KcHashFind(gobTable_, record->name));
    if (found) {
      // Two column gobs can share a name, so a hit is refused only when both have a column number
      // and the numbers differ. With 3 against 5 the band is searched instead; with 3 against 0
      // the hit is accepted.
      const int own = columnLink(record);
      const int other = columnLink(found->Record());
      if (!own || !other || own == other) return found;
    }
  }
  GVBand* band = FindBand(BandOfObject(record));
  return band ? band->FindGob(record) : nullptr;
}

GVBandRecord* GVGridvale::BandOfObject(const GVGobRecord* record) const { return record ? record->band : nullptr; }

// Returns the first gob for which the predicate gives non-zero. A predicate that always returns 0
// turns the search into a visit of every gob, which is how gvInvalidateObjectAttrs uses it.
GVGob* GVGridvale::FindGobIf(void* argument, GobPredicate predicate, int kindFilter) {
  if (!predicate) return nullptr;
  // A filter of 0 means all kinds; otherwise only the low byte is compared with the record's kind.
  const int kind = kindFilter & 0xFF;
  GVGob* found = nullptr;
  // Once found is set the inner loop ends at once, so the later walk calls fall through without
  // visiting anything. A null band is an empty walk.
  auto walk = [&](GVBand* band) {
    for (GVGob* gob = band ? band->FirstGob() : nullptr; gob && !found; gob = gob->next) {
      const GVGobRecord* record = gob->Record();
      if (kindFilter && (!record || record->kind != kind)) continue;
      // With no filter, a gob without a record still reaches the predicate, so predicates must
      // cope with a null Record(). The loop reads gob->next afterwards, so a predicate must not
      // delete the gob.
      if (predicate(this, gob, argument)) found = gob;
    }
  };
  walk(foreground_);
  for (GVHeaderBand* band = firstHeader_; band && !found; band = band->next) walk(band);
  walk(detail_);
  walk(footer_);
  walk(summary_);
  for (GVGroup* group = firstGroup_; group && !found; group = group->next) {
    walk(group->Header());
    walk(group->Trailer());
  }
  walk(background_);
  return found;
}

namespace {

// A gob of a kind with its own tab sequence (columns aside) that names one.
int carriesTabSequence(GVGridvale*, GVGob* gob, void*) {
  const GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record) return 0;
  switch (record->kind) {
    case GV_GOB_BITMAP:
    case GV_GOB_COMPUTE:
    case GV_GOB_TEXT:
    case GV_GOB_TABLEBLOB:
    case GV_GOB_GRAPH:
    case GV_GOB_REPORT:
    case GV_GOB_OLE:
    case GV_GOB_BUTTON:
    case 16: {
      // Zero, negative values and GV_TAB_SEQUENCE_NONE or above do not count as a sequence of the
      // gob's own.
      const int16_t sequence = gvGobTabSequence(record);
      return sequence >= 1 && sequence < GV_TAB_SEQUENCE_NONE ? 1 : 0;
    }
    default:
      return 0;
  }
}

}  // namespace

// The answer sticks: once a gob with a tab sequence has been seen, explicitTabOrder_ stays 1 here
// even if that gob is later removed. Bind skips the search when it is already set.
int GVGridvale::HasExplicitTabOrder() {
  if (FindGobIf(nullptr, carriesTabSequence, 0)) explicitTabOrder_ = 1;
  return explicitTabOrder_;
}

// --- name tables --------------------------------------------------------------------

const wchar_t* gvRecordNameKey(const void* gobRecord) {
  return gobRecord ? static_cast<const GVGobRecord*>(gobRecord)->name : nullptr;
}

// Key callback for gobTable_, as gvRecordNameKey is for the record table. Both yield the gob's
// name, so one name can be looked up in either table.
const wchar_t* gvGobNameKey(const void* gobObject) {
  return gobObject ? static_cast<const GVGob*>(gobObject)->Name() : nullptr;
}

// Destroys both tables as a pair and may be called when neither exists. The pointer comparison
// with the expression context has to come before nameTable is set to null, or the context's copy
// would no longer match.
void GVGridvale::FreeNameTables() {
  if (!instance_) return;
  if (instance_->nameTable) KcHashDestroy(instance_->nameTable);
  if (gobTable_) KcHashDestroy(gobTable_);
  // The expression context keeps its own copy of the table: never leave it dangling.
  if (instance_->exprContext && instance_->exprContext->namedObjects == instance_->nameTable)
    instance_->exprContext->namedObjects = nullptr;
  instance_->nameTable = nullptr;
  gobTable_ = nullptr;
}

// Discards the old tables and registers the gobs of every band object again. Gobs whose band has
// no object are not reached. Returns 1 only if both tables could be created.
int GVGridvale::RebuildNameTables() {
  FreeNameTables();
  if (!instance_) return 0;
  const uint32_t count = instance_->namedObjectCount;
  // Leaves about a fifth more room than there are names: for 100 named objects, 100 + 20 = 120 is
  // passed to the prime lookup. Both tables get the same bucket count.
  const uint32_t buckets = gvNextTablePrime(count + count / 5);
  instance_->nameTable = KcHashCreate(buckets, gvRecordNameKey, KC_HASH_NOCASE, 0, instance_->pool, instance_->subPool);
  gobTable_ = KcHashCreate(buckets, gvGobNameKey, KC_HASH_NOCASE, 0, instance_->pool, instance_->subPool);
  // The expression context holds a plain pointer to the table, so it must be renewed with every
  // rebuild.
  if (instance_->exprContext) instance_->exprContext->namedObjects = instance_->nameTable;
  ForEachBand([this](GVBand* band) { RegisterBandGobNames(band); });
  return instance_->nameTable && gobTable_ ? 1 : 0;
}

void GVGridvale::RegisterGobName(GVGob* gob) {
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record || !record->name || !record->name[0]) return;
  // Lower-cases the name inside the record itself, before either insertion, so the stored key and
  // the lower-case names used for lookup agree. Gobs without a name or with an empty one never
  // enter the tables.
  CharLowerW(record->name);
  if (instance_ && instance_->nameTable) KcHashInsert(instance_->nameTable, record);
  if (gobTable_) KcHashInsert(gobTable_, gob);
}

void GVGridvale::RegisterBandGobNames(GVBand* band) {
  if (!band) return;
  for (GVGob* gob = band->FirstGob(); gob; gob = gob->next) RegisterGobName(gob);
}

// --- tree maintenance -----------------------------------------------------------------

void GVGridvale::SetTree(GVVisualObject* tree) {
  // Passing the current tree must be a no-op, because the next line would otherwise delete the
  // very tree being stored. Null is ignored too, so a report cannot lose its tree this way.
  if (!tree || tree == tree_) return;
  if (!keepTree_) delete tree_;
  tree_ = tree;
}

// Adds the missing object for a background, foreground or header record that the instance already
// has. A record that has an object, or that is none of these, changes nothing.
void GVGridvale::CreateBandObjectFor(GVBandRecord* record) {
  if (!record || !instance_) return;
  if (record == instance_->backgroundBand) {
    if (!background_) background_ = new (std::nothrow) GVBackgroundBand(record);
    return;
  }
  if (record == instance_->foregroundBand) {
    if (!foreground_) foreground_ = new (std::nothrow) GVForegroundBand(record);
    return;
  }
  if (FindBand(record)) return;
  // The band object goes after the objects of the header records before its own.
  GVHeaderBand* after = nullptr;
  // With records A, B, C and objects for A and C, creating B ends with after at A, so B goes
  // between A and C. If no earlier record has an object, after stays null and B becomes the first.
  for (GVBandRecord* header = instance_->headerBands; header; header = header->next) {
    if (header != record) {
      for (GVHeaderBand* band = firstHeader_; band; band = band->next)
        if (band->Record() == header) after = band;
      continue;
    }
    auto* band = new (std::nothrow) GVHeaderBand(record);
    if (!band) return;
    if (!after) {
      band->next = firstHeader_;
      firstHeader_ = band;
    } else {
      band->next = after->next;
      after->next = band;
    }
    // An object inserted at the end also becomes the tail, or the next AppendHeaderBand would link
    // behind the wrong band.
    if (!band->next) lastHeader_ = band;
    return;
  }
}

namespace {

// The group levels number the groups from 0 in list order, and the groups' header
// heights add up to the instance's group header height.
void renumberGroups(GVInstance* instance) {
  // Two groups with header heights 80 and 60 get levels 0 and 1, a total height of 140 and a count
  // of 2. An empty list writes zeros for height and count.
  int32_t height = 0;
  int16_t level = 0;
  uint16_t count = 0;
  for (GVGroupRecord* group = instance->groups; group; group = group->next) {
    height += group->header.height;
    group->level = level++;
    ++count;
  }
  instance->groupHeaderHeight = height;
  instance->groupCount = count;
}

}  // namespace

// The record must already be in the instance's group list. Returns null if it is not, if it
// already has an object, or if the allocation fails; nothing is changed in those cases.
GVGroup* GVGridvale::CreateGroupObjectFor(GVGroupRecord* record) {
  if (!record || !instance_ || FindGroup(record)) return nullptr;
  GVGroup* after = nullptr;
  bool found = false;
  // Walks the records up to the new one and remembers the last that has an object. The new object
  // goes directly behind it, so the object list follows record order even where objects are
  // missing.
  for (GVGroupRecord* each = instance_->groups; each && !found; each = each->next) {
    if (each == record) found = true;
    else if (GVGroup* group = FindGroup(each)) after = group;
  }
  if (!found) return nullptr;
  auto* group = new (std::nothrow) GVGroup(record);
  if (!group) return nullptr;
  group->previous = after;
  group->next = after ? after->next : firstGroup_;
  if (group->next) group->next->previous = group;
  else lastGroup_ = group;
  if (after) after->next = group;
  else firstGroup_ = group;
  renumberGroups(instance_);
  UpdateGroupFlags();
  return group;
}

// Removes an empty header band from both lists. Indexes below 2 are refused, so the first header
// always stays, and a band that still holds gobs is refused as well.
bool GVGridvale::RemoveHeaderBand(int index) {
  if (!instance_ || index < 2) return false;
  GVBandRecord* record = gvFindHeaderBandRecord(instance_, index);
  if (!record || record->firstGob) return false;
  GVHeaderBand* band = firstHeader_;
  GVHeaderBand* before = nullptr;
  while (band && band->Record() != record) {
    before = band;
    band = band->next;
  }
  // The object may be missing while the record exists; the record is then unlinked all the same.
  if (band) {
    if (before) before->next = band->next;
    else firstHeader_ = band->next;
    if (lastHeader_ == band) lastHeader_ = before;
    delete band;
  }
  if (record->previous) record->previous->next = record->next;
  else instance_->headerBands = record->next;
  if (record->next) record->next->previous = record->previous;
  // Closes the gap in the numbering: after removing header 2 of 4, headers 3 and 4 become 2 and 3.
  // This needs record->next, so the record's own links are cleared only afterwards.
  for (GVBandRecord* later = record->next; later; later = later->next)
    if (later->headerIndex > 0) --later->headerIndex;
  record->next = record->previous = nullptr;
  return true;
}

// Takes a number counted from 1, unlike the levels, which start at 0. Header and trailer must both
// be empty. The object is deleted, but the record is only unlinked.
bool GVGridvale::RemoveGroup(int number) {
  if (!instance_ || number < 1) return false;
  GVGroupRecord* record = instance_->groups;
  // Number 1 stays on the first record and number 3 advances twice. A number past the end leaves
  // record null and the call returns false.
  for (int n = 1; record && n < number; ++n) record = record->next;
  if (!record || record->header.firstGob || record->trailer.firstGob) return false;
  if (GVGroup* group = FindGroup(record)) {
    if (group->previous) group->previous->next = group->next;
    else firstGroup_ = group->next;
    if (group->next) group->next->previous = group->previous;
    else lastGroup_ = group->previous;
    delete group;
  }
  if (record->previous) record->previous->next = record->next;
  else instance_->groups = record->next;
  if (record->next) record->next->previous = record->previous;
  record->next = record->previous = nullptr;
  // Levels, total header height and count all depend on list membership, so they are recomputed
  // after the unlinking, and the flags with them.
  renumberGroups(instance_);
  UpdateGroupFlags();
  return true;
}

// Returns GV_ERR_NOT_REPORT for null arguments, a nested child or an unknown object. An unknown
// target band returns 0 and moves nothing, so 0 alone does not prove that the object moved.
int GVGridvale::MoveObjectToBand(const wchar_t* objectName, const wchar_t* bandName, int front) {
  if (!instance_ || !objectName || !bandName) return GV_ERR_NOT_REPORT;
  if (instance_->modeFlags & GV_MODE_NESTED_CHILD) return GV_ERR_NOT_REPORT;
  wchar_t name[390];
  wcsncpy(name, objectName, 389);
  // wcsncpy writes no terminator when the name fills all 389 characters, so the last element is
  // set by hand.
  name[389] = L'\0';
  CharLowerW(name);
  GVGobRecord* record = FindObjectByName(name);
  if (!record) return GV_ERR_NOT_REPORT;
  GVGob* gob = FindGob(record);
  GVBandRecord* oldRecord = record->band;
  GVBand* oldBand = FindBand(oldRecord);

  std::wstring target(bandName);
  for (wchar_t& c : target) c = static_cast<wchar_t>(towlower(c));
  GVBandRecord* newRecord = nullptr;
  if (target == L"detail") {
    newRecord = instance_->detailBand;
  } else if (target == L"footer") {
    newRecord = instance_->footerBand;
  } else if (target == L"summary") {
    newRecord = instance_->summaryBand;
  } else if (target == L"header") {
    newRecord = instance_->headerBands;
  } else if (target.rfind(L"header[", 0) == 0) {
    // The 7 skips "header[", and _wtoi stops at the closing bracket, so "header[2]" asks for index
    // 2. A plain "header" means the first header record.
    newRecord = gvFindHeaderBandRecord(instance_, _wtoi(target.c_str() + 7));
  } else if (target == L"background" || target == L"foreground") {
    newRecord = target == L"background" ? gvNewBackgroundBandRecord(instance_) : gvNewForegroundBandRecord(instance_);
    // The band object has to exist before FindBand below, or a move to a newly made background or
    // foreground band would be dropped.
    CreateBandObjectFor(newRecord);
  } else if (target.rfind(L"header.", 0) == 0 || target.rfind(L"trailer.", 0) == 0) {
    const bool header = target[0] == L'h';
    // Group bands are named from 1 but looked up from 0: "header.2" skips 7 characters and asks
    // for 1, "trailer.1" skips 8 and asks for 0.
    GVGroupRecord* group = gvFindGroupRecord(instance_, _wtoi(target.c_str() + (header ? 7 : 8)) - 1);
    if (group) newRecord = header ? &group->header : &group->trailer;
  }
  GVBand* newBand = FindBand(newRecord);
  if (!newRecord || !newBand) return 0;  // the object stays where it was

  // Must be taken before the lists change, for comparison with the state after the move.
  const bool summaryWasEmpty = instance_->summaryBand && !instance_->summaryBand->firstGob;
  // Unlink the record from its band's list, and the object from the band object's.
  if (oldRecord) {
    // Unlinking comes before inserting so that a move within one band works: a sole object first
    // empties the list and then becomes both its first and last entry. The band's ends are changed
    // only if they really point at this record.
    if (record->previous) record->previous->next = record->next;
    else if (oldRecord->firstGob == record) oldRecord->firstGob = record->next;
    if (record->next) record->next->previous = record->previous;
    else if (oldRecord->lastGob == record) oldRecord->lastGob = record->previous;
  }
  if (oldBand && gob) oldBand->UnlinkGob(gob);
  // Painted last when `front` is set: the end of the lists.
  if (front) {
    record->next = nullptr;
    record->previous = newRecord->lastGob;
    if (newRecord->lastGob) newRecord->lastGob->next = record;
    else newRecord->firstGob = record;
    newRecord->lastGob = record;
    // The object list gets the same position as the record list, so both keep one paint order.
    if (gob) newBand->AppendGob(gob);
  } else {
    record->previous = nullptr;
    record->next = newRecord->firstGob;
    if (newRecord->firstGob) newRecord->firstGob->previous = record;
    else newRecord->lastGob = record;
    newRecord->firstGob = record;
    if (gob) newBand->PrependGob(gob);
  }
  record->band = newRecord;
  if (gob) gob->ResetCache();
  const bool summaryIsEmpty = instance_->summaryBand && !instance_->summaryBand->firstGob;
  // Moving the only object out of the summary, or the first one in, changes whether that band is
  // empty, and then the whole window is redrawn.
  if (summaryWasEmpty != summaryIsEmpty) gvRequestInvalidate(instance_, instance_->window, nullptr, TRUE);
  return 0;
}

// --- date names ---------------------------------------------------------------------

void GVGridvale::SetDateNames(const wchar_t* const* months, const wchar_t* const* shortMonths,
                              const wchar_t* const* days, const wchar_t* const* shortDays) {
  // The old names go in any case, so passing four nulls removes all custom names and DateName
  // returns null again.
  dateNames_.clear();
  if (!months && !shortMonths && !days && !shortDays) return;
  const wchar_t* const* tables[4] = {months, shortMonths, days, shortDays};
  const size_t sizes[4] = {12, 12, 7, 7};
  dateNames_.resize(4);
  for (int t = 0; t < 4; ++t) {
    // A missing table stays empty and DateName returns null for it, while a null entry inside a
    // given table becomes an empty string. That keeps the later entries at their own index.
    if (!tables[t]) continue;
    for (size_t i = 0; i < sizes[t]; ++i) dateNames_[t].emplace_back(tables[t][i] ? tables[t][i] : L"");
  }
}

// Tables are 0 months, 1 short months, 2 days, 3 short days, and indexes count from 0, so (0, 11)
// is the last month and (0, 12) gives null. The pointer is valid only until the names are set
// again.
const wchar_t* GVGridvale::DateName(int table, int index) const {
  if (table < 0 || static_cast<size_t>(table) >= dateNames_.size() || index < 0 ||
      static_cast<size_t>(index) >= dateNames_[table].size())
    return nullptr;
  return dateNames_[table][index].c_str();
}

void GVGridvale::CreateGeneratorObjects() {
  if (!backReference_) backReference_ = new (std::nothrow) GVGridvale*(this);
  // The current services go in and the members are overwritten with what comes back, so the maker
  // sees which services already exist.
  if (GVReportServiceMaker* maker = gvReportServiceMaker()) {
    GVReportServices services;
    services.paint = paintService_;
    services.print = printService_;
    services.scroll = scrollManager_;
    services.edit = editService_;
    maker->MakeServices(this, &services);
    paintService_ = services.paint;
    paintApi_ = services.paintApi;
    printService_ = services.print;
    scrollManager_ = services.scroll;
    editService_ = services.edit;
  }
  // The settings records of the web and export generators, and an object over
  // each.
  gvCreateGeneratorSettings(instance_);
  GVObject** members[GV_SETTINGS_COUNT] = {};
  members[GV_SETTINGS_HTMLTABLE] = &htmlTable_;
  members[GV_SETTINGS_HTMLGEN] = &htmlGen_;
  members[GV_SETTINGS_XHTMLGEN] = &xhtmlGen_;
  members[GV_SETTINGS_CSSGEN] = &cssGen_;
  members[GV_SETTINGS_XMLGEN] = &xmlGen_;
  members[GV_SETTINGS_XSLTGEN] = &xsltGen_;
  members[GV_SETTINGS_JSGEN] = &jsGen_;
  members[GV_SETTINGS_EXPORT_XML] = &xmlExport_;
  members[GV_SETTINGS_IMPORT_XML] = &xmlImport_;
  members[GV_SETTINGS_EXPORT_PDF] = &pdfExport_;
  members[GV_SETTINGS_EXPORT_XHTML] = &xhtmlExport_;
  // Each kind below GV_SETTINGS_COUNT needs its slot in members, because the loop dereferences
  // every one. Slots already filled are kept, so a repeated call does not replace existing
  // objects.
  for (int kind = 0; kind < GV_SETTINGS_COUNT; ++kind)
    if (!*members[kind]) *members[kind] = gvNewSettingsObject(instance_, static_cast<GVSettingsKind>(kind));
}

// --- Bind -------------------------------------------------------------------------------

void GVGridvale::BuildSparseList() {
  GVInstance* in = instance_;
  // Reset before the early returns, so clearing the text also empties the list. The allocated list
  // and its capacity are kept for the next build.
  in->sparseCount = 0;
  if (!in->sparseText || !in->sparseText[0]) return;
  GVTableData* data = in->rowData;
  const wchar_t* p = in->sparseText;
  while (*p) {
    const wchar_t* end = wcschr(p, L'\t');
    // For "3\tsalary" the first entry has length 1 and p moves on by 2; the last entry has no tab
    // and p stops on the terminator. Two tabs in a row give an empty entry, which is skipped.
    const size_t length = end ? static_cast<size_t>(end - p) : wcslen(p);
    std::wstring entry(p, length);
    p += length + (end ? 1 : 0);
    if (entry.empty()) continue;
    GVGobRecord* found = nullptr;
    // A leading digit makes the entry a column position counted from 1; anything else is looked up
    // as an object name. Entries that lead to no gob are left out.
    if (iswdigit(entry[0])) {
      const int column = _wtoi(entry.c_str());
      if (data && column >= 1 && column <= data->ColumnCount()) found = data->columns[column].boundControl;
    } else {
      CharLowerW(entry.data());
      found = FindObjectByName(entry.c_str());
    }
    if (!found) continue;
    // Grows ten entries at a time from the instance's pool. If that fails, the old list, its
    // capacity and the entries found so far stay valid.
    if (in->sparseCount >= in->sparseCapacity) {
      const uint16_t grown = static_cast<uint16_t>(in->sparseCapacity + 10);
      auto* list = static_cast<GVGobRecord**>(
          KcPoolRealloc(in->pool, in->sparseList, sizeof(GVGobRecord*) * grown, in->subPool));
      if (!list) return;
      in->sparseList = list;
      in->sparseCapacity = grown;
    }
    in->sparseList[in->sparseCount++] = found;
  }
}

void GVGridvale::LinkTableColumns() {
  // Needs a non-null instance_, which Bind has checked, and the column gob index, which Bind
  // refreshes first.
  GVTableData* data = instance_->rowData;
  if (!data) return;
  for (int c = 1; c <= data->ColumnCount(); ++c) {
    GVColumnEntry& column = data->columns[c];
    // Raises the limit to the widest character column: starting from Bind's 512, a column of 2000
    // gives 2000, while one of 100 changes nothing.
    if (column.type == GV_COL_CHAR && column.size > data->textLimit) data->textLimit = column.size;
    column.boundControl = nullptr;
  }
  for (int16_t i = 0; data->columnGobIndex && i < data->columnGobCount; ++i) {
    GVGobRecord* gob = data->columnGobIndex[i];
    const int number = columnLink(gob);
    // The first gob on a column wins. All bindings were cleared above, so links from an earlier
    // bind do not block new ones.
    if (number >= 1 && number <= data->ColumnCount() && !data->columns[number].boundControl)
      data->columns[number].boundControl = gob;
  }
  // The blob columns of the detail's table blobs and ink pictures.
  for (GVGobRecord* gob = instance_->detailBand ? instance_->detailBand->firstGob : nullptr; gob; gob = gob->next) {
    const int number = gob->kind == GV_GOB_TABLEBLOB ? reinterpret_cast<const GVTableBlobGobRecord*>(gob)->id
                       : gob->kind == GV_GOB_INKPIC  ? reinterpret_cast<const GVInkPicGobRecord*>(gob)->id
                                                     : 0;
    // Runs after the column gobs, so a table blob or ink picture gets a column only if no column
    // gob has claimed it. Its id serves as the column number.
    if (number >= 1 && number <= data->ColumnCount() && !data->columns[number].boundControl)
      data->columns[number].boundControl = gob;
  }
}

// Can be run again on the same report, since each step resets what it fills. Returns 0 only when
// there is no instance.
int GVGridvale::Bind() {
  if (!instance_) return 0;
  // Comes first because BuildSparseList looks objects up by name in these tables.
  RebuildNameTables();
  if (GVTableData* data = instance_->rowData) {
    data->firstShownRow = -1;
    data->lastShownRow = -1;
    gvIndexColumnGobs(instance_);
    // Set back to the base value before LinkTableColumns, which only ever raises it; otherwise a
    // wide column from an earlier bind would keep its effect.
    data->textLimit = 512;
  }
  instance_->currentPrintPage = -1;
  LinkTableColumns();
  // The sparse list names columns by position through their bound objects, so it
  // is built once the columns are linked.
  BuildSparseList();
  // Whether some object carries its own tab sequence: the tab order is built from
  // the gobs of such a report.
  if (!explicitTabOrder_) HasExplicitTabOrder();
  if (GVTableData* data = instance_->rowData) data->currentColumnGob = -1;
  if (instance_->ocxHost && !instance_->messageTitle)
    instance_->messageTitle = gvInstanceStrDup(instance_, L"Korvexstudio OCX Gridvale");
  return 1;
}

// --- free functions ----------------------------------------------------------------------

int gvGetGridvaleObject(GVInstance* instance, GVGridvale** report) {
  // A handle is taken only while it names a live instance: a freed or foreign pointer
  // counts as none.
  if (!gvIsKnownInstance(instance)) instance = nullptr;
  if (report) *report = instance ? instance->report : nullptr;
  // The result tells whether the instance is live, not whether it has a report: *report can be
  // null with a result of 1.
  return instance ? 1 : 0;
}

int gvGetGridvaleFromWindow(HWND window, GVGridvale** report) {
  GVInstance* instance = gvInstanceFromWindow(window);
  if (!gvIsKnownInstance(instance)) instance = nullptr;
  if (report) *report = instance ? instance->report : nullptr;
  return instance ? 1 : 0;
}

// Returns 1 for any non-null instance, even if no object could be made, so callers have to look at
// *report. A style-specific report is tried first and the plain one is the fallback.
int gvCreateGridvaleObject(GVInstance* instance, GVGridvale** report) {
  if (!instance) return 0;
  // The label, crosstab and rich-text styles make report objects of their own.
  GVGridvale* made = nullptr;
  if (!gvRequestStyleReport(instance, &made)) made = new (std::nothrow) GVGridvale(instance);
  // Grid styles pack their columns through the column table from the start.
  if (made) gvBuildGridColumnTable(made, nullptr);
  if (report) *report = made;
  return 1;
}

int gvHasNestedParent(const GVInstance* instance) {
  // The nested entry is read only after the mode flag has shown that this is a nested child; a
  // child whose entry has no parent answers 0.
  if (!instance || !(instance->modeFlags & GV_MODE_NESTED_CHILD)) return 0;
  const auto* entry = static_cast<const GVNestedEntry*>(instance->nestedBlock);
  return entry && entry->parent ? 1 : 0;
}

// The text must come from the pool of the instance behind this window. Nothing is freed for a null
// text or a window without an instance.
void gvFreeWindowText(HWND window, wchar_t* text) {
  GVInstance* instance = text ? gvInstanceFromWindow(window) : nullptr;
  if (instance && instance->pool) KcPoolFree(instance->pool, text);
}

// Binary search that ignores case, so the table must be sorted ascending in _wcsicmp order, where
// an underscore sorts before the letters. Returns -1 when nothing matches, so no keyword should
// use -1 as its token.
int gvLookupContextKeyword(const wchar_t* name, const GVContextKeyword* table, int count) {
  if (!name || !table) return -1;
  int low = 0, high = count - 1;
  // With five entries the first probe is index 2, then 0 or 3. A count of 0 makes high -1 and the
  // loop never runs.
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int order = _wcsicmp(name, table[middle].name);
    if (order == 0) return table[middle].token;
    if (order < 0) high = middle - 1;
    else low = middle + 1;
  }
  return -1;
}

void gvInvalidateObjectAttrs(GVGridvale* report) {
  if (!report) return;
  // The callback always returns 0, so the search never stops early and reaches every gob in every
  // band.
  report->FindGobIf(
      nullptr,
      [](GVGridvale*, GVGob* gob, void*) -> int {
        gob->ResetCache();
        // Positions and sizes are cached in device pixels: a new resolution (printing)
        // or zoom evaluates them again.
        const GVGobGeometry g = gvGobGeometryOf(gob->Record());
        // An attribute may have no expression, and only nodes whose code is GV_EXPR_VALUE_INTEGER
        // are marked; the code is checked before evaluate is touched because other node types need
        // not have that field.
        for (GVExprNode* attr : {g.x, g.y, g.width, g.height, g.x2, g.y2}) {
          auto* value = reinterpret_cast<GVExprValue*>(attr);
          if (value && value->head.code == GV_EXPR_VALUE_INTEGER) value->evaluate = 1;
        }
        return 0;
      },
      0);
}

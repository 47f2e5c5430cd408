// The instance record, its band and group records and the rich-text settings in
// the binary object image, and the container's save and load.
//
// The instance's records are written (and read back in the same order) bands
// first, then groups, then the table: the table's columns link back to gobs that
// the band chains hold.
#include <string.h>
#include <wchar.h>

#include <mutex>
#include <new>

#include "core/instance_api.h"
#include "expr/expr_context.h"
#include "expr/expr_image.h"
#include "model/settings/settings_image.h"
#include "gobs/gob_image.h"
#include "kxcommon/kc_pool.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "model/object_image.h"
#include "model/report_locale.h"
#include "model/rich_text_settings.h"
#include "model/style_requests.h"
#include "expr/syntax_context.h"
#include "rowdata/table_image.h"

namespace {

using W = GVImageWriter;
using R = GVImageReader;
using V = GVImageView;
using B = GVImageBlock;

// The highest field written here is at 336, so the last 16 bytes stay as the block was made.
constexpr uint32_t kInstanceBytes = 356;
constexpr uint32_t kBandBytes = 116;
// Grouping expression references follow the head: a group with 3 expressions takes 40 + 4 * 3 = 52
// bytes.
constexpr uint32_t kGroupHead = 40;
constexpr uint32_t kRichTextBytes = 36;    // as laid out
// The reader asks for 36 bytes and tests for the file reference behind them, so a block that ends
// at 36 can load too.
constexpr uint32_t kRichTextWritten = 40;  // with the initial file after it

// Slots without hooks stay zero: writeHooked then stores reference 0 and readHooked gives null,
// and neither counts as a failure.
GVImageRecordHooks recordHooks[GV_IMAGE_RECORD_SLOTS] = {};

// The settings records' writers and readers, installed before the first save or load
// (once an instance exists: the tree's come through the style requests its set-up
// installs).
void ensureRecordHooks() {
  // Save and load both come through here. call_once makes a second thread wait until the first has
  // installed the hooks, so neither goes on with a half-filled table.
  static std::once_flag once;
  std::call_once(once, [] {
    gvInstallSettingsImageHooks();
    gvRequestTreeImageHooks();
  });
}

// --- bands -------------------------------------------------------------------------------

// Writes one band (its next and previous links are set by the list writer).
B writeBandBody(W* w, const GVBandRecord* band) {
  // The block is added before its contents, so the gobs can be given the band's reference. A band
  // met a second time comes back as `existing`.
  B b = w->AddBlock(band, GVImageKind::Band, kBandBytes);
  if (b.existing) return b;
  w->Put32(b, 8, static_cast<uint32_t>(band->height));
  w->Put16(b, 108, static_cast<uint16_t>(band->headerIndex));
  w->Put16(b, 110, static_cast<uint16_t>(band->scrolls));
  w->Put16(b, 112, static_cast<uint16_t>(band->secondMarker));
  w->Put16(b, 114, static_cast<uint16_t>(band->autoSize));
  gvObjectImageWriteBackground(w, b, 12, *reinterpret_cast<const GVBackgroundBlock*>(band->background));
  w->Put32(b, 96, gvObjectImageWriteGob(w, band->firstGob, b.ref));
  // The chain's own last record (a walk no longer than the blocks written).
  const GVGobRecord* last = band->firstGob;
  // Finds the gob that readBandBody will compare with the end of the chain it reads. The walk
  // stops in front of a gob flagged GV_GOB_FLAG_LABEL_PLACED: in A, B, C with C flagged, B is the
  // last. The step limit ends a chain that loops back on itself.
  for (uint32_t steps = w->BlockCount(); last && last->next && !(last->next->flags & GV_GOB_FLAG_LABEL_PLACED) && steps;
       --steps)
    last = last->next;
  // Find looks up a block already added, so this has to follow the writing of the chain.
  w->Put32(b, 100, w->Find(last, GVImageKind::Gob));
  w->Put32(b, 104, gvObjectImageWriteExpr(w, static_cast<const GVExprNode*>(band->pointer)));
  return b;
}

// Reads one band into `band`; its links are checked by the caller.
bool readBandBody(R* r, uint32_t ref, GVBandRecord* band) {
  GVImageBuild build(*r, ref);
  const V v = build.View();
  // A negative height is read as 0: a stored -5 gives 0, while 120 stays 120.
  band->height = v.I32(8) < 0 ? 0 : v.I32(8);
  band->headerIndex = v.I16(108);
  band->scrolls = v.I16(110);
  band->secondMarker = v.I16(112);
  band->autoSize = v.I16(114);
  band->runtimeWord = 0;
  gvObjectImageReadBackground(r, v, 12, *reinterpret_cast<GVBackgroundBlock*>(band->background));
  GVGobRecord* last = nullptr;
  band->firstGob = gvObjectImageReadGob(r, v.Ref(96), band, ref, &last);
  band->lastGob = last;
  // The chain's end is known twice, from the links just followed and from the reference at 100.
  // Both must lead to the same gob pointer; for an empty chain that is null.
  if (!r->Failed() && r->Finished(v.Ref(100), GVImageKind::Gob) != last)
    r->Fail(L"A band of the object image names another last gob than its chain ends with.");
  band->pointer = gvObjectImageReadExpr(r, v.Ref(104));
  if (r->Failed()) return false;
  build.Done(band);
  return true;
}

// A list of records one after the other through their next links: each block holds
// the next record's reference at 0 and the previous one's at 4. `writeBody` writes
// one record's block.
template <class Record>
uint32_t writeLinkedList(W* w, const Record* first, B (*writeBody)(W*, const Record*)) {
  // A record's reference is known once its block is added, so links are set one step late: with A,
  // B, C, adding B stores B's reference at A's 0 and A's reference at B's 4. A's 4 and C's 0 are
  // not written. An empty list gives 0.
  uint32_t firstRef = 0;
  B previous;
  for (const Record* record = first; record; record = record->next) {
    B b = writeBody(w, record);
    // For A, B and back to A, B's next becomes A's reference; the list readers stop at a reference
    // that is no longer fresh.
    if (b.existing) {
      // A list that comes back to a record it holds ends there.
      if (previous.ref) w->Put32(previous, 0, b.ref);
      break;
    }
    if (previous.ref) {
      w->Put32(previous, 0, b.ref);
      w->Put32(b, 4, previous.ref);
    } else {
      firstRef = b.ref;
    }
    previous = b;
  }
  return firstRef;
}

// A list of header bands.
uint32_t writeBandList(W* w, const GVBandRecord* first) { return writeLinkedList(w, first, writeBandBody); }

// Checks the next references against the previous ones: if block 5 names 9 as next, block 9 must
// hold 5 at offset 4, and the first band must hold 0 there. A reference that Lookup does not call
// fresh ends the list, so a loop of blocks is not read forever. A recorded failure makes the whole
// result null, even when earlier bands were read.
GVBandRecord* readBandList(R* r, uint32_t ref) {
  GVBandRecord* first = nullptr;
  GVBandRecord* previous = nullptr;
  uint32_t previousRef = 0;
  for (uint32_t current = ref; current && !r->Failed();) {
    if (r->Lookup(current, GVImageKind::Band, kBandBytes, false, nullptr) != R::Look::Fresh) break;
    const V v = r->ViewOf(current);
    if (v.Ref(4) != previousRef) {
      r->Fail(L"A band of the object image is linked to another neighbour.");
      break;
    }
    auto* band = static_cast<GVBandRecord*>(r->Alloc(sizeof(GVBandRecord)));
    if (!band || !readBandBody(r, current, band)) break;
    band->previous = previous;
    if (previous) previous->next = band;
    else first = band;
    previous = band;
    previousRef = current;
    current = v.Ref(0);
  }
  return r->Failed() ? nullptr : first;
}

// --- groups ------------------------------------------------------------------------------

uint32_t writeGroupSort(W* w, const GVGroupSort* sort) {
  if (!sort) return 0;
  // Entry i has its key reference at 4 + 8 * i and its descending byte at 8 + 8 * i. Two entries
  // make 20 bytes, with the second key at 12 and its byte at 16.
  B b = w->AddBlock(sort, GVImageKind::SortKeys, 4 + 8u * sort->count);
  if (b.existing) return b.ref;
  w->Put16(b, 0, sort->count);
  for (unsigned i = 0; i < sort->count; ++i) {
    w->Put32(b, 4 + 8 * i, gvObjectImageWriteExpr(w, sort->entries[i].key));
    w->Put8(b, 8 + 8 * i, sort->entries[i].descending);
  }
  return b.ref;
}

GVGroupSort* readGroupSort(R* r, uint32_t ref) {
  if (r->Lookup(ref, GVImageKind::SortKeys, 4, false, nullptr) != R::Look::Fresh) return nullptr;
  GVImageBuild build(*r, ref);
  const V v = build.View();
  const uint32_t count = v.U16(0);
  // Lookup was asked for the 4-byte head alone, as the count lies inside the block. The count has
  // 16 bits, so 4 + 8 * count is at most 524284 and cannot overflow.
  if (v.Length() < 4 + 8 * count) {
    r->Fail(L"A group sort of the object image is shorter than its count.");
    return nullptr;
  }
  auto* sort = static_cast<GVGroupSort*>(
      r->Alloc(offsetof(GVGroupSort, entries) + sizeof(GVGroupSortEntry) * (count ? count : 1)));
  if (!sort) return nullptr;
  sort->count = static_cast<uint16_t>(count);
  for (uint32_t i = 0; i < count && !r->Failed(); ++i) {
    sort->entries[i].key = gvObjectImageReadExpr(r, v.Ref(4 + 8 * i));
    sort->entries[i].descending = v.U8(8 + 8 * i);
  }
  if (r->Failed()) return nullptr;
  build.Done(sort);
  return sort;
}

B writeGroupBody(W* w, const GVGroupRecord* group) {
  B b = w->AddBlock(group, GVImageKind::Group, kGroupHead + 4u * group->byCount);
  if (b.existing) return b;
  w->Put16(b, 28, static_cast<uint16_t>(group->level));
  w->Put16(b, 30, group->byCount);
  w->Put8(b, 36, group->newPage);
  w->Put8(b, 37, group->resetPageCount);
  w->Put8(b, 38, group->headerSuppress);
  // The header and trailer lie inside the group record but get blocks of their own. readGroupBody
  // reads them back in place rather than allocating them.
  w->Put32(b, 8, gvObjectImageWriteBand(w, &group->header));
  w->Put32(b, 12, gvObjectImageWriteBand(w, &group->trailer));
  w->Put32(b, 16, writeGroupSort(w, group->sort));
  w->Put32(b, 20, gvObjectImageWriteExprArray(w, static_cast<const GVExprArray*>(group->secondRecord)));
  for (unsigned i = 0; i < group->byCount; ++i)
    w->Put32(b, kGroupHead + 4 * i, gvObjectImageWriteExpr(w, group->by[i]));
  return b;
}

GVGroupRecord* readGroupBody(R* r, uint32_t ref) {
  GVImageBuild build(*r, ref);
  const V v = build.View();
  const uint32_t byCount = v.U16(30);
  if (v.Length() < kGroupHead + 4 * byCount) {
    r->Fail(L"A group of the object image is shorter than its grouping expressions.");
    return nullptr;
  }
  // The record's size depends on byCount, so the count has to be read and checked first.
  auto* group = static_cast<GVGroupRecord*>(r->Alloc(gvGroupRecordSize(static_cast<uint16_t>(byCount))));
  if (!group) return nullptr;
  group->level = v.I16(28);
  group->byCount = static_cast<uint16_t>(byCount);
  group->newPage = v.U8(36);
  group->resetPageCount = v.U8(37);
  group->headerSuppress = v.U8(38);
  // The bands are filled in place, so the returned pointers are not needed; a failure recorded
  // while reading them is caught by Failed() below, before the group is marked done.
  gvObjectImageReadBand(r, v.Ref(8), &group->header);
  gvObjectImageReadBand(r, v.Ref(12), &group->trailer);
  group->sort = readGroupSort(r, v.Ref(16));
  group->secondRecord = gvObjectImageReadExprArray(r, v.Ref(20));
  for (uint32_t i = 0; i < byCount && !r->Failed(); ++i)
    group->by[i] = gvObjectImageReadExpr(r, v.Ref(kGroupHead + 4 * i));
  if (r->Failed()) return nullptr;
  build.Done(group);
  return group;
}

uint32_t writeGroupList(W* w, const GVGroupRecord* first) { return writeLinkedList(w, first, writeGroupBody); }

// The group list; `count` gets the number of groups. Levels must run 0, 1, 2 ...
GVGroupRecord* readGroupList(R* r, uint32_t ref, uint16_t* count) {
  GVGroupRecord* first = nullptr;
  GVGroupRecord* previous = nullptr;
  uint32_t previousRef = 0;
  int n = 0;
  for (uint32_t current = ref; current && !r->Failed();) {
    if (r->Lookup(current, GVImageKind::Group, kGroupHead, false, nullptr) != R::Look::Fresh) break;
    const V v = r->ViewOf(current);
    if (v.Ref(4) != previousRef) {
      r->Fail(L"A group of the object image is linked to another neighbour.");
      break;
    }
    // The level must equal the group's place: with n at 2 the block must say 2, so a gap, a repeat
    // or a wrong start is refused. The limit keeps n within a signed 16-bit level.
    if (v.I16(28) != n || n >= 32767) {
      r->Fail(L"The groups of the object image are not numbered in list order.");
      break;
    }
    GVGroupRecord* group = readGroupBody(r, current);
    if (!group) break;
    group->previous = previous;
    if (previous) previous->next = group;
    else first = group;
    previous = group;
    previousRef = current;
    current = v.Ref(0);
    ++n;
  }
  *count = static_cast<uint16_t>(n);
  return r->Failed() ? nullptr : first;
}

// --- rich-text settings ----------------------------------------------------------------------

uint32_t writeRichText(W* w, const GVRichTextSettings* s) {
  if (!s) return 0;
  B b = w->AddBlock(s, GVImageKind::RichText, kRichTextWritten);
  if (b.existing) return b.ref;
  w->Put32(b, 0, w->AddString(s->detailText));
  w->Put32(b, 4, w->AddString(s->headerText));
  w->Put32(b, 8, w->AddString(s->footerText));
  // The input field lists (12, 16) are made again by the report object's bind.
  w->Put32(b, 20, static_cast<uint32_t>(s->backColor));
  w->Put32(b, 24, static_cast<uint32_t>(s->inputFieldBackColor));
  w->Put16(b, 28, static_cast<uint16_t>(s->measure));
  w->Put32(b, 32, s->flags);
  w->Put32(b, 36, w->AddString(s->initialFile));
  return b.ref;
}

GVRichTextSettings* readRichText(R* r, uint32_t ref) {
  if (r->Lookup(ref, GVImageKind::RichText, kRichTextBytes, false, nullptr) != R::Look::Fresh) return nullptr;
  GVImageBuild build(*r, ref);
  const V v = build.View();
  auto* s = static_cast<GVRichTextSettings*>(r->Alloc(sizeof(GVRichTextSettings)));
  if (!s) return nullptr;
  s->detailText = r->ReadText(v.Ref(0));
  s->headerText = r->ReadText(v.Ref(4));
  s->footerText = r->ReadText(v.Ref(8));
  s->backColor = v.I32(20);
  s->inputFieldBackColor = v.I32(24);
  s->measure = v.I16(28);
  s->flags = v.U32(32);
  if (v.Has(36, 4)) s->initialFile = r->ReadText(v.Ref(36));
  if (r->Failed()) return nullptr;
  build.Done(s);
  return s;
}

// --- records of other subsystems ---------------------------------------------------------------

uint32_t writeHooked(W* w, GVImageRecordSlot slot, const void* record) {
  // A null record and a slot without a writer both give 0. In the second case the settings are
  // left out of the image without failing the save.
  const GVImageRecordHooks& hooks = recordHooks[slot];
  return record && hooks.write ? hooks.write(w, record) : 0;
}

void* readHooked(R* r, GVImageRecordSlot slot, uint32_t ref) {
  // After an earlier failure the hook is not called, so no further records are built for an image
  // already refused. With no reader installed, a non-zero reference is passed over and the
  // settings stay null.
  const GVImageRecordHooks& hooks = recordHooks[slot];
  return ref && hooks.read && !r->Failed() ? hooks.read(r, ref) : nullptr;
}

// --- the instance's plain fields --------------------------------------------------------------

void writePlainFields(W* w, const B& b, const GVInstance* in) {
  // Offsets here and in readPlainFields must change together, since nothing but the offset tells
  // which field a value belongs to.
  const GVInstanceBackground& bg = in->background;
  w->Put32(b, 4, bg.color);
  w->Put32(b, 8, bg.gradientColor);
  w->Put32(b, 12, bg.gradientRepetitionCount);
  w->Put32(b, 16, bg.gradientRepetitionLength);
  // Modes outside 1 to 6 are stored as 0, so 7 becomes 0; the reader applies the same range to
  // whatever an image holds.
  w->Put16(b, 24, bg.brushMode >= 1 && bg.brushMode <= 6 ? bg.brushMode : 0);
  // The order of this array is the layout: word i goes to 26 + 2 * i, so transparency is at 26 and
  // pictureTransparency, the sixteenth, at 56. The reader's array must keep this order, or values
  // land in the wrong fields without an error.
  const uint16_t words[] = {bg.transparency,   bg.gradientTransparency, bg.gradientAngle,   bg.gradientRepetitionMode,
                            bg.gradientFocus,  bg.gradientScale,        bg.gradientSpread,  bg.pictureMode,
                            bg.pictureScaleX,  bg.pictureScaleY,        bg.pictureClipLeft, bg.pictureClipRight,
                            bg.pictureClipTop, bg.pictureClipBottom,    bg.pictureBlur,     bg.pictureTransparency};
  for (uint32_t i = 0; i < 16; ++i) w->Put16(b, 26 + 2 * i, words[i]);
  w->Put32(b, 120, in->namedObjectCount);
  w->Put32(b, 128, in->timerIntervalSetting);
  w->Put32(b, 132, static_cast<uint32_t>(in->groupHeaderHeight));
  w->Put16(b, 140, in->groupCount);
  w->Put16(b, 142, in->units);
  w->Put32(b, 144, static_cast<uint32_t>(in->gridColor));
  w->Put16(b, 148, static_cast<uint16_t>(in->gridLines));
  w->Put16(b, 150, static_cast<uint16_t>(in->presentationStyle));
  w->Put16(b, 152, static_cast<uint16_t>(in->fontBias));
  w->Put16(b, 154, static_cast<uint16_t>(in->rowResize));
  const GVPrintSettings& p = in->print;
  const int32_t margins[] = {p.marginLeft, p.marginRight, p.marginTop, p.marginBottom, p.columnsWidth};
  // Five margins fill 168 to 187 and ten print words 188 to 207, right up to the page range
  // reference at 208. A further value in either array would overwrite its neighbour.
  for (uint32_t i = 0; i < 5; ++i) w->Put32(b, 168 + 4 * i, static_cast<uint32_t>(margins[i]));
  const int16_t print[] = {p.orientation, p.paperSize, p.paperSource, p.copies,  p.quality,
                           p.color,       p.duplex,    p.scale,       p.columns, p.pageRangeInclude};
  for (uint32_t i = 0; i < 10; ++i) w->Put16(b, 188 + 2 * i, static_cast<uint16_t>(print[i]));
  w->Put32(b, 216, in->flags1);
  const GVLabelSettings& l = in->label;
  const int16_t label[] = {l.width,   l.height, l.rows,  l.rowsSpacing,   l.columns,     l.columnsSpacing,
                           l.topDown, l.sheet,  l.shape, l.ellipseHeight, l.ellipseWidth};
  for (uint32_t i = 0; i < 11; ++i) w->Put16(b, 224 + 2 * i, static_cast<uint16_t>(label[i]));
  w->Put32(b, 248, static_cast<uint32_t>(in->rowsPerDetail));
  w->Put32(b, 252, in->stateFlags);
  w->Put32(b, 256, in->modeFlags);
  w->Put32(b, 260, in->viewFlags);
  w->Put32(b, 264, static_cast<uint32_t>(in->customPageWidth));
  w->Put32(b, 268, static_cast<uint32_t>(in->customPageLength));
  w->Put16(b, 332, static_cast<uint16_t>(in->nextObjectId));
}

void readPlainFields(const V& v, GVInstance* in) {
  GVInstanceBackground& bg = in->background;
  bg.color = v.U32(4);
  bg.gradientColor = v.U32(8);
  bg.gradientRepetitionCount = v.U32(12);
  bg.gradientRepetitionLength = v.U32(16);
  const uint16_t brushMode = v.U16(24);
  bg.brushMode = brushMode >= 1 && brushMode <= 6 ? brushMode : 0;
  uint16_t* words[] = {&bg.transparency,   &bg.gradientTransparency, &bg.gradientAngle,   &bg.gradientRepetitionMode,
                       &bg.gradientFocus,  &bg.gradientScale,        &bg.gradientSpread,  &bg.pictureMode,
                       &bg.pictureScaleX,  &bg.pictureScaleY,        &bg.pictureClipLeft, &bg.pictureClipRight,
                       &bg.pictureClipTop, &bg.pictureClipBottom,    &bg.pictureBlur,     &bg.pictureTransparency};
  for (uint32_t i = 0; i < 16; ++i) *words[i] = v.U16(26 + 2 * i);
  in->namedObjectCount = v.U32(120);
  in->timerIntervalSetting = v.U32(128);
  in->groupHeaderHeight = v.I32(132);
  // The group count at 140 is passed over here: gvObjectImageReadInstance compares it with the
  // groups it has read and sets the field from those.
  in->units = v.U16(142);
  in->gridColor = v.I32(144);
  in->gridLines = v.I16(148);
  in->presentationStyle = v.I16(150);
  in->fontBias = v.I16(152);
  in->rowResize = v.I16(154);
  GVPrintSettings& p = in->print;
  int32_t* margins[] = {&p.marginLeft, &p.marginRight, &p.marginTop, &p.marginBottom, &p.columnsWidth};
  for (uint32_t i = 0; i < 5; ++i) *margins[i] = v.I32(168 + 4 * i);
  int16_t* print[] = {&p.orientation, &p.paperSize, &p.paperSource, &p.copies,  &p.quality,
                      &p.color,       &p.duplex,    &p.scale,       &p.columns, &p.pageRangeInclude};
  for (uint32_t i = 0; i < 10; ++i) *print[i] = v.I16(188 + 2 * i);
  // A copy count of 0 or below is raised to 1 rather than refused, unlike rowsPerDetail, where a
  // value below 1 fails the load.
  if (p.copies < 1) p.copies = 1;
  in->flags1 = v.U32(216);
  GVLabelSettings& l = in->label;
  int16_t* label[] = {&l.width,   &l.height, &l.rows,  &l.rowsSpacing,   &l.columns,     &l.columnsSpacing,
                      &l.topDown, &l.sheet,  &l.shape, &l.ellipseHeight, &l.ellipseWidth};
  for (uint32_t i = 0; i < 11; ++i) *label[i] = v.I16(224 + 2 * i);
  in->rowsPerDetail = v.I32(248);
  in->stateFlags = v.U32(252);
  in->modeFlags = v.U32(256);
  in->viewFlags = v.U32(260);
  in->customPageWidth = v.I32(264);
  in->customPageLength = v.I32(268);
  in->nextObjectId = v.I16(332);
}

// The four band records gvNewInstance makes go: the image brings its own.
void dropDefaultBands(GVInstance* in) {
  // `next` is read before the band goes back to the pool, as the record may not be touched
  // afterwards. The records alone are freed; gobs or expressions hanging from them are not walked.
  for (GVBandRecord* band = in->headerBands; band;) {
    GVBandRecord* next = band->next;
    KcPoolFree(in->pool, band);
    band = next;
  }
  for (GVBandRecord* band : {in->footerBand, in->detailBand, in->summaryBand}) KcPoolFree(in->pool, band);
  // Cleared so that a load refused later does not leave gvDestroyInstance with pointers to freed
  // bands.
  in->headerBands = in->footerBand = in->detailBand = in->summaryBand = nullptr;
}

// One band of the instance (detail, footer, summary, background, foreground).
GVBandRecord* readSingleBand(R* r, uint32_t ref, bool required) {
  // Reference 0 stands for a missing band: refused for footer, detail and summary, accepted as
  // null for background and foreground.
  if (!ref) {
    if (required) r->Fail(L"The object image lacks one of the bands every report has.");
    return nullptr;
  }
  const V v = r->ViewOf(ref);
  // Lookup has not checked the block yet, so the length is tested before the two link words are
  // read. A shorter block is left to gvObjectImageReadBand.
  if (v.Length() >= 8 && (v.Ref(0) || v.Ref(4))) {
    r->Fail(L"A band of the object image outside the header list has neighbours.");
    return nullptr;
  }
  return gvObjectImageReadBand(r, ref, nullptr);
}

}  // namespace

// --- bands and groups ----------------------------------------------------------------------------

uint32_t gvObjectImageWriteBand(GVImageWriter* writer, const GVBandRecord* band) {
  if (!writer || !band) return 0;
  return writeBandBody(writer, band).ref;
}

GVBandRecord* gvObjectImageReadBand(GVImageReader* reader, uint32_t ref, GVBandRecord* into) {
  if (!reader || reader->Lookup(ref, GVImageKind::Band, kBandBytes, false, nullptr) != R::Look::Fresh) return nullptr;
  // With `into` the record is filled where it lies, as for a group's header and trailer; without
  // it one is allocated. When reading fails, null comes back although `into` may already be partly
  // filled.
  GVBandRecord* band = into ? into : static_cast<GVBandRecord*>(reader->Alloc(sizeof(GVBandRecord)));
  if (!band) return nullptr;
  return readBandBody(reader, ref, band) ? band : nullptr;
}

uint32_t gvObjectImageWriteGroup(GVImageWriter* writer, const GVGroupRecord* group) {
  return writer && group ? writeGroupBody(writer, group).ref : 0;
}

// The level is taken as stored; the check that levels run in order belongs to readGroupList.
GVGroupRecord* gvObjectImageReadGroup(GVImageReader* reader, uint32_t ref) {
  if (!reader || reader->Lookup(ref, GVImageKind::Group, kGroupHead, false, nullptr) != R::Look::Fresh) return nullptr;
  return readGroupBody(reader, ref);
}

// --- the instance -----------------------------------------------------------------------------------

uint32_t gvObjectImageWriteInstance(GVImageWriter* writer, GVInstance* instance) {
  if (!writer || !instance) return 0;
  ensureRecordHooks();
  W* w = writer;
  // On a fresh writer the instance is the first block and so gets reference 1, which
  // gvObjectImageSave checks and gvObjectImageLoad starts from.
  B b = w->AddBlock(instance, GVImageKind::Instance, kInstanceBytes);
  if (b.existing) return b.ref;
  writePlainFields(w, b, instance);
  w->Put32(b, 20, w->AddString(instance->background.pictureFile));
  w->Put32(b, 64, writeBandList(w, instance->headerBands));
  w->Put32(b, 68, gvObjectImageWriteBand(w, instance->footerBand));
  w->Put32(b, 72, gvObjectImageWriteBand(w, instance->detailBand));
  w->Put32(b, 76, gvObjectImageWriteBand(w, instance->summaryBand));
  w->Put32(b, 80, gvObjectImageWriteBand(w, instance->backgroundBand));
  w->Put32(b, 84, gvObjectImageWriteBand(w, instance->foregroundBand));
  w->Put32(b, 88, writeGroupList(w, instance->groups));
  w->Put32(b, 60, gvImageWriteTable(w, instance->rowData));
  // The sparse names, kept for the report object's bind.
  w->Put32(b, 124, w->AddString(instance->sparseText));
  w->Put32(b, 156, w->AddString(instance->print.documentName));
  w->Put32(b, 160, w->AddString(instance->print.printerName));
  w->Put32(b, 164, w->AddString(instance->print.fileName));
  w->Put32(b, 208, w->AddString(instance->print.pageRange));
  w->Put32(b, 220, w->AddString(instance->label.name));
  w->Put32(b, 272, gvObjectImageWriteExpr(w, static_cast<const GVExprNode*>(instance->mousePointer)));
  w->Put32(b, 276, w->AddString(instance->messageTitle));
  w->Put32(b, 280, writeRichText(w, instance->richTextSettings));
  // The index is both slot number and place in the block, so the array must follow the values of
  // GVImageRecordSlot: index 4, xmlGenSettings, goes through slot 4 to 284 + 16 = 300. The last
  // one lands at 316.
  const void* settings[] = {instance->htmlTableSettings, instance->htmlGenSettings, instance->xhtmlGenSettings,
                            instance->cssGenSettings,    instance->xmlGenSettings,  instance->xsltGenSettings,
                            instance->jsGenSettings,     instance->exportTemplates, instance->importTemplates};
  for (int i = 0; i < 9; ++i)
    w->Put32(b, 284 + 4 * static_cast<uint32_t>(i), writeHooked(w, static_cast<GVImageRecordSlot>(i), settings[i]));
  w->Put32(b, 324, writeHooked(w, GV_IMAGE_TREE, instance->treeSettings));
  w->Put32(b, 328, writeHooked(w, GV_IMAGE_VIEWPORT, instance->viewportSettings));
  w->Put32(b, 336, w->AddString(instance->localeName));
  return b.ref;
}

GVInstance* gvObjectImageReadInstance(GVImageReader* reader, uint32_t ref) {
  if (!reader || reader->Lookup(ref, GVImageKind::Instance, kInstanceBytes, false, nullptr) != R::Look::Fresh)
    return nullptr;
  R* r = reader;
  GVInstance* in = gvNewInstance(r->hooks);
  if (!in) {
    r->Fail(L"Out of memory.");
    return nullptr;
  }
  // After the instance: its set-up installs the style requests the tree's hooks come from.
  ensureRecordHooks();
  // From here on the reader knows the instance, so gvObjectImageLoad can destroy it if a
  // std::bad_alloc leaves this function halfway.
  r->instance = in;
  dropDefaultBands(in);
  {
    // The inner scope ends the build object before the context and report are made and before a
    // refused instance is destroyed.
    GVImageBuild build(*r, ref);
    const V v = build.View();
    readPlainFields(v, in);
    in->background.pictureFile = r->ReadText(v.Ref(20));
    in->headerBands = readBandList(r, v.Ref(64));
    // A reference of 0 gives an empty list without a failure, so the missing header band has to be
    // refused here. Failed() is asked first because a list that broke off is null as well and has
    // its own message.
    if (!in->headerBands && !r->Failed()) r->Fail(L"The object image lacks the header band.");
    in->footerBand = readSingleBand(r, v.Ref(68), true);
    in->detailBand = readSingleBand(r, v.Ref(72), true);
    in->summaryBand = readSingleBand(r, v.Ref(76), true);
    in->backgroundBand = readSingleBand(r, v.Ref(80), false);
    in->foregroundBand = readSingleBand(r, v.Ref(84), false);
    uint16_t groups = 0;
    in->groups = readGroupList(r, v.Ref(88), &groups);
    // The stored count must agree with the list: 3 at offset 140 with two groups read is refused.
    // After a failure the comparison is skipped, as the list may have stopped early.
    if (!r->Failed() && groups != v.U16(140)) r->Fail(L"The group count of the object image is not its groups'.");
    in->groupCount = groups;
    if (!r->Failed() && in->rowsPerDetail < 1) r->Fail(L"The object image has no valid rows per detail.");
    // Made the instance's table at once: destroying a refused instance frees its buffers.
    in->rowData = gvImageReadTable(r, v.Ref(60));
    if (!in->rowData && !r->Failed()) r->Fail(L"The object image has no table.");
    in->sparseText = r->ReadText(v.Ref(124));
    in->print.documentName = r->ReadText(v.Ref(156));
    in->print.printerName = r->ReadText(v.Ref(160));
    in->print.fileName = r->ReadText(v.Ref(164));
    in->print.pageRange = r->ReadText(v.Ref(208));
    in->label.name = r->ReadText(v.Ref(220));
    in->mousePointer = gvObjectImageReadExpr(r, v.Ref(272));
    in->messageTitle = r->ReadText(v.Ref(276));
    in->richTextSettings = readRichText(r, v.Ref(280));
    void** settings[] = {&in->htmlTableSettings, &in->htmlGenSettings, &in->xhtmlGenSettings,
                         &in->cssGenSettings,    &in->xmlGenSettings,  &in->xsltGenSettings,
                         &in->jsGenSettings,     &in->exportTemplates, &in->importTemplates};
    for (int i = 0; i < 9; ++i)
      *settings[i] = readHooked(r, static_cast<GVImageRecordSlot>(i), v.Ref(284 + 4 * static_cast<uint32_t>(i)));
    in->treeSettings = readHooked(r, GV_IMAGE_TREE, v.Ref(324));
    in->viewportSettings = readHooked(r, GV_IMAGE_VIEWPORT, v.Ref(328));
    // An image without a locale (0) keeps the user's settings.
    if (wchar_t* locale = r->ReadText(v.Ref(336))) {
      // The text serves just this call and goes back to the pool whether or not the locale is
      // accepted.
      if (!gvSetReportLocale(in, locale) && !r->Failed())
        r->Fail(L"The object image names a locale Windows does not know.");
      KcPoolFree(in->pool, locale);
    }
    if (!r->Failed()) build.Done(in);
  }
  // The expression context and the report object are made once the records are complete and
  // accepted. The context comes first, and a failure there skips the report object.
  if (!r->Failed() && !gvExprContextInit(in)) r->Fail(L"Out of memory.");
  if (!r->Failed()) {
    GVGridvale* report = nullptr;
    gvCreateGridvaleObject(in, &report);
    in->report = report;
    if (!report) r->Fail(L"Out of memory.");
  }
  // One exit for failures noted anywhere above. The reader's pointer is cleared before the
  // instance is destroyed, so the handler in gvObjectImageLoad cannot destroy it a second time.
  if (r->Failed()) {
    r->instance = nullptr;
    gvDestroyInstance(in);
    return nullptr;
  }
  return in;
}

// --- the container --------------------------------------------------------------------------------

void* gvObjectImageSave(GVInstance* instance, uint32_t* length, int otherByteOrder) {
  // Zeroed first, so the paths that return null leave a length of 0.
  if (length) *length = 0;
  if (!instance || !instance->pool) return nullptr;
  try {
    const uint32_t columns = instance->rowData ? static_cast<uint32_t>(instance->rowData->slotsPerRow) : 0;
    GVImageWriter writer(instance, otherByteOrder != 0, columns);
    if (gvObjectImageWriteInstance(&writer, instance) != 1) return nullptr;
    const std::vector<uint8_t>& bytes = writer.Finish();
    // The length goes out as 32 bits; a larger image is refused rather than reported with a
    // cut-off size.
    if (bytes.size() > 0xFFFFFFFFu) return nullptr;
    // The result comes from the instance's pool, so it must be given back there and not to the C
    // heap.
    void* out = KcPoolAlloc(instance->pool, bytes.size(), instance->subPool);
    if (!out) return nullptr;
    memcpy(out, bytes.data(), bytes.size());
    if (length) *length = static_cast<uint32_t>(bytes.size());
    return out;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

GVInstance* gvObjectImageLoad(const void* bytes, size_t length, const GVHostHooks* hooks, wchar_t* error,
                              int capacity) {
  if (error && capacity > 0) error[0] = 0;
  GVImageReader reader(bytes, length, hooks);
  GVInstance* instance = nullptr;
  try {
    if (!bytes) reader.Fail(L"No object image was given.");
    else if (reader.ReadContainer()) instance = gvObjectImageReadInstance(&reader, 1);
  } catch (const std::bad_alloc&) {
    // The exception skipped the clean-up in gvObjectImageReadInstance, so it is done here;
    // reader.instance tells whether there is an instance to destroy.
    reader.Fail(L"Out of memory.");
    if (reader.instance) gvDestroyInstance(reader.instance);
    reader.instance = nullptr;
    instance = nullptr;
  }
  if (!instance && error && capacity > 0) {
    // If no failure was recorded, the general text is used, so a null result does not come with an
    // empty message.
    const std::wstring& message = reader.Failed() ? reader.Error() : std::wstring(L"The object image is damaged.");
    wcsncpy(error, message.c_str(), static_cast<size_t>(capacity) - 1);
    // wcsncpy writes no terminator when the text fills the space. With a capacity of 8 it copies
    // up to 7 characters and the zero goes to index 7; longer messages are cut.
    error[capacity - 1] = 0;
  }
  return instance;
}

void gvObjectImageSetRecordHooks(GVImageRecordSlot slot, const GVImageRecordHooks& hooks) {
  // Numbers outside the table are ignored. The hooks are copied, so the caller's struct may go
  // away; a second call for a slot replaces the first.
  if (slot >= 0 && slot < GV_IMAGE_RECORD_SLOTS) recordHooks[slot] = hooks;
}

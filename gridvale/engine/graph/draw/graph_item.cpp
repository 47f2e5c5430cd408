// A data point of a series.
#include "graph/draw/graph_item.h"

#include <wchar.h>

#include "control/dialog_common.h"

namespace {

// Keeps the state of one plotted point: up to two cloned values, a marker bitmap, and colour
// contexts that stay shared until the point needs its own. The setters release what they replace,
// and the flags ownsContext and ownsLineContext record whether a context belongs to the item.
// CopyInto runs the same setters to rebuild a point on another shared context. The destructor slot
// gives up values, marker and owned line context before the base class finishes.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

constexpr int32_t kMarkerFile = 77;
constexpr int32_t kInherit = 88;
constexpr UINT kMarkerNames = 2500;

}  // namespace

const QFCPPDRAWABLEVtbl BGRITEM::kVtbl = {{emptyHook, BGRITEM::DeletingDestructor}, BGRITEM::KindCode};

BGRITEM::BGRITEM(QFCPPDRAWROOT* tree, QFCPPDRAWCONTEXT* shared) noexcept
    : QFCPPDRAWABLE(tree, shared),
      noValue(1),
      first(nullptr),
      second(nullptr),
      explode(0),
      markerKind(kInherit),
      markerName(nullptr),
      marker(nullptr),
      lineStyle(kInherit),
      lineContext(nullptr),
      ownsLineContext(0),
      further1(-1),
      further2(-1) {
  vtbl = &kVtbl.base;
}

int32_t GV_THISCALL BGRITEM::KindCode(const QFCPPDRAWABLE*) { return QFCPP_PART_ITEM; }

void* GV_THISCALL BGRITEM::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  if (auto* item = static_cast<BGRITEM*>(self)) {
    item->ClearValues();
    item->DropMarker();
    item->markerKind = 0;
    // A line context that is not owned is only forgotten here, since deleting it would pull it
    // from under its owner.
    if (item->ownsLineContext && item->lineContext) item->lineContext->Delete();
    item->lineContext = nullptr;
    item->ownsLineContext = 0;
  }
  return QFCPPDRAWABLE::Destroy(self, flags);
}

void BGRITEM::ClearValues() {
  if (first) first->Delete();
  if (second) second->Delete();
  first = second = nullptr;
  noValue = 1;
}

int32_t BGRITEM::SetValues(const QFCPPDATA* x, const QFCPPDATA* y) {
  // Both clones are made before the old values go, so a failed clone leaves the point as it was,
  // and the item's own values may be passed in.
  QFCPPDATA* newFirst = x ? x->CloneInto(this) : nullptr;
  QFCPPDATA* newSecond = y ? y->CloneInto(this) : nullptr;
  if ((x && !newFirst) || (y && !newSecond)) {
    if (newFirst) newFirst->Delete();
    if (newSecond) newSecond->Delete();
    return -1;
  }
  // A number shown through a text definition would lose its format: give it the general number format.
  if (newSecond && newSecond->TypeCode() == QFCPP_TYPE_NUMBER && newSecond->displayDef &&
      newSecond->displayDef->formatKind != QFCPP_TYPE_NUMBER)
    newSecond->SetFormat(qfcppDefaultFormatText(), 1);
  ClearValues();
  first = newFirst;
  second = newSecond;
  // One value is enough: a label without a number still clears the flag.
  noValue = first || second ? 0 : 1;
  return 0;
}

void BGRITEM::DropMarker() {
  if (markerName) Free(markerName);
  markerName = nullptr;
  if (marker) marker->Delete();
  marker = nullptr;
}

int32_t BGRITEM::SetMarker(int32_t kind) {
  // Refused before anything is dropped, so the current marker stays.
  if (kind == kMarkerFile) return -1;
  DropMarker();
  markerKind = kind;
  if (kind < 1 || kind > 13) return 0;
  wchar_t name[64] = {};
  // Kind 3 loads string 2503, and its text is the name the bitmap is built from.
  if (LoadStringW(gvDialogModule(), kMarkerNames + kind, name, 64) <= 0) return -2;
  marker = new (this) QFCPPBITMAP(gvDialogModule(), root ? &root->bitmaps : nullptr, name);
  if (!marker || !marker->instance) {
    if (marker) marker->Delete();
    marker = nullptr;
    return -2;
  }
  return 0;
}

int32_t BGRITEM::SetMarkerFile(const wchar_t* file) {
  DropMarker();
  if (!file) {
    markerKind = 0;
    return 0;
  }
  // The name is kept beside the bitmap because CopyInto loads the marker again from it.
  markerName = qfcppCopyText(this, file);
  marker = new (this) QFCPPBITMAP(nullptr, root ? &root->bitmaps : nullptr, file);
  markerKind = kMarkerFile;
  return marker && marker->instance ? 0 : -1;
}

QFCPPDRAWCONTEXT* BGRITEM::OwnColours() {
  if (ownsContext || !context) return context;
  auto* own = new (this) QFCPPDRAWCONTEXT(*context, context->cache);
  if (!own) return nullptr;
  context = own;
  ownsContext = 1;
  return own;
}

QFCPPDRAWCONTEXT* BGRITEM::OwnLineColours() {
  if (ownsLineContext) return lineContext;
  // Line colours start from the line context if one is set, otherwise from the point's own
  // context.
  const QFCPPDRAWCONTEXT* source = lineContext ? lineContext : context;
  if (!source) return nullptr;
  auto* own = new (this) QFCPPDRAWCONTEXT(*source, source->cache);
  if (!own) return nullptr;
  lineContext = own;
  ownsLineContext = 1;
  return own;
}

BGRITEM* BGRITEM::CopyInto(const QFCPPMEM* owner, QFCPPDRAWROOT* tree, QFCPPDRAWCONTEXT* shared) const {
  auto* copy = new (owner) BGRITEM(tree, shared);
  if (!copy) return nullptr;
  if (copy->SetValues(first, second) != 0) {
    copy->Delete();
    return nullptr;
  }
  copy->explode = explode;
  copy->lineStyle = lineStyle;
  copy->further1 = further1;
  copy->further2 = further2;
  // OwnColours clones the new series' shared context, so this point's colours must then be copied
  // over that clone.
  if (ownsContext && context && copy->OwnColours()) copy->context->CopyColours(*context);
  if (ownsLineContext && lineContext && copy->OwnLineColours()) copy->lineContext->CopyColours(*lineContext);
  if (markerKind == kMarkerFile) copy->SetMarkerFile(markerName);
  else copy->SetMarker(markerKind);
  return copy;
}

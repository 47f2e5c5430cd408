// The drawing tree: plot points, edges, draw objects, primitives and the root's pipeline.
#include "graph/drawing_kernel.h"

#include "graph/view_coprocessor.h"

namespace {

// Does nothing; it fills the slot before the deleting destructor in the method tables of this
// file.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

void destroyList(QFCPPLISTENTRY** head) {
  while (*head) (*head)->Delete();  // each entry unlinks itself
}

// Takes `item` out of a singly linked chain whose links are the member `next`.
template <class T>
void unlinkFromChain(T** first, T* item, T* T::*next) {
  // Walks the addresses of the links rather than the items, so removing the first item needs no
  // special case. An item that is not in the chain leaves it unchanged.
  for (T** link = first; *link; link = &((*link)->*next)) {
    if (*link != item) continue;
    *link = item->*next;
    return;
  }
}

}  // namespace

// --- plot points and edges ---------------------------------------------------------------

const QFCPPPLOTPOINT::Vtbl QFCPPPLOTPOINT::kVtbl = {{emptyHook, QFCPPPLOTPOINT::DeletingDestructor}};

void* GV_THISCALL QFCPPPLOTPOINT::DeletingDestructor(QFCPPMEM* self, uint32_t flags) { return Destroy(self, flags); }

// Keeps two positions: `model` is the point as given, `screen` its projection, which Run
// recomputes from `model` each time the view is applied.
QFCPPPLOTPOINT::QFCPPPLOTPOINT(QFCPPLISTENTRY** head, int32_t x, int32_t y, int32_t z) noexcept
    : QFCPPLISTENTRY(head, false), model(x, y, z), screen(x, y, z) {
  vtbl = &kVtbl.base;
}

// Returns the references left, not below 0. At 0 the point has been deleted and the caller must
// forget it.
int32_t QFCPPPLOTPOINT::Release() {
  const int32_t left = --refCount;
  if (left <= 0) Delete();
  return left < 0 ? 0 : left;
}

QFCPPPLOTPOINT* qfcppMakePlotPoint(QFCPPLISTENTRY** head, const QFCPPMEM* owner, int32_t x, int32_t y, int32_t z) {
  return owner ? new (owner) QFCPPPLOTPOINT(head, x, y, z) : nullptr;
}

QFCPPPLOTPOINT* qfcppMakePlotPointFrom(QFCPPLISTENTRY** head, const QFCPPMEM* owner, const QFCPPPOINT& point) {
  return qfcppMakePlotPoint(head, owner, point.x, point.y, point.z);
}

const QFCPPREFTABLE::Vtbl QFCPPDRAWEDGE::kVtbl = {{emptyHook, QFCPPDRAWEDGE::DeletingDestructor}};

QFCPPDRAWEDGE::QFCPPDRAWEDGE(QFCPPPLOTPOINT* a, QFCPPPLOTPOINT* b, int takeReferences) noexcept
    : QFCPPREFTABLE(2), holdsReferences(0) {
  vtbl = &kVtbl.base;
  // References are taken only after both points are stored. If either slot fails, holdsReferences
  // stays 0 and the destructor releases nothing.
  if (SetAt(1, a) == 0 || SetAt(2, b) == 0) return;
  if (takeReferences) {
    if (a) ++a->refCount;
    if (b) ++b->refCount;
    holdsReferences = 1;
  }
}

void* GV_THISCALL QFCPPDRAWEDGE::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  if (auto* edge = static_cast<QFCPPDRAWEDGE*>(self)) {
    // Points are released before the table is emptied, since the table is where their pointers are
    // kept. An edge made without references leaves its points alone.
    if (edge->holdsReferences)
      for (int32_t i = 1; i <= 2; ++i)
        if (QFCPPPLOTPOINT* point = edge->Point(i)) point->Release();
    edge->RemoveAll();
  }
  return QFCPPMEM::Destroy(self, flags);
}

QFCPPDRAWEDGE* qfcppMakeEdge(const QFCPPMEM* owner, QFCPPPLOTPOINT* a, QFCPPPLOTPOINT* b, int takeReferences) {
  return owner ? new (owner) QFCPPDRAWEDGE(a, b, takeReferences) : nullptr;
}

// --- reference entries ---------------------------------------------------------------------

QFCPPREFLISTENTRY::QFCPPREFLISTENTRY(QFCPPLISTENTRY** head, QFCPPDRAWPRIMITIVE* target, bool atTail) noexcept
    : QFCPPLISTENTRY(head, atTail), object(target) {}

QFCPPREFLISTENTRY* QFCPPREFLISTENTRY::InsertNear(QFCPPLISTENTRY* anchor, QFCPPDRAWPRIMITIVE* target, bool before) {
  if (!anchor) return nullptr;
  // Made without a list head and then linked by hand, because the constructor can link just at the
  // ends of a list.
  auto* entry = new (anchor) QFCPPREFLISTENTRY(nullptr, target, true);
  if (!entry) return nullptr;
  // The entry needs the anchor's list head so that it can unlink itself when it is deleted, even
  // as the first entry.
  entry->listHead = anchor->listHead;
  if (before) {
    entry->next = anchor;
    entry->previous = anchor->previous;
    if (anchor->previous) anchor->previous->next = entry;
    else if (anchor->listHead) *anchor->listHead = entry;
    anchor->previous = entry;
  } else {
    entry->previous = anchor;
    entry->next = anchor->next;
    if (anchor->next) anchor->next->previous = entry;
    anchor->next = entry;
  }
  return entry;
}

// --- primitives ---------------------------------------------------------------------------

QFCPPDRAWPRIMITIVE::QFCPPDRAWPRIMITIVE(QFCPPDRAWOBJECT* owner, int32_t z) noexcept
    : QFCPPDRAWPRIMITIVE(owner, 0, nullptr, 0, z) {}

// Joins two chains at the tail: the root's list, which Run walks to project and place, and the
// owner's chain, which DrawNow walks. Both therefore keep creation order. Without an owner it
// joins neither.
QFCPPDRAWPRIMITIVE::QFCPPDRAWPRIMITIVE(QFCPPDRAWOBJECT* owner, int32_t shadeCode, QFCPPDRAWCONTEXT* drawContext,
                                       int32_t hide, int32_t z) noexcept
    : QFCPPLISTENTRY(owner && owner->root ? &owner->root->primitives : nullptr, true),
      root(owner ? owner->root : nullptr),
      object(owner),
      nextInObject(nullptr),
      zOrder(z),
      shade(shadeCode),
      context(drawContext),
      box(),
      hidden(hide) {
  if (!owner) return;
  QFCPPDRAWPRIMITIVE** link = &owner->firstPrimitive;
  while (*link) link = &(*link)->nextInObject;
  *link = this;
}

void* QFCPPDRAWPRIMITIVE::Destroy(QFCPPMEM* self, uint32_t flags) {
  if (auto* primitive = static_cast<QFCPPDRAWPRIMITIVE*>(self)) {
    // The paint lists hold plain pointers to primitives, so their entries must go before the
    // primitive does, or the next paint or hit test would follow a dead pointer.
    if (primitive->root) primitive->root->Forget(primitive);
    if (QFCPPDRAWOBJECT* owner = primitive->object)
      unlinkFromChain(&owner->firstPrimitive, primitive, &QFCPPDRAWPRIMITIVE::nextInObject);
    primitive->object = nullptr;
  }
  return QFCPPLISTENTRY::Destroy(self, flags);
}

// --- drawables and draw objects -------------------------------------------------------------

QFCPPDRAWABLE::QFCPPDRAWABLE(QFCPPDRAWROOT* tree, QFCPPDRAWCONTEXT* shared) noexcept
    : root(tree), context(shared), firstObject(nullptr), ownsContext(0), live(1) {}

// Deletes the context only if the drawable owns it; a shared one is just let go. The draw objects
// go with it, and their primitives with them.
void QFCPPDRAWABLE::Release() {
  if (ownsContext && context) context->Delete();
  context = nullptr;
  ownsContext = 0;
  while (firstObject) firstObject->Delete();
}

// A drawable that has been using a shared context gets its own here, so the change does not
// recolour the others that share it. Returns -1 without a tree or when the context cannot be made.
int32_t QFCPPDRAWABLE::SetColours(uint32_t foreground, uint32_t background, uint32_t shade, uint32_t pattern) {
  if (!ownsContext || !context) {
    if (!root) return -1;
    auto* own = new (this) QFCPPDRAWCONTEXT(&root->gdi, foreground, background, shade, pattern);
    if (!own) return -1;
    context = own;  // a shared one stays with its owner
    ownsContext = 1;
    return 0;
  }
  context->SetColour(QFCPP_FOREGROUND, foreground);
  context->SetColour(QFCPP_BACKGROUND, background);
  context->SetColour(QFCPP_SHADE, shade);
  context->SetPattern(pattern);
  return 0;
}

int32_t QFCPPDRAWABLE::RefreshColours() {
  if (!context) return -1;
  for (int32_t which : {QFCPP_FOREGROUND, QFCPP_BACKGROUND, QFCPP_SHADE})
    if (QFCPPCOLORCONTEXT* colour = context->Context(which)) colour->Refresh();
  return 0;
}

int32_t QFCPPDRAWABLE::CopyColoursFrom(const QFCPPDRAWCONTEXT& other) {
  return SetColours(other.Colour(QFCPP_FOREGROUND), other.Colour(QFCPP_BACKGROUND), other.Colour(QFCPP_SHADE),
                    other.pattern);
}

// Call this while the old tree still exists, because dropping the brushes and pens changes
// instances in that tree's lists. With a null tree the context has no cache and makes no new
// brushes or pens. A shared context is left to its owner.
void QFCPPDRAWABLE::SetDrawingTree(QFCPPDRAWROOT* tree) {
  root = tree;
  if (!ownsContext || !context) return;
  QFCPPGDICACHE* cache = tree ? &tree->gdi : nullptr;
  context->cache = cache;
  for (int32_t which : {QFCPP_FOREGROUND, QFCPP_BACKGROUND, QFCPP_SHADE})
    if (QFCPPCOLORCONTEXT* colour = context->Context(which)) {
      colour->DropCache();  // the tools belong to the old tree's lists
      colour->cache = cache;
    }
}

void QFCPPDRAWABLE::ShareContext(QFCPPDRAWCONTEXT* other) {
  // The old context is deleted only if owned and different; passing the drawable its own context
  // keeps it alive but gives up ownership.
  if (ownsContext && context && context != other) context->Delete();
  context = other;
  ownsContext = 0;
}

void* QFCPPDRAWABLE::Destroy(QFCPPMEM* self, uint32_t flags) {
  auto* drawable = static_cast<QFCPPDRAWABLE*>(self);
  // `live` makes sure that the context and draw objects are released once, even if destruction is
  // entered again.
  if (drawable && drawable->live) {
    drawable->Release();
    drawable->live = 0;
  }
  return QFCPPMEM::Destroy(self, flags);
}

QFCPPDRAWOBJECT::QFCPPDRAWOBJECT(QFCPPDRAWROOT* tree, QFCPPDRAWABLE* drawable, int32_t code, int32_t sub, int32_t first,
                                 int32_t second) noexcept
    : QFCPPLISTENTRY(tree ? &tree->drawObjects : nullptr, false),
      nextInOwner(nullptr),
      kind(code),
      subCode(sub),
      firstPrimitive(nullptr),
      owner(drawable),
      hidden(first),
      orderKey(second),
      root(tree) {
  if (!drawable) return;
  // Appends to the drawable's chain, so qfcppFindDrawObject meets objects in the order they were
  // made.
  QFCPPDRAWOBJECT** link = &drawable->firstObject;
  while (*link && *link != this) link = &(*link)->nextInOwner;
  if (!*link) *link = this;
}

void QFCPPDRAWOBJECT::DropPrimitives() {
  while (firstPrimitive) firstPrimitive->Delete();  // each leaves the chain
}

void* QFCPPDRAWOBJECT::Destroy(QFCPPMEM* self, uint32_t flags) {
  if (auto* object = static_cast<QFCPPDRAWOBJECT*>(self)) {
    // Primitives go first: each unlinks itself through this object's firstPrimitive, so the object
    // must still be intact.
    object->DropPrimitives();
    if (QFCPPDRAWABLE* drawable = object->owner)
      unlinkFromChain(&drawable->firstObject, object, &QFCPPDRAWOBJECT::nextInOwner);
    object->owner = nullptr;
  }
  return QFCPPLISTENTRY::Destroy(self, flags);
}

// A part marked QFCPP_PART_OWNER takes the kind of its drawable; without an owner the code is
// returned as it is.
int32_t QFCPPDRAWOBJECT::ResolvedKind() const { return kind == QFCPP_PART_OWNER && owner ? owner->Kind() : kind; }

QFCPPDRAWOBJECT* qfcppFindDrawObject(const QFCPPDRAWABLE* drawable, int32_t part) {
  for (QFCPPDRAWOBJECT* object = drawable ? drawable->firstObject : nullptr; object; object = object->nextInOwner)
    if (object->ResolvedKind() == part) return object;
  return nullptr;
}

// Paints one object at once, without running the whole pipeline. What is already on the device is
// not redrawn, so the object lands on top of it whatever its z order.
void QFCPPDRAWOBJECT::DrawNow() {
  if (!root) return;
  QFCPPGDISAVE work{};
  for (QFCPPDRAWPRIMITIVE* primitive = firstPrimitive; primitive; primitive = primitive->nextInObject) {
    // Removes the entry of an earlier paint, so that Place below does not list the primitive
    // twice.
    root->Forget(primitive);
    primitive->Project(root->view);
    primitive->ComputeBounds();
    // Needs the bounds just computed, as Place sorts by them. Being listed also lets HitTest find
    // the primitive.
    root->Place(primitive);
    primitive->Paint(root->target, root->output, &work);
  }
}

// --- the root -----------------------------------------------------------------------------

const QFCPPDRAWROOT::Vtbl QFCPPDRAWROOT::kVtbl = {{emptyHook, QFCPPDRAWROOT::DeletingDestructor}};

QFCPPDRAWROOT::QFCPPDRAWROOT(const QFCPPDRAWHOSTINFO* info, HDC targetDc, HDC outputDc) noexcept
    : host(info),
      target(targetDc),
      output(outputDc),
      view(nullptr),
      gdi{},
      plotPoints(nullptr),
      bitmaps(nullptr),
      drawObjects(nullptr),
      primitives(nullptr),
      paint2D(nullptr),
      paint3D(nullptr),
      state(4) {
  vtbl = &kVtbl.base;
  view = new (this) QFCPPVIEWCOPROCESSOR(this);  // without one points stay where they are
}

void* GV_THISCALL QFCPPDRAWROOT::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  if (auto* root = static_cast<QFCPPDRAWROOT*>(self)) {
    // The tree's contents go first, then the shared brushes and pens, then the bitmaps and the
    // view.
    root->Clear();
    qfcppFreeGdiCache(&root->gdi);
    destroyList(&root->bitmaps);
    if (root->view) root->view->Delete();
    root->view = nullptr;
  }
  return QFCPPMEM::Destroy(self, flags);
}

// The paint lists are emptied first, so the search each dying primitive makes in Forget ends at
// once. Draw objects take their primitives along; the next line removes those without an object.
// Points go last, because an edge that holds references still touches its points when it is
// destroyed.
void QFCPPDRAWROOT::Clear() {
  destroyList(&paint2D);
  destroyList(&paint3D);
  destroyList(&drawObjects);
  destroyList(&primitives);
  destroyList(&plotPoints);
}

void QFCPPDRAWROOT::Forget(const QFCPPDRAWPRIMITIVE* primitive) {
  for (QFCPPLISTENTRY** head : {&paint2D, &paint3D}) {
    for (QFCPPLISTENTRY* entry = *head; entry;) {
      // Read before the entry may be deleted, since its links are gone afterwards.
      QFCPPLISTENTRY* next = entry->next;
      if (static_cast<QFCPPREFLISTENTRY*>(entry)->object == primitive) entry->Delete();
      entry = next;
    }
  }
}

// Two-dimensional: descending z order, equal ones in placing order, none last.
// Three-dimensional: z order first, then farther (greater depth) before nearer.
void QFCPPDRAWROOT::Place(QFCPPDRAWPRIMITIVE* p) {
  // Finds the first entry that must be painted after `p` and inserts before it; if there is none,
  // `p` goes to the tail. In the 2D list, placing z order 4 among 5, 3, 3 gives 5, 4, 3, 3.
  const int32_t z = p->zOrder;
  QFCPPLISTENTRY** head = p->ThreeD() ? &paint3D : &paint2D;
  QFCPPLISTENTRY* before = nullptr;
  for (QFCPPLISTENTRY* entry = *head; entry && !before; entry = entry->next) {
    const QFCPPDRAWPRIMITIVE* e = static_cast<QFCPPREFLISTENTRY*>(entry)->object;
    if (!p->ThreeD()) {
      if (z != QFCPP_NO_ZORDER && e->zOrder < z) before = entry;
      continue;
    }
    // If both have a z order, a different one decides alone. If they are equal, or one of the two
    // has none, the depth comparison below decides.
    if (z != QFCPP_NO_ZORDER && e->zOrder != QFCPP_NO_ZORDER) {
      if (z < e->zOrder) continue;
      if (z > e->zOrder) {
        before = entry;
        continue;
      }
    }
    const int32_t a = p->box.minimum.z, c = p->box.maximum.z, f = e->box.minimum.z, g = e->box.maximum.z;
    // With axes the far ends are compared first, otherwise the near ends. For `p` from 10 to 40
    // and an entry from 20 to 30, `p` is farther with axes (40 > 30) but not without (10 < 20).
    // Identical depths keep placing order with axes and reverse it without.
    const bool farther = host && host->hasAxes ? (c > g || (c == g && a > f)) : (a > f || (a == f && c >= g));
    if (farther) before = entry;
  }
  // An entry that cannot be made leaves the primitive unpainted.
  if (before) QFCPPREFLISTENTRY::InsertNear(before, p, true);
  else new (this) QFCPPREFLISTENTRY(head, p, true);
}

void QFCPPDRAWROOT::Paint(QFCPPDRAWPRIMITIVE* primitive, QFCPPGDISAVE* work) { primitive->Paint(target, output, work); }

// Each state falls through to the next lower one: 3 generates primitives, 2 projects and sorts, 1
// paints, 0 is done. Run(2) thus redraws after a view change without generating again, and Run(1)
// only repaints. Passing 5 continues from the stored state.
int32_t QFCPPDRAWROOT::Run(int32_t next) {
  if (next != 5) state = next;
  while (state > 0) {
    switch (state) {
      case 4:
        Clear();
        // Clearing ends the run with 1 and leaves the state at 4; the caller starts drawing with
        // another call.
        return 1;
      case 3:
        for (QFCPPLISTENTRY* entry = drawObjects; entry; entry = entry->next)
          static_cast<QFCPPDRAWOBJECT*>(entry)->Generate(0);
        state = 2;
        break;
      case 2: {
        for (QFCPPLISTENTRY* entry = plotPoints; entry; entry = entry->next) {
          auto* point = static_cast<QFCPPPLOTPOINT*>(entry);
          // Starts again from the model position, because Project changes the point in place and a
          // second run would otherwise project it twice.
          point->screen.x = point->model.x;
          point->screen.y = point->model.y;
          point->screen.z = point->model.z;
          if (view) view->Project(&point->screen);
        }
        destroyList(&paint2D);
        destroyList(&paint3D);
        // The first pass places primitives with a z order, the second those without, so the latter
        // are sorted against a complete list.
        for (int pass = 0; pass < 2; ++pass) {
          for (QFCPPLISTENTRY* entry = primitives; entry; entry = entry->next) {
            auto* primitive = static_cast<QFCPPDRAWPRIMITIVE*>(entry);
            if ((primitive->zOrder == QFCPP_NO_ZORDER) != (pass == 1)) continue;
            primitive->Project(view);
            primitive->ComputeBounds();
            // Back faces are culled: a surface facing away from the viewer.
            if (primitive->ThreeD() && primitive->Kind() == QFCPP_PRIM_SURFACE && primitive->box.nz > 0) continue;
            Place(primitive);
          }
        }
        state = 1;
        break;
      }
      case 1: {
        QFCPPGDISAVE work{};
        // The 3D list is painted first, so 2D primitives lie on top of it.
        for (QFCPPLISTENTRY** head : {&paint3D, &paint2D})
          for (QFCPPLISTENTRY* entry = *head; entry; entry = entry->next)
            Paint(static_cast<QFCPPREFLISTENTRY*>(entry)->object, &work);
        state = 0;
        break;
      }
      default:
        state = 4;  // an unknown state starts over
        break;
    }
  }
  return 0;
}

// Searches in reverse paint order, 2D before 3D and each list from its tail, so the topmost
// primitive under the point wins. Returns 0 on a hit and -1 on a miss; it relies on the lists left
// by the last run.
int32_t QFCPPDRAWROOT::HitTest(POINT point, QFCPPDRAWOBJECT** out) const {
  if (out) *out = nullptr;
  for (QFCPPLISTENTRY* head : {paint2D, paint3D}) {
    QFCPPLISTENTRY* last = head;
    while (last && last->next) last = last->next;
    for (QFCPPLISTENTRY* entry = last; entry; entry = entry->previous) {
      const QFCPPDRAWPRIMITIVE* primitive = static_cast<QFCPPREFLISTENTRY*>(entry)->object;
      if (!primitive->Contains(point)) continue;
      if (out) *out = primitive->object;
      return 0;
    }
  }
  return -1;
}

// --- pens for the target ---------------------------------------------------------------------

uint32_t qfcppScalePenStyle(uint32_t style, int32_t targetResolution, int32_t screenResolution) {
  const uint32_t kind = style & 0xFF;
  // These kinds come back without their width bits, so their width becomes 0.
  if (kind == 5 || kind == 88 || kind == 99) return kind;
  const int32_t width = static_cast<int16_t>((style >> 8) & 0xFFFF);
  // Without a usable screen resolution there is no ratio, and this also prevents a division by
  // zero.
  if (screenResolution <= 0) return style;
  // Width 2 for a 600 dpi target and a 96 dpi screen gives 1200 / 96 = 12, with the fraction cut
  // off. The 64-bit product cannot overflow.
  const int64_t scaled = static_cast<int64_t>(width) * targetResolution / screenResolution;
  // The mask keeps the width within bits 8 to 23 of the style word.
  return kind | (static_cast<uint32_t>(static_cast<int16_t>(scaled)) & 0xFFFFu) << 8;
}

uint32_t qfcppScalePenStyleFor(HDC target, uint32_t style) {
  HDC screen = GetDC(nullptr);
  const int32_t screenResolution = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  // Without a target both resolutions are the screen's, so the width stays as it is.
  return qfcppScalePenStyle(style, target ? GetDeviceCaps(target, LOGPIXELSY) : screenResolution, screenResolution);
}

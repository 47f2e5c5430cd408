// Registration of expression dependencies: the lists, linking and unlinking, and
// the walk of a gob's attribute trees.
#include "expr/deps.h"

#include <string.h>

#include "core/instance.h"
#include "expr/agg.h"
#include "expr/agg_state.h"
#include "expr/expr_internal.h"
#include "core/gob_record.h"
#include "core/band_record.h"
#include "rowstore/table_data.h"

using gvexpr::Family;

namespace {

// Turns the expressions of a gob into entries of the dependency lists. gvExprDependsAddReport
// empties the lists and hands each gob to gvExprDependsAddGob, which runs a Walker over the gob's
// attribute trees; the walk recurses to the leaves, and the link helpers there all end in
// gvExprDependsLink. The runtime state carries what the steps share: three list heads, the
// visiting list that stops circular names, and the register bits and column that describe the
// computed column being walked. Adding does not drop earlier entries, so a single gob that is
// registered again needs gvExprDependsRemoveGob first.
GVExprDependency* entryOf(void* head) { return static_cast<GVExprDependency*>(head); }

// Every list head of the instance, in one walk.
template <typename Visit>
void forEachHead(GVInstance* instance, Visit&& visit) {
  // Heads are passed by reference because gvExprDependsRemoveGob and gvExprDependsAddReport
  // rewrite them. A new kind of list has to be visited here too, or its entries would outlive both
  // and go on pointing at gobs that were removed.
  if (GVTableData* table = instance->rowData) {
    for (int c = 1; c <= table->ColumnCount(); ++c) visit(table->columns[c].dependenciesA);
    visit(table->otherDependencies);
  }
  // Without a runtime state its three lists cannot hold anything, so they are simply skipped.
  if (GVExprRuntime* state = gvExprRuntimeIfAny(instance)) {
    visit(state->shownRowDependencies);
    visit(state->clockDependencies);
    visit(state->currentRowDependencies);
  }
}

bool isHeaderBand(const GVInstance* instance, const GVBandRecord* band) {
  for (const GVBandRecord* header = instance->headerBands; header; header = header->next)
    if (header == band) return true;
  return false;
}

// Header and footer gobs show the values of the first or last shown row.
bool showsShownRows(const GVInstance* instance, const GVGobRecord* gob) {
  // A gob without a band counts as neither header nor footer.
  return gob->band && (isHeaderBand(instance, gob->band) || gob->band == instance->footerBand);
}

// Columns count from 1: in a table of 5 columns, 0 and 6 are ignored without an error, and so is
// every column while the instance has no table.
void linkColumn(GVInstance* instance, GVGobRecord* gob, int column, uint16_t flags) {
  GVTableData* table = instance->rowData;
  if (!table || column < 1 || column > table->ColumnCount()) return;
  gvExprDependsLink(&table->columns[column].dependenciesA, gob, instance, flags);
}

void linkRowSet(GVInstance* instance, GVGobRecord* gob) {
  if (instance->rowData) gvExprDependsLink(&instance->rowData->otherDependencies, gob, instance, 0);
}

void linkShown(GVInstance* instance, GVGobRecord* gob) {
  if (GVExprRuntime* state = gvExprRuntime(instance)) gvExprDependsLink(&state->shownRowDependencies, gob, instance, 0);
}

// The walk of one gob's registration.
class Walker {
 public:
  // The state can be null, so each use of state_ in the walk tests it first.
  Walker(GVInstance* instance, GVGobRecord* gob) : instance_(instance), gob_(gob), state_(gvExprRuntime(instance)) {}

  // Links what a leaf reads and recurses into everything else. The entries name gob_ at any depth,
  // even inside the expression of another named object, because gob_ is the one to repaint. Null
  // nodes and codes past the last known one end the branch, so callers may pass empty attribute
  // slots untested.
  void walk(GVExprNode* node) {
    if (!node || node->code > GV_EXPR_LAST_CODE) return;
    const uint16_t code = node->code;
    switch (code) {
      case 24:
      case 25:
      case 26:
      case 27:
      case 28:
      case 285: {
        const auto* ref = reinterpret_cast<const GVExprColumnRef*>(node);
        // With a row offset of -1, a change in row 4 alters what the gob shows in row 5. The flag
        // makes gvInvalidateGobList repaint the whole window instead of the changed row alone.
        linkColumn(instance_, gob_, ref->column, ref->rowOffset != 0 ? GV_DEP_OTHER_ROW : 0);
        // In a header or footer the value comes from a shown row, so scrolling can change it
        // although no column changed. Graph gobs are left out of this link.
        if (showsShownRows(instance_, gob_) && gob_->kind != GV_GOB_GRAPH) linkShown(instance_, gob_);
        return;
      }
      case 34:
      case 35:
      case 36:
      case 37:
      case 38:
      case 39:
      case 40:
      case 41:
      case 299:
      case 350:
      case 357:
      case 359: {
        // Most values are constants, with no tree to bind or walk.
        auto* value = reinterpret_cast<GVExprValue*>(node);
        if (!value->tree) return;
        // Binding comes first and receives the address of the tree pointer, so it can put another
        // root there; the walk then reads the pointer afresh and sees the bound references.
        gvExprBindAggregates(instance_, &value->tree);
        walk(value->tree);
        return;
      }
      case 42:
        // This tree is walked as it stands, with no binding step.
        walk(reinterpret_cast<GVExprValue*>(node)->tree);
        return;
      case GV_EXPR_LIST: {
        auto* list = reinterpret_cast<GVExprList*>(node);
        for (uint16_t i = 0; i < list->count; ++i) walk(list->values[i]);
        return;
      }
      case GV_EXPR_AGG_REF:
      case GV_EXPR_AGG_REF_CUMULATIVE:
      case GV_EXPR_AGG_REF_CUMDEC:
      case GV_EXPR_AGG_REF_DECIMAL: {
        const auto* ref = reinterpret_cast<const GVAggregateRef*>(node);
        // An aggregate changes when rows come or go, even if no remaining value does; over the
        // page range it also changes with the rows on show.
        linkRowSet(instance_, gob_);
        if (ref->range == GV_RANGE_PAGE) linkShown(instance_, gob_);
        const GVAggregateList* list = gvAggregateListOf(instance_, ref->range);
        // The reference only holds an index into the list of its range. Walking the entry found
        // there links the columns the aggregate reads; an index outside the list is passed over.
        if (list && ref->index >= 0 && ref->index < list->count) walk(list->entries[ref->index]);
        return;
      }
      case 130:
      case 134:
        if (state_) gvExprDependsLink(&state_->clockDependencies, gob_, instance_, 0);
        return;
      case 148:
      case 168:
      case 276:
        linkRowSet(instance_, gob_);
        linkShown(instance_, gob_);
        return;
      case 169:
      case 190:
        linkRowSet(instance_, gob_);
        return;
      case 181:
        // These links come on top of whatever the operands read, so the operands are still walked
        // afterwards.
        linkRowSet(instance_, gob_);
        linkShown(instance_, gob_);
        walkOperands(node);
        return;
      case 156:
        walkOperands(node);
        // Selection has no list of its own, only this table-wide flag. Removing the gob's entries
        // later does not clear it.
        if (instance_->rowData) instance_->rowData->flags |= GV_TABLE_SELECTION_USED;
        return;
      case 270:
        if (state_) gvExprDependsLink(&state_->currentRowDependencies, gob_, instance_, 0);
        return;
      case 245:
        linkEveryColumn();
        return;
      default:
        break;
    }
    if ((code >= 191 && code <= 201) || (code >= 228 && code <= 238) || (code >= 311 && code <= 314) ||
        (code >= 327 && code <= 330)) {
      // The gob becomes a reader of every column, and the walk ends here without descending into
      // the node.
      linkEveryColumn();
      return;
    }
    switch (gvexpr::familyOf(code)) {
      case Family::Aggregate: {
        // Left for gvExprDependsAddGob, which tests the bit once a computed column's expression
        // has been walked.
        if (state_) state_->registerBits |= GV_REG_AGGREGATE_MET;
        walk(reinterpret_cast<GVExprAggregate*>(node)->argument);
        return;
      }
      case Family::Ranked: {
        auto* ranked = reinterpret_cast<GVExprRanked*>(node);
        if (state_) state_->registerBits |= GV_REG_AGGREGATE_MET;
        walk(ranked->argument);
        walk(ranked->ranking);
        walk(ranked->count);
        return;
      }
      case Family::Named:
        walkNamed(reinterpret_cast<GVExprNamedRef*>(node)->name);
        return;
      case Family::External: {
        auto* call = reinterpret_cast<GVExprExternalCall*>(node);
        for (uint16_t i = 0; i < call->count; ++i) walk(call->arguments[i]);
        return;
      }
      case Family::ValueList: {
        auto* list = reinterpret_cast<GVExprValueList*>(node);
        for (uint16_t i = 0; i < list->count; ++i) walk(list->elements[i]);
        return;
      }
      case Family::Case: {
        auto* c = reinterpret_cast<GVExprCase*>(node);
        // Every branch is walked, not just the one that would be chosen now, since a change in the
        // tested value can move the result to any of them.
        walk(c->tested);
        walk(c->otherwise);
        for (uint16_t i = 0; i < c->count; ++i) {
          walk(c->pairs[i].when);
          walk(c->pairs[i].then);
        }
        return;
      }
      case Family::Operator:
        walkOperands(node);
        return;
      default:
        return;  // literals, arguments, references without a tree
    }
  }

 private:
  void walkOperands(GVExprNode* node) {
    // Some codes reach this directly from the switch on codes, before their family was looked at,
    // so the check has to precede the cast to an operator node.
    if (gvexpr::familyOf(node->code) != Family::Operator) return;
    auto* op = reinterpret_cast<GVExprOperator*>(node);
    const int n = gvExprOperandCount(node->code);
    for (int i = 0; i < n; ++i) walk(op->operands[i]);
  }

  void linkEveryColumn() {
    GVTableData* table = instance_->rowData;
    if (!table) return;
    // In a table of 3 columns this adds the gob to the lists of columns 1, 2 and 3, none of them
    // marked as reading another row.
    for (int c = 1; c <= table->ColumnCount(); ++c) linkColumn(instance_, gob_, c, 0);
  }

  // A named value reads what the named object's expression reads; each object is
  // walked once per registration, so objects naming each other end.
  void walkNamed(const wchar_t* name) {
    if (!name || !instance_->nameTable || !state_) return;
    auto* object = static_cast<GVGobRecord*>(KcHashFind(instance_->nameTable, name));
    // Only the expression of a compute gob is followed; an unknown name or another kind of gob
    // adds nothing.
    if (!object || object->kind != GV_GOB_COMPUTE) return;
    // If A names B and B names A, registering A gives the list A, B; the second meeting with A is
    // found here and the walk turns back.
    for (uint16_t i = 0; i < state_->visitingCount; ++i)
      if (state_->visiting[i] == object) return;
    // An object that could not be noted is not walked, because without the note a circle of names
    // would recurse without end.
    if (!visit(object)) return;
    GVExprNode* expression = reinterpret_cast<GVComputeGobRecord*>(object)->expression;
    walk(expression);
  }

 public:
  // Adds an object to the visiting list; false when memory runs out.
  bool visit(GVGobRecord* object) {
    if (!state_) return false;
    // The array grows in steps of 8 (0, 8, 16), and the pointer and capacity change only after the
    // allocation succeeded, so a failure leaves the old list usable.
    if (state_->visitingCount == state_->visitingCapacity) {
      const uint16_t room = static_cast<uint16_t>(state_->visitingCapacity + 8);
      auto* grown =
          static_cast<GVGobRecord**>(state_->visiting ? KcPoolRealloc(instance_->pool, state_->visiting,
                                                                      sizeof(GVGobRecord*) * room, instance_->subPool)
                                                      : gvInstanceAlloc(instance_, sizeof(GVGobRecord*) * room));
      if (!grown) return false;
      state_->visiting = grown;
      state_->visitingCapacity = room;
    }
    state_->visiting[state_->visitingCount++] = object;
    return true;
  }

 private:
  GVInstance* instance_;
  GVGobRecord* gob_;
  GVExprRuntime* state_;
};

// --- attributes by kind ------------------------------------------------------------------

template <typename Visit>
void visitFont(const GVFontRecord* font, Visit&& visit) {
  if (font)
    for (GVExprNode* slot : font->slot) visit(slot);
}
template <typename Visit>
void visitBackground(const GVGobBackground& background, Visit&& visit) {
  visit(background.mode);
  for (GVExprNode* slot : background.slot) visit(slot);
}
template <typename Visit>
void visitLink(const GVHtmlLink* link, Visit&& visit) {
  if (!link) return;
  visit(link->link);
  visit(link->target);
  for (uint16_t i = 0; i < link->count; ++i) visit(link->entries[i].value);
}

// Every expression-valued attribute of the gob but a computed field's expression
// (walked in a scope of its own) and a column gob's column.
template <typename Visit>
void forEachAttribute(GVGobRecord* gob, Visit&& visit) {
  // These slots are common to all kinds. Many slots may be null, which the visitor has to accept.
  visit(gob->visible);
  visit(gob->tag);
  visit(gob->pointer);
  for (GVExprNode* slot : gob->tooltip) visit(slot);
  switch (gob->kind) {
    case GV_GOB_BITMAP: {
      auto* r = reinterpret_cast<GVBitmapGobRecord*>(gob);
      for (GVExprNode* v : {r->fileName, r->x, r->y, r->height, r->width, r->stretch, r->invert, r->border,
                            r->transparentColor, r->effects.transparency, r->effects.blur, r->rotation, r->page,
                            r->appendedHtml, r->accessibleName, r->accessibleDescription, r->enabled})
        visit(v);
      visitLink(r->htmlLink, visit);
      break;
    }
    case GV_GOB_COLUMN: {
      auto* r = reinterpret_cast<GVColumnGobRecord*>(gob);
      visitFont(r->font, visit);
      visitBackground(r->background, visit);
      for (GVExprNode* v : {r->color, r->effects.transparency, r->effects.blur, r->x, r->y, r->height, r->width,
                            r->alignment, r->border, r->format, r->protect, r->valueIsHtml, r->appendedHtml,
                            r->accessibleName, r->accessibleDescription})
        visit(v);
      visitLink(r->htmlLink, visit);
      break;
    }
    case GV_GOB_COMPUTE: {
      auto* r = reinterpret_cast<GVComputeGobRecord*>(gob);
      visitFont(r->font, visit);
      visitBackground(r->background, visit);
      for (GVExprNode* v : {r->color, r->effects.transparency, r->effects.blur, r->x, r->y, r->height, r->width,
                            r->format, r->alignment, r->border, r->valueIsHtml, r->appendedHtml, r->accessibleName,
                            r->accessibleDescription, r->enabled})
        visit(v);
      visitLink(r->htmlLink, visit);
      break;
    }
    case GV_GOB_ELLIPSE:
    case GV_GOB_RECTANGLE:
    case GV_GOB_ROUNDRECTANGLE: {
      // The three records share their first fields.
      auto* r = reinterpret_cast<GVRectGobRecord*>(gob);
      for (GVExprNode* v :
           {r->pen.style, r->pen.width, r->pen.color, r->brush.hatch, r->brush.color, r->x, r->y, r->height, r->width})
        visit(v);
      visitBackground(r->background, visit);
      // The ellipse sizes lie beyond the shared fields, so they are read through the record's own
      // type and for this kind only.
      if (gob->kind == GV_GOB_ROUNDRECTANGLE) {
        auto* round = reinterpret_cast<GVRoundRectGobRecord*>(gob);
        visit(round->ellipseHeight);
        visit(round->ellipseWidth);
      }
      break;
    }
    case GV_GOB_LINE: {
      auto* r = reinterpret_cast<GVLineGobRecord*>(gob);
      visitBackground(r->background, visit);
      for (GVExprNode* v : {r->pen.style, r->pen.width, r->pen.color, r->x1, r->y1, r->x2, r->y2}) visit(v);
      break;
    }
    case GV_GOB_TEXT: {
      auto* r = reinterpret_cast<GVTextGobRecord*>(gob);
      visitFont(r->font, visit);
      visitBackground(r->background, visit);
      for (GVExprNode* v : {r->color, r->effects.transparency, r->effects.blur, r->alignment, r->border, r->x, r->y,
                            r->height, r->width, r->text, r->valueIsHtml, r->appendedHtml, r->accessibleName,
                            r->accessibleDescription, r->enabled})
        visit(v);
      visitLink(r->htmlLink, visit);
      break;
    }
    case GV_GOB_GROUPBOX: {
      auto* r = reinterpret_cast<GVGroupBoxGobRecord*>(gob);
      visitFont(r->font, visit);
      visitBackground(r->background, visit);
      for (GVExprNode* v : {r->color, r->effects.transparency, r->effects.blur, r->border, r->x, r->y, r->height,
                            r->width, r->text, r->accessibleName, r->accessibleDescription})
        visit(v);
      break;
    }
    case GV_GOB_GRAPH:
      // The graph's values go to the same visitor, so they are walked like any other attribute.
      gvForEachGraphValue(reinterpret_cast<GVGraphGobRecord*>(gob), visit);
      break;
    default:
      break;  // kinds without records of their own yet carry only the common values
  }
}

}  // namespace

// --- the lists ---------------------------------------------------------------------------

GVExprDependency* gvColumnDependencies(const GVTableData* table, int column) {
  // Applies the same bounds as linkColumn, so a column that could not be linked reads as an empty
  // list.
  if (!table || column < 1 || column > table->ColumnCount()) return nullptr;
  return entryOf(table->columns[column].dependenciesA);
}
GVExprDependency* gvShownRowDependencies(const GVInstance* instance) {
  const GVExprRuntime* state = gvExprRuntimeIfAny(instance);
  return state ? entryOf(state->shownRowDependencies) : nullptr;
}
GVExprDependency* gvClockDependencies(const GVInstance* instance) {
  const GVExprRuntime* state = gvExprRuntimeIfAny(instance);
  return state ? entryOf(state->clockDependencies) : nullptr;
}
GVExprDependency* gvRowSetDependencies(const GVTableData* table) {
  return table ? entryOf(table->otherDependencies) : nullptr;
}
GVExprDependency* gvCurrentRowDependencies(const GVInstance* instance) {
  const GVExprRuntime* state = gvExprRuntimeIfAny(instance);
  return state ? entryOf(state->currentRowDependencies) : nullptr;
}

// Compares only with the head, which spares a search of the list. Linking A, A, B, A therefore
// leaves A, B, A: the repeat in a row is merged, the later one is not, and a gob can occur several
// times in one list.
GVExprDependency* gvExprDependsLink(void** head, GVGobRecord* gob, GVInstance* instance, uint16_t flags) {
  if (!head || !gob || !instance) return nullptr;
  const GVExprRuntime* state = gvExprRuntimeIfAny(instance);
  // Nonzero only while gvExprDependsAddGob walks a computed column for its column gob; it records
  // which column has to be computed again when the listed one changes.
  const int16_t column =
      state && (state->registerBits & GV_REG_COMPUTED_COLUMN) && gob->kind == GV_GOB_COLUMN ? state->registerColumn : 0;
  GVExprDependency* first = entryOf(*head);
  if (first && first->gob == gob) {
    // Flags accumulate, so a mark for reading another row survives a later plain link, while the
    // column is that of the latest link.
    first->flags |= flags;
    first->column = column;
    return first;
  }
  auto* entry = static_cast<GVExprDependency*>(gvInstanceAlloc(instance, sizeof(GVExprDependency)));
  if (!entry) return nullptr;
  entry->gob = gob;
  entry->flags = flags;
  entry->column = column;
  entry->next = first;
  entry->previous = nullptr;
  // The old head must point back to the new entry, since removal takes a null previous pointer to
  // mean the first entry.
  if (first) first->previous = entry;
  *head = entry;
  return entry;
}

void gvExprDependsRemoveGob(GVInstance* instance, GVGobRecord* gob) {
  if (!instance || !gob) return;
  forEachHead(instance, [&](void*& head) {
    // The search runs to the end of each list because a gob can have several entries in it. The
    // next pointer is read before the entry is freed.
    for (GVExprDependency* entry = entryOf(head); entry;) {
      GVExprDependency* next = entry->next;
      if (entry->gob == gob) {
        if (entry->previous) entry->previous->next = next;
        else head = next;
        if (next) next->previous = entry->previous;
        KcPoolFree(instance->pool, entry);
      }
      entry = next;
    }
  });
}

void gvExprDependsAddExpr(GVInstance* instance, GVGobRecord* gob, GVExprNode* expression) {
  if (!instance || !gob || !expression || expression->code > GV_EXPR_LAST_CODE) return;
  Walker(instance, gob).walk(expression);
}

void gvExprDependsAddGob(GVInstance* instance, GVGobRecord* gob) {
  if (!instance || !gob) return;
  GVExprRuntime* state = gvExprRuntime(instance);
  // Without a runtime state nothing is registered, not even the links kept in the table data.
  if (!state) return;
  // One visiting scope per registration: named values are walked once each.
  const uint16_t visitingMark = state->visitingCount;
  Walker walker(instance, gob);
  // The gob itself goes on the visiting list first, so a compute gob whose expression names itself
  // ends at once.
  walker.visit(gob);

  if (gob->kind == GV_GOB_COLUMN) {
    auto* record = reinterpret_cast<GVColumnGobRecord*>(gob);
    if (showsShownRows(instance, gob)) linkShown(instance, gob);
    // Linked before the computed-column bit is set. For a gob on column 5 computed from column 2,
    // the entry in list 5 carries column 0 and the one in list 2 carries column 5.
    linkColumn(instance, gob, record->columnNumber, 0);
    GVTableData* table = instance->rowData;
    const int column = record->columnNumber;
    if (table && column >= 1 && column <= table->ColumnCount() && table->columns[column].compute) {
      // The aggregate bit is cleared first, so that only an aggregate met in this column's own
      // expression sets the column flag below.
      state->registerBits = (state->registerBits | GV_REG_COMPUTED_COLUMN) & ~GV_REG_AGGREGATE_MET;
      state->registerColumn = static_cast<int16_t>(column);
      walker.walk(static_cast<GVExprNode*>(table->columns[column].compute));
      if (state->registerBits & GV_REG_AGGREGATE_MET) table->columns[column].flags |= GV_COLF_HOLDS_AGGREGATE;
      // Both bits must be gone before the attributes are walked, or their entries would be
      // recorded as inputs of the computed column.
      state->registerBits &= ~(GV_REG_COMPUTED_COLUMN | GV_REG_AGGREGATE_MET);
      state->registerColumn = 0;
    }
  } else if (gob->kind == GV_GOB_COMPUTE) {
    walker.walk(reinterpret_cast<GVComputeGobRecord*>(gob)->expression);
  } else if (gob->kind == GV_GOB_GRAPH) {
    // A graph gob follows the row set whatever its values read.
    linkRowSet(instance, gob);
  }
  forEachAttribute(gob, [&](GVExprNode* value) { walker.walk(value); });
  // gvInvalidateGob repaints background gobs for the first shown row, so each of them is tied to
  // the shown rows, even one with constant attributes only.
  if (gob->band && gob->band == instance->backgroundBand) linkShown(instance, gob);
  // Drops the names met for this gob, so the next registration can walk the same objects again for
  // its own gob.
  state->visitingCount = visitingMark;
}

void gvExprDependsAddReport(GVInstance* instance) {
  if (!instance) return;
  // Every list is emptied first, so registering the report again (a re-bind)
  // replaces what it held instead of doubling it.
  forEachHead(instance, [&](void*& head) {
    for (GVExprDependency* entry = entryOf(head); entry;) {
      GVExprDependency* next = entry->next;
      KcPoolFree(instance->pool, entry);
      entry = next;
    }
    head = nullptr;
  });
  // Gobs are added only after all lists are empty; clearing inside this loop would throw away the
  // entries of the gobs before.
  gvForEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band->firstGob; gob; gob = gob->next) gvExprDependsAddGob(instance, gob);
  });
}

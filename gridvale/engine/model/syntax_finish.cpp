// The end of a compile: the texts kept while the sections were read are compiled,
// the expression columns of the table become computed fields, placeholders are
// parsed again until no more resolve, group levels are renumbered and a few
// report-level values are finished.
#include <windows.h>

#include <float.h>
#include <string.h>

#include <vector>

#include "core/instance.h"
#include "expr/deps.h"
#include "expr/expr_parser.h"
#include "gobs/gob_base.h"
#include "gobs/gob_compile.h"
#include "core/gob_record.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "model/syntax_internal.h"
#include "model/syntax_sections.h"
#include "rowdata/computed_columns.h"
#include "rowstore/table_data.h"

namespace {

// The expression's type is settled only by the second parse or the end of the compile.
bool typeIsOpen(const GVExprNode* expression) {
  return (expression->flags & GV_EXPR_FLAG_PLACEHOLDER) || expression->code == GV_ATTR_ANY ||
         expression->code == GV_EXPR_VALUE_NONE;
}

// The display format of a computed field made from a column object: the column's
// own format when its type byte already fits the expression; otherwise a copy with
// the field's type, private while the type is open (the end of the compile sets
// it in place then, which must not touch a format other objects share).
GVExprNode* fieldFormat(GVCompileContext* context, GVExprNode* format, const GVExprNode* expression) {
  const bool open = typeIsOpen(expression);
  const int type = gvComputeDataType(expression->code);
  if (!format) return open ? nullptr : gvDefaultDisplayFormat(context, type);
  if (format->flags & GV_EXPR_FLAG_PLACEHOLDER) return format;
  if (!open && gvFormatType(format) == type) return format;
  GVExprNode* copy = gvSyntaxParseText(context, gvAttrValue(format)->text, GV_ATTR_FORMAT, 1);
  if (!copy) return format;
  gvSetFormatType(copy, type);
  return open ? copy : gvSyntaxInternConstant(context, copy);
}

// A computed field in place of a column object that shows an expression column:
// the column object's name, band, position and size, flags, attribute values,
// background and font, with `expression` as its value. Not linked yet.
GVComputeGobRecord* newFieldFor(GVCompileContext* context, const GVColumnGobRecord* column, GVExprNode* expression) {
  GVInstance* instance = context->instance;
  auto* field = static_cast<GVComputeGobRecord*>(gvInstanceAlloc(instance, gvGobRecordSize(GV_GOB_COMPUTE)));
  if (!field) return nullptr;
  field->head = column->head;
  field->head.next = nullptr;
  field->head.previous = nullptr;
  field->head.transient = 0;
  field->head.kind = GV_GOB_COMPUTE;
  field->font = column->font;
  field->background = column->background;
  field->color = column->color;
  field->effects = column->effects;
  field->x = column->x;
  field->y = column->y;
  field->height = column->height;
  field->width = column->width;
  field->format = fieldFormat(context, column->format, expression);
  field->expression = expression;
  field->alignment = column->alignment;
  field->border = column->border;
  field->htmlLink = column->htmlLink;
  field->valueIsHtml = column->valueIsHtml;
  field->appendedHtml = column->appendedHtml;
  field->crosstabRepeat = (column->columnFlags & GV_COLUMN_CROSSTAB_REPEAT) ? 1 : 0;
  field->lineRemove = (column->columnFlags & GV_COLUMN_LINEREMOVE) ? 1 : 0;
  field->multiLine = (column->columnFlags & GV_COLUMN_MULTILINE) ? 1 : 0;
  field->reserved2 = static_cast<uint16_t>(column->gridBits & 3);
  // A column object of a computed column is never a tab stop; a field's "none" is 0.
  field->tabSequence = column->tabSequence == GV_TAB_SEQUENCE_NONE ? 0 : column->tabSequence;
  field->accessibleName = column->accessibleName;
  field->accessibleDescription = column->accessibleDescription;
  field->accessibleRole = column->accessibleRole;
  if (typeIsOpen(expression) && field->format) gvSyntaxAddComputeType(context, expression, &field->format);
  return field;
}

// Puts `field` in the place of `old` in its band's list and in the name table, and
// frees the column object's own blocks.
void replaceGob(GVCompileContext* context, GVGobRecord* old, GVGobRecord* field) {
  GVInstance* instance = context->instance;
  GVBandRecord* band = old->band;
  field->next = old->next;
  field->previous = old->previous;
  field->band = band;
  if (old->previous) old->previous->next = field;
  else if (band) band->firstGob = field;
  if (old->next) old->next->previous = field;
  else if (band) band->lastGob = field;
  if (old->name && instance->nameTable && KcHashFind(instance->nameTable, old->name) == old) {
    KcHashRemoveCurrent(instance->nameTable);
    KcHashInsert(instance->nameTable, field);
  }
  auto* column = reinterpret_cast<GVColumnGobRecord*>(old);
  KcPoolFree(instance->pool, column->editSettings);
  KcPoolFree(instance->pool, column->inkSettings);
  KcPoolFree(instance->pool, column->editName);
  KcPoolFree(instance->pool, old);
}

// Frees what a removed column entry owns; its expression went to a computed field.
void freeColumnTexts(GVCompileContext* context, GVColumnEntry& column) {
  for (wchar_t* text : {column.name, column.dbName, column.dbAlias, column.initial, column.valuesText})
    KcPoolFree(context->pool, text);
  for (GVExprNode* value : {column.validation, column.validationMessage})
    if (value) gvExprFreeTree(context->pool, value);
  column = GVColumnEntry{};
}

struct Replacement {
  GVGobRecord* old;
  GVComputeGobRecord* field;
};

}  // namespace

void gvSyntaxConvertExprColumns(GVCompileContext* context) {
  GVInstance* instance = context ? context->instance : nullptr;
  GVTableData* table = instance ? instance->rowData : nullptr;
  if (!table || table->expressionCount <= 0) return;
  const int count = table->ColumnCount();
  const int first = count + 1 - table->trailingCount - table->expressionCount;
  table->expressionCount = 0;
  table->trailingCount = 0;
  if (first < 1 || first > count) return;

  // Every column object that shows an expression column becomes a computed field:
  // the bound one takes the column's expression, any other (an n-up row) its own
  // parse of the same text. An expression column that no object shows stays a
  // computed column of the table, so that its definition is not lost. All fields
  // are made before anything changes, so that running out of memory changes nothing.
  std::vector<Replacement> replacements;
  std::vector<bool> converted(static_cast<size_t>(count) + 1, false);
  bool complete = true;
  gvForEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band->firstGob; gob && complete; gob = gob->next) {
      if (gob->kind != GV_GOB_COLUMN) continue;
      const int n = reinterpret_cast<GVColumnGobRecord*>(gob)->columnNumber;
      if (n < first || n > count) continue;
      // Type 0 marks a column whose compute is still its text (the deferred
      // compile ran out of memory): it stays as it is.
      const GVColumnEntry& entry = table->columns[n];
      if (!entry.IsComputed() || entry.type == GV_COL_PENDING || !entry.boundControl) continue;
      auto* expression = static_cast<GVExprNode*>(entry.compute);
      if (gob != entry.boundControl) {
        expression = gvSyntaxParseOrPlaceholder(context, gvAttrValue(expression)->text, GV_ATTR_ANY, 0);
        if (expression && expression->code == GV_ATTR_NUMBER)
          gvAttrValue(expression)->value.number.constant = DBL_MAX;  // no value until evaluated
      }
      GVComputeGobRecord* field =
          expression ? newFieldFor(context, reinterpret_cast<GVColumnGobRecord*>(gob), expression) : nullptr;
      if (!field) {
        complete = false;
        break;
      }
      replacements.push_back({gob, field});
      converted[static_cast<size_t>(n)] = true;
    }
  });
  if (!complete) {
    for (const Replacement& r : replacements) KcPoolFree(instance->pool, r.field);
    return;
  }
  for (const Replacement& r : replacements) {
    replaceGob(context, r.old, &r.field->head);
    if (instance->nextObjectId < 32000) r.field->id = static_cast<uint16_t>(++instance->nextObjectId);
  }

  // The columns from the first expression column on close up over the removed ones.
  std::vector<int> moved(static_cast<size_t>(count) + 1);
  for (int n = 1; n < first; ++n) moved[static_cast<size_t>(n)] = n;
  int next = first;
  for (int n = first; n <= count; ++n) {
    if (converted[static_cast<size_t>(n)]) {
      moved[static_cast<size_t>(n)] = 0;
      freeColumnTexts(context, table->columns[n]);
      continue;
    }
    moved[static_cast<size_t>(n)] = next;
    if (next != n) {
      table->columns[next] = table->columns[n];
      table->columns[n] = GVColumnEntry{};
    }
    table->columns[next].number = next;
    ++next;
  }
  const int removed = count + 1 - next;
  if (removed == 0) return;

  // What refers to columns by number: the column objects, the key list and the
  // rows kept with the report (whose slots for these columns hold no values, since
  // data rows skip computed and blob columns).
  gvForEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band->firstGob; gob; gob = gob->next) {
      if (gob->kind != GV_GOB_COLUMN) continue;
      auto* column = reinterpret_cast<GVColumnGobRecord*>(gob);
      if (column->columnNumber >= first && column->columnNumber <= count)
        column->columnNumber = static_cast<int16_t>(moved[static_cast<size_t>(column->columnNumber)]);
    }
  });
  if (GVKeyColumnList* keys = table->keyColumns)
    for (uint16_t k = 0; k < keys->count; ++k)
      if (keys->columns[k] >= first && keys->columns[k] <= count)
        keys->columns[k] = static_cast<uint16_t>(moved[keys->columns[k]]);
  for (int32_t r = 0; table->savedRows && r < table->savedRowCount; ++r) {
    void** slots = table->savedRows[r];
    if (!slots) continue;
    for (int n = first; n <= count; ++n) {
      const int to = moved[static_cast<size_t>(n)];
      if (to && to != n) slots[to] = slots[n];
    }
    for (int n = next; n <= count; ++n) slots[n] = nullptr;
  }

  table->slotsPerRow = static_cast<int16_t>(next);
  table->allocatedSlots = static_cast<uint16_t>(next);
  table->computedCount = static_cast<int16_t>(table->computedCount - removed);
}

void gvSyntaxBindGobExpressions(GVCompileContext*, GVGobRecord*) {
  // Aggregate binding and dependency registration belong to the expression
  // engine's evaluation side, which registers gobs once it exists.
}

namespace {

// The table column whose compute is `node`, or null.
GVColumnEntry* columnHolding(GVCompileContext* context, GVExprNode* node) {
  GVTableData* table = context->instance ? context->instance->rowData : nullptr;
  const int columns = table ? table->ColumnCount() : 0;
  for (int n = 1; n <= columns; ++n)
    if (table->columns[n].compute == node) return &table->columns[n];
  return nullptr;
}

// One pass over the placeholder list; gives the number resolved.
int resolvePlaceholders(GVCompileContext* context) {
  int resolved = 0;
  KCLIST list = context->placeholders;
  for (auto* entry = static_cast<GVPlaceholderEntry*>(KcListFirst(list)); entry;) {
    GVAttrValue* placeholder = gvAttrValue(entry->node);
    const uint16_t kind = entry->kind;
    const int withDefault = kind != GV_ATTR_BOOLEAN && kind != GV_ATTR_NUMBER && kind != GV_ATTR_ANY;
    GVExprNode* parsed = placeholder->text ? gvSyntaxParseText(context, placeholder->text, kind, withDefault) : nullptr;
    if (!parsed) {
      entry = static_cast<GVPlaceholderEntry*>(KcListNext(list));
      continue;
    }
    if (kind == GV_ATTR_INTEGER) gvAttrValue(parsed)->value.integer.unitAxis = placeholder->value.integer.unitAxis;
    const uint16_t shared = placeholder->shared;
    KcListRemoveCurrent(list);
    KcPoolFree(context->pool, placeholder->text);
    size_t bytes = gvExprNodeSize(parsed);
    if (bytes > sizeof(GVExprValue)) bytes = sizeof(GVExprValue);
    memcpy(placeholder, parsed, bytes);
    placeholder->shared = shared;
    KcPoolFree(context->pool, parsed);
    if (kind == GV_ATTR_ANY) {
      // The type and length of the parse just made belong to the computed column
      // (if any) that holds this placeholder.
      if (GVColumnEntry* column = columnHolding(context, entry->node))
        gvSyntaxSetComputedColumnType(context, *column, entry->node);
    }
    KcPoolFree(context->pool, entry);
    ++resolved;
    entry = static_cast<GVPlaceholderEntry*>(KcListNext(list));
  }
  return resolved;
}

void measureScreen(GVInstance* instance) {
  int16_t width = 16, height = 10, resolutionX = 96, resolutionY = 96;
  if (HDC dc = GetDC(nullptr)) {
    TEXTMETRICW metrics;
    if (GetTextMetricsW(dc, &metrics)) {
      width = static_cast<int16_t>(metrics.tmAveCharWidth);
      height = static_cast<int16_t>(metrics.tmHeight);
    }
    resolutionX = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSX));
    resolutionY = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSY));
    ReleaseDC(nullptr, dc);
  }
  instance->charWidth = width;
  instance->charHeight = height;
  instance->resolutionX = instance->screenResolutionX = resolutionX;
  instance->resolutionY = instance->screenResolutionY = resolutionY;
}

}  // namespace

int gvSyntaxFinish(GVCompileContext* context) {
  if (!context || !context->instance) return 0;
  GVInstance* instance = context->instance;

  int32_t headerHeight = 0;
  int16_t level = 0;
  for (GVGroupRecord* group = instance->groups; group; group = group->next) {
    headerHeight += group->header.height;
    group->level = level++;
  }
  instance->groupHeaderHeight = headerHeight;
  context->levelsAsWritten = 0;

  gvSyntaxCompileDeferred(context);
  gvSyntaxConvertExprColumns(context);

  if (context->placeholders) {
    while (KcListCount(context->placeholders) > 0 && resolvePlaceholders(context) > 0) {
    }
  }

  gvSyntaxSettleComputeTypes(context);
  gvRegisterComputedColumns(instance);

  // Every gob's aggregates are bound and its column dependencies registered (a
  // dynamic crosstab, once there is one, skips this); the crosstab result-column
  // renaming belongs before the group pass.
  gvExprDependsAddReport(instance);

  if (GVTableData* table = instance->rowData) {
    if (context->oleClientClass) {
      table->oleClientClass = gvInstanceStrDup(instance, context->oleClientClass);
      KcPoolFree(context->pool, context->oleClientClass);
      context->oleClientClass = nullptr;
    }
    if (context->oleClientName) {
      table->oleClientName = gvInstanceStrDup(instance, context->oleClientName);
      KcPoolFree(context->pool, context->oleClientName);
      context->oleClientName = nullptr;
    }
  }

  const int style = instance->presentationStyle;
  if (style == GV_PRESENTATION_GRID || style == GV_PRESENTATION_CROSSTAB || style == GV_PRESENTATION_GRID_TREE)
    measureScreen(instance);
  // Keyboard handling needs to know whether gobs carry their own tab sequence.
  if (instance->report) instance->report->HasExplicitTabOrder();
  return 0;
}

void gvSyntaxSettleComputeTypes(GVCompileContext* context) {
  if (!context || !context->computeTypes) return;
  for (auto* entry = static_cast<GVComputeTypeEntry*>(KcListFirst(context->computeTypes)); entry;
       entry = static_cast<GVComputeTypeEntry*>(KcListNext(context->computeTypes))) {
    if (!entry->format || !*entry->format || !entry->expression) continue;
    uint8_t type = 1;
    switch (entry->expression->code) {
      case GV_ATTR_NUMBER:
        type = 2;
        break;
      case GV_ATTR_DATE:
        type = 4;
        break;
      case GV_ATTR_TIME:
        type = 5;
        break;
      case GV_ATTR_DATETIME:
        type = 3;
        break;
      case GV_ATTR_DECIMAL:
        type = 10;
        break;
      default:
        break;
    }
    GVExprNode*& format = *entry->format;
    GVAttrValue* value = gvAttrValue(format);
    if (value->shared && (value->value.text.extra & 0xFFu) != type && value->text) {
      if (GVExprNode* own = gvSyntaxParseText(context, value->text, GV_ATTR_FORMAT, 1)) {
        format = own;
        value = gvAttrValue(own);
      }
    }
    value->value.text.extra = (value->value.text.extra & ~0xFFu) | type;
  }
}

// The input fields of a rich-text report, read from the element walk.
#include "layout/richtext_fields.h"

#include <cstring>

#include "layout/control_record.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "layout/report_records.h"

namespace {

// The field's flags: visible (unless the report hides it), line remove, width autosize
// off, multiline, and an alignment other than left.
uint16_t FlagsOf(GveWalk* walk, int item) {
  uint16_t flags = 0;
  if (pgvAttributeNumber(GveWalkItemValue(walk, item, L"visible"), 1) != 0) flags |= GV_INPUT_VISIBLE;
  if (pgvAttributeFlag(GveWalkItemValue(walk, item, L"lineremove"), 0)) flags |= GV_INPUT_LINE_REMOVE;
  // This test is inverted: the bit is set when autosize reads as off, which is also the default
  // passed here. With visible read as 1 and the other four attributes as 0, the result is 0x20 |
  // 0x80 = 0xA0.
  if (!pgvAttributeFlag(GveWalkItemValue(walk, item, L"width.autosize"), 0)) flags |= GV_INPUT_NO_AUTOSIZE;
  if (pgvAttributeFlag(GveWalkItemValue(walk, item, L"multiline"), 0)) flags |= GV_INPUT_MULTILINE;
  // The alignment value itself is not kept: 1 and 2 both end as the single bit 0x1.
  if (pgvAttributeNumber(GveWalkItemValue(walk, item, L"alignment"), 0) != 0) flags |= GV_INPUT_ALIGNMENT;
  return flags;
}

// Puts the field right after the first one (or first into an empty list).
void Insert(GvInputField** list, GvInputField* field) {
  if (!*list) {
    *list = field;
  } else {
    // The head stays put once set, so the list is not in walk order: fields A, B, C, D end as A,
    // D, C, B.
    field->next = (*list)->next;
    (*list)->next = field;
  }
}

}  // namespace

// Makes one pass over the items of each group and adds to both lists without emptying them, so
// each head must be null or a valid list on entry. The fields come from the context's pool and go
// back through pgvFreeInputFields.
void pgvLoadInputFields(GvPainterContext* context, GveWalk* walk, GvInputField** computed, GvInputField** columns) {
  if (!context || !walk || !computed || !columns) return;
  GveWalkBand band{};
  for (int more = GveWalkFirstGroup(walk, &band); more; more = GveWalkNextGroup(walk, &band)) {
    for (int item = GveWalkFirstItem(walk); item; item = GveWalkNextItem(walk)) {
      const int kind = GveWalkItemKind(walk, item);
      if (kind != GVE_ITEM_COMPUTE && kind != GVE_ITEM_COLUMN) continue;
      auto* field = static_cast<GvInputField*>(KcPoolAlloc(context->pool, sizeof(GvInputField), context->subPool));
      // Fields inserted before a failed allocation stay in their lists, and the caller gets no
      // signal.
      if (!field) return;
      // Insert and pgvFreeInputFields rely on these zeros: a column field keeps a null expression
      // and record, and the last field a null next.
      memset(field, 0, sizeof(GvInputField));
      const wchar_t* name = GveWalkItemName(walk, item);
      field->name = name ? KcPoolStrDup(context->pool, name, context->subPool) : nullptr;
      field->format = pgvAttributeValue(context, GveWalkItemValue(walk, item, L"format"));
      field->flags = FlagsOf(walk, item);
      field->width = static_cast<int16_t>(pgvAttributeNumber(GveWalkItemValue(walk, item, L"width"), 0));
      if (kind == GVE_ITEM_COMPUTE) {
        field->expression = pgvComputeExpression(context, walk, item);
        // The field's painter record holds its expression and its place in the report; it
        // is known by its name but not shown on the canvas.
        auto* record =
            static_cast<GvControlRecord*>(KcPoolAlloc(context->pool, sizeof(GvControlRecord), context->subPool));
        // Without a record the compute field still joins its list, with record left null.
        if (record) {
          memset(record, 0, sizeof(GvControlRecord));
          record->kind = GV_KIND_COMPUTE;
          record->visible = 1;
          record->item = item;
          // The record gets its own copy because pgvFreeInputFields frees both texts; a shared
          // pointer would be freed twice.
          record->source =
              field->expression ? KcPoolStrDup(context->pool, field->expression, context->subPool) : nullptr;
          if (field->name && pgvIsValidControlName(context, field->name, 1))
            pgvRegisterControlName(context, record, field->name);
          field->record = record;
        }
        Insert(computed, field);
      } else {
        Insert(columns, field);
      }
    }
  }
}

void pgvFreeInputFields(GvPainterContext* context, GvInputField** list) {
  if (!context || !list) return;
  for (GvInputField* field = *list; field;) {
    // The link is read first, as the field's block is gone by the end of the pass.
    GvInputField* next = field->next;
    if (GvControlRecord* record = field->record) {
      if (record->name) {
        // Unregistering takes the name text, so it comes before that text is freed.
        pgvUnregisterControlName(context, record->name);
        KcPoolFree(context->pool, record->name);
      }
      if (record->source) KcPoolFree(context->pool, record->source);
      KcPoolFree(context->pool, record);
    }
    for (wchar_t* text : {field->name, field->expression, field->format})
      if (text) KcPoolFree(context->pool, text);
    KcPoolFree(context->pool, field);
    field = next;
  }
  *list = nullptr;
}

int pgvInputFieldCount(const GvInputField* list) {
  int count = 0;
  for (; list; list = list->next) ++count;
  return count;
}

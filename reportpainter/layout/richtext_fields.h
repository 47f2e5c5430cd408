// The input fields of a rich-text report: its computed fields (each with a painter record
// registered under its name, not placed on the canvas) and its column fields, as the
// rich-text control shows them.
#pragma once

#include <stdint.h>

#include "gvengine/gve_walk.h"
#include "layout/painter_context.h"

struct GvControlRecord;

// One input field; texts are pool copies the field owns.
typedef struct GvInputField {
  struct GvInputField* next;
  wchar_t* name;
  wchar_t* expression;  // computed fields only
  wchar_t* format;
  uint16_t flags;  // GV_INPUT_* of layout/report_records.h
  int16_t width;
  struct GvControlRecord* record;  // computed fields: the painter record of kind 8
  int16_t type;                    // computed fields added in the painter: the value type (0 when loaded)
} GvInputField;

// Reads the rich-text report's input fields from the walk: the computed fields into
// `computed`, the column fields into `columns`. Each list holds the report's first field
// followed by the others in reverse order (every new field goes right after the first).
void pgvLoadInputFields(GvPainterContext* context, GveWalk* walk, GvInputField** computed, GvInputField** columns);
// Frees a list with its texts and records (their names leave the name table).
void pgvFreeInputFields(GvPainterContext* context, GvInputField** list);
// The number of fields of a list.
int pgvInputFieldCount(const GvInputField* list);

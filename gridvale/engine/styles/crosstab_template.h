// The template of a dynamic crosstab: a second instance compiled from the report's own
// source the first time a rebuild needs it, kept for the instance's lifetime as its
// crosstab source, and the list of its grid columns in the order a rebuild copies
// them.
#pragma once

#include <stdint.h>

#include <vector>

struct GVGobRecord;
struct GVInstance;

// One grid column of the template.
struct GVCrosstabTemplateColumn {
  enum Kind : uint8_t {
    Fixed,            // a row column or a computed field over row columns: copied once
    RepeatedColumn,   // a data column: copied once per column group
    RepeatedCompute,  // a computed field over data columns: once per column group
    Subtotal,         // crosstab functions of a level above 0: after groups closing level - 1
    GrandTotal,       // crosstab functions of level 0: copied once, last
  };
  GVGobRecord* object = nullptr;  // the grid column's defining column or computed field
  int16_t gridColumn = 0;         // its index in the template's grid column table
  uint16_t expressionType = 0;    // computed fields: their value's result code
  int16_t level = 0;              // subtotals: the highest level argument of their crosstab calls
  int16_t copies = 0;             // copies made so far
  Kind kind = Fixed;
  std::vector<int16_t> headerSlots;  // one per column level plus two, zeroed

  bool Repeated() const { return kind == RepeatedColumn || kind == RepeatedCompute || kind == Subtotal; }
};

// Makes the instance's template when it has none (its report source compiled; kept as
// the instance's crosstab source and destroyed with the report) and fills `list` with
// its grid columns: the fixed ones in grid order, then the repeated columns, the
// repeated computed fields, the subtotals by ascending level (grid order within a
// level) and the grand totals. False when the report is no crosstab or its source does
// not compile.
bool gvCrosstabTemplatePrepare(GVInstance* instance, std::vector<GVCrosstabTemplateColumn>* list);

// Makes the instance's template again from the report as it is now (after its
// definition was changed): false when its source does not compile, the old template
// then kept.
bool gvCrosstabTemplateRenew(GVInstance* instance);

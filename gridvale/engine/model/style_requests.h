// What the report model asks of the presentation styles above it (styles/): the report
// object a label, crosstab or rich-text report is made as, the tree object every report
// object holds, the reader of a tree( section, the image writer and reader of the tree
// definition, and the height of a nested report's child for a row. The control's
// instance set-up (control/instance.cpp) installs the table; until then, and for a
// member left null, a report is made as the base report object without a tree, a tree(
// section fails to compile, an image holds no tree definition and a nested report has no
// height. Each is asked once per report object, section, process or laid-out object,
// never per painted row.
#pragma once

#include <stdint.h>

class GVGridvale;
class GVVisualObject;
struct GVCompileContext;
struct GVGobRecord;
struct GVInstance;

struct GVStyleRequests {
  // True when the instance's presentation style has a report object of its own, with it
  // (null when memory ran out) in `*made`; false leaves the base report object to make.
  bool (*makeReport)(GVInstance* instance, GVGridvale** made);
  // The tree object of a new report object; null when memory ran out.
  GVVisualObject* (*makeTree)(GVInstance* instance);
  // The tree( section's reader (after "("; the ")" is the caller's): 0, or 1 on error.
  int (*parseTree)(GVCompileContext* context);
  // Installs the image writer and reader of the tree definition (once per process).
  void (*installTreeImageHooks)();
  // The height in pixels of the nested report object's child for `row`, -1 without one.
  int32_t (*nestedExtentForRow)(GVInstance* parent, GVGobRecord* object, int32_t row);
};

// Installs the table the report model asks (null: nobody is asked). The table must
// outlive every instance.
void gvSetStyleRequests(const GVStyleRequests* requests);

// The members through the installed table, with the answers above where it has none.
bool gvRequestStyleReport(GVInstance* instance, GVGridvale** made);
GVVisualObject* gvRequestTree(GVInstance* instance);
int gvRequestParseTree(GVCompileContext* context);
void gvRequestTreeImageHooks();
int32_t gvRequestNestedExtent(GVInstance* parent, GVGobRecord* object, int32_t row);

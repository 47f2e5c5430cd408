// What the gob layer asks of the report object above it: the visibility a label
// report's object was designed with, which the report object keeps while its label
// layout shows clones of the designed objects. The control's instance set-up
// (control/instance.cpp) installs the table; until then, and for a member left null,
// an object's own visibility is the answer. It is asked once per object written,
// described or stored in an image, never while painting.
#pragma once

struct GVInstance;
struct GVGobRecord;
struct GVExprNode;

struct GVReportRequests {
  // The visibility the report object kept for a designed object of its label layout;
  // the record's own when it kept none.
  GVExprNode* (*designedVisibility)(const GVInstance* instance, const GVGobRecord* record);
};

// Installs the table the gob layer asks (null: nobody is asked). The table must
// outlive every instance.
void gvSetReportRequests(const GVReportRequests* requests);

// The visibility a gob is written and described with: a hidden label object's designed
// one, else its own.
GVExprNode* gvWrittenVisibility(const GVInstance* instance, const GVGobRecord* record);

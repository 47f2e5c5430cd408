// What the gob layer asks of the report object and the nested reports above it: the
// visibility a label report's object was designed with, which the report object keeps
// while its label layout shows clones of the designed objects; what a gob's modify
// tells the report object (a new tab sequence, new font values, a visibility about to
// change) and asks of it (whether it shows a tree, a modify of its own); and what the
// nested-report object asks of the nested reports (styles/nested.h) when it is unlinked
// or modified; and the band a gob's source names, which the report's compile finds or
// makes. The control's instance set-up (control/instance.cpp) installs the table;
// until then, and for a member left null, an object's own visibility is the answer,
// nothing is told, a report shows no tree, a modify of the report does nothing, a
// report has no nested objects, no nested data object loads and no band is named. Each
// is asked once per object written, described, modified, compiled or stored in an
// image, never while painting.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVGobRecord;
struct GVExprNode;
struct GVBandRecord;
struct GVCompileContext;

struct GVReportRequests {
  // The visibility the report object kept for a designed object of its label layout;
  // the record's own when it kept none.
  GVExprNode* (*designedVisibility)(const GVInstance* instance, const GVGobRecord* record);
  // A gob's tab sequence changed to `value`: the report object's tab order follows.
  void (*tabSequenceChanged)(GVInstance* instance, GVGobRecord* record, int32_t value);
  // A gob's font values changed: the report object's gob makes its font object again.
  void (*fontChanged)(GVInstance* instance, GVGobRecord* record);
  // A gob's "visible" is about to change: the visibility it has now is kept for the
  // sliding rules.
  void (*keepVisibility)(GVInstance* instance, GVGobRecord* record);
  // True when the instance's report object shows a tree.
  bool (*isTreeReport)(const GVInstance* instance);
  // Applies a modify text to the instance's report object: its error text (from the
  // instance pool; the caller frees it), or null.
  wchar_t* (*modifyReport)(GVInstance* instance, const wchar_t* text);
  // Destroys the children of a nested-report object (null: of all) and their entries.
  void (*releaseNestedChildren)(GVInstance* parent, GVGobRecord* object);
  // The nested-report objects of the report, `except` left out.
  int (*countNestedObjects)(const GVInstance* parent, const GVGobRecord* except);
  // Marks every nested child of the report stale: it is retrieved again when next shown.
  void (*markNestedStale)(GVInstance* parent);
  // 1 when a report of that plain entry name loads from the instance's library list.
  int (*nestedCanLoad)(GVInstance* instance, const wchar_t* name);
  // The band record named by the band reference the compile reads next
  // (model/syntax_sections.h's gvSyntaxTakeBand); null with the flag set on error.
  GVBandRecord* (*takeBand)(GVCompileContext* context, int16_t* error);
};

// Installs the table the gob layer asks (null: nobody is asked). The table must
// outlive every instance.
void gvSetReportRequests(const GVReportRequests* requests);

// The visibility a gob is written and described with: a hidden label object's designed
// one, else its own.
GVExprNode* gvWrittenVisibility(const GVInstance* instance, const GVGobRecord* record);

// The other members through the installed table, with the answers above where it has
// none.
void gvTellTabSequence(GVInstance* instance, GVGobRecord* record, int32_t value);
void gvTellFontChanged(GVInstance* instance, GVGobRecord* record);
void gvTellVisibilityChanging(GVInstance* instance, GVGobRecord* record);
bool gvReportShowsTree(const GVInstance* instance);
wchar_t* gvModifyInstanceReport(GVInstance* instance, const wchar_t* text);
void gvReleaseNestedChildren(GVInstance* parent, GVGobRecord* object);
int gvCountNestedObjects(const GVInstance* parent, const GVGobRecord* except);
void gvMarkNestedStale(GVInstance* parent);
int gvNestedReportLoads(GVInstance* instance, const wchar_t* name);
// Null with the flag set where nobody reads bands.
GVBandRecord* gvRequestTakeBand(GVCompileContext* context, int16_t* error);

// What the evaluators ask of the report object above them (model/): whether a
// column belongs to a crosstab value group, a describe request's answer, and a new
// unique object name. The control's instance set-up (control/instance.cpp) installs
// the table; until then, and for a member left null, no column is in a value group,
// describe answers nothing and no name is made.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVGobRecord;

struct GVReportQueries {
  // Nonzero when `column` is in value group `group` of the instance's crosstab.
  int (*crosstabColumnInGroup)(GVInstance* instance, int column, int group);
  // The same for a value group named by (group, level, text).
  int (*crosstabColumnInGroup3)(GVInstance* instance, int column, int group, int level, const wchar_t* text);
  // The answer to a describe request, allocated from the instance's pool; null for
  // an unknown request.
  wchar_t* (*describe)(GVInstance* instance, const wchar_t* request);
  // A new unique object name "obj_N" of the instance (model/object_names.h's
  // gvMakeUniqueObjectName): an instance-pool text, N counted on from `*counter`.
  wchar_t* (*makeObjectName)(GVInstance* instance, GVGobRecord* object, uint32_t* counter);
};

// Installs the table (null: nobody is asked). The table must outlive every instance.
void gvSetReportQueries(const GVReportQueries* queries);

// The members through the installed table, with the answers above where it has none.
int gvQueryCrosstabColumnInGroup(GVInstance* instance, int column, int group);
int gvQueryCrosstabColumnInGroup3(GVInstance* instance, int column, int group, int level, const wchar_t* text);
wchar_t* gvQueryDescribe(GVInstance* instance, const wchar_t* request);
wchar_t* gvQueryMakeObjectName(GVInstance* instance, GVGobRecord* object, uint32_t* counter);

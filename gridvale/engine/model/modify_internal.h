// The parts of modify that its units share: the report object's own paths, bands
// and groups, the request forms that create and destroy objects and columns, and the
// work after the requests.
#pragma once

#include "model/modify.h"

class GVBand;
class GVGroup;
class GVGob;

// A report attribute found in the report table, its "=" taken; 0 done.
int gvModifyReportAttribute(GVGridvale* report, GVModifyContext* context, int16_t token);

// Bands and groups: 1 done, 0 theirs but failed, -1 not theirs. They take the "="
// themselves once they know the attribute.
int gvModifyBand(GVModifyContext* context, GVBand* band, const wchar_t* attribute);
int gvModifyGroup(GVModifyContext* context, GVGroup* group, const wchar_t* attribute);

// The request forms after their keyword; 0 done.
int gvModifyCreate(GVGridvale* report, GVModifyContext* context);
int gvModifyDestroy(GVGridvale* report, GVModifyContext* context);
// "create header[N](...)" and "create group(...)" after the section word: a further
// header band (N from 2, which the report does not hold) or a group, read as the source reads
// them. "destroy header[N]" and "destroy group N" after the word: a header band or
// group none of whose bands holds an object. 0 done.
int gvModifyCreateBand(GVGridvale* report, GVModifyContext* context, bool group);
int gvModifyDestroyBand(GVGridvale* report, GVModifyContext* context, bool group);
// After the "#n" token: ". word = value".
int gvModifyColumnNumber(GVGridvale* report, GVModifyContext* context, int column);
// After the "*" token: -1 when the rest of the text ran as name.rest for every named
// object (the request list ends with success), 1 when no "." and text follow.
int gvModifyAllObjects(GVGridvale* report, GVModifyContext* context);

// Removal of objects and columns.
// Removes the gob from the name tables, its band's lists and the report: its
// expressions and record are freed and the object deleted.
void gvModifyDestroyGob(GVGridvale* report, GVModifyContext* context, GVGob* gob);
// "destroy column" after its keyword: a name or a column number. 0 done or nothing
// to do, 1 a name that leads to a removed column or no name or number at all.
int gvModifyDestroyColumn(GVGridvale* report, GVModifyContext* context);

// The layout after a report-level request that raised the relayout mark, and the
// layout, rebuild and repaint steps after the requests. The layout passes belong to
// the geometry work; these are the one place that calls them.
void gvModifyLayoutNow(GVModifyContext* context);
void gvModifyAfterRequests(GVModifyContext* context);

// Sets the error text: message 93 with the scanner's line and column.
void gvModifySyntaxError(GVModifyContext* context);

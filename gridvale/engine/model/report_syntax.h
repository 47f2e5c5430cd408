// Writing a report's own source: the whole text of a report and the clauses of the
// report, its bands, groups and gob lists, over the write context and text sink of
// expr/syntax_writer.h.
#pragma once

#include "expr/syntax_writer.h"

struct GVInstance;

// Writes the whole source text of the instance's report into a new pool text of
// the instance (the caller frees it); null when the instance has no report object
// or memory ran out. The second instance, when given, supplies the print settings.
wchar_t* gvWriteReportSyntax(GVInstance* instance, GVInstance* printInstance);
// The same into `context`, which it sets up over the instance: the text is the
// context's buffer (null when nothing could be written), which the caller frees
// (gvWriteContextFree) or keeps. False, with nothing set up, when the instance has no
// report object.
bool gvWriteReportSyntaxTo(GVWriteContext* context, GVInstance* instance, GVInstance* printInstance);

// Per-object writers of this area (the report object, bands and groups reach them
// through their WriteSyntax slots):
// - the whole text of a report: release line, report clause, bands, table,
//   groups, gobs, sparse clause, settings objects (GVGridvale::WriteSyntax);
class GVGridvale;
void gvWriteGridvaleSyntax(GVWriteContext* context, GVGridvale* report);
// - the report clause "gridvale( ... )" and CR LF;
void gvWriteGridvaleClause(GVWriteContext* context);
// - one group section, numbered from 1 in list order, with the group's two background
//   objects (either may be null);
struct GVGroupRecord;
struct GVBandRecord;
class GVObject;
void gvWriteGroupClauseWith(GVWriteContext* context, const GVGroupRecord* group, int number, GVObject* headerBackground,
                            GVObject* trailerBackground);
// - one band clause, `kindName` "header", "detail", "footer" or "summary";
//   `background` writes the band's background attributes (may be null);
void gvWriteBandClause(GVWriteContext* context, const GVBandRecord* band, const wchar_t* kindName,
                       GVObject* background);
// - the gobs of a band's object list, skipping records flagged 0x1000.
class GVGob;
void gvWriteGobList(GVWriteContext* context, GVGob* first);

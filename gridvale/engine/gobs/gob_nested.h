// The nested report object (kind 11): the `report(` section that places a child
// report (its data object) in a band of its parent. The record, its compile,
// describe, modify, written syntax and image part; the children themselves are
// styles/nested.h's.
#pragma once

#include <stdint.h>

#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "expr/describe_context.h"
#include "expr/modify_context.h"
#include "expr/syntax_context.h"

struct GVExprArray;
struct GVImageWriter;
class GVImageReader;

// Nested report record (kind 11, 146 bytes; the image part is the same 58 bytes).
#pragma pack(push, 2)
struct GVReportGobRecord {
  GVGobRecord head;
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
  GVExprNode* border;
  wchar_t* criteria;       // or null
  wchar_t* dataObject;     // the child's plain entry name
  int32_t lastRow;         // the parent row the child was last retrieved for
  GVExprArray* arguments;  // the nest arguments (typed values of any kind), or null
  int16_t reportNumber;    // 1-based among the nested objects of its band
  uint16_t reportFlags;    // GV_REPORT_*
  GVExprNode* accessibleName;
  GVExprNode* accessibleDescription;
  int32_t accessibleRole;
  GVExprNode* enabled;
  int16_t tabSequence;
};
#pragma pack(pop)

enum : uint16_t {
  GV_REPORT_NEWPAGE = 0x8000,
  GV_REPORT_TRAIL_FOOTER = 0x4000,
  GV_REPORT_SHOWBACKGROUND = 0x2000,
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(GVReportGobRecord, criteria) == 108, "nested report layout");
static_assert(offsetof(GVReportGobRecord, reportNumber) == 124, "nested report layout");
static_assert(offsetof(GVReportGobRecord, tabSequence) == 144, "nested report layout");
static_assert(sizeof(GVReportGobRecord) == 146, "nested report record size");
#endif

extern const GVGobKeywordTable gvReportKeywords;

// The `report(` section: 0 with the record placed in its band, or 1 and no record.
int gvCompileReportGob(GVCompileContext* context, GVGobRecord** out);
// Describe (0 answered, 1 not) and modify (0 done, 1 refused) of a nested report.
int gvDescribeReportGob(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute);
int gvModifyReportGob(GVModifyContext* context, GVGobRecord* record, const wchar_t* attribute);
// Before a nested object's record goes: its child and row entries are released, the
// nested objects left in its band are numbered again from 1, and the report's
// has-nested mark is cleared when it was the last one.
void gvReportGobUnlink(GVInstance* instance, GVGobRecord* record);
// 1 for a data object name the loaders may take: not empty, no path separator, no
// drive or UNC prefix, no "..".
int gvIsPlainEntryName(const wchar_t* name);

// The slots of a nested report's record for the shared modify and value walks.
struct GVGobView;
void gvReportGobView(GVGobRecord* gob, GVGobView* view);

// The nest arguments in the image: a 16-bit count, 16 bits zero, one expression
// reference per argument.
uint32_t gvObjectImageWriteNestArguments(GVImageWriter* writer, const GVExprArray* arguments);
GVExprArray* gvObjectImageReadNestArguments(GVImageReader* reader, uint32_t ref);

class GVReportGob : public GVGob {
 public:
  explicit GVReportGob(GVGobRecord* record) : GVGob(record) {}
  int Accept(IGVVisitor* visitor) override { return visitor->VisitReport(this); }
  int WriteSyntax(GVWriteContext* context) override;
};

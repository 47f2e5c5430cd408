#include "gobs/gob_objects.h"

#include <new>

// Until each kind answers its own attributes, a gob refuses describe and modify
// (nonzero: failure) and writes nothing.
int GVGob::Describe(GVDescribeContext*, const wchar_t*) { return 1; }
int GVGob::Modify(GVModifyContext*, const wchar_t*) { return 1; }
int GVGob::WriteSyntax(GVWriteContext*) { return 0; }

GVGob* gvCreateGobObject(GVGobRecord* record) {
  if (!record) return nullptr;
  switch (record->kind) {
    case GV_GOB_BITMAP: return new (std::nothrow) GVBitmapGob(record);
    case GV_GOB_COLUMN: return new (std::nothrow) GVColumnGob(record);
    case GV_GOB_COMPUTE: return new (std::nothrow) GVComputeGob(record);
    case GV_GOB_ELLIPSE: return new (std::nothrow) GVEllipseGob(record);
    case GV_GOB_LINE: return new (std::nothrow) GVLineGob(record);
    case GV_GOB_RECTANGLE: return new (std::nothrow) GVRectGob(record);
    case GV_GOB_ROUNDRECTANGLE: return new (std::nothrow) GVRoundRectGob(record);
    case GV_GOB_TEXT: return new (std::nothrow) GVTextGob(record);
    case GV_GOB_TABLEBLOB: return new (std::nothrow) GVTableBlobGob(record);
    case GV_GOB_GRAPH: return new (std::nothrow) GVGraphGob(record);
    case GV_GOB_CROSSTAB: return new (std::nothrow) GVCrosstabGob(record);
    case GV_GOB_REPORT: return new (std::nothrow) GVReportGob(record);
    case GV_GOB_OLE: return new (std::nothrow) GVOleGob(record);
    case GV_GOB_BUTTON: return new (std::nothrow) GVButtonGob(record);
    case GV_GOB_GROUPBOX: return new (std::nothrow) GVGroupBoxGob(record);
    case GV_GOB_INKPIC: return new (std::nothrow) GVInkPicGob(record);
    default: return nullptr;
  }
}

// Nested children per parent row: the parent's slots and entries, attaching a child
// to a row and releasing it, and the key paths.
#include "styles/nested.h"

GVGobRecord* gvNestedFindObject(GVInstance*, const wchar_t*) { return nullptr; }
int gvNestedObjectNumber(const GVGobRecord*) { return 0; }
int gvNestedBandCode(const GVInstance*, const GVGobRecord*) { return 0; }
GVInstance* gvNestedChildOf(GVInstance*, const GVGobRecord*) { return nullptr; }
GVNestedContext* gvNestedContextOf(const GVInstance*) { return nullptr; }
int gvNestedCanLoad(GVInstance*, const wchar_t*) { return 0; }
GVInstance* gvNestedReportInstance(GVInstance*, int, int32_t, int, GVGobRecord*) { return nullptr; }
void gvNestedReportRelease(GVInstance*) {}
GVNestedRowEntry* gvNestedReportEntry(GVInstance*, int, int32_t, int, GVGobRecord*) { return nullptr; }
int gvNestedReportSaveBuffers(GVInstance*, GVTableData*) { return 0; }
int gvNestedReportDepth(const GVInstance*, int start) { return start; }
wchar_t* gvNestedReportPath(const GVInstance*, const wchar_t*, GVInstance*) { return nullptr; }
wchar_t* gvNestedRowPath(const GVInstance*, const wchar_t*, GVInstance*) { return nullptr; }
void gvNestedMarkStale(GVInstance*) {}
void gvNestedReleaseRowData(GVInstance*) {}
void gvNestedReleaseChildren(GVInstance*, GVGobRecord*) {}

GVNestedReport::~GVNestedReport() {
  if (owns_) Release();
}
GVInstance* GVNestedReport::Attach(GVInstance*, int, int32_t, int, GVGobRecord*) { return nullptr; }
void GVNestedReport::Release() {}
int GVNestedReport::SaveBuffers(GVTableData*) { return 0; }
int GVNestedReport::RetrieveForRow(GVInstance*, GVGobRecord*, int32_t, int, HDC) { return 0; }
GVInstance* GVNestedReport::AttachRetrieved(GVInstance*, GVGobRecord*, int32_t) { return nullptr; }

// The row data streams of report files: until the writers and readers are filled in,
// every operation answers its neutral value.
#include "xml/reportfile/data_streams.h"

// Answers each row-data call with a constant, touching no stream, storage or instance. Most
// operations return -8; those that check a path or storage return -5 when it is null, so a caller
// can tell a missing argument from the general refusal. The row-header setters keep nothing, and
// gvQFRRowHeaders stays 0 whatever was set before.
int gvQFRRowHeaders(const GVInstance*) { return 0; }
void gvQFRSetRowHeaders(GVInstance*) {}
void gvQFRClearRowHeaders(GVInstance*) {}

int32_t gvQFRWriteData(GVStream*, GVStorage*, GVInstance*, int32_t, const wchar_t*) { return -8; }
int32_t gvQFRWriteOriginalData(GVStream*, GVInstance*, int32_t) { return -8; }
int32_t gvQFRReadData(GVStream*, GVInstance*, GVStorage*, GVStorage*, int32_t, GVQFRTextForm) {
  return -8;
}
int32_t gvQFRReadOriginalData(GVStream*, GVInstance*, int32_t, GVStorage*, GVQFRTextForm) {
  return -8;
}
int32_t gvQFRSaveData(GVStorage*, GVInstance*, int) { return -8; }
int32_t gvQFRLoadData(GVStorage*, GVInstance*, int, GVQFRTextForm) { return -8; }
int32_t gvQFRLoadNestedData(GVStorage*, GVInstance*, const wchar_t*, const wchar_t*, int32_t,
                            int32_t, GVQFRTextForm) {
  return -8;
}
int32_t gvQFRLoadDataStream(GVInstance*, const wchar_t* path, const wchar_t*, GVQFRTextForm) {
  return path ? -8 : -5;
}
int32_t gvQFRSaveCrosstabData(const wchar_t* path, GVInstance*, const wchar_t*) {
  return path ? -8 : -5;
}
int32_t gvQFREmptyData(GVStorage*, int) { return -8; }
int32_t gvQFRSaveDataToFile(const wchar_t* path, HWND) { return path ? -8 : -5; }
int32_t gvQFRSaveWindowDataToStorage(GVStorage* storage, HWND) { return storage ? -8 : -5; }
int32_t gvQFRCopyData(GVStorage*, GVStorage*) { return -8; }
// Both paths are needed for -8; either one being null gives -5.
int32_t gvQFRCopyFileData(const wchar_t* target, const wchar_t* source) {
  return target && source ? -8 : -5;
}
int32_t gvQFRDataVersion(GVStorage*) { return -1; }
int32_t gvQFRKeepCrosstabSource(GVInstance*) { return -8; }
void gvQFRDropCrosstabSource(GVInstance*) {}
// The buffer is terminated before the -1, so a caller that ignores the result still reads a valid
// empty string; size 0 or a null buffer is left untouched.
int gvQFRStripUnderscores(const wchar_t*, wchar_t* out, size_t size) {
  if (out && size) out[0] = L'\0';
  return -1;
}

// The report-file loaders: the reader choice, a report from a file or storage, its
// children when first needed, its OLE objects and its data.
#include "xml/reportfile/qfr_file.h"

// Every way of choosing a reader, whether by path, node, storage or open file, ends in this
// function, which nulls the caller's pointer and answers E_FAIL. The report loaders below return a
// null instance, and the row loaders mostly return GV_QFR_STREAM. Callers therefore have to test
// the result before using a reader or an instance.
HRESULT gvQFRReaderFromStorage(GVStorage*, GVQFRFile** reader) {
  if (reader) *reader = nullptr;
  return E_FAIL;
}
HRESULT gvQFRReaderFromPath(const wchar_t*, GVQFRFile** reader) { return gvQFRReaderFromStorage(nullptr, reader); }
HRESULT gvQFRReaderFromNode(IStorage*, GVQFRFile** reader) { return gvQFRReaderFromStorage(nullptr, reader); }
HRESULT gvSelectQFRReader(GVStorage*, const wchar_t*, GVQFRFile** reader) { return gvQFRReaderFromStorage(nullptr, reader); }
HRESULT gvOpenQFRFile(const wchar_t*, const wchar_t*, GVQFRFile** reader) { return gvQFRReaderFromStorage(nullptr, reader); }

GVInstance* GVQFRFile::LoadFile(const wchar_t*, void*) { return nullptr; }
GVInstance* GVQFRFile::LoadFileBlob(void*, void*, int32_t, GVStorage*) { return nullptr; }
GVInstance* GVQFRFile::LoadStorage(GVStorage*, void*) { return nullptr; }
GVInstance* GVQFRFile::LoadGV(GVInstance*, const wchar_t*) { return nullptr; }
int32_t GVQFRFile::LoadData(GVStorage*, GVInstance*, int) { return GV_QFR_STREAM; }
int32_t GVQFRFile::LoadNestedData(GVStorage*, GVInstance*, const wchar_t*, const wchar_t*, int32_t, int32_t) {
  return GV_QFR_STREAM;
}
// A null path is told apart from a stream failure: GV_QFR_MISSING against GV_QFR_STREAM.
int32_t GVQFRFile::LoadDataStream(GVInstance*, const wchar_t* path, const wchar_t*) {
  return path ? GV_QFR_STREAM : GV_QFR_MISSING;
}
void GVQFRFile::LoadOleObjects(GVStorage*, GVInstance*, int32_t) {}

int32_t GVQFRFile::LoadNestedRows(GVInstance*, IStorage*, const wchar_t*, int) { return GV_QFR_STREAM; }
// Unlike the overload taking a GVStorage, this one answers 0, so its result does not show that
// rows were read.
int32_t GVQFRFile::LoadData(GVInstance*, IStorage*) { return 0; }

int32_t GVUnicodeQFRFile::ReadData(GVStream*, GVInstance*, GVStorage*, GVStorage*, int32_t) { return GV_QFR_STREAM; }
int32_t GVUnicodeQFRFile::ReadOriginalData(GVStream*, GVInstance*, int32_t, GVStorage*) { return GV_QFR_STREAM; }
// The table is nulled along with the 0 result, so success here still means the caller must check
// the pointer.
int32_t GVUnicodeQFRFile::ReadChildTable(GVStream*, GVQFRChildTable** table) {
  if (table) *table = nullptr;
  return 0;
}
GVInstance* GVUnicodeQFRFile::LoadSource(GVStorage*, void*, int32_t) { return nullptr; }

// The reader of older report files, whose text is single-byte.
#include "xml/reportfile/qfr_file.h"

int32_t GVAnsiQFRFile::ReadData(GVStream*, GVInstance*, GVStorage*, GVStorage*, int32_t) { return GV_QFR_STREAM; }
int32_t GVAnsiQFRFile::ReadOriginalData(GVStream*, GVInstance*, int32_t, GVStorage*) { return GV_QFR_STREAM; }
int32_t GVAnsiQFRFile::ReadChildTable(GVStream*, GVQFRChildTable** table) {
  if (table) *table = nullptr;
  return 0;
}
GVInstance* GVAnsiQFRFile::LoadSource(GVStorage*, void*, int32_t) { return nullptr; }

// The report-file object: making one, the version words of stream headers, the record
// a loaded report keeps of its file.
#include "xml/reportfile/qfr_file.h"

#include <new>

#include "model/instance.h"

int32_t GVFile::Release() {
  delete this;
  return 0;
}

int32_t gvNewUnicodeQFRFile(GVReportFile** file) {
  if (!file) return GV_REPORTFILE_FAILED;
  *file = new (std::nothrow) GVUnicodeQFRFile();
  return *file ? 0 : GV_REPORTFILE_FAILED;
}

int32_t gvQFRVersion3(uint32_t, uint32_t) { return -1; }
int32_t gvQFRVersion4(uint32_t, uint32_t) { return -1; }

GVReportFileRecord* gvQFRRecord(GVInstance*, int) { return nullptr; }
void gvQFRDropRecord(GVInstance*) {}

namespace {
int oleDataAllowed = 0;
}
void gvQFRAllowOleData(int allow) { oleDataAllowed = allow != 0; }
int gvQFROleDataAllowed() { return oleDataAllowed; }

// The report object's report-file operations: each goes through the instance's
// report-file object, or a content writer made for the call and deleted after it.
#include <objidl.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <memory>

#include "core/instance.h"
#include "core/loader_requests.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "model/report_file.h"
#include "model/report_syntax.h"

namespace {

// The report-file object a call uses: the instance's own, else a new content writer
// that the holder deletes.
class FileForCall {
 public:
  // The instance's reader is only borrowed: it goes into file_ but not into owned_, so it outlives
  // the call. A new writer goes into both and is deleted with the holder, so the pointer from
  // get() must not be kept longer than that.
  explicit FileForCall(const GVInstance* instance) {
    const auto* kept = instance ? static_cast<const GVReportFileRecord*>(instance->reportFile) : nullptr;
    if (kept && kept->reader) {
      file_ = kept->reader;
    } else if (gvLoaderRequests().newReportFile(&file_) == 0 && file_) {
      owned_.reset(file_);
    } else {
      // Cleared so that get() is null whatever the failed request left behind.
      file_ = nullptr;
    }
  }
  GVReportFile* get() const { return file_; }

 private:
  GVReportFile* file_ = nullptr;
  std::unique_ptr<GVReportFile> owned_;
};

// The row writers write row headers while this mode bit is set; a stream of rows alone
// carries none.
const uint32_t kRowsWrittenFlag = GV_MODE_ROW_HEADERS;

}  // namespace

int32_t GVGridvale::LoadReportData(IStorage* storage) {
  if (!storage) return GV_REPORTFILE_NO_STORAGE;
  FileForCall file(instance_);
  if (!file.get()) return 0;
  // The low 16 bits are taken as a signed status, so 0xFFFF is returned as -1.
  return static_cast<int16_t>(file.get()->LoadData(instance_, storage));
}

int32_t GVGridvale::LoadNestedRowData(IStorage* storage, const wchar_t* firstPart, const wchar_t* secondPart,
                                      int32_t nestedIndex, int32_t parentRow) {
  if (!storage) return GV_REPORTFILE_NO_STORAGE;
  // The flag and the parent are checked before nestedBlock is cast and followed below.
  if (!instance_ || !(instance_->modeFlags & GV_MODE_NESTED_CHILD) || !gvHasNestedParent(instance_)) return 0;
  GVInstance* owner = static_cast<GVNestedEntry*>(instance_->nestedBlock)->parent;
  // "datanest_<parent row + 1>_<index>", then "_" and each name part given.
  wchar_t name[160];
  // Parent row 4 with index 2 gives "datanest_5_2"; a first part "x" makes it "datanest_5_2_x".
  // The fixed text and two 32-bit numbers stay well under 64 characters.
  int length = swprintf(name, 64, L"datanest_%ld_%d", static_cast<long>(parentRow) + 1, static_cast<int>(nestedIndex));
  for (const wchar_t* part : {firstPart, secondPart}) {
    if (!part || !part[0] || length < 0) continue;
    const int more = swprintf(name + length, std::size(name) - length, L"_%ls", part);
    // A negative result means the part did not fit and does not tell how much was written, so the
    // name is terminated and measured again.
    if (more < 0) {
      name[std::size(name) - 1] = L'\0';
      length = static_cast<int>(wcslen(name));
    } else {
      length += more;
    }
  }
  FileForCall file(owner);
  if (!file.get()) return GV_REPORTFILE_FAILED;
  // The file object is the parent's, but the rows go into this nested instance. The second form is
  // tried only when the first finds no stream; another status is returned as it is.
  int32_t status = file.get()->LoadNestedRows(instance_, storage, name, 0);
  if (status == GV_REPORTFILE_NO_STREAM) status = file.get()->LoadNestedRows(instance_, storage, name, 1);
  return static_cast<int16_t>(status);
}

int32_t GVGridvale::SaveToStorage(IStorage* storage, int flags) {
  if (!storage) return GV_REPORTFILE_NO_STORAGE;
  FileForCall file(instance_);
  if (!file.get()) return GV_REPORTFILE_FAILED;
  // With no print instance given, the print settings in the source are the report's own. The text
  // lives in the instance's pool and is freed below, once Save has returned, whatever the result.
  wchar_t* source = gvWriteReportSyntax(instance_, nullptr);
  if (!source) return GV_REPORTFILE_FAILED;
  // Zeroing the record leaves the last character of info.name as the terminator, since at most
  // size - 1 characters are copied.
  GVFSInfo info{};
  info.size = sizeof(GVFSInfo);
  info.version = 170;
  if (instance_->entryName) wcsncpy(info.name, instance_->entryName, std::size(info.name) - 1);
  const int32_t result = file.get()->Save(instance_, storage, info, source, flags);
  KcPoolFree(instance_->pool, source);
  return result;
}

int32_t GVGridvale::SaveRowsToStream(IStorage* storage, const wchar_t* stream) {
  if (!storage || !stream) return GV_REPORTFILE_NO_STORAGE;
  FileForCall file(instance_);
  if (!file.get()) return GV_REPORTFILE_FAILED;
  const uint32_t saved = instance_->modeFlags & kRowsWrittenFlag;
  instance_->modeFlags &= ~kRowsWrittenFlag;
  const int32_t status = file.get()->SaveRows(instance_, storage, stream);
  // Only the row-header bit is put back, so changes SaveRows makes to other mode bits survive.
  // This happens before the status is looked at, on failure too.
  instance_->modeFlags = (instance_->modeFlags & ~kRowsWrittenFlag) | saved;
  return static_cast<int16_t>(status);
}

int32_t GVGridvale::SaveDataToStorage(IStorage* storage, int flags) {
  if (!storage) return GV_REPORTFILE_NO_STORAGE;
  FileForCall file(instance_);
  if (!file.get()) return GV_REPORTFILE_FAILED;
  return file.get()->SaveData(instance_, storage, flags);
}

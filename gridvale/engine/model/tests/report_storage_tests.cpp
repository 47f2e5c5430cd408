// The report object's report-file storage operations, through a report-file object
// that records what it was asked.
#include <gtest/gtest.h>

#include <objbase.h>

#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "model/gridvale.h"
#include "model/report_file.h"
#include "expr/syntax_context.h"

namespace {

// The tests compile this small report, call the storage operations of its report object and check
// what reaches the report file beneath. Attach puts a RecordingFile into the instance, which notes
// each call in order and gives back the answer set by the test, so arguments and results can both
// be compared. One test leaves it out and looks at the streams that really appear in the storage.
// The instances must let go of the fixture's objects before they are destroyed.
const wchar_t kSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=30)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(20) name=g dbname=\"g\") retrieve=\"select g from t\")\r\n";

// Records each call and answers what it is told to.
class RecordingFile : public GVReportFile {
 public:
  int32_t Save(GVInstance* instance, IStorage* storage, const GVFSInfo& info, const wchar_t* source,
               int flags) override {
    calls += L"save;";
    this->info = info;
    // A null source is kept as an empty string, since a std::wstring cannot be assigned from null.
    this->source = source ? source : L"";
    seen = {instance, storage, flags};
    return answer;
  }
  int32_t SaveData(GVInstance* instance, IStorage* storage, int flags) override {
    calls += L"data;";
    seen = {instance, storage, flags};
    return answer;
  }
  int32_t SaveRows(GVInstance* instance, IStorage* storage, const wchar_t* stream) override {
    calls += L"rows " + std::wstring(stream) + L";";
    // Noted during the call, because the caller puts the flags back before it returns and the
    // change could not be seen afterwards.
    modeDuringWrite = instance->modeFlags;
    seen = {instance, storage, 0};
    return answer;
  }
  int32_t LoadNestedRows(GVInstance* child, IStorage* storage, const wchar_t* stream, int prepare) override {
    calls += L"nested " + std::wstring(stream) + (prepare ? L" prepared;" : L";");
    seen = {child, storage, prepare};
    // The first try and the prepared one have separate answers, so a test can let the first fail
    // and the second succeed.
    return prepare ? answer : missingFirst;
  }
  int32_t LoadData(GVInstance* instance, IStorage* storage) override {
    calls += L"load;";
    seen = {instance, storage, 0};
    return answer;
  }

  // Holds the arguments of the latest call only, while calls keeps the whole sequence.
  struct Seen {
    GVInstance* instance;
    IStorage* storage;
    int flags;
  } seen{};
  std::wstring calls, source;
  GVFSInfo info{};
  uint32_t modeDuringWrite = 0;
  int32_t answer = 0;
  int32_t missingFirst = 0;
};

class ReportStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    instance_ = Compile();
    ASSERT_NE(nullptr, instance_);
    // Without a name the storage becomes a temporary file, which is deleted when it is released in
    // TearDown.
    ASSERT_HRESULT_SUCCEEDED(StgCreateDocfile(
        nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0, &storage_));
  }
  void TearDown() override {
    // The child goes first, while the owner its nesting entry points to still exists.
    for (GVInstance* in : {child_, instance_}) {
      if (!in) continue;
      // The record and the nesting entry are members of the fixture, so the instance must not hold
      // pointers to them when it is destroyed.
      in->reportFile = nullptr;
      in->nestedBlock = nullptr;
      in->modeFlags &= ~GV_MODE_NESTED_CHILD;
      gvDestroyInstance(in);
    }
    if (storage_) storage_->Release();
  }
  static GVInstance* Compile() {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    GVInstance* in = gvCompile(kSource, error, nullptr, nullptr);
    // An instance counts only when it has a report object, so the tests use report without
    // checking it.
    return in && in->report ? in : nullptr;
  }
  void Attach(GVInstance* in) {
    record_.reader = &file_;
    in->reportFile = &record_;
  }

  GVInstance* instance_ = nullptr;
  GVInstance* child_ = nullptr;
  IStorage* storage_ = nullptr;
  RecordingFile file_;
  GVReportFileRecord record_{};
  GVNestedEntry nesting_{};
};

TEST_F(ReportStorage, WithoutAStorageEveryOperationAnswersMinusFive) {
  Attach(instance_);
  GVGridvale* report = instance_->report;
  EXPECT_EQ(-5, report->LoadReportData(nullptr));
  EXPECT_EQ(-5, report->LoadNestedRowData(nullptr, nullptr, nullptr, 0, 0));
  EXPECT_EQ(-5, report->SaveToStorage(nullptr, 0));
  EXPECT_EQ(-5, report->SaveRowsToStream(nullptr, L"rows"));
  EXPECT_EQ(-5, report->SaveDataToStorage(nullptr, 0));
  // The calls are refused before the report file is reached.
  EXPECT_EQ(L"", file_.calls);
}

TEST_F(ReportStorage, WithoutAKeptReportFileANewOneServesTheCall) {
  GVGridvale* report = instance_->report;
  // No "data" stream: nothing to load.
  EXPECT_EQ(0, report->LoadReportData(storage_));
  // A report without rows: its definition is saved, the row count is 0.
  EXPECT_EQ(0, report->SaveToStorage(storage_, 0));
  for (const wchar_t* name : {L"FSInfo", L"source", L"object"}) {
    IStream* stream = nullptr;
    EXPECT_EQ(S_OK, storage_->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)) << name;
    // The streams are opened for exclusive use, so each is released at once.
    if (stream) stream->Release();
  }
  // Not a nested child: nothing read.
  EXPECT_EQ(0, report->LoadNestedRowData(storage_, L"a", L"b", 1, 0));
}

TEST_F(ReportStorage, SavingHandsTheDefinitionAndFSInfoToTheReportFile) {
  Attach(instance_);
  // Longer than the name field of the info, which holds 63 characters and the terminator.
  const std::wstring longName(70, L'n');
  instance_->entryName = gvInstanceStrDup(instance_, longName.c_str());
  file_.answer = 4;
  EXPECT_EQ(4, instance_->report->SaveToStorage(storage_, 1));
  EXPECT_EQ(L"save;", file_.calls);
  EXPECT_EQ(132, file_.info.size);
  EXPECT_EQ(170, file_.info.version);
  EXPECT_EQ(std::wstring(63, L'n'), std::wstring(file_.info.name));  // cut to 63
  // A search from position 0 that gives 0 means that the text starts with the word.
  EXPECT_EQ(0, file_.source.rfind(L"release", 0)) << "the source syntax goes along";
  EXPECT_EQ(storage_, file_.seen.storage);
  EXPECT_EQ(1, file_.seen.flags);

  file_.answer = -8;
  // The report file's answer comes back unchanged, whether it is negative as here or positive as
  // above.
  EXPECT_EQ(-8, instance_->report->SaveDataToStorage(storage_, 1));
  EXPECT_EQ(L"save;data;", file_.calls);
  file_.answer = 7;
  EXPECT_EQ(7, instance_->report->LoadReportData(storage_));
}

TEST_F(ReportStorage, RowsOfAStreamAreWrittenWithTheRowsBitClear) {
  Attach(instance_);
  // One bit that must be cleared during the write and one that must not change.
  instance_->modeFlags |= GV_MODE_ROW_HEADERS | GV_MODE_PRINT_PROMPT;
  EXPECT_EQ(0, instance_->report->SaveRowsToStream(storage_, L"xtab_source"));
  EXPECT_EQ(L"rows xtab_source;", file_.calls);
  EXPECT_EQ(0u, file_.modeDuringWrite & GV_MODE_ROW_HEADERS);
  EXPECT_NE(0u, file_.modeDuringWrite & GV_MODE_PRINT_PROMPT);  // other switches untouched
  EXPECT_NE(0u, instance_->modeFlags & GV_MODE_ROW_HEADERS);    // put back
}

TEST_F(ReportStorage, ANestedChildReadsItsStreamThroughItsOwner) {
  Attach(instance_);  // the owner keeps the report file
  child_ = Compile();
  ASSERT_NE(nullptr, child_);
  // The child has no report file of its own, so a call can reach the recording one only through
  // this parent.
  nesting_.parent = instance_;
  child_->nestedBlock = &nesting_;
  child_->modeFlags |= GV_MODE_NESTED_CHILD;
  file_.answer = 3;
  file_.missingFirst = -8;  // the stream must be prepared first
  // The last argument is raised by one and comes first in the stream name, so 2 and 4 give
  // datanest_5_2. The first try answers -8, so the same stream is asked for again, prepared, and
  // that answer, 3, is returned.
  EXPECT_EQ(3, child_->report->LoadNestedRowData(storage_, L"emp", L"dept", 2, 4));
  EXPECT_EQ(L"nested datanest_5_2_emp_dept;nested datanest_5_2_emp_dept prepared;", file_.calls);
  EXPECT_EQ(child_, file_.seen.instance);

  file_.calls.clear();
  // With 0 from the first try no prepared call follows.
  file_.missingFirst = 0;
  const std::wstring longPart(200, L'x');
  // The second name part may be null, and 0 and 0 give datanest_1_0.
  EXPECT_EQ(0, child_->report->LoadNestedRowData(storage_, longPart.c_str(), nullptr, 0, 0));
  EXPECT_EQ(0, file_.calls.rfind(L"nested datanest_1_0_xxx", 0));
  EXPECT_LT(file_.calls.size(), 170u);  // the name is cut, not overrun
}

}  // namespace

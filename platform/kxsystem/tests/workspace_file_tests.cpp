// The workspace model's workspace file and the current-project service: names and paths of
// the open files, the property dialogs' refusals before they show (no file open, a
// read-only, damaged or missing file) leaving the files as they were, and the project
// service offered exactly while a project file is open.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "kxsystem_workspace.h"

namespace {

// Binary mode keeps each "\r\n" as it is on disk, so comparisons are byte for byte. A file that
// can't be opened reads as an empty string, which the "missing" case below relies on.
std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. Binary mode again, so the line ends written are exactly those in
// the literal.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  std::wstring out = text && SUCCEEDED(text->GetText(&chars)) && chars ? chars : L"<none>";
  if (text) text->Release();
  return out;
}

class WorkspaceFileTest : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body but still runs TearDown, so either pointer may still
  // be null there.
  void SetUp() override {
    ASSERT_NE(KxsHostCreate(0x10), nullptr);
    ASSERT_EQ(SyGetIdeContext()->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&model_)), S_OK);
    ASSERT_EQ(model_->QueryInterface(IID_ISyWorkspaceFile, reinterpret_cast<void**>(&file_)), S_OK);
  }
  // The interfaces are released before the host goes. The empty names close the workspace file and
  // the project, so that the next test starts with neither open.
  void TearDown() override {
    if (file_) file_->Release();
    if (model_) model_->Release();
    KxsHostSetWorkspaceFile(L"");
    KxsHostSetProject(L"");
    KxsHostDestroy();
  }
  ISyWorkspace* model_ = nullptr;
  ISyWorkspaceFile* file_ = nullptr;
};

}  // namespace

TEST_F(WorkspaceFileTest, NamesTheOpenWorkspaceAndRefusesWhatItCannotWrite) {
  // The pointer starts as a non-null dummy, so the null check after the failed call proves that
  // GetPath clears its out parameter.
  IKcString* text = reinterpret_cast<IKcString*>(1);
  EXPECT_EQ(file_->GetPath(&text), E_FAIL);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(file_->ShowProperties(nullptr), E_FAIL);
  const std::wstring path = kxsupport::FreshTempPath(L"kxws", L"app.v2.kxw");
  KxsHostSetWorkspaceFile(path.c_str());
  ASSERT_EQ(file_->GetWorkspaceName(&text), S_OK);
  // Four characters are ".kxw". The name keeps the folder and loses only the last extension: a
  // path ending in "app.v2.kxw" gives one ending in "app.v2".
  EXPECT_EQ(TextOf(text), path.substr(0, path.size() - 4));
  ASSERT_EQ(file_->GetPath(&text), S_OK);
  EXPECT_EQ(TextOf(text), path);
  // The model and its file interface are one object.
  ISyWorkspace* back = nullptr;
  ASSERT_EQ(file_->QueryInterface(IID_ISyWorkspace, reinterpret_cast<void**>(&back)), S_OK);
  EXPECT_EQ(back, model_);
  back->Release();
  const std::string workspace = "Save Format v3.0\r\n@begin Targets\r\n \"app.kxt\";\r\n@end;\r\n";
  // Pairs a state of the file on disk with the error ShowProperties must answer for it. The
  // damaged text opens its "Targets" block and never closes it with "@end;".
  struct Case {
    const char* name;
    const char* bytes;  // null: no file
    bool readOnly;
    HRESULT result;
  } cases[] = {
      {"missing", nullptr, false, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {"read-only", workspace.c_str(), true, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
      {"damaged", "Save Format v3.0\r\n@begin Targets\r\n", false, HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The read-only attribute must go first, since DeleteFileW refuses a read-only file and the
    // next case would inherit it. Both results are ignored because the file may not exist yet.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
    if (c.bytes) WriteBytes(path, c.bytes);
    if (c.readOnly) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(file_->ShowProperties(nullptr), c.result);
    // The refusal must leave the bytes alone and must not create a file: the missing one still
    // reads as "".
    EXPECT_EQ(ReadBytes(path), c.bytes ? c.bytes : "");
  }
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path.c_str());
}

TEST_F(WorkspaceFileTest, TheProjectServiceIsOfferedWhileAProjectIsOpen) {
  IUnknown* service = nullptr;
  // Either answer counts as "not offered": a failure code, or success with a null pointer.
  EXPECT_FALSE(
      SUCCEEDED(SyGetIdeContext()->services->QueryService(IID_ISyCurrentProject, reinterpret_cast<void**>(&service))) &&
      service);
  const std::wstring path = kxsupport::FreshTempPath(L"kxws", L"sales.gvp");
  WriteBytes(path, "type \"Gridvale Designer\";\r\nliblist \"one.kxl;\";\r\n");
  KxsHostSetProject(path.c_str());
  // A second registration would outlive the single KxsHostSetProject(L"") further down and fail
  // the check that follows it.
  KxsHostSetProject(path.c_str());  // once offered, once
  ASSERT_EQ(SyGetIdeContext()->services->QueryService(IID_ISyCurrentProject, reinterpret_cast<void**>(&service)), S_OK);
  ISyProjectFile* file = nullptr;
  ISyProject* project = nullptr;
  ASSERT_EQ(service->QueryInterface(IID_ISyCurrentProject, reinterpret_cast<void**>(&file)), S_OK);
  ASSERT_EQ(service->QueryInterface(IID_ISyProject, reinterpret_cast<void**>(&project)), S_OK);
  IKcString* text = nullptr;
  ASSERT_EQ(file->GetProjectFile(&text), S_OK);
  EXPECT_EQ(TextOf(text), path);
  ASSERT_EQ(project->GetProjectName(&text), S_OK);
  EXPECT_EQ(TextOf(text), path.substr(0, path.size() - 4));
  // A read-only project file is refused before its dialog shows.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(project->ShowProperties(nullptr), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
  // Made writable again so that DeleteFileW at the end can remove it.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  project->Release();
  file->Release();
  service->Release();
  KxsHostSetProject(L"");
  // The variable still holds the pointer released above. Without the reset the check could take it
  // for an offered service, and the next line would release it a second time.
  service = nullptr;
  EXPECT_FALSE(
      SUCCEEDED(SyGetIdeContext()->services->QueryService(IID_ISyCurrentProject, reinterpret_cast<void**>(&service))) &&
      service);
  if (service) service->Release();
  // A project named before the context is made is offered with it.
  KxsHostDestroy();
  // The name is set while no context exists, so the new context has to pick it up by itself.
  // TearDown then destroys this second context.
  KxsHostSetProject(path.c_str());
  ASSERT_NE(KxsHostCreate(0x08), nullptr);
  service = nullptr;
  EXPECT_EQ(SyGetIdeContext()->services->QueryService(IID_ISyCurrentProject, reinterpret_cast<void**>(&service)), S_OK);
  if (service) service->Release();
  DeleteFileW(path.c_str());
}

namespace {

// Filled by HearSteps while it is the listener; a test clears it before the calls it wants to
// observe.
std::vector<std::wstring> g_steps;

// Keeps build events only and turns the two texts round: text2, the step, comes before text1, the
// target, as in "rebuild full|" followed by the path of a.kxt. A null text becomes an empty one.
void CALLBACK HearSteps(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_BUILD) g_steps.push_back(std::wstring(text2 ? text2 : L"") + L"|" + (text1 ? text1 : L""));
}

// The caller owns the returned text and must release it; null when creation fails.
IKcString* NewText(const std::wstring& text) {
  IKcString* made = nullptr;
  return SUCCEEDED(KcStringCreate(text.c_str(), &made)) ? made : nullptr;
}

// The list entries of the key file's "Targets" block and its "CurrentTarget", read back
// with the key file reader.
std::wstring ReadWorkspace(const std::wstring& path) {
  // With both targets listed and the first one current, the result is "a.kxt;b.kxt;
  // current=a.kxt".
  ISySettingsKey* key = nullptr;
  if (FAILED(SyOpenKeyFile(path.c_str(), KEY_READ, &key))) return L"<unreadable>";
  std::wstring shown;
  IKcString* name = NewText(L"Targets");
  ISySettingsKey* block = nullptr;
  if (SUCCEEDED(key->OpenChild(name, KEY_READ, &block)) && block) {
    // The block is not asked for its count: the first index that EnumValue refuses ends the list.
    for (int index = 0;; ++index) {
      IKcString *entry = nullptr, *value = nullptr;
      if (FAILED(block->EnumValue(index, &entry, &value))) break;
      // TextOf releases the value, so only the entry name is left to release here.
      shown += TextOf(value) + L";";
      if (entry) entry->Release();
    }
    block->Release();
  }
  name->Release();
  IKcString* current = NewText(L"CurrentTarget");
  IKcString* value = nullptr;
  // "-" stands for a file without "CurrentTarget".
  shown += L" current=" + (SUCCEEDED(key->GetValue(current, &value)) ? TextOf(value) : std::wstring(L"-"));
  current->Release();
  key->Release();
  return shown;
}

}  // namespace

TEST_F(WorkspaceFileTest, RemovesATargetFromTheModelAndItsFileAndBuildsEveryTarget) {
  const std::wstring path = kxsupport::FreshTempPath(L"kxws", L"app.kxw");
  // The + 1 keeps the trailing backslash, so that file names can be appended directly.
  const std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
  const std::string workspace =
      "Save Format v3.0\r\n@begin Targets\r\n \"a.kxt\";\r\n \"b.kxt\";\r\n@end;\r\nCurrentTarget \"a.kxt\";\r\n";
  WriteBytes(path, workspace);
  ISyTarget* targets[2] = {};
  const wchar_t* names[2] = {L"a.kxt", L"b.kxt"};
  for (int i = 0; i < 2; ++i) {
    WriteBytes(folder + names[i], "type \"KX\";\r\n");
    IKcString* file = NewText(folder + names[i]);
    // The references in `targets` are kept to the end of the test, so a target can still be passed
    // to the model after it was removed.
    ASSERT_EQ(SyLoadTarget(nullptr, file, &targets[i], nullptr), S_OK);
    file->Release();
    ASSERT_EQ(model_->AddTarget(targets[i]), S_OK);
  }
  ASSERT_EQ(model_->SetCurrentTarget(targets[0]), S_OK);
  KxsHostSetWorkspaceFile(path.c_str());
  KxsHostSetListener(HearSteps, nullptr);

  // Every target is built in the workspace's order; activation names the target.
  g_steps.clear();
  EXPECT_EQ(model_->IncrementalBuildWorkspace(), S_OK);
  EXPECT_EQ(model_->FullBuildWorkspace(), S_OK);
  EXPECT_EQ(model_->ActivateTarget(targets[1]), S_OK);
  EXPECT_EQ(model_->PrepareDebug(targets[1]), S_OK);
  // Each workspace build visits a.kxt and then b.kxt, the order in which they were added, and the
  // incremental build finishes before the full one starts.
  const std::vector<std::wstring> steps = {L"rebuild incremental|" + folder + L"a.kxt",
                                           L"rebuild incremental|" + folder + L"b.kxt",
                                           L"rebuild full|" + folder + L"a.kxt",
                                           L"rebuild full|" + folder + L"b.kxt",
                                           L"activate|" + folder + L"b.kxt",
                                           L"prepare debug|" + folder + L"b.kxt"};
  EXPECT_EQ(g_steps, steps);

  // A read-only file is refused and both stay, in the model and in the file.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(model_->RemoveTarget(targets[0]), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  // The file is compared byte for byte and the model still counts two targets, so a refused
  // removal changes neither side.
  EXPECT_EQ(ReadBytes(path), workspace);
  int count = 0;
  EXPECT_EQ(model_->GetTargetCount(&count), S_OK);
  EXPECT_EQ(count, 2);

  // The current target goes: out of the model and the file, "CurrentTarget" with it.
  EXPECT_EQ(model_->RemoveTarget(targets[0]), S_OK);
  EXPECT_EQ(ReadWorkspace(path), L"b.kxt; current=-");
  EXPECT_EQ(model_->GetTargetCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  // A dummy again, to show that GetCurrentTarget clears its out parameter when no target is
  // current.
  ISyTarget* current = reinterpret_cast<ISyTarget*>(1);
  EXPECT_EQ(model_->GetCurrentTarget(&current), E_FAIL);
  EXPECT_EQ(current, nullptr);
  // A target the workspace no longer holds is refused, the file left alone.
  EXPECT_EQ(model_->RemoveTarget(targets[0]), E_INVALIDARG);
  EXPECT_EQ(model_->ActivateTarget(targets[0]), E_INVALIDARG);
  EXPECT_EQ(model_->RemoveTarget(nullptr), E_INVALIDARG);
  EXPECT_EQ(ReadWorkspace(path), L"b.kxt; current=-");
  // The listener is taken out before the targets are released, so later tests don't add to
  // `g_steps`.
  KxsHostSetListener(nullptr, nullptr);
  for (ISyTarget* target : targets) target->Release();
}

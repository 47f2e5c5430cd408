// The importer object: its operations over the listing, export and import work.
#include <windows.h>

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "compiler_parts.h"
#include "front_end.h"
#include "kxcommon/kc_pool.h"

namespace SourceControlNS {

namespace {

// Puts the library operations behind one object whose methods answer with 1 or 0 instead of
// letting CompilerError out. Most calls hand the context taken at construction to a free function
// and run it inside Guard, which turns a raised code into the error out value. The enumerations
// collect their names first and then pass them to the caller's callback one by one. An object
// starts in NewSourceControlCompiler and ends with Destroy.
bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The target's library list, then its application library, to the callback; false when
// the target file is missing or cannot be read.
bool ReportTarget(const std::wstring& target, LibraryProc callback) {
  if (target.empty() || !FileExists(target)) return false;
  std::wstring application, applicationLibrary;
  std::vector<std::wstring> libraries;
  if (!ReadTargetFile(target.c_str(), application, applicationLibrary, libraries)) return false;
  libraries.push_back(applicationLibrary);
  // The pointers lead into local strings, so a callback has to copy what it wants to keep.
  // Duplicates are not removed here.
  for (const std::wstring& library : libraries) callback(library.c_str(), L"");
  return true;
}

// The context is read once, so a null one stays null for the object's life; the object never
// releases it.
class CSourceControlCompiler final : public ISourceControlCompiler {
 public:
  CSourceControlCompiler() : context_(SyGetIdeContext()) {}

  long ExportLibrary(const wchar_t* library, const wchar_t* folder, int32_t* error, long encoding) override {
    // The qualified name is needed: inside the class the plain name would find this method instead
    // of the free function.
    return Guard(error, [&] { SourceControlNS::ExportLibrary(context_, library, folder, encoding); });
  }
  // Gives 1 in every case, also without a context or after an exception, so the result does not
  // tell whether the work was done.
  long SyncFromSources(void* ideObject, long mode, const wchar_t* path, const wchar_t* target) override {
    try {
      if (context_) SourceControlNS::SyncFromSources(context_, ideObject, mode, path, target);
    } catch (...) {
    }
    return 1;
  }
  long ExportObject(const wchar_t* library, const wchar_t* objectName, const wchar_t* folder, uint32_t fileAttributes,
                    int32_t* error, unsigned char toTemporary, long encoding) override {
    return Guard(error, [&] {
      SourceControlNS::ExportObject(context_, library, objectName, folder, fileAttributes, toTemporary != 0, encoding);
    });
  }
  long ImportObject(const wchar_t* sourceFile, const wchar_t* library, int32_t* error, void* ideObject,
                    const wchar_t* target) override {
    return Guard(error, [&] { SourceControlNS::ImportObject(context_, sourceFile, library, ideObject, target); });
  }
  long GetObjectSource(const wchar_t* library, const wchar_t* objectName, wchar_t** text, int32_t* length,
                       int32_t* error) override {
    // Cleared before the work starts, so the caller finds null after any failure.
    if (text) *text = nullptr;
    return Guard(error, [&] {
      if (!context_ || !library || !objectName || !*objectName || !text) throw CompilerError{kErrorArgument};
      const std::wstring source = ObjectExportText(context_, library, objectName);
      // The caller receives this block, and nothing here frees it once it is handed over. With
      // 2-byte characters "ab" takes 6 bytes with its null, while the length reported below is 4.
      auto* block = static_cast<wchar_t*>(KcNew((source.size() + 1) * sizeof(wchar_t)));
      if (!block) throw CompilerError{kErrorPath};
      wmemcpy(block, source.c_str(), source.size() + 1);
      *text = block;
      if (length) *length = static_cast<int32_t>(source.size() * sizeof(wchar_t));
    });
  }
  long EnumWorkspaceLibraries(const wchar_t* workspace, LibraryProc callback) override {
    if (!workspace || !callback) return 0;
    std::vector<std::wstring> targets;
    if (!ReadWorkspaceTargets(workspace, targets)) return 0;
    // The result is ignored on purpose of the loop: a target that cannot be read is passed over
    // and the next ones are still reported.
    for (const std::wstring& target : targets) ReportTarget(target, callback);
    return 1;
  }
  long EnumTargetLibraries(const wchar_t* target, LibraryProc callback) override {
    if (!target || !callback) return 0;
    return ReportTarget(target, callback) ? 1 : 0;
  }
  long EnumLibraryObjects(const wchar_t* library, ObjectProc callback, void* data) override {
    if (!context_ || !library || !callback) return 0;
    std::vector<std::wstring> objects;
    try {
      // The whole list is built before the first callback, so a listing that raises CompilerError
      // reports no names at all.
      objects = ListLibraryObjects(context_, library, true);
    } catch (const CompilerError&) {
      return 0;
    }
    for (const std::wstring& name : objects) callback(name.c_str(), data);
    return 1;
  }
  long GetObjectInfo(const wchar_t* library, const wchar_t* entry, int32_t* time, int32_t* size,
                     int32_t* error) override {
    return Guard(error, [&] { ObjectInfo(context_, library, entry, time, size); });
  }
  // The object has to come from new, as the factory makes it, and must not be used afterwards.
  void Destroy() override { delete this; }

 private:
  // Runs the work; a raised code is stored in the error out value and gives 0.
  template <class Work>
  static long Guard(int32_t* error, Work work) {
    // On success the error value is left as it was, so it means something only after a 0.
    // Exceptions other than CompilerError, such as a failed allocation, are stored as
    // kErrorArgument.
    try {
      work();
      return 1;
    } catch (const CompilerError& raised) {
      if (error) *error = raised.code;
    } catch (...) {
      if (error) *error = kErrorArgument;
    }
    return 0;
  }

  SyIdeContext* context_;
};

}  // namespace

// Gives null when memory runs out, so the caller has to test the result.
ISourceControlCompiler* NewSourceControlCompiler() { return new (std::nothrow) CSourceControlCompiler(); }

}  // namespace SourceControlNS

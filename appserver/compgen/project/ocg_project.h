// The component generator's project definition: its tagged lines read by LoadProject and
// written by SaveProject, older definitions, the object-selection section, the run
// information stored beside the definition ("ProjectRunInfo\NAME"), and the profile
// lookup a SERVERPROFILE: line and a profile refresh share.
//
// The generator object (generator/) holds a ProjectData and implements ProjectSite for
// what the definition needs of it: the host, the property sheet, the object selection.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/ocg_lines.h"
#include "kxdevcore/kxgenerator.h"
#include "kxframework/kxg_ocg_records.h"

namespace kxocg {

// The component generator's tags, in the order they are written and tested.
extern const wchar_t* const kProjectTags[16];

// The generator-object fields that belong to the definition.
struct ProjectData {
  KXGOCGServerInfo* info = nullptr;  // the project info record (owned by the object)
  int32_t modified = 0;
  int32_t ignoreNextObjectChange = 1;
  int32_t consolidateNewLibraries = 1;
  int32_t includeUnreferencedObjects = 1;
  // The application's libraries (absolute, in list order) and one flag per library: 1
  // deployed as a library of its own, 0 merged into the consolidated library.
  std::vector<std::wstring> libraries;
  std::vector<int32_t> libraryFlags;
  std::wstring consolidatedLibrary;  // .kxd path, empty when none
  std::wstring resourceFile;         // .kxr path, empty when none
  std::wstring liveEditLibraryList;  // ";"-separated, absolute
  std::wstring targetPath;           // the target's full path; its folder is the base of relative paths
  std::wstring referenceFolder;      // the base folder when there is no target path
  // The run information: the client application, its arguments, its start folder.
  std::wstring runApplication;
  std::wstring runArguments;
  std::wstring runStartIn;
};

// What the definition asks of the generator object. The defaults do nothing.
class ProjectSite {
 public:
  virtual ~ProjectSite() = default;
  // The host is told that the project is modified.
  virtual void TellHostModified() {}
  // A warning box (string `textId`, caption `captionId`) over the sheet window or the
  // host's; through kxsystem so that a test host answers it.
  virtual void ShowWarning(UINT /*textId*/, UINT /*captionId*/) {}
  // True while the property sheet is open; RefillPages copies the project into its pages.
  virtual bool PagesOpen() { return false; }
  virtual HRESULT RefillPages() { return 0; }
  // The object selection just read: the generator compares the libraries with the
  // application's library list and hands the objects on (SetObjects). Its status.
  virtual HRESULT SelectionRead(const BuildSelection& /*selection*/) { return 0; }
  // The selection to write: the selected libraries (absolute) and objects.
  virtual BuildSelection SelectionToWrite() { return {}; }
};

// Reads the definition of the stream into the project (only values present change), then
// the run information; see the header of project lines for the syntax. 0, the last string
// creation's or the pages' refill status; KX_GEN_FAIL (project untouched) when the stream
// cannot be read or there is no project info record.
HRESULT LoadProject(ProjectData& project, ProjectSite& site, KXIGeneratorPersist* stream);
// The same over a text already read (form feeds as TABs or not); no run information.
HRESULT LoadProjectText(ProjectData& project, ProjectSite& site, std::wstring_view text);
// Writes the definition, then stores the run information: 0; the stream's failure;
// KX_GEN_FAIL for a null stream, a short write, or when the run information cannot be
// stored (no target path). `modified` becomes 0 only when the save succeeded.
HRESULT SaveProject(ProjectData& project, ProjectSite& site, KXIGeneratorPersist* stream);
// The definition's text as SaveProject writes it.
std::wstring ProjectText(const ProjectData& project);

// The object-selection section (KXIGeneratorUI slots 10 and 11): libraries relative to the
// target's folder, objects by name. 0, or KX_GEN_FAIL.
HRESULT SaveSelection(ProjectData& project, ProjectSite& site, KXIGeneratorPersist* stream);
// Reads the section, makes its libraries absolute and hands it to the site: its status.
HRESULT LoadSelection(ProjectData& project, ProjectSite& site, KXIGeneratorPersist* stream);

// The profile of `info.profileName` through kxsrvsupport's profile manager: its
// "UserName", "Password", "HostName" and "Port" replace the login, password, host and port
// (each only when the profile has it). True when found; false for an empty name (no
// lookup) or a profile that does not exist.
bool ApplyServerProfile(KXGOCGServerInfo& info);
// The connection defaults (Connection\Ocelin below the registry root, else the built-in
// ones) into host, port, login and password.
void ApplyConnectionDefaults(KXGOCGServerInfo& info);

// The run information of the project `projectName` (the stream's name): read from the
// settings store's user key "ProjectRunInfo\NAME" below the registry root, Application
// and StartIn made absolute against the target's folder; with the key or a value missing
// the start folder becomes the target's folder. True when all three were read.
bool ReadRunInfo(ProjectData& project, const wchar_t* projectName);
// Written there (paths relative to the target's folder): true when all three were; false
// without a target path.
bool WriteRunInfo(const ProjectData& project, const wchar_t* projectName);

// The base folder of relative paths: the target's folder, else the reference folder.
std::wstring BaseFolder(const ProjectData& project);
// The path absolute against / relative to the base folder (an empty path stays empty).
std::wstring AbsolutePath(const ProjectData& project, const std::wstring& path);
std::wstring RelativePath(const ProjectData& project, const std::wstring& path);
// The index of the library in `project.libraries` a stored LIBS: path names: with a target
// folder the absolute form compared exactly; without, the first library whose path ends
// with the stored text in whole trailing parts, ignoring case. -1 when none.
int MatchLibrary(const ProjectData& project, const std::wstring& stored);

}  // namespace kxocg

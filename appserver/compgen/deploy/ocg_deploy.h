// The component generator's deployment: Build (the project checked, the application
// rebuilt, the component classes parsed, their IDL generated and defined in the server's
// repository, the package and its components defined, the deployable libraries built and
// uploaded, the server's refresh waited for), SetObjects, CollectComponents and the
// project status text; and the steps of it that the web report container's deployment
// runs too (the rebuild, the consolidated library's path, the run-time libraries, the
// upload of a library file, property lists, the busy wait).
//
// The operations work on the generator's state (base/ocg_generator_state.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/ocg_generator_base.h"
#include "base/ocg_generator_state.h"
#include "kxframework/kxg_ocg_records.h"
#include "kxframework/kxg_string_list.h"

struct KXIClassDef;
struct KXIClassDefList;
struct KXIStringList;
struct RtSession;
class KXOCGClassParser;
class OcelinManagementClient;
class OcelinRepositoryClient;

namespace kxocg {

// ---- The generator's operations.

// Build (primary slot 8): the whole deployment; 0 or KX_GEN_FAIL.
HRESULT Build(KXOCGGeneratorState& generator);
// SetObjects (primary slot 7): the component records become one per class, in the order
// given; a record whose object name was there keeps its settings, a new one takes the
// defaults with its object's name as component name. The project is marked modified when
// the list changed (unless ignoreNextObjectChange, which the first call clears). When the object that implements the
// existing interface is no longer among them, warning 1164 is shown; when it is, its component is marked as
// implementing it. 0, or KX_GEN_FAIL when memory runs out (the records are then unchanged).
HRESULT SetObjects(KXOCGGeneratorState& generator, KXIClassDef** definitions, uint32_t count);
// CollectComponents (primary slot 27): the working lists recreated, every component's
// class looked up in the host's application and parsed; 0 or KX_GEN_FAIL (after box 1212
// or 1158 naming the class).
HRESULT CollectComponents(KXOCGGeneratorState& generator);
// The "Project Status" text (GetProjectStatus): a new string object in *text.
HRESULT GetProjectStatus(KXOCGGeneratorState& generator, KXIString** text);
// The status text alone (for tests and the status view).
std::wstring ProjectStatusText(const KXOCGGeneratorState& generator);

// ---- Steps the web report container's deployment shares.

// The application's run-time session from the host (slot 8's application record), or null.
RtSession* ApplicationSession(KXIGeneratorHost* host);
// cm_rebuild_application over the session (1 full, 0 incremental), the compiler's error
// list freed afterwards: the rebuild's status (2: the rebuild failed), -1 without a session
// or a compiler.
int RebuildApplication(RtSession* session, bool full);
// Where the consolidated library is written: an absolute path ("X:..." or "\\\\...") that
// holds a "\" and whose folder takes a temporary file (prefix "OCL") as it is; a bare file
// name in the temporary folder; anything else (a relative path with a folder, an absolute
// one without a folder or in a folder that cannot be written) is refused: false. The last
// character of the path becomes "d".
bool ConsolidatedOutputPath(const std::wstring& name, std::wstring* path);
// A library's file name as it is deployed: its path's last part with the last character
// made "d".
std::wstring DeployedFileName(const std::wstring& path);
// RtBuildRuntimeLibrary of the libraries with their modes into the consolidated path (empty
// for none): the libraries written in *written (the consolidated one first), a message it
// gave in *message. The run-time's answer (1 when every library was written).
int BuildRuntimeLibraries(RtSession* session, const std::wstring& consolidatedPath,
                          const std::vector<std::wstring>& libraries, const std::vector<int>& modes,
                          const std::vector<std::wstring>& classes, const std::wstring& resourceFile,
                          std::vector<std::wstring>* written, std::wstring* message);
// Deletes the source entries (".sr?" but ".srj") of a built library, so that only its
// compiled objects are deployed: the number deleted, -1 when the library does not open.
int StripSourceEntries(RtSession* session, const std::wstring& path);
// "Component/PACKAGE/COMPONENT/C<cookie>/FILE".
std::wstring RepositoryLocation(const std::wstring& package, const std::wstring& component, int32_t cookie,
                                const std::wstring& fileName);
// The upload of one local file to a repository location.
enum class UploadOutcome {
  Uploaded,
  Empty,            // an empty file: nothing sent
  OpenFailed,       // the file cannot be opened
  PutFailed,        // the bytes were sent in one call and refused
  PutByPathFailed,  // the bytes could not be held; the file sent in pieces was refused
};
UploadOutcome UploadLibraryFile(OcelinRepositoryClient& client, const std::wstring& location,
                                const std::wstring& localPath);
// Sets a property of a name, value, name, value list: the value after the first item equal
// to the name ignoring case (an even position), name and value appended when absent.
void SetProperty(KXGStringList& list, const wchar_t* name, const wchar_t* value);
// The value of a property of such a list, or null.
const wchar_t* FindProperty(const KXGStringList& list, const wchar_t* name);
// While the connected management client reports the server busy: pending window messages
// dispatched, the wait cursor set again, 100 ms slept. After `maxSteps` steps the wait ends
// and false is answered (the server never reported ready); true when it did.
bool WaitWhileServerBusy(OcelinManagementClient& management, int maxSteps = 600);

}  // namespace kxocg

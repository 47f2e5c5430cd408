// The web report container generator's build: the deployment of the report-serving
// component nv_remote_gridvale to the application server (connection and server-kind
// checks, validation, the incremental rebuild, the component's version, the package, the
// component with its properties and database settings, the package added to the server,
// the run-time libraries made with RtBuildRuntimeLibrary and uploaded under the component's
// versioned folder), and the pieces of it the tests look at.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "definition/wg_state.h"
#include "kxframework/kxg_string_list.h"

struct RtSession;

namespace kxwg {

// Build (slot 8): 0 or a failure (KXG_FAIL as a rule).
HRESULT Build(KXGVGGeneratorState& generator);

// The component properties the deployment sets, in order, into a name, value list that may
// already hold the component's current properties (kept when not set here). `reports` is
// the report object list; `database` the database profile's pairs.
void SetComponentProperties(const KXGVGGeneratorState& generator, KXGStringList& list, const std::wstring& reports,
                            const std::vector<std::pair<std::wstring, std::wstring>>& database);
// The run-time library list property ("gvwebrt80.kxd;" and the live-edit path, or
// "gvwebrt120.kxd;" and the deployed libraries).
std::wstring RuntimeLibraryList(const KXGVGGeneratorState& generator);
// The report objects (".gvo" entries, without their extension, each followed by ";") of the
// libraries, in order; libraries that cannot be opened are skipped.
std::wstring ReportObjectList(RtSession* session, const std::vector<std::wstring>& libraries);
// The modes RtBuildRuntimeLibrary gets for the libraries: 0 own, else 4 (unreferenced
// objects included) or 2.
std::vector<int> LibraryModes(const KXGVGGeneratorState& generator);

}  // namespace kxwg

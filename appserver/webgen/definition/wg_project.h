// The web report container generator's project definition (its tagged lines, read and
// written with the application-server generators' line syntax), its run settings kept in
// the IDE's store, the object selection's section and the project status text.
#pragma once

#include <windows.h>

#include <string>

#include "base/ocg_lines.h"
#include "definition/wg_state.h"
#include "kxdevcore/kxgenerator.h"

namespace kxwg {

// The definition's lines of the generator's state, in writing order, with their CR LF.
std::wstring ProjectText(const KXGVGGeneratorState& generator);
// The lines of a definition text into the state (the settings record must exist): the
// profile named in "SERVERPROFILE:" is read; when it does not exist its name is emptied and
// *profileMissing set. 0, or KXG_FAIL without a settings record.
HRESULT ApplyProjectText(KXGVGGeneratorState& generator, std::wstring_view text, bool* profileMissing);

// LoadProject (slot 4): the whole section read and applied, the run settings read, the
// pages refilled when they exist, and the missing-profile warning shown. 0 or KXG_FAIL.
HRESULT LoadProject(KXGVGGeneratorState& generator, KXIGeneratorPersist* stream);
// SaveProject (slot 5): each line in one write, then the run settings. A write that fails
// or is short fails the save (KXG_FAIL) and leaves the project modified; run settings that
// cannot be stored (no target) fail it too, the lines written. On success the modified flag
// is cleared.
HRESULT SaveProject(KXGVGGeneratorState& generator, KXIGeneratorPersist* stream);

// The run settings of the project ("ProjectRunInfo\NAME", NAME the stream's project
// name): true when read / written; false without a target or a project name.
bool ReadRunSettings(KXGVGGeneratorState& generator, KXIGeneratorPersist* stream);
bool WriteRunSettings(KXGVGGeneratorState& generator, KXIGeneratorPersist* stream);

// The project status text (GetProjectStatus).
std::wstring ProjectStatusText(const KXGVGGeneratorState& generator);

// SetObjects (slot 7): the classes' names become the service classes; the project becomes
// modified when they changed, except on the first selection. 0, or KXG_FAIL when memory
// runs out.
HRESULT SetObjects(KXGVGGeneratorState& generator, KXIClassDef** definitions, uint32_t count);

// The libraries of a build selection missing from the session's library list (each made
// absolute against the target's folder; compared ignoring case, then against the current
// folder), as the text of box 1169 ("\t" LIBRARY "\r\n" each); "" when all are there.
std::wstring MissingSelectionLibraries(const KXGVGGeneratorState& generator,
                                       const std::vector<std::wstring>& libraries);

}  // namespace kxwg

// The proxy generator's project definition: the tagged lines SaveProject writes and
// LoadProject reads (SERVERINFO:, COMPONENT:, PACKAGE:, COMMENT:, DEPLOYMENT:,
// SERVERPROFILE:, in the line syntax of base/ocg_lines.h), the object-selection section it
// keeps empty, and the re-check of its profile.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "definition/pg_state.h"
#include "kxdevcore/kxgenerator.h"

namespace kxpg {

// The tags, in the order they are written and tested.
extern const wchar_t* const kProjectTags[6];

// The definition's text as SaveProject writes it (a leading CR LF, then one line per tag);
// library paths relative to `targetFolder`.
std::wstring ProjectText(const KXOPGGeneratorState& generator, const std::wstring& targetFolder);
// Writes the definition: 0 (the profile-missing flag cleared); KX_GEN_FAIL for a null
// stream or a short write; the stream's failure.
HRESULT SaveProjectLines(KXOPGGeneratorState& generator, KXIGeneratorPersist* stream);
// Applies a definition's text (form feeds read as TABs) to the settings and the selection;
// missing or malformed fields keep their values. Library paths made absolute against
// `targetFolder`. The last assignment's status.
HRESULT ApplyProjectText(KXOPGGeneratorState& generator, std::wstring_view text, const std::wstring& targetFolder);
// Reads the definition of the stream (the variant recomputed first), refills open pages and
// reports a missing profile (notifier, warning box unless the IDE's mode has 0x2000):
// KX_GEN_FAIL for a null stream or one that cannot be read.
HRESULT LoadProjectLines(KXOPGGeneratorState& generator, KXIGeneratorPersist* stream);

// KXIGenerator4 slot 3: the profile looked up again; a vanished profile is cleared and
// warned about, changed values go to the open Server Host page (through RefillPages), and
// every page gets the reload message (1116). 0.
HRESULT RecheckProfile(KXOPGGeneratorState& generator);

}  // namespace kxpg

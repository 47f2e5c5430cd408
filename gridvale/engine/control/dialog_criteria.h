// The retrieval criteria dialog ("Specify Retrieval Criteria").
#pragma once

#include <wchar.h>

struct GVInstance;

// Shows the dialog for `select` (the statement to extend): on OK the statement with
// the typed criteria added, or with `returnData` a copy of the kept criteria rows (an
// empty text when none), as a new text of the instance's pool; null when cancelled,
// when dialogs are suppressed, or when the report's SELECT takes no criteria (after
// a warning). With `returnData` and `data`, `data` first becomes the kept criteria rows.
wchar_t* gvCriteriaDialog(GVInstance* instance, const wchar_t* select, int returnData, const wchar_t* data);

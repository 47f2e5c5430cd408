// What the run time's quiet dialogs share: the host's answerer.
#pragma once

// Tells a dialog to the answerer set by KcSetDialogAnswerer: false when none is set, or
// when it answers -1 (it has no answer: `ok` is then -1 and the caller shows its window);
// otherwise `ok` is its answer (0 cancels) and `answer` is terminated within `size`.
bool KcAskAnswerer(const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size, int* ok);

// What the run time's quiet dialogs share: the host's answerer.
#pragma once

// Tells a dialog to the answerer set by KcSetDialogAnswerer: false when none is set;
// otherwise `ok` is its answer (0 cancels) and `answer` is terminated within `size`.
bool KcAskAnswerer(const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size, int* ok);

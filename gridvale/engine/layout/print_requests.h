// What the layout's print job asks of the control above it: the print dialog, and the
// modeless cancel dialog of a running job. The control's instance set-up
// (control/instance.cpp) installs the table; until then, and for a member left null, no
// dialog is shown (no printer context is chosen, the job runs without a cancel dialog).
// Each is asked once per print job.
#pragma once

#include <windows.h>

class GVGridvale;

struct GVPrintRequests {
  // The print dialog of the report (control/dialog_common.h's gvRunPrintDialog): the
  // printer context chosen, which the caller deletes, or null.
  HDC (*printDialog)(GVGridvale* report);
  // The job's cancel dialog owned by the control window, with its caption
  // (control/dialog_common.h's gvCreatePrintCancelDialog), or null.
  HWND (*cancelDialog)(HWND owner, const wchar_t* caption);
};

// Installs the table the print job asks (null: nobody is asked). The table must outlive
// every instance.
void gvSetPrintRequests(const GVPrintRequests* requests);

// The members through the installed table, null where it has none.
HDC gvRequestPrintDialog(GVGridvale* report);
HWND gvRequestPrintCancelDialog(HWND owner, const wchar_t* caption);

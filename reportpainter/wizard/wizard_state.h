// The new-report wizard's state between the script's calls (one set for the process), the
// calling frame its script-callable functions share (results in sub-pools of the IDE pool),
// the wizard's message box and its sign-on.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_pool.h"
#include "kxruntime/rt_call.h"
#include "kxsystem.h"

// The hosts of the data-source families keep their objects here; each family that makes a
// host also sets the operations that end it and read its description, so the functions that
// consume a data source reach them without knowing the host's class.
struct PgvWizardState {
  // The SELECT host (the graphical SQL painter in a frame of its own) and its frame window.
  void* selectHost;
  HWND sqlFrame;
  // Forgets the SELECT host; with `closeFrame` the SQL painter's frame is closed first.
  void (*forgetSelectHost)(bool closeFrame);
  // The SELECT host's result-set description, or null.
  void* (*selectDescription)();
  // The stored-procedure host, its end, and its retrieval arguments block (or null).
  void* procedureHost;
  void (*destroyProcedureHost)();
  void* (*procedureArguments)();
  // The current query description (a parsed "KXSELECT" description), or null, and the
  // parser of such a text that the query family sets (the description in the IDE pool, or
  // null).
  void* queryDescription;
  void* (*parseQueryDescription)(const wchar_t* text);
  // The wizard's own connection (the database-components host), or null.
  void* connection;
  // The text buffer of the option, label and colour-option functions.
  wchar_t text[256];
};

PgvWizardState& pgvWizardState();

// Forgets the SELECT host (closing its frame when asked) and destroys the stored-procedure
// host, through the operations their families set.
void pgvWizardForgetSelectHost(bool closeFrame);
void pgvWizardDestroyProcedureHost();
// The SELECT host's description, the stored-procedure host's arguments block (null
// without the host).
void* pgvWizardSelectDescription();
void* pgvWizardProcedureArguments();
// The current connection: the wizard's own in the database-components host, else the IDE
// context's (a KcDbTransaction), or null.
void* pgvWizardConnection(SyIdeContext* ide);

// String `id` of gvdesign's table (at most 200 characters) formatted with the arguments into
// at most 1000 characters, in a box owned by the active window captioned "Gridvale Wizard".
void pgvWizardMessage(UINT iconFlags, UINT id, ...);
// A box with a ready text owned by the active window.
void pgvWizardTextBox(const wchar_t* caption, const wchar_t* text, UINT style);

// The sign-on of the wizard: the database-components host's profile (pgvWizardProfileSignon),
// else the painter's sign-on titled "Gridvale Wizard". The connection, or null.
void* pgvWizardSignon(HWND owner);
// Signs on through the connection profile that the host's property bag names ("profile",
// "database"): the connection (the wizard's and the IDE context's), or null.
void* pgvWizardProfileSignon(SyIdeContext* ide, HWND owner);

// The calling frame: a copy of a text in a new sub-pool of the IDE pool (null for null).
wchar_t* pgvWizardPoolCopy(const wchar_t* text);
// The results of the script-callable functions (info words of rt_call.h).
void pgvWizardReturnString(RtCallContext* call, const wchar_t* text, uint16_t nullFlag = 0);
void pgvWizardReturnLong(RtCallContext* call, int32_t value);
void pgvWizardReturnInt(RtCallContext* call, int16_t value);
void pgvWizardReturnBoolean(RtCallContext* call, bool value);

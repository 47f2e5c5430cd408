// The Choose Database Profiles dialog (8201, PDP_ProfileProc), and what it shares with the
// New Data Pipeline dialog: the owner-drawn profile lists and the check-and-connect of the
// chosen source and destination profiles.
#pragma once

#include <windows.h>

#include "kxdbprofiles.h"
#include "kxpipepainter/kxpipepainter.h"

// Dialog 8201 and its controls.
#define PDP_PROFILE_DIALOG 8201
#define PDP_PROFILE_SOURCE_LIST 201
#define PDP_PROFILE_DEST_LIST 202
#define PDP_PROFILE_HELP 203
#define PDP_PROFILE_HELP_TOPIC 155
// The bitmap drawn before a shared profile's name (magenta transparent).
#define PDP_SHARED_BITMAP 8050
#define PDP_SHARED_SUFFIX L" (Shared)"

// The request of the dialog: 16 bytes (KcNew, zero-filled).
#pragma pack(push, 1)
typedef struct ProfileChoiceRequest {
  PipelinePainter* painter;
  IKcEnumUnknown* profiles;  // obtained when the dialog starts; released by the caller
  int32_t cancelled;         // 1 before the dialog, 0 when OK succeeded
  int32_t sharedProfiles;    // 1 when a profile name holds " (Shared)"
} ProfileChoiceRequest;
#pragma pack(pop)
static_assert(sizeof(void*) != 4 || sizeof(ProfileChoiceRequest) == 16, "the profile request is 16 bytes");

KXPPAPI INT_PTR __stdcall PDP_ProfileProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

namespace kxpp {

// Runs the dialog over the painter window: true when both profiles were chosen and
// connected, false when cancelled or failed.
bool ChooseProfiles(PipelinePainter* painter);

// The IDE's profile enumerator into *profiles (an earlier one released): true when there
// is one.
bool TakeProfileEnumerator(SyIdeContext* ide, IKcEnumUnknown** profiles);
// Fills the list from the enumerator's start (display names, each read through the name
// interface's slot 5), sets *shared when a name holds " (Shared)", and selects
// `remembered` by prefix (item 0 when it is empty or not found).
void FillProfileList(HWND list, IKcEnumUnknown* profiles, int32_t* shared, const wchar_t* remembered);
// WM_MEASUREITEM of a profile list: the size of 25 letters "B" in the dialog's font.
void MeasureProfileItem(HWND dialog, MEASUREITEMSTRUCT* item);
// WM_DRAWITEM of a profile list; `shared` indents every item by 20 pixels.
void DrawProfileItem(DRAWITEMSTRUCT* item, bool shared);

// Which check of the connection half failed (the message shown is the caller's).
enum class ConnectStep { kDone, kNoSource, kNoDestination, kSource, kProcedures, kDestination };
// Checks the two lists and connects their profiles (reusing the painter's connections of
// the same names, any case): `procedures` also asks the source for stored procedures. The
// source and destination out codes of the profile functions in *sourceCode, *destCode.
ConnectStep ConnectChosenProfiles(PipelinePainter* painter, HWND dialog, int sourceList, int destList, bool procedures,
                                  int32_t* sourceCode, int32_t* destCode);

}  // namespace kxpp

// What the two proxy generators (the application server's and the EJB one) share of their
// generator object and General page: the object-selection and page-section answers of a
// generator that keeps no selection, the IDE notification after an edit, and the General
// page's deployment-library controls (check box 939 enabling 940 and 947, button 942
// browsing for the library of edit 941) with the check of the library's name.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxgenshare/kxgenshare.h"

// The first slots of the stream over a generator's part of a project entry (the project
// painter's stream interface): what the page-section operations below use of it.
struct KXGSEntryStream : KXIUnknown {
  virtual HRESULT __stdcall Read(void* buffer, uint32_t bytes, uint32_t* read) = 0;          // 3
  virtual HRESULT __stdcall Write(const void* data, uint32_t bytes, uint32_t* written) = 0;  // 4
};

// SetObjects of a generator that keeps no selection: 0 when the list is not null, else
// KX_GEN_FAIL; nothing is kept.
KXGSAPI HRESULT GENTOR_KeepNoObjects(KXIClassDef** definitions, uint32_t count);
// The IDE's notification hub (the IDE context's service ISyNotify) told 0x70000057 with no
// data; nothing when there is no hub. 0.
KXGSAPI HRESULT GENTOR_NotifyIdeHub(void);
// The empty page section "GENBC00000000\r\n" as one Write of its 30 bytes: 0, or
// KX_GEN_FAIL when the write answers anything but 0 (or for a null stream).
KXGSAPI HRESULT GENTOR_WriteEmptyUISection(KXGSEntryStream* stream);
// Reads past a page section's header: 5 characters "GENUI" or "GENBC" (else KX_GEN_FAIL),
// the 8-digit count, then the line end (2 characters after "GENBC", 1 after "GENUI"). A read
// answering KX_GEN_FAIL or giving fewer bytes of the header answers KX_GEN_FAIL; the
// entries after the header are not read. 0.
KXGSAPI HRESULT GENTOR_SkipUISection(KXGSEntryStream* stream);

// The General page's commands: a click on 939 enables 940 and 947 while 939 is checked and
// disables them otherwise; a click on 942 shows the save dialog for the library (strings
// 4017 title, 4019 default extension, 4020 filter with "," between its parts, of `module`)
// starting from edit 941's text, and puts the chosen path into 941. 1 for these two, 0 for
// every other command (the page's base then handles it).
KXGSAPI int GENTOR_DeployPageCommand(HWND page, HMODULE module, UINT code, UINT id);
// 1 when edit 941 is not empty and its part from its last "." is ".kxl" exactly; else a
// message box (kxsystem's, owned by the active window, caption string 3 of `module`) with
// string 1045 (empty) or 1047 (no "." or another extension) of `module`, and 0.
KXGSAPI int GENTOR_CheckDeploymentLibrary(HWND page, HMODULE module);

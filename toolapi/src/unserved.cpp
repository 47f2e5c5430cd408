// The operations this module does not serve: each checks its session and answers
// KXTILVAR_E_NOT_AVAILABLE with a message that names it.
#include "tilvar_internal.h"

#define KX_UNSERVED(name, ...)                                                     \
  KXTILVAR_API int32_t KXTILVAR_CALL name(KXTILVAR_Session session, __VA_ARGS__) { \
    return TilvarNotAvailable(session, L## #name);                                 \
  }

KX_UNSERVED(KXTILVAR_ConvertUnicode, KXTILVAR_TEXT, KXTILVAR_TEXT, const KXTILVAR_TEXT*, int32_t,
            KXTILVAR_CompileCallback)
KX_UNSERVED(KXTILVAR_BuildProject, KXTILVAR_TEXT, KXTILVAR_TEXT, void*, void*)
KX_UNSERVED(KXTILVAR_BuildProjectEx, KXTILVAR_TEXT, KXTILVAR_TEXT, KXTILVAR_TEXT, int32_t, void*, void*)
KX_UNSERVED(KXTILVAR_SccGetConnectProperties, KXTILVAR_TEXT, void*)
KX_UNSERVED(KXTILVAR_SccConnect, void*)
KX_UNSERVED(KXTILVAR_SccSetTarget, KXTILVAR_TEXT, int32_t, void*, void*)
KX_UNSERVED(KXTILVAR_SccExcludeLibraryList, const KXTILVAR_TEXT*, int32_t)
KX_UNSERVED(KXTILVAR_SccRefreshTarget, int32_t)
KX_UNSERVED(KXTILVAR_SccGetLatestVer, int32_t, const KXTILVAR_TEXT*)
KX_UNSERVED(KXTILVAR_ConvertUnicodeSource, const KXTILVAR_TEXT*, int32_t, int32_t)
KX_UNSERVED(KXTILVAR_ListAnsiEntries, KXTILVAR_TEXT, KXTILVAR_TEXT)
KX_UNSERVED(KXTILVAR_SccSetPassword, KXTILVAR_TEXT)
KX_UNSERVED(KXTILVAR_SccConnectOffline, void*)
KX_UNSERVED(KXTILVAR_SccResetRevisionNumber, KXTILVAR_TEXT, KXTILVAR_TEXT, int32_t, KXTILVAR_TEXT)
KX_UNSERVED(KXTILVAR_DeployWinFormProject, KXTILVAR_TEXT, KXTILVAR_TEXT, KXTILVAR_TEXT, void*, void*)
KX_UNSERVED(KXTILVAR_BuildProjectWithOverrides, KXTILVAR_TEXT, KXTILVAR_TEXT, void*, KXTILVAR_TEXT, int32_t,
            KXTILVAR_TEXT, KXTILVAR_TEXT, void*)

// SccClose takes only the session.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccClose(KXTILVAR_Session session) {
  return TilvarNotAvailable(session, L"KXTILVAR_SccClose");
}

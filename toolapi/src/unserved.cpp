// The operations this module does not serve: each checks its session and answers
// KXTILVAR_E_NOT_AVAILABLE with a message that names it.
#include "tilvar_internal.h"

#define KX_UNSERVED(name, ...)                                                     \
  KXTILVAR_API int32_t KXTILVAR_CALL name(KXTILVAR_Session session, __VA_ARGS__) { \
    return TilvarNotAvailable(session, L## #name);                                 \
  }

KX_UNSERVED(KXTILVAR_SccResetRevisionNumber, KXTILVAR_TEXT, KXTILVAR_TEXT, int32_t, KXTILVAR_TEXT)

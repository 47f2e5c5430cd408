// The web-forms switch of the shared run-time: whether web-form projects and web-form targets
// are offered. It is the value "WebForms" of section "kx" of the settings file (1 when the
// value is absent); 0 hides them.
#pragma once

#include "kxcommon/kc_base.h"

KCAPI int KcWebFormsEnabled(void);

// kxcomruntime: the error codes the component servers' class sources name (kxgreslt.h).
#ifndef KXCOMERR_H
#define KXCOMERR_H

#ifndef KXGRESLT_H
#include "kxgreslt.h"
#endif

#endif  // KXCOMERR_H

// The module the compiler's code is in (the DLL, or a test program linking the core)
// and its resources: the grammar tables and the message strings.
#pragma once

#include <stdint.h>

// The module handle of the code of this library.
void* cm_module_handle(void);
// The bytes of grammar table resource `id` (type 256) of that module, null when absent;
// `size` receives their count. The bytes stay valid while the module is loaded.
const void* cm_load_grammar(int id, uint32_t* size);
// Releases what cm_load_grammar gave (resources need no release; kept for symmetry).
void cm_release_grammar(const void* grammar);

// The compiler's table of the run time (kxruntime/rt_compiler.h), through which the run time
// compiles a library object from its source and builds natively with a session's context.
#pragma once

// Installs the table in the run time; the module holding the compiler takes it back when it
// ends.
void cm_install_runtime_table();

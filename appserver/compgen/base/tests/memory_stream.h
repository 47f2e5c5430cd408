// A project section in memory for the generators' tests (the one every generator's tests
// share), naming its project "ocgtest".
#pragma once

#include "../../../../devcore/tests/generator_host_doubles.h"

namespace ocgtest {

struct MemoryStream : gentest::MemoryStream {
  MemoryStream() { projectName = L"ocgtest"; }
};

}  // namespace ocgtest

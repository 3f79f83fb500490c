// The engine tests' names for the shared scratch-folder helpers.
#pragma once

#include "test_files.h"

namespace vellmora::test {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

}  // namespace vellmora::test

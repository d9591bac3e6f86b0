// The earlier match finder, kept as the reference of the differential test.
#pragma once

#include "archive/compress.h"

namespace velkor::test::reference {

// The archiver's internals under test.
using namespace velkor::detail;

// As compressor::compress_member, without progress. One thread only.
compression compress_member(member_input& input, byte_sink& out);

}  // namespace velkor::test::reference

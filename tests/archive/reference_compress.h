// The earlier match finder, kept as the reference of the differential test.
#pragma once

namespace velkor::test::reference {

// As velkor::compress_member: compresses arc.file into arc.new_archive.
void compress_member();

}  // namespace velkor::test::reference

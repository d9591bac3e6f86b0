// The commit the program was built from ("1a2b3c4d5e6f", with "-modified"
// when the checkout had changes), or "" when it was built from no checkout
// (an unpacked source archive). Written at every build.
#pragma once

namespace velkor::tools {

extern const char build_commit[];

}  // namespace velkor::tools

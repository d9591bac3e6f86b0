// What the archiver tells of its progress: one step for each 4096 bytes of a
// member read for compression or written out by extraction (the dots a
// console shows). The command line and the folder copy give their own.
#pragma once

namespace velkor {

class arc_progress {
public:
    virtual ~arc_progress() = default;
    virtual void step() = 0;
};

// Each step as a '.' on standard error: the archiver's progress on a
// console. Usable from any thread.
arc_progress& console_dots();

}  // namespace velkor

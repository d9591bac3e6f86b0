// Ctrl-C (SIGINT) and SIGTERM held off while a command changes a table as a
// whole: a sort in place stopped half-way would leave some records twice and
// others gone, an append or a copy stopped half-way would leave part of what
// was asked. A signal that comes meanwhile takes effect when the work is
// done, as it would have without the hold.
#pragma once

namespace velkor::dbf_tool {

class interrupts_held {
public:
    interrupts_held();
    ~interrupts_held();
    interrupts_held(const interrupts_held&) = delete;
    interrupts_held& operator=(const interrupts_held&) = delete;

private:
    using handler = void (*)(int);
    handler previous_interrupt_;
    handler previous_terminate_;
};

}  // namespace velkor::dbf_tool

/*
 * Supplies one shared progress object, built on first use, that prints a dot per step.
 */
#include "archive/arc_progress.h"

#include <cstdio>

namespace velkor {

namespace {

class dots_on_stderr final : public arc_progress {
public:
    void step() override { std::fputc('.', stderr); }
};

}  // namespace

arc_progress& console_dots() {
    static dots_on_stderr dots;
    return dots;
}

}  // namespace velkor

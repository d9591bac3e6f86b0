/*
 * Passes table lookups and log lines on through two function pointers shared by the whole program.
 * Neither is ever null, so the calls need no check.
 */
#include "dbase/dbf_hooks.h"

namespace velkor {
namespace {

const table_def* no_definition(int) { return nullptr; }
void discard(const char*) {}

table_definition_hook definition_hook = no_definition;
log_message_hook message_hook = discard;

}  // namespace

const table_def* table_definition(int number) { return definition_hook(number); }

void log_message(const char* text) { message_hook(text); }

table_definition_hook set_table_definition_hook(table_definition_hook hook) {
    // Before the first set this is no_definition itself, so handing the result back later restores
    // the default.
    const table_definition_hook previous = definition_hook;
    definition_hook = hook ? hook : no_definition;
    return previous;
}

log_message_hook set_log_message_hook(log_message_hook hook) {
    const log_message_hook previous = message_hook;
    message_hook = hook ? hook : discard;
    return previous;
}

}  // namespace velkor

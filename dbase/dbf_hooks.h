// What the application tells the table engine: the tables it describes in
// advance (table definitions, with their field definitions), and where the
// engine's one line of news goes. Both hooks are the program's to supply;
// until it does, there is no definition for any number and the line is
// discarded.
#pragma once
#include <cstdint>

namespace velkor {

// One field as the application describes it, and as field_info reports it.
struct field_def {
    char name[11];          // at most 10 characters
    char type;              // 'C', 'N', 'D', 'L', 'M'; NUL ends a definition's list
    std::uint16_t width;
    std::uint8_t decimals;  // for 'N' fields
    const char* heading;    // column heading of the HTML export
};

// One table the application describes in advance.
struct table_def {
    const char* database;      // its first 10 characters name the table's folder (named_value)
    const char* file_name;     // the table file inside that folder
    const char* alias;         // at most 15 characters
    const field_def* fields;   // ended by an entry whose type is NUL
    const int* key_fields;     // field numbers ended by -1 (the search key)
};

// The hooks as the engine calls them.
const table_def* table_definition(int number);  // null: no such definition
void log_message(const char* text);

// The program's own forms. Each setter returns the form it replaces; null
// puts the default back.
using table_definition_hook = const table_def* (*)(int number);
using log_message_hook = void (*)(const char* text);
table_definition_hook set_table_definition_hook(table_definition_hook hook);
log_message_hook set_log_message_hook(log_message_hook hook);

}  // namespace velkor

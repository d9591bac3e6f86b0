// What velkor-dbf takes from its command line into a table: texts in
// Windows-1250, field definitions for create, NAME=VALUE assignments, and
// the check that a value fits its field as given (the engine would cut a
// long text, read "12,5" as 12 and store a date that does not exist as
// blank; the tool refuses such a value instead).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "dbase/dbf.h"

namespace velkor::dbf_tool {

// NAME:TYPE[:WIDTH[:DECIMALS]] as a field of a new table, as the engine's
// field check takes it (dbf::check_fields). False and a message
// otherwise.
bool parse_field(const std::string& spec, field_def& field, std::string& error);
// The fields of a new table, as the engine's field check takes them.
bool parse_fields(const std::vector<std::string>& specs, std::vector<field_def>& fields, std::string& error);

struct assignment {
    std::string name;   // Windows-1250
    std::string value;  // Windows-1250
    int field = -1;     // in the table, once resolved
};

// NAME=VALUE; the value may be empty and may hold '='.
bool parse_assignment(const std::string& text, assignment& out, std::string& error);

// The field of that name (Windows-1250) in any letter case, the accented
// letters' too; -1 when there is none.
int find_field(dbf& table, const std::string& name);

// Finds each name among the table's fields (any letter case) and checks
// each value against its field; a field of a type the engine does not
// write takes none.
bool resolve(dbf& table, std::vector<assignment>& assignments, std::string& error);

}  // namespace velkor::dbf_tool

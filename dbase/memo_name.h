// The name of a table's memo file: the table's path with its last character
// replaced by T. Windows finds a file in any letter case; where the file
// system tells letter cases apart, the memo file is looked for in any case
// as well, and a new one takes the letter case of the character replaced
// (x.dbf -> x.dbt, X.DBF -> X.DBT), as other programs name it.
#pragma once
#include <string>

namespace velkor::detail {

// The memo path for a table path ("" for "").
std::string memo_path_of(const std::string& table_path);

// An existing file whose name equals the last name of `path` in any ASCII
// letter case (ANSI rules), in the same folder: the path itself when it exists as it
// stands, else the first such file, else `path` unchanged.
std::string existing_in_any_case(const std::string& path);

}  // namespace velkor::detail

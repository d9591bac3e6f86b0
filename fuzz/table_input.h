// The input of the table fuzz targets: the table's length (4 bytes,
// little-endian, taken modulo what follows), the table's bytes, then the
// memo file's bytes. Both are written into a folder as t.dbf and t.dbt.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

inline void write_bytes_to(const std::string& path, const std::uint8_t* data, std::size_t size) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// Writes the two files and returns the table's length; -1 for an input
// too short to say it.
inline long write_table_input(const std::string& folder, const std::uint8_t* data, std::size_t size) {
    if (size < 4) return -1;
    const std::size_t rest = size - 4;
    const std::uint32_t stated = data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    const std::size_t table_size = rest == 0 ? 0 : stated % (rest + 1);
    write_bytes_to(folder + "/t.dbf", data + 4, table_size);
    write_bytes_to(folder + "/t.dbt", data + 4 + table_size, rest - table_size);
    return static_cast<long>(table_size);
}

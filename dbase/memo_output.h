// A new memo file written from its start, for a table that is written as a
// whole (a sort into another file): block 0, the header, with the next free
// block written last; block 1, never used; then each text in fresh blocks,
// one after the other, as write_memo would place it.
//
// Part of the engine, not of its interface.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "dbase/output_file.h"

namespace velkor::detail {

class memo_output {
public:
    memo_output(const dbf& table, const char* path);
    bool opened() const { return out_.opened(); }
    dbf::failure refusal() const { return out_.refusal(); }

    // Places a text (its stored bytes, without end marks) in the next
    // blocks and returns the first one's number; 0 when the file would grow
    // beyond what a memo file may hold.
    std::uint32_t add(std::string_view stored);
    // True when every byte was written (else the file is removed).
    bool finish();

    // A block number as a memo field of that width holds it.
    static void put_block_number(char* field, int width, std::uint32_t block);

private:
    output_file out_;
    std::uint32_t next_ = 2;
};

}  // namespace velkor::detail

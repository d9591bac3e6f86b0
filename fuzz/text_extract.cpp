// The extraction functions over any bytes: the first byte is the capacity,
// the bytes up to the first new-line the tag name, key or marker, the rest
// the text. Every output is allocated to exactly the room its function may
// use, so the sanitizers see any write beyond it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/char_tables.h"
#include "text/extract.h"

using namespace velkor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int capacity = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t newline = rest.find('\n');
    // Texts end at their first zero, as the library's callers hand them in.
    const std::string name = rest.substr(0, newline).c_str();
    const std::string text = newline == std::string::npos ? std::string() : rest.substr(newline + 1).c_str();

    auto out = std::make_unique<char[]>(static_cast<std::size_t>(capacity) + 1);
    element_text(text.c_str(), name.c_str(), out.get(), capacity);
    element_cdata(text.c_str(), name.c_str(), out.get(), capacity);
    key_value(text.c_str(), name.c_str(), out.get(), capacity);
    text_between(text.c_str(), out.get(), capacity, name.c_str(), name.empty() ? "" : name.substr(name.size() / 2).c_str());
    last_index_of(name.c_str(), text.c_str());

    // Split outputs need room for the whole text.
    const std::size_t room = text.size() + 1;
    std::vector<std::unique_ptr<char[]>> fields;
    std::vector<char*> outputs;
    for (int i = 0; i < 10; ++i) {
        fields.push_back(std::make_unique<char[]>(room));
        outputs.push_back(fields.back().get());
    }
    const std::string separator = name.substr(0, 1);
    split_fields5(text.c_str(), separator.c_str(), outputs[0], outputs[1], nullptr, outputs[3], outputs[4]);
    split_fields10(text.c_str(), separator.c_str(), outputs[0], outputs[1], outputs[2], outputs[3], outputs[4],
                   outputs[5], outputs[6], outputs[7], outputs[8], outputs[9]);
    split_into(text.c_str(), separator.c_str(), outputs.data(), capacity % 11);

    auto quoted = std::make_unique<char[]>(room);
    std::copy(text.c_str(), text.c_str() + room, quoted.get());
    strip_quotes(quoted.get());
    drop_quote_chars(text.c_str(), quoted.get());

    // Byte codes: the code text is changed in place; one output byte per step.
    auto codes = std::make_unique<char[]>(room);
    std::copy(text.c_str(), text.c_str() + room, codes.get());
    auto bytes = std::make_unique<char[]>(room / 4 + 2);
    codes_to_bytes(codes.get(), static_cast<int>(text.size()) + capacity, bytes.get());

    // A table of records of (capacity % 8 + 1) bytes made of the text.
    const int record_size = capacity % 8 + 1;
    const int records = static_cast<int>(text.size()) / record_size;
    if (records > 0) search_records(0, text.data(), record_size, record_size, records - 1, name.c_str());
    return 0;
}

// What the concurrency workers write, so that the test can tell every
// record and text apart and see that none is torn.
#pragma once
#include <string>

namespace velkor::test {

// The table the append workers fill: ID N 3, SEQ N 6, PAYLOAD C 40.
inline std::string worker_payload(int id, int seq) {
    std::string text = std::to_string(id) + "/" + std::to_string(seq) + ":";
    while (text.size() < 40) text += static_cast<char>('a' + (id * 7 + seq + static_cast<int>(text.size())) % 26);
    return text;
}

// Memo text `i` of `record`: between 0 and about 2,000 bytes, so that texts
// go in place and into fresh blocks by turns.
inline std::string worker_memo(int record, int i) {
    const int length = (record * 7919 + i * 104729) % 2000;
    std::string text = std::to_string(record) + "#" + std::to_string(i) + "#";
    while (static_cast<int>(text.size()) < length) text += static_cast<char>('A' + (record + text.size()) % 26);
    return text;
}

}  // namespace velkor::test

// The second process of the file tests: it opens, locks and uses files on
// the commands it reads, one a line, and answers each with "1" or "0".
//
//   open SLOT ACCESS SHARE DISPOSITION PATH   (numbers as C literals)
//   close SLOT | lock SLOT OFFSET LENGTH | unlock SLOT OFFSET LENGTH
//   read SLOT OFFSET LENGTH | write SLOT OFFSET TEXT
//   exit                                      (ends at once, handles open)
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file.h"

namespace {

using namespace velkor;
using namespace velkor::platform;

file_handle slots[8] = {};

std::uint32_t number(std::istringstream& in) {
    std::string word;
    in >> word;
    return static_cast<std::uint32_t>(std::strtoul(word.c_str(), nullptr, 0));
}

file_handle& slot(std::istringstream& in) { return slots[number(in) % 8]; }

std::string rest(std::istringstream& in) {
    std::string text;
    std::getline(in >> std::ws, text);
    return text;
}

bool run(const std::string& command, std::istringstream& in) {
    if (command == "open") {
        file_handle& file = slot(in);
        const auto access = number(in), share = number(in), disposition = number(in);
        file = file_open(rest(in).c_str(), access, share, disposition, FILE_ATTRIBUTE_NORMAL);
        return file != nullptr;
    }
    if (command == "close") {
        file_handle& file = slot(in);
        const bool closed = file_close(file);
        file = nullptr;
        return closed;
    }
    file_handle file = slot(in);
    const auto offset = number(in);
    if (command == "lock") return file_lock(file, offset, number(in));
    if (command == "unlock") return file_unlock(file, offset, number(in));
    if (file_seek(file, static_cast<std::int32_t>(offset), FILE_BEGIN) != offset) return false;
    std::uint32_t done = 0;
    if (command == "read") {
        std::vector<char> buffer(number(in));
        return file_read(file, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &done);
    }
    if (command == "write") {
        const std::string text = rest(in);
        return file_write(file, text.data(), static_cast<std::uint32_t>(text.size()), &done);
    }
    return false;
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "exit") std::_Exit(0);
        std::cout << (run(command, in) ? "1" : "0") << std::endl;
    }
    return 0;
}

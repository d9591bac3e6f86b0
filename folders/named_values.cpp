#include "folders/named_values.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "folders/dirs.h"
#include "format/picture.h"
#include "platform/gdi.h"
#include "values/list.h"

namespace velkor {
namespace {

struct record {
    char name[named_value_name_length + 1];
    std::intptr_t value;
};

// Created on first use and never destroyed, so that it serves to the very
// end of the process. Emptying it frees the records but never their values:
// the registry does not know their kinds.
class registry {
public:
    // Setting and lookup compare the first ten characters, removal the whole name.
    record* find_prefix(const char* name) {
        return find([name](const record& r) { return std::strncmp(r.name, name, named_value_name_length) == 0; });
    }
    record* find_exact(const char* name) {
        return find([name](const record& r) { return std::strcmp(r.name, name) == 0; });
    }

    void add(const char* name, std::intptr_t value) {
        auto* r = new record{};
        std::strncpy(r->name, name, named_value_name_length);
        r->value = value;
        records_.append(r);
    }

    void take_out(record* r) {
        records_.remove(r);
        delete r;
    }

    int empty() {
        for (void* item = records_.first(); item != nullptr; item = records_.next()) delete static_cast<record*>(item);
        return records_.clear();
    }

private:
    template <class Match>
    record* find(Match match) {
        for (void* item = records_.first(); item != nullptr; item = records_.next())
            if (match(*static_cast<record*>(item))) return static_cast<record*>(item);
        return nullptr;
    }

    List records_;
};

registry& the_registry() {
    static registry* const instance = new registry;
    return *instance;
}

constexpr char no_value[] = "";

constexpr std::size_t reformat_date_size = 32;

}  // namespace

std::intptr_t set_named_value(const char* name, std::intptr_t value) {
    if (name == nullptr) return 0;
    registry& r = the_registry();
    if (name[0] == '\0') return r.empty();
    if (record* found = r.find_prefix(name)) {
        const std::intptr_t previous = found->value;
        found->value = value;
        return previous;
    }
    r.add(name, value);
    return 0;
}

const char* named_value(const char* name) {
    if (name == nullptr) return no_value;
    const record* found = the_registry().find_prefix(name);
    return found != nullptr ? reinterpret_cast<const char*>(found->value) : no_value;
}

void remove_named_value(const char* name, char kind) {
    if (name == nullptr) return;
    registry& r = the_registry();
    if (name[0] == '\0') {
        r.empty();
        return;
    }
    if (kind != 'C' && kind != 'P' && kind != 'O') return;
    record* found = r.find_exact(name);
    if (found == nullptr) return;
    void* value = reinterpret_cast<void*>(found->value);
    if (kind == 'C' && value != nullptr) std::free(value);
    if (kind == 'O' && value != nullptr) platform::delete_gdi_object(value);
    r.take_out(found);
}

// Existence is the folder operations' entry count, "." and ".." left out.
int path_exists(const char* path) { return path == nullptr ? 0 : dirs::count_entries(path); }

char* temp_file_name(char* output, std::size_t capacity) {
    const char* folder = named_value("TMP_DIR");
    for (int n = 0; n < INT_MAX; ++n) {
        const int written = std::snprintf(output, capacity, "%sTEMP%d.TMP", folder, n);
        if (written < 0 || static_cast<std::size_t>(written) >= capacity) break;
        if (path_exists(output) == 0) return output;
    }
    if (capacity > 0) output[0] = '\0';
    return output;
}

const char* reformat_date(const char* text) {
    static char result[reformat_date_size];
    // The picture formatter wants writable sources and destinations of its
    // full result size; "@D" needs far less (8 digits, then the layout).
    std::string source = text != nullptr ? text : "";
    char digits[picture_result_max + 1] = "";
    apply_picture(digits, source.data(), "@D", 1);
    char shown[picture_result_max + 1] = "";
    apply_picture(shown, digits, "@D", 0);
    const std::size_t length = std::min(std::strlen(shown), sizeof result - 1);
    std::memcpy(result, shown, length);
    result[length] = '\0';
    return result;
}

}  // namespace velkor

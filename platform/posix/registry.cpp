// The registry on POSIX: one store file per root key (see platform/registry.h).
//
// A store file is a header line and then every key of the root with its
// values, each field length-prefixed (32-bit little-endian lengths):
//
//     "velkor-registry 1\n"
//     per key:   path length, path ('\' between names), value count,
//                per value: name length, name, type, data length, data
//
// The root key itself is the key with the empty path. Changes take the lock
// file's exclusive lock, read the store, change it in memory and write it
// whole through write_file_atomically, so a reader (who needs no lock) always
// finds a complete file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/native_path.h"
#include "platform/registry.h"

namespace velkor::platform {

struct registry_key_handle {
    int root;          // index into root_names
    std::string path;  // the key's path as created, '\' between names
};

namespace {

constexpr const char* root_names[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
constexpr std::string_view header = "velkor-registry 1\n";
constexpr std::size_t max_key_name = 255;
constexpr std::size_t max_value_name = 16383;

registry_key_handle predefined[4] = {{0, {}}, {1, {}}, {2, {}}, {3, {}}};

// Keys opened and not yet closed; a handle not here (nor a root) is refused.
std::set<const registry_key_handle*>& open_keys() {
    static std::set<const registry_key_handle*> keys;
    return keys;
}

std::mutex& registry_mutex() {
    static std::mutex m;
    return m;
}

std::string& folder_override() {
    static std::string folder;
    return folder;
}

bool is_root(registry_key key) { return key >= predefined && key < predefined + 4; }

bool valid(registry_key key) { return key && (is_root(key) || open_keys().count(key)); }

// Names compare as Windows compares them: without regard to letter case.
std::string folded(std::string_view name) {
    std::string s(name);
    ansi_upper(s.data());
    return s;
}

struct value_entry {
    std::string name;
    std::uint32_t type = reg_none;
    std::string data;
};

struct key_entry {
    std::string path;
    std::map<std::string, value_entry> values;  // by folded name
};

using store = std::map<std::string, key_entry>;  // by folded path

std::string store_folder() {
    if (!folder_override().empty()) return native_path(folder_override());
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::string(data) + "/velkor/registry";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.local/share/velkor/registry";
    return {};
}

// Every folder of a path, as mkdir -p makes them; private to the user.
bool make_folders(const std::string& folder) {
    for (std::size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string prefix = folder.substr(0, i);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put_text(std::string& out, std::string_view text) {
    put_u32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// Reads a store file's fields, refusing anything that does not add up.
class reader {
public:
    explicit reader(std::string_view bytes) : rest_(bytes) {}
    bool u32(std::uint32_t& v) {
        if (rest_.size() < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(rest_[i])} << (8 * i);
        rest_.remove_prefix(4);
        return true;
    }
    bool text(std::string& out, std::size_t limit) {
        std::uint32_t n;
        if (!u32(n) || n > rest_.size() || n > limit) return false;
        out.assign(rest_.data(), n);
        rest_.remove_prefix(n);
        return true;
    }
    bool done() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

std::string serialise(const store& s) {
    std::string out(header);
    for (const auto& [folded_path, key] : s) {
        put_text(out, key.path);
        put_u32(out, static_cast<std::uint32_t>(key.values.size()));
        for (const auto& [folded_name, value] : key.values) {
            put_text(out, value.name);
            put_u32(out, value.type);
            put_text(out, value.data);
        }
    }
    return out;
}

std::optional<store> parse(std::string_view bytes) {
    if (bytes.substr(0, header.size()) != header) return std::nullopt;
    reader in(bytes.substr(header.size()));
    store s;
    while (!in.done()) {
        key_entry key;
        std::uint32_t count;
        if (!in.text(key.path, SIZE_MAX) || !in.u32(count)) return std::nullopt;
        for (std::uint32_t i = 0; i < count; ++i) {
            value_entry value;
            if (!in.text(value.name, max_value_name) || !in.u32(value.type) || !in.text(value.data, SIZE_MAX))
                return std::nullopt;
            if (!key.values.emplace(folded(value.name), std::move(value)).second) return std::nullopt;
        }
        if (!s.emplace(folded(key.path), std::move(key)).second) return std::nullopt;
    }
    return s;
}

// The bytes of a store file; error_file_not_found when there is none. Any
// other failure is an error, so that a store that cannot be read is never
// taken for an empty one (and then written over).
long read_store_file(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return error_file_not_found;
        return errno == EACCES || errno == EPERM ? error_access_denied : error_registry_io_failed;
    }
    const bool read = read_all(fd, bytes);  // a folder fails here, with EISDIR
    ::close(fd);
    return read ? error_success : error_registry_io_failed;
}

// A root's store as it is on disk; a missing file is an empty store (the root
// key alone). error_bad_db for a file that is not a whole store.
long load(int root, store& out) {
    out.clear();
    const std::string folder = store_folder();
    if (!folder.empty()) {
        std::string bytes;
        const long e = read_store_file(folder + "/" + root_names[root] + ".store", bytes);
        if (e != error_success && e != error_file_not_found) return e;
        if (e == error_success) {
            auto parsed = parse(bytes);
            if (!parsed) return error_bad_db;
            out = std::move(*parsed);
        }
    }
    out.try_emplace(std::string(), key_entry{});
    return error_success;
}

// The store's lock, held for one change of one process. Other processes
// wait for it; within a process registry_mutex keeps calls apart.
class store_lock {
public:
    store_lock() {
        const std::string folder = store_folder();
        if (folder.empty() || !make_folders(folder)) return;
        fd_ = ::open((folder + "/store.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~store_lock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Applies a change to a root's store and writes it back atomically.
template <class Change>
long change_store(int root, Change change) {
    store_lock lock;
    if (!lock.held()) return error_access_denied;
    store s;
    if (const long e = load(root, s); e != error_success) return e;
    if (const long e = change(s); e != error_success) return e;
    const std::string path = store_folder() + "/" + root_names[root] + ".store";
    return write_file_atomically(path, serialise(s), 0600) ? error_success : error_access_denied;
}

// Splits a subkey into names: no empty name, none too long, and no leading
// '\' (Windows refuses those); one trailing '\' is accepted and dropped.
long split_subkey(std::string_view subkey, std::vector<std::string_view>& names) {
    if (!subkey.empty() && subkey.back() == '\\') subkey.remove_suffix(1);
    if (subkey.empty()) return error_success;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(subkey.find('\\', start), subkey.size());
        const std::string_view name = subkey.substr(start, end - start);
        if (name.empty()) return error_bad_pathname;
        if (name.size() > max_key_name) return error_invalid_parameter;
        names.push_back(name);
        if (end == subkey.size()) return error_success;
        start = end + 1;
    }
}

std::string join(std::string_view base, std::string_view name) {
    return base.empty() ? std::string(name) : std::string(base) + '\\' + std::string(name);
}

key_entry* find_key(store& s, const registry_key_handle& key) {
    const auto it = s.find(folded(key.path));
    return it == s.end() ? nullptr : &it->second;
}

long open_or_create(registry_key root, const char* subkey, registry_key* out, bool create) {
    std::lock_guard guard(registry_mutex());
    if (!valid(root)) return error_invalid_handle;
    if (!out) return error_invalid_parameter;
    std::vector<std::string_view> names;
    if (const long e = split_subkey(subkey ? subkey : "", names); e != error_success) return e;
    if (names.empty()) {
        // Windows hands back the key itself.
        *out = root;
        return error_success;
    }
    std::string path = root->path;
    auto walk = [&](store& s) -> long {
        if (!find_key(s, *root)) return error_key_deleted;
        for (std::string_view name : names) {
            const std::string next = join(path, name);
            auto it = s.find(folded(next));
            if (it == s.end()) {
                if (!create) return error_file_not_found;
                it = s.emplace(folded(next), key_entry{next, {}}).first;
            }
            path = it->second.path;  // the case it was created with
        }
        return error_success;
    };
    long e;
    if (create) {
        e = change_store(root->root, walk);
    } else {
        store s;
        e = load(root->root, s);
        if (e == error_success) e = walk(s);
    }
    if (e != error_success) return e;
    auto* key = new registry_key_handle{root->root, path};
    open_keys().insert(key);
    *out = key;
    return error_success;
}

}  // namespace

registry_key hkey_classes_root() { return &predefined[0]; }
registry_key hkey_current_user() { return &predefined[1]; }
registry_key hkey_local_machine() { return &predefined[2]; }
registry_key hkey_users() { return &predefined[3]; }

long registry_create(registry_key root, const char* subkey, registry_key* out) {
    return open_or_create(root, subkey, out, true);
}

long registry_open(registry_key root, const char* subkey, registry_key* out) {
    return open_or_create(root, subkey, out, false);
}

long registry_close(registry_key key) {
    std::lock_guard guard(registry_mutex());
    if (is_root(key)) return error_success;
    if (!key || !open_keys().erase(key)) return error_invalid_handle;
    delete key;
    return error_success;
}

long registry_set(registry_key key, const char* name, std::uint32_t type, const void* data,
                   std::uint32_t size) {
    std::lock_guard guard(registry_mutex());
    if (!valid(key)) return error_invalid_handle;
    const std::string_view value_name = name ? name : "";
    if (value_name.size() > max_value_name || (size > 0 && !data)) return error_invalid_parameter;
    return change_store(key->root, [&](store& s) -> long {
        key_entry* entry = find_key(s, *key);
        if (!entry) return error_key_deleted;
        value_entry value{std::string(value_name), type, std::string(static_cast<const char*>(data), size)};
        entry->values.insert_or_assign(folded(value_name), std::move(value));
        return error_success;
    });
}

long registry_query(registry_key key, const char* name, std::uint32_t* type, void* data,
                     std::uint32_t* size) {
    std::lock_guard guard(registry_mutex());
    if (!valid(key)) return error_invalid_handle;
    if (data && !size) return error_invalid_parameter;
    store s;
    if (const long e = load(key->root, s); e != error_success) return e;
    const key_entry* entry = find_key(s, *key);
    if (!entry) return error_key_deleted;
    const auto it = entry->values.find(folded(name ? name : ""));
    if (it == entry->values.end()) return error_file_not_found;
    const value_entry& value = it->second;
    if (type) *type = value.type;
    const auto needed = static_cast<std::uint32_t>(value.data.size());
    if (data && *size < needed) {
        *size = needed;
        return error_more_data;
    }
    if (data) std::memcpy(data, value.data.data(), needed);
    if (size) *size = needed;
    return error_success;
}

long registry_delete_value(registry_key key, const char* name) {
    std::lock_guard guard(registry_mutex());
    if (!valid(key)) return error_invalid_handle;
    return change_store(key->root, [&](store& s) -> long {
        key_entry* entry = find_key(s, *key);
        if (!entry) return error_key_deleted;
        return entry->values.erase(folded(name ? name : "")) ? error_success : error_file_not_found;
    });
}

long registry_delete_tree(registry_key root, const char* subkey) {
    std::lock_guard guard(registry_mutex());
    if (!valid(root)) return error_invalid_handle;
    std::vector<std::string_view> names;
    if (const long e = split_subkey(subkey ? subkey : "", names); e != error_success) return e;
    std::string path = root->path;
    for (std::string_view name : names) path = join(path, name);
    return change_store(root->root, [&](store& s) -> long {
        const std::string top = folded(path);
        if (!s.count(top)) return error_file_not_found;
        const std::string below = top.empty() ? std::string() : top + '\\';
        for (auto it = s.begin(); it != s.end();) {
            const bool inside = it->first == top || it->first.compare(0, below.size(), below) == 0;
            // The root key itself stays: only what is below it goes.
            if (inside && !(top.empty() && it->first.empty()))
                it = s.erase(it);
            else if (inside)
                (it++)->second.values.clear();
            else
                ++it;
        }
        return error_success;
    });
}

void set_registry_folder(std::string folder) {
    std::lock_guard guard(registry_mutex());
    folder_override() = std::move(folder);
}

}  // namespace velkor::platform

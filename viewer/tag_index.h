// Where the tag-like keys of a text occur. A key is '<', a run of characters
// other than '<', '>' and white space (space, TAB, CR, LF), and the white
// space or '>' after the run: "<item " and "<item>" begin start tags,
// "</item>" is a closing tag. The start key of a tag that closes itself
// (`<br/>`, `<item id="3"/>`) is left out: it opens no element, so the
// nesting count must not take it for one. Keys do
// not overlap, so the index is built in one pass; with it the outline builder
// looks up the first closing tag from a position and the end of a nested
// element instead of searching the rest of the text again for every sibling.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace velkor::detail {

class tag_index {
public:
    // Key ids and positions are 32 bits: a text of this length or more
    // cannot be indexed.
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    // Longer keys are left out: no tag text or closing pattern of the
    // builder's 512-byte buffers is as long.
    static constexpr std::size_t longest_key = 511;

    // Indexes the text; a big text is read on all cores. The index keeps
    // what it needs of the text, which may go once it is built. Throws
    // std::bad_alloc when the memory runs out.
    void build(const char* text, std::size_t length);
    // The same in the given number of chunks (at least 1): the index is the
    // same for any number.
    void build(const char* text, std::size_t length, std::size_t chunks);

    // The id of a key, or none when the text does not hold it.
    std::uint32_t find(const char* key, std::size_t length) const;

    // Whether the tag at pos closes itself: '<' and a byte other than '/',
    // its name and attributes up to its '>' with no '<' on the way (a '>'
    // in a quoted value does not end it, as the outline's tag walk reads
    // it), and "/>" at its end.
    static bool self_closing(std::string_view text, std::size_t pos);

    // Whether a pattern has the form of a key that ends in '>' (and so can
    // be found here): "</item>", not "</a</b>" or "<a b>".
    static bool is_key(std::string_view text);

    // The first occurrence of the key at or after pos, or none. Asking with
    // growing positions is cheapest: each key remembers where its last
    // question ended.
    std::uint32_t first_from(std::uint32_t id, std::size_t pos);

    // The occurrence after the one at pos.
    std::uint32_t next_after(std::uint32_t id, std::size_t pos) { return first_from(id, pos + 1); }

    // The closing key of the name of a key: "</item>" for "<item " or
    // "<item>"; none when the text holds none.
    std::uint32_t closing_of(std::uint32_t id);

    // The bracket matcher for the elements of one name. For the start key
    // occurring at pos ("<name" and the white space or '>' after the name):
    // the closing key of its name where a count that adds one for every
    // start key of the name, whatever ends its name, and takes one off for
    // every closing key from pos on first comes back to zero; none when it
    // never does or no start key occurs at pos. The keys of one name are
    // matched once for the whole text, on the first question about them.
    std::uint32_t matching_close(std::uint32_t start_id, std::size_t pos);

private:
    // Distinct keys of a text by their first occurrence, found by hash.
    class key_table {
    public:
        struct entry {
            std::uint32_t pos;
            std::uint32_t length;
            std::uint64_t hash;
        };
        // The id of the key at pos, a new one if the table has none yet.
        std::uint32_t intern(const char* text, std::uint32_t pos, std::uint32_t length, std::uint64_t hash);
        std::uint32_t find(const char* text, const char* key, std::size_t length, std::uint64_t hash) const;
        const std::vector<entry>& keys() const { return keys_; }
        // Copies the keys out of the text, one after another, and makes their
        // positions offsets in the copy.
        void move_keys_to(const char* text, std::string& bytes);

    private:
        // A slot holds the key id + 1 and the high half of the key's hash,
        // so that a probe past other keys reads no entry; 0 is a free slot.
        static std::uint64_t slot_value(std::uint32_t id, std::uint64_t hash) {
            return (hash & 0xFFFFFFFF00000000u) | (static_cast<std::uint64_t>(id) + 1);
        }
        static bool same_tag(std::uint64_t slot, std::uint64_t hash) { return (slot ^ hash) >> 32 == 0; }
        static std::uint32_t id_of(std::uint64_t slot) { return static_cast<std::uint32_t>(slot) - 1; }
        std::size_t mask() const { return slots_.size() - 1; }
        void grow();
        std::vector<std::uint64_t> slots_;
        std::vector<entry> keys_;
    };

    static constexpr std::uint32_t not_asked = none - 1;  // in closing_

    static std::uint64_t hash(const char* key, std::size_t length);
    std::size_t occurrence_from(std::uint32_t id, std::size_t pos);
    void match_name(std::uint32_t start_id, std::uint32_t close_id);
    std::string_view key_text(std::uint32_t id) const;

    std::string key_bytes_;  // every key once: the keys' pos are offsets here
    key_table keys_;
    std::vector<std::uint32_t> offsets_;    // per key id, into positions_
    std::vector<std::uint32_t> positions_;  // grouped by key, ascending
    std::vector<std::uint32_t> cursors_;    // per key: where the last lookup ended
    std::vector<std::uint32_t> closing_;    // per key: closing_of, once asked
    // Per start key, once its name has been matched, where its matches
    // begin in matches_: for each of its occurrences the closing key it
    // matches.
    std::vector<std::uint32_t> match_offsets_;
    std::vector<std::uint32_t> matches_;
    struct open_start {
        std::uint32_t list;
        std::uint32_t occurrence;
    };
    std::vector<open_start> open_;  // match_name's stack, kept for the next name
};

}  // namespace velkor::detail

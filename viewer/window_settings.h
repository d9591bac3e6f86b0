// The viewer window's texts, measures and colour, the same in the Windows
// dialog and in the terminal window. Texts are Windows-1250.
#pragma once
#include <cstdint>
#include <span>

#include "platform/w1250.h"

namespace velkor {

// The caption before a document is opened: a maker mark and the usage line.
// The Windows dialog's template holds the same text.
inline constexpr const char* usage_caption = "Velkor Szoftver - Használat : Velkor <fájlnév>"_w1250;

// Characters the search field takes.
inline constexpr int search_field_limit = 200;
// A search reads the field into a buffer of this size: its first 249
// characters.
inline constexpr int search_read_size = 250;
// The selected node's text is read into a buffer of node_text_buffer_size
// bytes with this capacity: the node-text field shows at most 509 characters.
inline constexpr int node_text_read_size = 510;
inline constexpr int node_text_buffer_size = 512;
// The last opened path, its NUL included: a longer path is cut.
inline constexpr int last_path_size = 260;

// The dialog's background and its read-only field, as a Windows COLORREF
// (blue in the high byte): red 255, green 241, blue 210.
inline constexpr std::uint32_t background_colour = 0xD2F1FF;

// A file type of the open dialog: "XML fájlok" and the pattern "*.xml",
// matched in any letter case.
struct file_filter {
    const char* name;
    const char* pattern;
};

struct picker_settings {
    const char* title;
    std::span<const file_filter> filters;
};

inline constexpr file_filter document_filters[] = {{"XML fájlok"_w1250, "*.xml"}, {"XSD fájlok"_w1250, "*.XSD"}};
// What the open command asks the open dialog for.
inline constexpr picker_settings document_picker{"Fájl kiválasztás"_w1250, document_filters};

inline constexpr file_filter any_file_filters[] = {{"Összes fájl"_w1250, "*.*"}};
// The open dialog's own title and filter, when it is given none.
inline constexpr picker_settings default_picker{"Fálj kiválasztás"_w1250, any_file_filters};

// The open dialog's result buffer, its NUL included: a chosen path of 128
// characters or more cannot be taken, and counts as cancelled.
inline constexpr int picked_path_size = 128;

}  // namespace velkor

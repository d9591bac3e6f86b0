// The open-file dialog in a terminal, without the terminal: a folder's
// sub-folders and the files that match the chosen filter, a file-name
// field, the filter list and the buttons "Megnyitás" and "Mégse". Only an
// existing file is accepted. Folder and file names are the system's (UTF-8);
// the title, filters and typed name are Windows-1250.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "viewer/term/keys.h"
#include "viewer/term/line_field.h"
#include "viewer/window_settings.h"

namespace velkor::term {

// Wildcards '*' and '?' over a whole name, ASCII letters in any case.
bool matches_pattern(std::string_view name, std::string_view pattern);

class file_picker {
public:
    enum class part { list, name, filter, open_button, cancel_button };
    enum class outcome { open, chosen, cancelled };
    struct entry {
        std::string name;  // UTF-8; ".." for the parent folder
        bool folder;
    };

    // Starts in the folder of `last_path` (Windows-1250; a file's folder, or
    // the folder itself), or at the root when that is gone. Without a title
    // or filters it has the defaults of the open dialog (default_picker).
    file_picker(std::string title, std::vector<file_filter> filters, const std::string& last_path);

    outcome handle_key(const key_event& event);
    // Enter on the list, the open button or a double click.
    outcome accept();
    // The chosen file (Windows-1250), once handle_key said `chosen`; a path
    // too long for the open dialog's result (picked_path_size) cannot be
    // taken and counts as cancelled.
    const std::string& result() const { return result_; }

    const std::string& title() const { return title_; }
    const std::string& folder() const { return folder_; }
    const std::vector<entry>& entries() const { return entries_; }
    const std::vector<file_filter>& filters() const { return filters_; }
    std::size_t filter_index() const { return filter_; }
    std::size_t selected() const { return selected_; }
    // The first entry shown in a list `height` rows high.
    std::size_t first_shown(std::size_t height);
    part focus() const { return focus_; }
    void set_focus(part target);
    line_field& name_field() { return name_; }
    const line_field& name_field() const { return name_; }
    // A word for the user when a name was not found or a folder did not open
    // (Windows-1250), empty otherwise.
    const std::string& status() const { return status_; }

    void select(std::size_t index);
    void select_by_letter(char letter);
    void set_filter(std::size_t index);
    bool change_folder(const std::string& folder);  // UTF-8

private:
    outcome choose(const std::string& path);
    void read_folder();

    std::string title_;
    std::vector<file_filter> filters_;
    std::size_t filter_ = 0;
    std::string folder_ = "/";
    std::vector<entry> entries_;
    std::size_t selected_ = 0;
    std::size_t top_ = 0;
    line_field name_{259, false};
    part focus_ = part::list;
    std::string status_;
    std::string result_;
};

}  // namespace velkor::term

// The current file system: the operating system's, or a layer in front of it.
#include "platform/file.h"

namespace velkor::platform {
namespace {

file_system* installed = nullptr;

}  // namespace

file_system& current_file_system() { return installed ? *installed : system_file_system(); }

scoped_file_system::scoped_file_system(file_system& layer) : previous_(installed) { installed = &layer; }

scoped_file_system::~scoped_file_system() { installed = previous_; }

}  // namespace velkor::platform

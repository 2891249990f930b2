// Where the program's data files are found: the installation's search, which the front end puts
// into the machine (install_data_search) before the program starts. The machine's DOS only
// opens what this finds.
//
// A name is looked for in an ordered list of folders and the first regular file of that name
// wins; when none is found, the one line for the engineer says what stands where it was looked
// for. An edition's own folder is one more entry of the list, put before the folder it overrides
// (data/en before data).
#pragma once

#include <string>
#include <vector>

#include "pc.h"

namespace zv::pc {

// The folders a data file is looked for in, in order, for a machine configuration: with --data
// only that folder; otherwise the current folder (""), beside the executable, the installed data
// folder, and ../share/zelvora from the executable's folder (an installation whose prefix was
// chosen at install time, after the program was built).
// For an edition with data of its own (English: "en"), each folder's subfolder of that name
// comes before the folder itself.
std::vector<std::string> data_folders(const Config& c);

// The subfolder of each data folder that holds an edition's own data files ("en"); "" for the
// Malay edition, which reads the data folders alone.
const char* edition_folder(Lang lang);

// The search over one ordered list of folders.
class FolderSearch {
  public:
    // `given_dir` is the folder the user named (--data), "" for the default list: when nothing
    // is found there, that folder itself may be what is wrong.
    FolderSearch(std::vector<std::string> folders, std::string given_dir);
    // The path `name` is opened from ("" when it is found nowhere); a name starting with '/' is
    // its own path.
    std::string resolve(const char* name) const;
    // One line for the engineer when `name` could not be opened: where it was looked for, or
    // that it was found but could not be read.
    std::string open_failure(const char* name) const;
    // The folders in words, for messages ("the current folder, /usr/share/zelvora").
    std::string described() const;

  private:
    std::vector<std::string> candidates(const char* name) const;
    std::vector<std::string> folders_;
    std::string given_dir_;
};

// The search for the machine's configuration as it stands at each call (the command line's
// --data, the executable's folder).
FolderSearch configured_search();

// Puts the configured search into the machine; every front end calls it before the program
// starts (the test programs too).
void install_data_search();

} // namespace zv::pc

#pragma once
// Settings for a forked child (see forked.h) before it runs a write or becomes the tool.
#include <sys/types.h>

#include <filesystem>

namespace fakes {

constexpr uid_t kRoot = 0;
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
// Another user, neither root nor nobody.
constexpr uid_t kSomeoneElse = 12345;

// Drops root: the user nobody, its group, no supplementary groups. When the folders of the test
// lie in a TMPDIR closed to others, the process first gets a mount namespace in which the way to
// them is open. False when refused.
bool become_nobody();

// Points standard input at /dev/null, for a run that must not read the test's own. False when
// it cannot be set.
bool stdin_from_null();

// Has the system send the signal to this process as soon as a file appears in the folder
// (dnotify), which is while a write has its temporary file there: the same moment every run.
// The notice outlives an exec. False when it cannot be set up.
bool signal_on_new_file(const std::filesystem::path& folder, int signal);
// The same as soon as a file in the folder is written to.
bool signal_on_change(const std::filesystem::path& folder, int signal);

}  // namespace fakes

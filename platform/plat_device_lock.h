// One board per device folder: two boards on one folder would write and
// delete each other's sound files. Only platform/ includes this header.
#pragma once

#include <string>

// Takes an exclusive lock on the device root folder for as long as the
// process runs. Answers "" when it holds the lock (or the file system cannot
// lock at all), else the line that says another board has the folder.
std::string plat_lock_device_root(const std::string& root);

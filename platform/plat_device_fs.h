// The one way the platform reaches anything below the device root. A device
// folder may come from someone else (tar keeps links and FIFOs), so its
// paths are never handed to the host as text: each is opened relative to a
// descriptor of the root, a link is followed only while it stays below the
// root, and only regular files are opened as files, without ever blocking.
#pragma once

#include <sys/types.h>

#include <string>

#include "plat.h"

// A descriptor of the device root itself (O_PATH), whose own link, if it is
// one, is the user's choice and followed; -1 with errno when it is missing.
int device_root_descriptor();

// Opens what `key` (segments joined by "/", "" for `top` itself) names below
// the folder descriptor `top`. Links on the way and at the end are followed
// while they stay below `top`; a link leading above it, and any absolute
// link, fail with EXDEV. -1 with errno on failure.
int device_open_beneath(int top, const std::string& key, int flags, mode_t mode = 0);

// A regular file below the root, opened with the flags (O_RDONLY,
// O_WRONLY | O_CREAT, ...) and blocking as usual once open. Anything else - a
// missing file, a folder, a FIFO, a device, a socket, a way out of the root -
// answers -1 at once.
int device_open_file(const PlatStr& device_path, int flags, mode_t mode = 0644);
// Whether the path names a regular file below the root.
bool device_is_file(const PlatStr& device_path);
// Removes the name the path gives, when it names a regular file below the
// root; a link there goes itself, never what it leads to.
bool device_remove_file(const PlatStr& device_path);

// Why a folder of the device cannot be used, as words for the user: the
// system's reason, or that a link there leads out of the device folder.
std::string device_reason(int error_number);

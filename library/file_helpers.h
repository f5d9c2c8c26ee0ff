// Two small input/output helpers for an application's screens.
#pragma once

#include "platform/plat.h"

// Writes the content as a new file on file channel 2 when nothing exists at
// the path yet; an existing file is left untouched. Answers 0.
float write_text_file_if_missing(const PlatStr& path, const PlatStr& content);
// Saves a screenshot under the name in the frame in which pointer 0's second
// button has just been released. Answers 0.
float screenshot_on_release(const PlatStr& name);

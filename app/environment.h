// The set-up of the environment record.
#pragma once

// Fills the environment record and makes the media folder the current folder.
float setup_environment();

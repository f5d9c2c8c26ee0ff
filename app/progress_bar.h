// The progress bar of the frames in which a new set of sounds is made.
#pragma once

// A thin bar across the middle of the screen showing the progress field.
float draw_progress_bar();

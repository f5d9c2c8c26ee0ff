// Loads the files registered in media_list into their sprites, animation
// strips, sounds, fonts and 3D objects, showing a loading indicator on every
// fifth file.
#pragma once

// The sprite that the spinner indicator turns; the application provides it.
extern float spinner_sprite;

// Loads every registered entry in registration order; a missing file is
// logged and skipped. Answers 0.
float load_media_list();
// The indicator that indicator_kind of app_state chooses: 1 the progress bar,
// 2 the spinner at the screen's centre, anything else none. Answers 0.
float draw_progress_indicator();
// Turns the spinner a further 30 degrees and draws it centred on the point.
float draw_spinner(float centre_x, float centre_y);

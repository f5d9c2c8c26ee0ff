// Animated notices: a strip of touchable items that slides up into place and
// is put away again, with a small sprite in its place while it is hidden.
#pragma once

// Drawn near the bottom of the screen while the current notice is hidden;
// provided by the application.
extern float popup_idle_sprite;

// One animation step of the current notice (popup_list at popup_index), then
// its drawing. Answers 0.
float update_popup_notice();
// Hit-tests the current notice's items (popup_text_list 1 to
// popup_text_count) against pointer 0 and draws them. Answers 0.
float draw_popup_items();

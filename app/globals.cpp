// The program's global records, arrays and numbers, set up before the
// platform's entry and released at the process exit.
#include "app/globals.h"

#include "data/data_pool.h"

// Holds the program's shared state and ties its set-up and release to the life of the process. A
// static object at the end of the file calls init_program_globals twice: on construction it points
// the data blocks at the pool and empties the arrays, and on destruction it empties the arrays in
// the opposite order. A table of type-erased references lets one loop handle arrays of different
// record types.
PlatArr<plain_record> spare_records_a;
PlatArr<face_uv> face_uv_table;
// The variable hides the record type of the same name, so code that sees both has to write struct
// before the type, as here.
PlatArr<struct app_state> app_state;
PlatArr<struct touch_state> touch_state;
PlatArr<media_entry> media_list;
PlatArr<font_entry> font_list;
PlatArr<spare_record> spare_list;
PlatArr<menu_entry> menu_entry_list;
PlatArr<text_label> text_label_list;
PlatArr<key_state> key_state_table;
PlatArr<grid_aux> grid_aux_list;
PlatArr<widget> widget_list;
PlatArr<plain_record> spare_records_b;
PlatArr<plain_record> spare_records_c;
PlatArr<object_record> object_list;
PlatArr<plain_record> spare_records_d;
PlatArr<struct list_widget> list_widget;
PlatArr<icon_entry> icon_list;
PlatArr<struct list_item> list_item;
PlatArr<popup_notice> popup_list;
PlatArr<popup_text> popup_text_list;
PlatArr<text_array_record> text_array_list;
PlatArr<struct flash_card> flash_card;
PlatArr<plain_record> spare_records_e;
PlatArr<message_entry> message_list;
PlatArr<image_entry> image_list;
PlatArr<float> spare_numbers_1, spare_numbers_2, spare_numbers_3, spare_numbers_4, spare_numbers_5,
    spare_numbers_6, spare_numbers_7, spare_numbers_8, spare_numbers_9;
PlatArr<float> shape_points;
PlatArr<nested_array_record> nested_list_a;
PlatArr<nested_array_record> nested_list_b;
PlatArr<nested_array_record> nested_list_c;
PlatArr<drag_item> drag_item_list;
PlatArr<plain_record> spare_records_f;
PlatArr<struct rect_button> toolbar_list;
PlatArr<sound_slot> slot_list;

// These numbers get their 0 from static initialisation; init_program_globals does not touch them,
// so calling it again would not reset them.
float app_running = 0;
float toolbar_height = 0;
float spare_setting = 0;
float title_sprite = 0;
float button_sprite = 0;
float pressed_button_sprite = 0;
float swing_count = 0;
float swing_side = 0;
int32_t pop3_socket = 0;
float menu_entry_count = 0, text_label_count = 0, widget_count = 0, font_count = 0;
float current_page = 0, current_section = 0;
float default_alpha = 0;
float shape_point_count = 0;
float icon_count = 0, list_item_count = 0;
float popup_index = 0, popup_text_count = 0;
float sprite_number_counter = 0, sound_number_counter = 0;
float flash_card_index = 0, screen_number = 0;
float drag_page = 0;

PlatStr keyboard_text;

data_block uv_table_data_32, uv_table_data_64, uv_table_data_128, uv_table_data_256, uv_table_data_512,
    uv_table_data_1024, uv_table_data_2048;
data_block button_image_data, two_colour_image_data, button_variant_data, title_image_data;

namespace {

// The position in this list is the block's index in the data pool, so the order has to match the
// pool's. A pool count above the number of entries would leave null pointers at the end, which the
// set-up loop would dereference; a smaller count would not compile.
data_block* const pool_blocks[data_pool_block_count] = {
    &uv_table_data_32,   &uv_table_data_64,     &uv_table_data_128,   &uv_table_data_256,
    &uv_table_data_512,  &uv_table_data_1024,   &uv_table_data_2048,  &button_image_data,
    &two_colour_image_data, &button_variant_data, &title_image_data,
};

// Sizing to 0 serves both set-up and release.
template <class T>
void empty_array(PlatArr<T>& array) {
    array.dim(0);
}

// An array's address with its type removed, beside the one function that knows the type to cast
// back to.
struct ArrayRef {
    void* array;
    void (*empty)(void*);
};

// The lambda captures nothing, so it converts to a plain function pointer; T is fixed by the
// argument, which keeps the cast and the array in agreement.
template <class T>
ArrayRef ref(PlatArr<T>& array) {
    return {&array, [](void* a) { empty_array(*static_cast<PlatArr<T>*>(a)); }};
}

// Arrays 1 to 41 in set-up order; the release walks them backwards.
ArrayRef arrays_in_set_up_order[] = {
    ref(spare_records_a), ref(face_uv_table),   ref(app_state),       ref(touch_state),
    ref(media_list),      ref(font_list),       ref(spare_list),      ref(menu_entry_list),
    ref(text_label_list), ref(key_state_table), ref(grid_aux_list),   ref(widget_list),
    ref(spare_records_b), ref(spare_records_c), ref(object_list),     ref(spare_records_d),
    ref(list_widget),     ref(icon_list),       ref(list_item),       ref(popup_list),
    ref(popup_text_list), ref(text_array_list), ref(flash_card),      ref(spare_records_e),
    ref(message_list),    ref(image_list),      ref(spare_numbers_1), ref(spare_numbers_2),
    ref(spare_numbers_3), ref(spare_numbers_4), ref(spare_numbers_5), ref(spare_numbers_6),
    ref(spare_numbers_7), ref(spare_numbers_8), ref(spare_numbers_9), ref(shape_points),
    ref(nested_list_a),   ref(nested_list_b),   ref(nested_list_c),   ref(drag_item_list),
    ref(spare_records_f),
};
constexpr int kFrameworkArrays = sizeof(arrays_in_set_up_order) / sizeof(arrays_in_set_up_order[0]);
// Adding an array to the table means changing this number too; an array left out of the table has
// to be emptied by hand in both branches below, as toolbar_list and slot_list are.
static_assert(kFrameworkArrays == 41, "arrays 1 to 41 are set up before the text and the board's two");

}  // namespace

// Any mode other than globals_set_up releases. A repeated set-up rewinds the data blocks and drops
// the contents of the arrays.
float init_program_globals(int mode) {
    if (mode == globals_set_up) {
        for (int b = 0; b < data_pool_block_count; ++b) {
            pool_blocks[b]->first_item = data_pool_block_start(b);
            pool_blocks[b]->item_count = data_pool_block_items[b];
            // Reading starts at the first item of the block.
            pool_blocks[b]->read_position = 0;
        }
        for (const ArrayRef& a : arrays_in_set_up_order) a.empty(a.array);
        keyboard_text = PlatStr();
        empty_array(toolbar_list);
        empty_array(slot_list);
    } else {
        // Releasing an array releases the texts of every record of its storage,
        // the records beyond its current size included.
        empty_array(slot_list);
        empty_array(toolbar_list);
        keyboard_text = PlatStr();
        // Counts down from index 40 to 0, so the array emptied first at set-up is emptied last
        // here.
        for (int i = kFrameworkArrays - 1; i >= 0; --i) arrays_in_set_up_order[i].empty(arrays_in_set_up_order[i].array);
    }
    return 0;
}

namespace {

// Sets the globals up before the platform's main entry and releases them when
// the process exits. Defined after every global of this file, so that it is
// made after them and undone before them.
struct ProgramGlobalsLifetime {
    // The order of construction is fixed only within this file: a global object of another file
    // may be constructed earlier and must not rely on the arrays or data blocks being ready.
    ProgramGlobalsLifetime() { init_program_globals(globals_set_up); }
    // Runs on a normal exit, while the arrays still exist because they were constructed earlier.
    ~ProgramGlobalsLifetime() { init_program_globals(globals_release); }
} program_globals_lifetime;

}  // namespace

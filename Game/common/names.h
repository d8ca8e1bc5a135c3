// The names the game's code is bound by: its own variables (in ascending
// byte order, ids from 100000), the engine variables it reaches, and the
// engine and extension functions it calls by name.
#pragma once

// clang-format off
#define GAME_OWN_VARIABLES(X) \
    X(background_id) X(background_sprite) X(base_height) X(base_width) X(buff) X(chan) \
    X(correct_answers) X(current_frame) X(current_frame_menu_1) X(current_frame_menu_3) \
    X(current_frame_menu_4) X(current_index) X(current_language) X(current_page) X(current_slide) \
    X(end_frame) X(fname) X(fnt_example) X(frames) X(h) X(house_01_visited) X(house_02_visited) \
    X(house_03_visited) X(house_04_visited) X(house_05_visited) X(house_06_visited) \
    X(house_07_visited) X(house_08_visited) X(house_09_visited) X(house_10_visited) X(i) \
    X(is_playing) X(is_visible) X(items_per_page) X(layer_opened) X(man_and_pig_seen) X(menu_item) \
    X(new_frame) X(no_frames) X(no_pages) X(num_languages) X(previous_room) X(quiz_prev_step) \
    X(quiz_question_1) X(quiz_question_10) X(quiz_question_11) X(quiz_question_12) \
    X(quiz_question_13) X(quiz_question_14) X(quiz_question_2) X(quiz_question_3) \
    X(quiz_question_4) X(quiz_question_5) X(quiz_question_6) X(quiz_question_7) X(quiz_question_8) \
    X(quiz_question_9) X(quiz_step) X(room_name) X(start_frame) X(surf) X(updateZoom) X(v) X(w) \
    X(zoom) X(zoom_max) X(zoom_min) X(zoom_spd)

#define GAME_ENGINE_VARIABLES(X) \
    X(image_index) X(x) X(image_number) X(visible) X(mouse_x) X(mouse_y) X(y) X(image_xscale) \
    X(image_yscale) X(working_directory) X(room) X(view_camera)

// The functions in the order the binding record lists them; after them the
// record lists the camera zoom's method variable, updateZoom, which is
// called through the variable.
#define GAME_FUNCTIONS(X) \
    X(room_get_name) X(layer_set_visible) X(layer_background_index) X(layer_background_get_id) \
    X(layer_get_id) X(layer_background_get_sprite) X(sprite_get_number) X(room_goto) \
    X(asset_get_index) X(layer_get_visible) X(point_in_rectangle) X(mouse_check_button_released) \
    X(video_exists) X(video_stop) X(ceil) X(string) X(url_open) X(file_exists) X(video_add) \
    X(video_play) X(video_get_width) X(video_get_height) X(buffer_sizeof) X(buffer_create) \
    X(buffer_poke) X(buffer_get_size) X(window_set_size) X(window_get_width) X(window_get_height) \
    X(video_is_playing) X(video_grab_frame_buffer) X(buffer_get_address) X(video_is_paused) \
    X(buffer_delete) X(surface_free) X(video_delete) X(display_set_gui_size) X(surface_exists) \
    X(surface_create) X(draw_clear_alpha) X(buffer_set_surface) X(draw_surface_stretched) \
    X(video_pause) X(layer_background_get_index) X(variable_global_exists) X(string_height) \
    X(filename_name) X(draw_text) X(room_restart) X(camera_get_view_x) X(camera_get_view_width) \
    X(camera_get_view_y) X(camera_get_view_height) X(camera_set_view_size) X(camera_set_view_pos) \
    X(clamp)
// clang-format on

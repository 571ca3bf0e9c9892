#pragma once

class Form;

// Forms that a launcher opens over itself (app_state().show_menu_on_close turned off first) as well
// as from the main menu.
// Shows the form modal over its launcher, modeless from the menu.
void show_over_opener(Form* form);
// The unload of such a form: back to the launcher (the flag put back on), hidden when
// app_state().hide_on_close asks it (the close is cancelled), else on to the main menu.
void unload_to_opener_or_menu(Form* form, bool& cancel);

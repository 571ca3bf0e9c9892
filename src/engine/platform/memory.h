#pragma once

namespace platform {

// Gives the memory the program has freed back to the system once it next waits for events,
// once however often asked meanwhile: a closed screen's or print's rows (a year's statement
// holds a hundred megabytes) would otherwise stay with the process for its next allocations.
void give_back_freed_memory_soon();

}
